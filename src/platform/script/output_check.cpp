// Checking the outputs of a run against the script, standard output and each other.
#include "platform/script/output_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/message_text.h"
#include "platform/files/output_file.h"

namespace {

namespace fs = std::filesystem;

// Turns the run's options into a list of named outputs and refuses clashes before any output is
// tried as a file. Each path is reduced to an identity, which is compared with the script's, with
// standard output's when text goes there, and with those of the outputs listed before it. Names
// that --frames could write are matched by pattern, since those files are numbered. Faults gather
// in the caller's list, so one call can report several.
struct NamedOutput {
  std::string Option;  // "--shot", "--final" or "--trace"
  std::string Path;
};

// Which file a name stands for: the file itself where it exists, else the normalized name.
struct FileIdentity {
  bool Exists;
  dev_t Device;
  ino_t Inode;
  bool Shareable;  // a character device (/dev/null, a terminal): outputs may share it
  std::string NormalPath;
};

// Makes two spellings of a file not yet created compare equal: a.png and x/../a.png in an ordinary
// directory x give one name. Symbolic links in the part that exists are resolved; if that fails,
// the name is tidied by its text alone.
std::string NormalizePath(const std::string& path) {
  std::error_code fault;
  const fs::path absolute = fs::absolute(path, fault);
  if (fault) return fs::path(path).lexically_normal().string();
  const fs::path normal = fs::weakly_canonical(absolute, fault);
  return (fault ? absolute.lexically_normal() : normal).string();
}

FileIdentity IdentifyStat(bool exists, const struct stat& info, const std::string& normal_path) {
  // Without a file, the device and inode mean nothing, and only the name is left to compare.
  if (!exists) return {false, 0, 0, false, normal_path};
  return {true, info.st_dev, info.st_ino, S_ISCHR(info.st_mode), normal_path};
}

FileIdentity IdentifyFile(const std::string& path) {
  struct stat info {};
  const bool exists = stat(path.c_str(), &info) == 0;
  return IdentifyStat(exists, info, NormalizePath(path));
}

// A standard stream that is a regular file (a pipe or a terminal cannot be overwritten by name).
FileIdentity IdentifyStream(int fd) {
  struct stat info {};
  const bool exists = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // The empty name keeps a pipe, terminal or closed stream from matching anything in SameFile.
  return IdentifyStat(exists, info, std::string());
}

// Existing files match by device and inode, so hard links and symbolic links to one file count as
// the same. Two missing files match by normalized name, and an empty name matches nothing.
bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.Exists != b.Exists) return false;
  if (a.Exists) return a.Device == b.Device && a.Inode == b.Inode && !a.Shareable;
  return !a.NormalPath.empty() && a.NormalPath == b.NormalPath;
}

// True if path is a name --frames prefix writes: PREFIX-NNNNN.png, five digits or more.
bool IsFrameOf(const std::string& path, const std::string& prefix) {
  const std::string name = NormalizePath(path);
  const std::string start = NormalizePath(prefix) + "-";
  // The 9 is five digits plus ".png": with the prefix f, f-00012.png and f-123456.png pass, while
  // f-0012.png is too short.
  if (name.size() < start.size() + 9 || name.compare(0, start.size(), start) != 0) return false;
  if (name.compare(name.size() - 4, 4, ".png") != 0) return false;
  for (size_t i = start.size(); i < name.size() - 4; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

std::string Describe(const NamedOutput& output) { return output.Option + " " + QuoteText(output.Path, QuotedPathBytes); }

void RefuseSharedFiles(const ScriptOptions& options, const std::vector<NamedOutput>& outputs, bool text_on_stdout,
                       std::vector<std::string>& faults) {
  const FileIdentity script =
      options.ScriptPath == "-" ? IdentifyStream(STDIN_FILENO) : IdentifyFile(options.ScriptPath);
  // The empty identity neither exists nor has a name, so it matches no output.
  const FileIdentity stdout_file = text_on_stdout ? IdentifyStream(STDOUT_FILENO) : FileIdentity{};
  std::vector<FileIdentity> identities;
  for (const NamedOutput& output : outputs) identities.push_back(IdentifyFile(output.Path));
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (SameFile(identities[i], script)) {
      faults.push_back(Describe(outputs[i]) + " is the script");
    } else if (text_on_stdout && SameFile(identities[i], stdout_file)) {
      faults.push_back(Describe(outputs[i]) + " is standard output");
    } else {
      // Looking only at earlier outputs reports a pair once, on the later one. If three share a
      // file, the second and third are each reported against the first.
      for (size_t j = 0; j < i; ++j) {
        if (!SameFile(identities[i], identities[j])) continue;
        faults.push_back(Describe(outputs[i]) + " is the same file as " + Describe(outputs[j]));
        break;
      }
    }
    // Tested apart from the chain above, so one output can earn two faults.
    if (!options.FramesPrefix.empty() && IsFrameOf(outputs[i].Path, options.FramesPrefix))
      faults.push_back(Describe(outputs[i]) + " is one of the frames of --frames " +
                       QuoteText(options.FramesPrefix, QuotedPathBytes));
  }
  if (!options.FramesPrefix.empty() && options.ScriptPath != "-" && IsFrameOf(options.ScriptPath, options.FramesPrefix))
    faults.push_back("the script is one of the frames of --frames " + QuoteText(options.FramesPrefix, QuotedPathBytes));
}

void CheckCreatable(const std::string& what, const std::string& path, std::vector<std::string>& faults) {
  std::string reason;
  if (!CheckOutputCreatable(path, reason))
    faults.push_back(CannotWriteMessage(what, path, reason));
}

}  // namespace

std::string FramePath(const std::string& prefix, int number) {
  // Room for any int: a dash, at most 11 characters, ".png" and the terminator make 17. The number
  // 7 gives -00007.png, and 123456 keeps all six digits.
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "-%05d.png", number);
  return prefix + suffix;
}

bool CheckScriptOutputs(const ScriptOptions& options, bool text_on_stdout, std::vector<std::string>& faults) {
  // The list may already hold the caller's faults, so only growth beyond this count means failure
  // here.
  const size_t faults_before = faults.size();
  std::vector<NamedOutput> outputs;
  for (const ScriptShot& shot : options.Shots) outputs.push_back({"--shot", shot.Path});
  if (!options.FinalPath.empty()) outputs.push_back({"--final", options.FinalPath});
  if (!options.TracePath.empty()) outputs.push_back({"--trace", options.TracePath});
  if (!options.Gif.Path.empty()) outputs.push_back({"--gif", options.Gif.Path});
  if (outputs.empty() && options.FramesPrefix.empty()) return true;
  RefuseSharedFiles(options, outputs, text_on_stdout, faults);
  // An output refused by name is not tried as a file.
  if (faults.size() > faults_before) return false;
  for (const NamedOutput& output : outputs)
    CheckCreatable(output.Option == "--trace" ? "trace" : output.Option == "--gif" ? "animation" : "picture",
                   output.Path, faults);
  // One name stands for the whole series, so a fault here names PREFIX-00001.png.
  if (!options.FramesPrefix.empty()) CheckCreatable("frame", FramePath(options.FramesPrefix, 1), faults);
  return faults.size() == faults_before;
}
