// zolt2-script: runs the game on a virtual clock with keys from a script (the test harness).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/script/script_backend.h"
#include "shell/main_sequence.h"

namespace {

[[noreturn]] void UsageError(const std::string& message) {
  std::fprintf(stderr, "zolt2-script: %s\n", message.c_str());
  std::exit(UsageErrorStatus);
}

std::string ReadScriptText(const std::string& path) {
  std::stringstream text;
  if (path == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) UsageError("cannot read the script \"" + path + "\"");
  text << file.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  ScriptOptions options;
  std::string error;
  if (!ParseScriptOptions(args, options, error)) UsageError(error);
  const std::string script_text = ReadScriptText(options.ScriptPath);
  if (!StartScriptBackend(options, script_text, error)) UsageError(error);
  RunProgram();
}
