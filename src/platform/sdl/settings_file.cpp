// The settings file on disk. A change replaces the file whole through a new file beside it, so
// that a crash, a full disk or a lost power leaves the old file or the new one, never a mix.
#include "platform/sdl/settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (IsAbsolute(home)) return home;
  // getpwuid's record is static, but only this thread asks for it.
  const passwd* entry = getpwuid(getuid());
  if (entry != nullptr && IsAbsolute(entry->pw_dir)) return entry->pw_dir;
  return "";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes every missing folder of folder, outermost first. A failure shows in the next step,
// which then names the real cause (a file in the way, no permission, a read-only disk).
void MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (slash == std::string::npos) return;
  }
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

// The rename itself is on the disk only once the folder is: best effort, the file is in place.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

}  // namespace

std::string SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and is to be ignored.
  if (IsAbsolute(config)) return std::string(config) + "/zolt2/settings";
  const std::string home = HomeFolder();
  if (home.empty()) return "";
  return home + (home.back() == '/' ? "" : "/") + ".config/zolt2/settings";
}

FileRead ReadWholeFile(const std::string& path, size_t max_bytes, std::string& text, int& error_code) {
  text.clear();
  // Without O_NONBLOCK the open of a named pipe waits for a writer, for ever; the kind of file is
  // then checked on what was opened, so that nothing swapped in meanwhile is read either.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error_code = errno;
    return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error_code = errno;
    close(fd);
    return FileRead::Failed;
  }
  if (S_ISDIR(info.st_mode)) {
    error_code = EISDIR;
    close(fd);
    return FileRead::Failed;
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return FileRead::NotPlain;
  }
  std::vector<char> buffer(max_bytes + 1);
  size_t have = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer.data() + have, buffer.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_code = errno;
      close(fd);
      return FileRead::Failed;
    }
    if (got == 0) break;
    have += static_cast<size_t>(got);
    if (have > max_bytes) {
      error_code = EFBIG;
      close(fd);
      return FileRead::Failed;
    }
  }
  close(fd);
  text.assign(buffer.data(), have);
  return FileRead::Read;
}

std::string FileKindName(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "not a plain file";
  if (S_ISFIFO(info.st_mode)) return "a named pipe";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  return "not a plain file";
}

std::string FileBehindLinks(const std::string& path) {
  std::string place = path;
  // As many links as the system itself follows; past that the last one is what is replaced.
  for (int hop = 0; hop < 40; ++hop) {
    char target[4096];
    const ssize_t length = readlink(place.c_str(), target, sizeof target - 1);
    if (length <= 0) break;
    const std::string next(target, static_cast<size_t>(length));
    place = next[0] == '/' ? next : FolderOf(place) + "/" + next;
  }
  return place;
}

bool ReplaceFileAtomically(const std::string& link_path, const std::string& text, int& error_code) {
  const std::string path = FileBehindLinks(link_path);
  const std::string folder = FolderOf(path);
  MakeFolders(folder);
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error_code = errno;
    return false;
  }
  // The new file keeps the old one's permissions, never its set-id bits (mkostemp makes it
  // private, 0600).
  struct stat old {};
  if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)fchmod(fd, old.st_mode & 0777);
  bool done = WriteAll(fd, text) && fsync(fd) == 0;
  if (!done) error_code = errno;
  if (close(fd) != 0 && done) {
    error_code = errno;
    done = false;
  }
  if (done && rename(temporary.c_str(), path.c_str()) != 0) {
    error_code = errno;
    done = false;
  }
  if (!done) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}
