// Several servers behind haproxy (tools/haproxy.cfg): every member of a room reaches the
// instance that made it, and the match is the recording's; TLS ended at the proxy
// (tools/haproxy-tls.cfg) reaches the server; a proxy's connections count as the clients' addresses.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "online_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* HostScript = "#! --colours distinct\n1600 Enter\n2300 y\n3400 x\n4300 Esc\n";
constexpr const char* GuestScript = "2400 Right\n3300 s\n5200 Esc\n";

// The first of these that is a program, or "" (the tests are then skipped).
std::string FindProgram(const std::string& name) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/usr/local/sbin/", "/usr/local/bin/"})
    if (access((std::string(folder) + name).c_str(), X_OK) == 0) return folder + name;
  return "";
}

// A loopback port free right now, for haproxy to bind (it cannot say which one it took).
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

struct Proxy {
  Child Process;
  int Port = 0;
  int TlsPort = 0;
  std::string Url() const { return "ws://127.0.0.1:" + std::to_string(Port) + "/"; }
};

// haproxy with the project's configuration in front of the two instances, once it answers HTTP.
Proxy StartProxy(const fs::path& folder, const TestServer& zero, const TestServer& one, const std::string& cert = "") {
  Proxy proxy;
  proxy.Port = FreePort();
  std::vector<std::string> args{"-db", "-f", ZOLT2_TOOLS_DIR "/haproxy.cfg"};
  std::vector<std::string> env{"ZOLT2_PROXY_BIND=127.0.0.1:" + std::to_string(proxy.Port),
                               "ZOLT2_INSTANCE_0=127.0.0.1:" + std::to_string(zero.Port),
                               "ZOLT2_INSTANCE_1=127.0.0.1:" + std::to_string(one.Port)};
  if (!cert.empty()) {
    proxy.TlsPort = FreePort();
    args.insert(args.end(), {"-f", ZOLT2_TOOLS_DIR "/haproxy-tls.cfg"});
    env.insert(env.end(), {"ZOLT2_PROXY_TLS_BIND=127.0.0.1:" + std::to_string(proxy.TlsPort), "ZOLT2_PROXY_CERT=" + cert});
  }
  proxy.Process = StartChild(FindProgram("haproxy"), args, folder / "haproxy.err", env);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(WaitSeconds);
  while (HttpGet(proxy.Port, "/").first == 0 && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(proxy.Process.Pid, &status, WNOHANG) == proxy.Process.Pid) {
      proxy.Process.Pid = -1;  // it refused its configuration
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(proxy.Process.Pid, -1) << FileText(folder / "haproxy.err");
  return proxy;
}

void StopProxy(Proxy& proxy) {
  if (proxy.Process.Pid <= 0) return;
  kill(proxy.Process.Pid, SIGTERM);
  WaitChild(proxy.Process);
}

// Two instances, and the three ways a host comes: straight to either instance or through the
// proxy. The friend and a watcher come through the proxy, by the code alone; all three matches
// play at once, so that a join sent to the wrong instance would be refused ("no room").
TEST(OnlineProxy, BothSeatsAndTheWatchersOfARoomReachTheInstanceThatMadeIt) {
  if (FindProgram("haproxy").empty()) GTEST_SKIP() << "haproxy is not installed (tools/install-deps.sh test)";
  const fs::path folder = TestFolder();
  TestServer instances[2] = {StartServer(folder / "instance0", {"--instance", "0", "--proxy", "127.0.0.1"}),
                             StartServer(folder / "instance1", {"--instance", "1", "--proxy", "127.0.0.1"})};
  Proxy proxy = StartProxy(folder, instances[0], instances[1]);
  ASSERT_NE(proxy.Process.Pid, -1);
  struct Case {
    std::string Name;
    std::string HostUrl;
    char CodeStart;  // the instance's code character, or 0 for either
    Peer Host, Guest, Watcher;
    std::string Code;
  } cases[] = {
      {"host-on-0", instances[0].Url(), '0', {}, {}, {}, ""},
      {"host-on-1", instances[1].Url(), '1', {}, {}, {}, ""},
      {"host-through-proxy", proxy.Url(), 0, {}, {}, {}, ""},
  };
  for (Case& c : cases) {
    fs::create_directories(folder / c.Name);
    HostedRoom room = StartHost(folder / c.Name, c.HostUrl, HostScript);
    c.Host = room.Host;
    c.Code = room.Code;
    ASSERT_FALSE(c.Code.empty()) << c.Name;
    if (c.CodeStart != 0) {
      EXPECT_EQ(c.Code[0], c.CodeStart) << c.Name << " " << c.Code;
    }
    c.Guest = StartPeer(folder / c.Name, "guest", proxy.Url(), GuestScript, {"--join", c.Code});
    c.Watcher = StartPeer(folder / c.Name, "watcher", proxy.Url(), "",
                          {"--watch", "--join", c.Code, "--save-recording", (folder / c.Name / "saved.keys").string()});
  }
  for (Case& c : cases) {
    for (Peer* peer : {&c.Host, &c.Guest, &c.Watcher})
      EXPECT_EQ(WaitChild(peer->Process), 0) << c.Name << ": " << FileText(peer->Process.Stderr);
    EXPECT_FALSE(FileText(c.Guest.Process.Stderr).find("seat 2 ") == std::string::npos) << c.Name;
    EXPECT_FALSE(FileText(c.Watcher.Process.Stderr).find("watching " + c.Code) == std::string::npos) << c.Name;
    // The recording is on the instance the code names, and on no other.
    const int made_by = c.Code[0] == '1' ? 1 : 0;
    ASSERT_TRUE(c.Code[0] == '0' || c.Code[0] == '1') << c.Code;
    const fs::path recording = folder / ("instance" + std::to_string(made_by)) / "rec" / (c.Code + ".keys");
    ASSERT_TRUE(WaitForFile(recording)) << c.Name;
    EXPECT_FALSE(fs::exists(folder / ("instance" + std::to_string(1 - made_by)) / "rec" / (c.Code + ".keys")));
    Child replay = StartChild(ZOLT2_SCRIPT_PATH, {"--trace", (folder / c.Name / "replay.trace").string(), recording.string()},
                              folder / c.Name / "replay.err");
    EXPECT_EQ(WaitChild(replay), 0) << FileText(folder / c.Name / "replay.err");
    const std::string recorded = FileText(folder / c.Name / "replay.trace");
    ASSERT_NE(recorded.find(" exit 0\n"), std::string::npos) << recorded;
    EXPECT_EQ(FileText(c.Host.Trace), recorded) << c.Name;
    EXPECT_EQ(FileText(c.Guest.Trace), recorded) << c.Name;
    EXPECT_EQ(FileText(c.Watcher.Trace), recorded) << c.Name;
    // Its download through the proxy, by the code in its path, comes from that instance too.
    EXPECT_EQ(HttpGet(proxy.Port, "/recordings/" + c.Code + ".keys"), std::make_pair(200, FileText(recording))) << c.Name;
    EXPECT_EQ(FileText(folder / c.Name / "saved.keys"), FileText(recording)) << c.Name;
  }
  StopProxy(proxy);
  for (TestServer& instance : instances) StopServer(instance);
}

// https through haproxy's TLS front reaches a server's site, and two headless peers play a match
// over wss:// trusting the self-signed certificate made here (--ca), the same match as its
// recording; without that trust, or for another host name than the certificate's, the
// connection is refused.
TEST(OnlineProxy, TlsEndedAtTheProxyReachesTheServer) {
  const std::string haproxy = FindProgram("haproxy"), openssl = FindProgram("openssl"), curl = FindProgram("curl");
  if (haproxy.empty() || openssl.empty() || curl.empty())
    GTEST_SKIP() << "haproxy, openssl or curl is not installed (tools/install-deps.sh test)";
  const fs::path folder = TestFolder();
  fs::create_directories(folder / "site");
  const std::string page = "<!doctype html><title>zolt2 over TLS</title>\n";
  std::ofstream(folder / "site" / "index.html", std::ios::binary) << page;
  Child made = StartChild(openssl,
                          {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost", "-keyout",
                           (folder / "key.pem").string(), "-out", (folder / "cert.pem").string()},
                          folder / "openssl.err");
  ASSERT_EQ(WaitChild(made), 0) << FileText(folder / "openssl.err");
  std::ofstream(folder / "site.pem", std::ios::binary) << FileText(folder / "cert.pem") << FileText(folder / "key.pem");
  TestServer instances[2] = {StartServer(folder / "instance0", {"--instance", "0", "--site", (folder / "site").string()}),
                             StartServer(folder / "instance1", {"--instance", "1", "--site", (folder / "site").string()})};
  Proxy proxy = StartProxy(folder, instances[0], instances[1], (folder / "site.pem").string());
  ASSERT_NE(proxy.Process.Pid, -1);
  Child fetch = StartChild(curl,
                           {"-k", "-sS", "--max-time", std::to_string(WaitSeconds), "-o", (folder / "fetched.html").string(),
                            "https://127.0.0.1:" + std::to_string(proxy.TlsPort) + "/index.html"},
                           folder / "curl.err");
  EXPECT_EQ(WaitChild(fetch), 0) << FileText(folder / "curl.err") << FileText(folder / "haproxy.err");
  EXPECT_EQ(FileText(folder / "fetched.html"), page);

  const std::string secure = "wss://localhost:" + std::to_string(proxy.TlsPort) + "/";
  const std::string ca = (folder / "cert.pem").string();
  auto [host, code] = StartHost(folder, secure, HostScript, {"--ca", ca});
  ASSERT_FALSE(code.empty()) << FileText(host.Process.Stderr);
  Peer guest = StartPeer(folder, "guest", secure, GuestScript, {"--ca", ca, "--join", code});
  struct Refusal {
    const char* Name;
    std::string Url;
    std::vector<std::string> Extra;
  };
  const Refusal refusals[] = {
      {"untrusted", secure, {"--join", code, "--watch"}},
      {"another name", "wss://127.0.0.1:" + std::to_string(proxy.TlsPort) + "/", {"--ca", ca, "--join", code, "--watch"}},
  };
  for (const Refusal& refusal : refusals) {
    Peer refused = StartPeer(folder, "refused", refusal.Url, "", refusal.Extra);
    EXPECT_NE(WaitChild(refused.Process), 0) << refusal.Name;
    EXPECT_NE(FileText(refused.Process.Stderr).find("certificate verify failed"), std::string::npos)
        << refusal.Name << ": " << FileText(refused.Process.Stderr);
  }
  EXPECT_EQ(WaitChild(host.Process), 0) << FileText(host.Process.Stderr);
  EXPECT_EQ(WaitChild(guest.Process), 0) << FileText(guest.Process.Stderr);
  const fs::path recording = folder / (code[0] == '0' ? "instance0" : "instance1") / "rec" / (code + ".keys");
  ASSERT_TRUE(WaitForFile(recording));
  Child replay = StartChild(ZOLT2_SCRIPT_PATH, {"--trace", (folder / "replay.trace").string(), recording.string()},
                            folder / "replay.err");
  EXPECT_EQ(WaitChild(replay), 0) << FileText(folder / "replay.err");
  EXPECT_EQ(FileText(host.Trace), FileText(folder / "replay.trace"));
  EXPECT_EQ(FileText(guest.Trace), FileText(folder / "replay.trace"));
  StopProxy(proxy);
  for (TestServer& instance : instances) StopServer(instance);
}

// A WebSocket opened by hand as a proxy would, with the given X-Forwarded-For, sending "ping 1":
// the first frame back, as "text PAYLOAD" or "close REASON". The socket stays open in fd.
std::string PingAsForwarded(int port, const std::string& forwarded, int& fd) {
  fd = socket(AF_INET, SOCK_STREAM, 0);
  timeval limit{WaitSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "not connected";
  const std::string request = "GET / HTTP/1.1\r\nHost: zolt2\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                              "X-Forwarded-For: " + forwarded + "\r\n\r\n";
  if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return "not sent";
  std::string got;
  char buffer[512];
  bool pinged = false;
  for (;;) {
    const size_t head = got.find("\r\n\r\n");
    if (head != std::string::npos && !pinged) {
      // Once upgraded: the ping frame, masked with a zero mask so that its payload stays as written.
      const std::string frame("\x81\x86\0\0\0\0ping 1", 12);
      if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return "not sent";
      pinged = true;
    }
    if (head != std::string::npos && got.size() >= head + 6) {
      const std::string frame = got.substr(head + 4);
      const size_t size = static_cast<unsigned char>(frame[1]) & 0x7f;
      if (frame.size() >= 2 + size) {
        if ((frame[0] & 0x0f) == 8) return "close " + frame.substr(4, size - 2);
        if ((frame[0] & 0x0f) == 1) return "text " + frame.substr(2, size);
        return "frame " + std::to_string(frame[0] & 0x0f);
      }
    }
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return "ended: " + got;
    got.append(buffer, static_cast<size_t>(n));
  }
}

// With --proxy, a proxy's connections count as the addresses it forwards, the last one it added.
TEST(OnlineProxy, AProxysConnectionsCountAsTheAddressesItForwards) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder, {"--proxy", "127.0.0.1", "--max-per-address", "1"});
  const std::string refused = "close too many connections from your address (1 at most)";
  const struct {
    const char* Forwarded;
    std::string Expected;
  } cases[] = {
      {"10.0.0.1", "text pong 1"},
      {"10.0.0.2", "text pong 1"},
      {"10.0.0.1", refused},
      {"10.9.9.9, 10.0.0.2", refused},  // a client's own entry first; the proxy's last one counts
      {"10.9.9.9", "text pong 1"},
  };
  std::vector<int> open;
  for (const auto& c : cases) {
    int fd = -1;
    EXPECT_EQ(PingAsForwarded(server.Port, c.Forwarded, fd), c.Expected) << c.Forwarded;
    open.push_back(fd);
  }
  for (int fd : open) close(fd);
  StopServer(server);
}

}  // namespace
