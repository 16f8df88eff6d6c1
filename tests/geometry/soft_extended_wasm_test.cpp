// The software extended type compiled with emcc for WebAssembly and run in Node: its table of
// results must be the native build's, line for line. Skipped where emcc is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "script_runner.h"

namespace {

// The program's path on PATH, or empty.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

TEST(SoftExtendedWasm, WebAssemblyPrintsTheNativeTable) {
  const std::string emcc = FindOnPath("emcc");
  const std::string node = FindOnPath("node");
  if (emcc.empty() || node.empty()) GTEST_SKIP() << "emcc or node is not installed (tools/install-deps.sh installs emscripten)";
  const CommandRun native = RunCommand({SOFT_EXTENDED_TABLE_PATH}, ".");
  ASSERT_EQ(native.Status, 0) << native.Stderr;

  const ScratchFolder folder;
  // emcc's optimizer needs Debian's Node modules when another node comes first on PATH.
  setenv("NODE_PATH", "/usr/share/nodejs", 0);
  const CommandRun build = RunCommand({emcc, "-O2", "-std=c++20", "-Wall", "-Wextra", "-Werror", "-I" SOURCE_DIR,
                                       "-sENVIRONMENT=node", "-sSINGLE_FILE=1", "-o", "table.js",
                                       SOURCE_DIR "/../tests/geometry/soft_extended_table.cpp",
                                       SOURCE_DIR "/geometry/soft_extended.cpp", SOURCE_DIR "/geometry/soft_elementary.cpp"},
                                      folder.Path);
  ASSERT_EQ(build.Status, 0) << build.Stdout << build.Stderr;
  const CommandRun wasm = RunCommand({node, "table.js"}, folder.Path);
  ASSERT_EQ(wasm.Status, 0) << wasm.Stderr;
  ASSERT_GT(native.Stdout.size(), 100000u);
  EXPECT_EQ(wasm.Stdout, native.Stdout) << "first difference at " << FirstDifferentLine(wasm.Stdout, native.Stdout);
}

}  // namespace
