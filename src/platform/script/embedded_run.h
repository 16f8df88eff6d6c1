// Running the whole program inside another process (a fuzzer, a soak test) as often as wanted,
// each run from a fresh platform core, with its way out returned as a status.
#pragma once
#include <string>

#include "platform/script/script_backend.h"

// Runs program (which never returns: it ends through Halt) once on the scripted back end with
// options and the script text, from a fresh platform core; afterwards the core is fresh again,
// with every heap block the run still held given back. Returns the exit status the run would
// have had as zolt2-script (UsageErrorStatus with error set for a bad script or output) and the
// text screen's output in text. The game's own state is the caller's to reset between runs.
int RunScriptEmbedded(const ScriptOptions& options, const std::string& script_text, void (*program)(),
                      std::string& text, std::string& error);
