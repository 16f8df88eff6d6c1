// The recordings the server serves: a finished match's key script by its room's code, and no
// other file of the recordings' folder.
#pragma once
#include <string>
#include <string_view>

enum class RecordingRequest {
  None,     // the target is not under /recordings/: a file of the site, perhaps
  Refused,  // under /recordings/ but no recording's name (or no recordings kept): 404
  Named,    // the file of one room's recording
};

// Reads the request target: "/recordings/CODE.keys", CODE a room code (its length and alphabet
// checked before any path is made), names dir/CODE.keys (into file); anything else under
// /recordings/, a query or fragment among it, is Refused, and so is every such target when dir
// is empty.
RecordingRequest MapRecordingPath(std::string_view dir, std::string_view target, std::string& file);
// Reads the recording at file into body: false when it is no regular file (not written yet, a
// link, a folder) or cannot be read.
bool ReadRecordingFile(const std::string& file, std::string& body);
// The Content-Disposition that offers the recording as a file to save under its own name.
std::string RecordingDisposition(const std::string& file);
