// The checks of a run's outputs before it starts, so that a fault is found at once and no
// input or output is destroyed: no output may be the script, standard output or another
// output, and each must be one that can be written.
#pragma once
#include <string>
#include <vector>

#include "platform/script/script_backend.h"

// Checks the outputs of options (text_on_stdout: the text screen goes to standard output);
// adds one line per fault to faults (no program name) and returns true if there was none.
bool CheckScriptOutputs(const ScriptOptions& options, bool text_on_stdout, std::vector<std::string>& faults);

// The name of frame number (from 1) of --frames PREFIX.
std::string FramePath(const std::string& prefix, int number);
