// The recordings' paths over HTTP: only a room code's own file, checked before it is a path.
#include "server/recording_path.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/lockstep/online_message.h"

namespace {

constexpr std::string_view Prefix = "/recordings/";
constexpr std::string_view Ending = ".keys";
// A recording of a long match is some kilobytes; anything far larger is none of the server's.
constexpr std::uintmax_t RecordingFileLimit = 16 << 20;

}  // namespace

RecordingRequest MapRecordingPath(std::string_view dir, std::string_view target, std::string& file) {
  if (!target.starts_with(Prefix)) return RecordingRequest::None;
  std::string_view name = target.substr(Prefix.size());
  if (dir.empty() || !name.ends_with(Ending)) return RecordingRequest::Refused;
  name.remove_suffix(Ending.size());
  if (!IsRoomCode(name)) return RecordingRequest::Refused;
  file = std::string(dir) + "/" + std::string(name) + std::string(Ending);
  return RecordingRequest::Named;
}

bool ReadRecordingFile(const std::string& file, std::string& body) {
  std::error_code fault;
  // The server writes only regular files there; a link is never followed.
  const auto status = std::filesystem::symlink_status(file, fault);
  if (fault || !std::filesystem::is_regular_file(status)) return false;
  const auto size = std::filesystem::file_size(file, fault);
  if (fault || size > RecordingFileLimit) return false;
  std::ifstream in(file, std::ios::binary);
  body.assign(size, '\0');
  in.read(body.data(), static_cast<std::streamsize>(size));
  return static_cast<bool>(in);
}

std::string RecordingDisposition(const std::string& file) {
  // The name is a room code's, of letters and digits only: no quoting needed.
  return "attachment; filename=\"" + std::filesystem::path(file).filename().string() + "\"";
}
