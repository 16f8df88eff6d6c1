// Reading a whole file in a test.
#pragma once
#include <filesystem>
#include <string>

// The whole of the file at path, binary safe; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
