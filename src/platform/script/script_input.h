// The scripted runner's inputs: the process's standard streams, and the script from its file.
#pragma once
#include <string>
#include <vector>

#include "platform/files/script_file.h"

// Readies the process before anything is read or written: a standard stream that was closed
// stays one that cannot be used (no file opened later takes its number), and a closed pipe is
// an output that cannot be written, reported like any other.
void PrepareScriptProcess();

// Reads the script at path ("-": standard input) into reader: its keys, the words of its "#!"
// lines, where a recording cut off ends; false with error set (one line, no program name) when
// it cannot be read or is not valid.
bool ReadScriptFile(const std::string& path, ScriptReader& reader, std::string& error);
