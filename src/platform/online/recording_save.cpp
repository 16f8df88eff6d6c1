// The peer's copy of the server's recording of its match.
#include "platform/online/recording_save.h"

#include <fstream>

#include "platform/net/http_fetch.h"

namespace {

constexpr int FetchTimeoutMs = 10000;

}  // namespace

std::string RecordingUrl(const std::string& server_url, const std::string& code) {
  const bool secure = server_url.rfind("wss://", 0) == 0;
  const size_t scheme_end = server_url.find("://");
  const std::string rest = scheme_end == std::string::npos ? server_url : server_url.substr(scheme_end + 3);
  const std::string address = rest.substr(0, rest.find_first_of("?#"));
  const size_t last_slash = address.rfind('/');
  // The folder of the WebSocket's path: behind a proxy at /zolt2/ the recordings are under it.
  const std::string folder = last_slash == std::string::npos ? address + "/" : address.substr(0, last_slash + 1);
  return (secure ? "https://" : "http://") + folder + "recordings/" + code + ".keys";
}

bool SaveMatchRecording(const std::string& server_url, const std::string& code, const std::string& path,
                        std::string& error) {
  std::string body;
  if (!FetchHttpFile(RecordingUrl(server_url, code), FetchTimeoutMs, body, error)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(body.data(), static_cast<std::streamsize>(body.size()));
  out.close();
  if (!out) {
    error = "cannot write the recording to " + path;
    return false;
  }
  return true;
}
