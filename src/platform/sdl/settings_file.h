// The settings file on disk: where it lives, reading it whole, and replacing it atomically.
#pragma once
#include <string>

// $XDG_CONFIG_HOME/zolt2/settings when that variable holds an absolute path, else
// $HOME/.config/zolt2/settings (the home folder from the password database without HOME);
// "" when there is no home folder either.
std::string SettingsFilePath();

enum class FileRead { Read, Missing, Failed, NotPlain };
// Reads the whole file into text, at most max_bytes (more is Failed with EFBIG in error_code).
// Missing when it or a folder on its way does not exist; Failed with errno in error_code else.
// NotPlain, with nothing read, when path is (or links to) anything but a plain file: a named
// pipe, a device, a socket. It is opened so that no such file can make the read wait.
FileRead ReadWholeFile(const std::string& path, size_t max_bytes, std::string& text, int& error_code);
// What kind of file path is, for a message ("a named pipe", "a device", "a socket").
std::string FileKindName(const std::string& path);

// Where a write of path goes: path itself, or the file its symbolic links lead to (followed
// link by link, so that a link to a file not made yet leads there too), so that the links stay.
std::string FileBehindLinks(const std::string& path);

// Replaces the file behind path's links with text: the folders on its way are made (mode 0700)
// where missing, the text goes to a new file in the same folder (mode 0600, or the mode of the
// file it replaces), is flushed to the disk, and is renamed over it. On any failure the new file
// is removed, the old stays as it was, and false comes back with errno in error_code.
bool ReplaceFileAtomically(const std::string& path, const std::string& text, int& error_code);
