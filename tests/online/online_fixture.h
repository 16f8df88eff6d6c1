// Online tests' helpers: the server and peers as child processes, waits on their outputs with a
// deadline, and a WebSocket client of the test's own.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Every wait gives up after this long: generous, for the sanitizer builds on a busy machine.
constexpr int WaitSeconds = 120;

struct Child {
  pid_t Pid = -1;
  std::filesystem::path Stderr;
};

// Starts program with args, its standard error into err_path, stdout to /dev/null; env_extra
// ("NAME=VALUE") added to the environment.
Child StartChild(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& err_path,
                 const std::vector<std::string>& env_extra = {});
// Waits for the child to end; its exit status, or 128 + signal, or -1 past the deadline (then
// it is killed).
int WaitChild(Child& child);
// Waits until the file holds a line starting with prefix; the rest of that line, or "" past the
// deadline (as a test failure).
std::string WaitForLine(const std::filesystem::path& file, const std::string& prefix);
std::string FileText(const std::filesystem::path& file);
// The key lines of a recording (neither its comments nor its "#!" line).
std::vector<std::string> RecordingKeyLines(const std::string& recording);
// Waits until the file exists; false past the deadline (as a test failure).
bool WaitForFile(const std::filesystem::path& file);

// A fresh folder for one test, under the build's temporary folder.
std::filesystem::path TestFolder();

// A server on a free loopback port with its recordings in folder/rec (made here).
struct TestServer {
  Child Process;
  int Port = 0;
  std::string Url() const { return "ws://127.0.0.1:" + std::to_string(Port) + "/"; }
};
TestServer StartServer(const std::filesystem::path& folder, const std::vector<std::string>& extra = {});
void StopServer(TestServer& server);

// A headless peer (zolt2-script --online) and the trace it writes.
struct Peer {
  Child Process;
  std::filesystem::path Trace;
};
// Writes script to folder/NAME.keys and starts zolt2-script --online url --trace folder/NAME.trace
// [extra...] on it, its standard error into folder/NAME.err; env_extra added to its environment.
Peer StartPeer(const std::filesystem::path& folder, const std::string& name, const std::string& url, const std::string& script,
               const std::vector<std::string>& extra = {}, const std::vector<std::string>& env_extra = {});
// A peer that hosts a room (StartPeer as "host"), and the room's code from its "room CODE" line,
// once it has printed it; the code is "" past the deadline (as a test failure).
struct HostedRoom {
  Peer Host;
  std::string Code;
};
HostedRoom StartHost(const std::filesystem::path& folder, const std::string& url, const std::string& script,
                     const std::vector<std::string>& extra = {});

// A WebSocket connection of the test's own to 127.0.0.1:port.
class TestSocket {
 public:
  TestSocket(int port);
  ~TestSocket();
  bool Open() const;
  void Send(const std::string& text);
  // Raw bytes on the TCP connection, past the WebSocket framing.
  void SendRaw(const std::string& bytes);
  // The next message; "" once closed, with CloseReason() set.
  std::string Receive();
  // Messages until one starts with prefix (returned), or "" once closed.
  std::string ReceiveStarting(const std::string& prefix);
  std::string CloseReason() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> M;
};

// One HTTP GET of target from 127.0.0.1:port: the status and the body; headers (when given) set
// to the answer's header lines, "Name: value\n" each.
std::pair<int, std::string> HttpGet(int port, const std::string& target, std::string* headers = nullptr);
