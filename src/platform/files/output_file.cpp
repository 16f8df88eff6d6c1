// Writing outputs beside their place and moving them in when complete.
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

std::string Reason(int error_number) { return std::strerror(error_number); }

// Where the file at path is: path, or the file a symbolic link at path leads to, so that the
// link stays a link when the output replaces the file. Empty for a link to nothing.
std::string ResolvePlace(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  std::error_code fault;
  const std::filesystem::path target = std::filesystem::canonical(path, fault);
  return fault ? std::string() : target.string();
}

// Creates a temporary file beside place, readable and writable as a new file at place would be
// (the umask applies), or with the mode of the file it replaces.
int CreateTempFile(const std::string& place, std::string& temp_path) {
  struct stat info {};
  const bool replaces = stat(place.c_str(), &info) == 0;
  for (int attempt = 0;; ++attempt) {
    // Built by appending: gcc 12 at -O3 warns falsely (-Wrestrict) on "-" + std::to_string(n).
    temp_path = place;
    temp_path += '.';
    temp_path += std::to_string(getpid());
    if (attempt > 0) {
      temp_path += '-';
      temp_path += std::to_string(attempt);
    }
    temp_path += ".part";
    const int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (replaces) fchmod(fd, info.st_mode & 07777);
      return fd;
    }
    if (errno != EEXIST || attempt > 100) return -1;
  }
}

}  // namespace

bool OpenOutput(const std::string& path, OutputFile& output, std::string& reason) {
  output = OutputFile{};
  output.Path = path;
  const std::string place = ResolvePlace(path);
  struct stat info {};
  const bool exists = !place.empty() && stat(place.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    reason = Reason(EISDIR);
    return false;
  }
  if (place.empty() || (exists && !S_ISREG(info.st_mode))) {
    output.File = std::fopen(path.c_str(), "wb");
    if (output.File == nullptr) {
      reason = Reason(errno);
      return false;
    }
    return true;
  }
  const int fd = CreateTempFile(place, output.TempPath);
  if (fd < 0) {
    reason = Reason(errno);
    output.TempPath.clear();
    return false;
  }
  output.File = fdopen(fd, "wb");
  if (output.File == nullptr) {
    reason = Reason(errno);
    close(fd);
    AbandonOutput(output);
    return false;
  }
  output.Path = place;
  return true;
}

bool CompleteOutput(OutputFile& output, std::string& reason) {
  int error_number = output.ErrorNumber;
  if (std::fflush(output.File) != 0 && error_number == 0) error_number = errno;
  if (std::ferror(output.File) && error_number == 0) error_number = EIO;
  if (std::fclose(output.File) != 0 && error_number == 0) error_number = errno;
  output.File = nullptr;
  if (error_number == 0 && !output.TempPath.empty() && std::rename(output.TempPath.c_str(), output.Path.c_str()) != 0)
    error_number = errno;
  if (error_number != 0) {
    reason = Reason(error_number);
    AbandonOutput(output);
    return false;
  }
  output.TempPath.clear();
  return true;
}

void AbandonOutput(OutputFile& output) {
  if (output.File != nullptr) std::fclose(output.File);
  output.File = nullptr;
  if (!output.TempPath.empty()) unlink(output.TempPath.c_str());
  output.TempPath.clear();
}

bool CheckOutputCreatable(const std::string& path, std::string& reason) {
  const std::string place = ResolvePlace(path);
  // A link to nothing makes its file when written; trying that now would leave the file behind.
  if (place.empty()) return true;
  struct stat info {};
  if (stat(place.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) {
      reason = Reason(EISDIR);
      return false;
    }
    if (access(place.c_str(), W_OK) != 0) {
      reason = Reason(errno);
      return false;
    }
    return true;
  }
  // A try of the temporary file: the folder is there, lets files be made and has room for one.
  OutputFile probe;
  if (!OpenOutput(path, probe, reason)) return false;
  AbandonOutput(probe);
  return true;
}
