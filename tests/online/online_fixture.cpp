// Child processes, waits with deadlines and a Boost.Beast test client.
#include "online_fixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/lockstep/online_frame.h"

// POSIX leaves this declaration to the program. It stands outside the unnamed namespace because
// inside it would name a different variable with internal linkage, not the C library's.
extern char** environ;

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Each call starts a fresh span of WaitSeconds, so a caller takes it once before its loop. The
// steady clock keeps a change of the system time from shortening or stretching a wait.
auto Deadline() { return std::chrono::steady_clock::now() + std::chrono::seconds(WaitSeconds); }

// A short pause between two looks at a file a child writes: polling, not a timed wait on what is
// checked.
void Breathe() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

}  // namespace

// Returns as soon as the child is spawned, without waiting for it to do anything. A failed spawn
// is a test failure and leaves Pid at -1, which WaitChild and StopServer take as "no process".
Child StartChild(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& err_path,
                 const std::vector<std::string>& env_extra) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken only once the list is complete: a later insertion could move the
  // strings and leave them dangling. The environment below is built in the same two steps.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_words;
  for (char** e = environ; *e != nullptr; ++e) env_words.emplace_back(*e);
  env_words.insert(env_words.end(), env_extra.begin(), env_extra.end());
  std::vector<char*> envp;
  for (std::string& word : env_words) envp.push_back(word.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Truncating matters because WaitForLine polls this file: a line left by an earlier child of the
  // same name would otherwise match at once.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Child child;
  child.Stderr = err_path;
  if (posix_spawn(&child.Pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) child.Pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_GT(child.Pid, 0) << program;
  return child;
}

// Returns the exit status, or 128 plus the signal number for a child ended by a signal (SIGTERM,
// 15, gives 143). With no process, or after the deadline, it returns -1.
int WaitChild(Child& child) {
  if (child.Pid <= 0) return -1;
  const auto end = Deadline();
  int status = 0;
  for (;;) {
    // WNOHANG gives 0 while the child still runs, so the loop can check the deadline between
    // looks.
    const pid_t done = waitpid(child.Pid, &status, WNOHANG);
    if (done == child.Pid) break;
    if (std::chrono::steady_clock::now() > end) {
      kill(child.Pid, SIGKILL);
      // This wait may block: after SIGKILL the child is about to end, and it has to be reaped or
      // it stays a zombie.
      waitpid(child.Pid, &status, 0);
      child.Pid = -1;
      ADD_FAILURE() << "a child did not end in time: " << FileText(child.Stderr);
      return -1;
    }
    Breathe();
  }
  // The pid is reaped and the system may give it to another process, so it is forgotten here; a
  // second WaitChild or StopServer then does nothing to it.
  child.Pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that cannot be opened reads as empty text, which lets WaitForLine poll before the child
// has created it.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> RecordingKeyLines(const std::string& recording) {
  std::vector<std::string> lines;
  std::istringstream in(recording);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// Returns what follows the prefix on the first line that starts with it: "room " on a line "room
// AB" gives "AB". The whole file is read again at each look. Running out of time is a test failure
// and gives an empty string.
std::string WaitForLine(const std::filesystem::path& file, const std::string& prefix) {
  const auto end = Deadline();
  while (std::chrono::steady_clock::now() < end) {
    std::istringstream lines(FileText(file));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    Breathe();
  }
  ADD_FAILURE() << "no line \"" << prefix << "\" in " << file << ": " << FileText(file);
  return "";
}

// Waits only for the name to exist; it says nothing about whether the writer has finished the
// contents.
bool WaitForFile(const std::filesystem::path& file) {
  const auto end = Deadline();
  while (std::chrono::steady_clock::now() < end) {
    if (std::filesystem::exists(file)) return true;
    Breathe();
  }
  ADD_FAILURE() << "no file " << file;
  return false;
}

// Must be called while a test is running, since gtest has no current test info outside one. The
// process id separates test programs running at once, and the suite and test names separate tests
// within one.
std::filesystem::path TestFolder() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zolt2-online-" + std::to_string(getpid())) /
      (std::string(info->test_suite_name()) + "." + info->name());
  // A repeat of the same test in one process gets the same path, so what the earlier run left is
  // removed first.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TestServer StartServer(const std::filesystem::path& folder, const std::vector<std::string>& extra) {
  std::filesystem::create_directories(folder / "rec");
  // Port 0 lets the system pick a free port, so parallel servers do not collide; the port chosen
  // is read back from the server's "listening" line. Waiting for that line also means the server
  // is listening before a peer is started.
  std::vector<std::string> args{"--listen", "127.0.0.1:0", "--recordings", (folder / "rec").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  TestServer server;
  server.Process = StartChild(ZOLT2_SERVER_PATH, args, folder / "server.err");
  const std::string where = WaitForLine(folder / "server.err", "listening 127.0.0.1:");
  server.Port = where.empty() ? 0 : std::stoi(where);
  return server;
}

void StopServer(TestServer& server) {
  if (server.Process.Pid <= 0) return;
  kill(server.Process.Pid, SIGTERM);
  EXPECT_EQ(WaitChild(server.Process), 0) << FileText(server.Process.Stderr);
}

Peer StartPeer(const std::filesystem::path& folder, const std::string& name, const std::string& url, const std::string& script,
               const std::vector<std::string>& extra, const std::vector<std::string>& env_extra) {
  // The temporary stream closes at the end of this statement, so the script is completely written
  // before the child starts.
  std::ofstream(folder / (name + ".keys"), std::ios::binary) << script;
  Peer peer;
  peer.Trace = folder / (name + ".trace");
  std::vector<std::string> args{"--online", url, "--trace", peer.Trace.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back((folder / (name + ".keys")).string());
  peer.Process = StartChild(ZOLT2_SCRIPT_PATH, args, folder / (name + ".err"), env_extra);
  return peer;
}

HostedRoom StartHost(const std::filesystem::path& folder, const std::string& url, const std::string& script,
                     const std::vector<std::string>& extra) {
  HostedRoom room;
  room.Host = StartPeer(folder, "host", url, script, extra);
  // The host prints its room code to stderr, so this blocks until the room exists; the code is
  // empty if the line never comes.
  room.Code = WaitForLine(room.Host.Process.Stderr, "room ");
  return room;
}

// Io comes before Socket because members are constructed in order and the socket is built on it.
struct TestSocket::Impl {
  asio::io_context Io;
  websocket::stream<beast::tcp_stream> Socket{Io};
  beast::flat_buffer Buffer;
  bool Opened = false;
  std::string Reason;
  std::deque<std::string> Lines;  // the messages of a frame not yet taken
};

// A refused connection or handshake does not throw: the handshake is skipped after a failed
// connect, and Open() then reports false.
TestSocket::TestSocket(int port) : M(std::make_unique<Impl>()) {
  beast::error_code error;
  beast::get_lowest_layer(M->Socket).expires_after(std::chrono::seconds(WaitSeconds));
  beast::get_lowest_layer(M->Socket).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(port)), error);
  if (!error) M->Socket.handshake("127.0.0.1", "/", error);
  M->Opened = !error;
  if (M->Opened) M->Socket.text(true);
}

// Closes the TCP connection directly, without a WebSocket closing handshake.
TestSocket::~TestSocket() {
  beast::error_code ignored;
  beast::get_lowest_layer(M->Socket).socket().close(ignored);
}

bool TestSocket::Open() const { return M->Opened; }

void TestSocket::Send(const std::string& text) {
  beast::error_code error;
  M->Socket.write(asio::buffer(text), error);
}

// Writes below the WebSocket layer, so the bytes go out unframed and unmasked, which allows input
// that is not a valid frame.
void TestSocket::SendRaw(const std::string& bytes) {
  beast::error_code error;
  asio::write(beast::get_lowest_layer(M->Socket).socket(), asio::buffer(bytes), error);
}

// Returns one message per call. If a frame holds three, the first call reads it and returns the
// first message, and the next two calls are served from Lines without touching the socket. An
// empty string means the read failed or the frame was bad.
std::string TestSocket::Receive() {
  if (!M->Lines.empty()) {
    std::string line = std::move(M->Lines.front());
    M->Lines.pop_front();
    return line;
  }
  beast::error_code error;
  beast::get_lowest_layer(M->Socket).expires_after(std::chrono::seconds(WaitSeconds));
  M->Socket.read(M->Buffer, error);
  if (error) {
    M->Reason = std::string(M->Socket.reason().reason.c_str());
    // Parentheses tell a local error message from a reason the server gave in its close frame.
    if (M->Reason.empty()) M->Reason = "(" + error.message() + ")";
    return "";
  }
  const std::string frame = beast::buffers_to_string(M->Buffer.data());
  // A read appends to the buffer, so without this the next frame would come back joined to this
  // one.
  M->Buffer.consume(M->Buffer.size());
  // A frame of several messages is taken a line at a time; a bad frame is a test failure.
  std::vector<std::string_view> lines;
  std::string fault;
  if (!SplitFrame(frame, lines, fault)) {
    ADD_FAILURE() << "the server sent " << fault << ": " << frame;
    return "";
  }
  // The split gives views, so each line is copied into a string that outlives this call. The call
  // below then takes the first of them, or reads another frame if there were none.
  for (std::string_view line : lines) M->Lines.emplace_back(line);
  return Receive();
}

// Messages that do not match are dropped for good, so a test has to ask for them in the order they
// arrive. An empty result from Receive ends the search.
std::string TestSocket::ReceiveStarting(const std::string& prefix) {
  for (;;) {
    const std::string text = Receive();
    if (text.empty() || text.rfind(prefix, 0) == 0) return text;
  }
}

std::string TestSocket::CloseReason() const { return M->Reason; }

// Status 0 with an empty body means no response was obtained, and headers is then left as it was.
// Otherwise headers, if given, gets one "Name: value" line per field, repeated fields included.
std::pair<int, std::string> HttpGet(int port, const std::string& target, std::string* headers) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  beast::error_code error;
  stream.expires_after(std::chrono::seconds(WaitSeconds));
  stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(port)), error);
  if (error) return {0, ""};
  // 11 is how Beast writes HTTP/1.1, a version that requires the Host field set below.
  beast::http::request<beast::http::empty_body> request(beast::http::verb::get, target, 11);
  request.set(beast::http::field::host, "127.0.0.1");
  beast::http::write(stream, request, error);
  beast::flat_buffer buffer;
  beast::http::response<beast::http::string_body> response;
  beast::http::read(stream, buffer, response, error);
  if (error) return {0, ""};
  if (headers != nullptr) {
    headers->clear();
    for (const auto& field : response) *headers += std::string(field.name_string()) + ": " + std::string(field.value()) + "\n";
  }
  return {int(response.result_int()), response.body()};
}
