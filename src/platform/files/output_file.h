// Output files, written so that none is ever left half-written: each is
// written to a temporary file beside its place and moved into the place only when complete.
#pragma once
#include <cstdio>
#include <string>

// One output being written.
struct OutputFile {
  std::string Path;      // where it goes
  std::string TempPath;  // where it is written meanwhile; empty when written in place
  std::FILE* File = nullptr;
  int ErrorNumber = 0;  // the first failed write's errno, for the writer to note; 0: none
};

// Opens an output for path: a new temporary file beside it, or path itself when that is not a
// regular file (a device such as /dev/null, a pipe), which cannot be replaced. False with
// reason set (a few words) when it cannot be opened.
bool OpenOutput(const std::string& path, OutputFile& output, std::string& reason);
// Flushes and closes the output and moves it into its place; false with reason set if any of
// that or an earlier write failed, and then nothing is left behind.
bool CompleteOutput(OutputFile& output, std::string& reason);
// Closes an output that is given up, removing its temporary file.
void AbandonOutput(OutputFile& output);
// True when an output at path could be opened and completed now; false with reason set if not.
// Leaves nothing behind.
bool CheckOutputCreatable(const std::string& path, std::string& reason);
