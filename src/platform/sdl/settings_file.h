// The settings file on disk: where it lives, reading it whole, and replacing it atomically.
#pragma once
#include <string>

// $XDG_CONFIG_HOME/zolt2/settings when that variable holds an absolute path, else
// $HOME/.config/zolt2/settings (the home folder from the password database without HOME);
// "" when there is no home folder either.
std::string SettingsFilePath();

enum class FileRead { Read, Missing, Failed };
// Reads the whole file into text, at most max_bytes (more is Failed with EFBIG in error_code).
// Missing when it or a folder on its way does not exist; Failed with errno in error_code else.
FileRead ReadWholeFile(const std::string& path, size_t max_bytes, std::string& text, int& error_code);

// Replaces path with text: the folders on its way are made (mode 0700) where missing, the text
// goes to a new file beside it, is flushed to the disk, and is renamed over path. On any failure
// the new file is removed, path stays as it was, and false comes back with errno in error_code.
bool ReplaceFileAtomically(const std::string& path, const std::string& text, int& error_code);
