// The program run in-process on the scripted back end: the way out throws back to here.
#include "platform/script/embedded_run.h"

#include "platform/backend.h"

int RunScriptEmbedded(const ScriptOptions& options, const std::string& script_text, void (*program)(),
                      std::string& text, std::string& error) {
  text.clear();
  error.clear();
  ResetPlatformCore();
  SetScriptEmbedded(&text);
  int status = UsageErrorStatus;
  if (StartScriptBackend(options, script_text, error)) {
    try {
      program();
      // A program that returns has broken its contract; treat it like a script error.
      error = "the program returned instead of ending";
    } catch (const EmbeddedExit& exit) {
      status = exit.Status;
    }
  }
  SetScriptEmbedded(nullptr);
  ResetPlatformCore();
  return status;
}
