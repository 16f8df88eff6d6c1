// The WebSocket connection on Boost.Beast: a single io_context run on the calling thread only
// while the caller waits, so that nothing runs behind the game's back. wss:// runs over TLS
// (OpenSSL through Asio), the server's certificate verified for its host name.
#include "platform/net/online_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/lockstep/online_frame.h"
#include "platform/net/url_parts.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using PlainSocket = websocket::stream<tcp::socket>;
using SecureSocket = websocket::stream<ssl::stream<tcp::socket>>;

// The certificates that wss:// trusts besides the system's (empty: the system's only).
std::string TrustedFile;

struct LinkState {
  std::unique_ptr<asio::io_context> Io;
  std::unique_ptr<ssl::context> Tls;
  std::unique_ptr<PlainSocket> Plain;    // ws://
  std::unique_ptr<SecureSocket> Secure;  // wss://
  beast::flat_buffer Buffer;
  std::deque<std::string> Received;
  bool Reading = false;
  bool Closed = true;
  std::string CloseReason;
};

LinkState Link;

// The socket goes before the io_context and the TLS context it was made on.
void ResetLink() {
  Link.Plain.reset();
  Link.Secure.reset();
  Link.Tls.reset();
  Link.Io.reset();
  Link = LinkState{};
}

// Runs use(socket) on the connection's WebSocket, plain or secure.
template <typename Use>
void OnSocket(Use use) {
  if (Link.Secure != nullptr)
    use(*Link.Secure);
  else
    use(*Link.Plain);
}

void CloseWith(const std::string& reason) {
  if (Link.Closed) return;
  Link.Closed = true;
  Link.CloseReason = reason;
}

void StartRead() {
  if (Link.Reading || Link.Closed) return;
  Link.Reading = true;
  OnSocket([](auto& socket) { socket.async_read(Link.Buffer, [&socket](beast::error_code error, size_t) {
    Link.Reading = false;
    if (error) {
      std::string reason = error == websocket::error::closed ? socket.reason().reason.c_str() : "";
      if (reason.empty()) reason = error == websocket::error::closed ? "the server closed the connection"
                                                                      : "the connection failed: " + error.message();
      return CloseWith(std::string(reason));
    }
    // A frame carries one message or several, a line each.
    const auto data = Link.Buffer.data();
    const std::string_view frame(static_cast<const char*>(data.data()), data.size());
    std::vector<std::string_view> lines;
    std::string fault;
    if (!SplitFrame(frame, lines, fault)) return CloseWith("the server sent " + fault);
    for (std::string_view line : lines) Link.Received.emplace_back(line);
    Link.Buffer.consume(Link.Buffer.size());
  }); });
}

// Runs the io_context until done() or the time is up; false on time-out.
template <typename Done>
bool RunUntil(Done done, int timeout_ms) {
  // No time at all: what is ready is handled, the socket read without waiting.
  if (timeout_ms <= 0) {
    if (Link.Io->stopped()) Link.Io->restart();
    Link.Io->poll();
    return done();
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (Link.Io->stopped()) Link.Io->restart();
    if (Link.Io->run_one_until(end) == 0 && std::chrono::steady_clock::now() >= end) return done();
  }
  return true;
}

bool SplitUrl(const std::string& url, bool& secure, std::string& host, std::string& port, std::string& path) {
  secure = url.rfind("wss://", 0) == 0;
  if (!secure && url.rfind("ws://", 0) != 0) return false;
  return SplitHostPortPath(url.substr(secure ? 6 : 5), host, port, path);
}

// Makes the TLS context and the secure socket for host: the system's certificates and
// TrustedFile's trusted, the server's certificate checked for host. False with error set.
bool MakeSecureSocket(const std::string& host, std::string& error) {
  Link.Tls = std::make_unique<ssl::context>(ssl::context::tls_client);
  beast::error_code fault;
  Link.Tls->set_default_verify_paths(fault);
  if (!fault && !TrustedFile.empty()) Link.Tls->load_verify_file(TrustedFile, fault);
  if (fault) {
    error = "cannot read the trusted certificates" + (TrustedFile.empty() ? "" : " in " + TrustedFile) + ": " + fault.message();
    return false;
  }
  Link.Tls->set_verify_mode(ssl::verify_peer);
  Link.Secure = std::make_unique<SecureSocket>(*Link.Io, *Link.Tls);
  // The host's name for the server's choice of certificate (SNI) and for its check.
  SSL_set_tlsext_host_name(Link.Secure->next_layer().native_handle(), host.c_str());
  Link.Secure->next_layer().set_verify_callback(ssl::host_name_verification(host));
  return true;
}

}  // namespace

void SetOnlineLinkTrust(const std::string& file) { TrustedFile = file; }

bool OpenOnlineLink(const std::string& url, int timeout_ms, std::string& error) {
  CloseOnlineLink();
  std::string host, port, path;
  bool secure = false;
  if (!SplitUrl(url, secure, host, port, path)) {
    error = "bad server URL \"" + url + "\" (ws://HOST:PORT/PATH or wss://... expected)";
    return false;
  }
  ResetLink();
  Link.Io = std::make_unique<asio::io_context>();
  if (!secure)
    Link.Plain = std::make_unique<PlainSocket>(*Link.Io);
  else if (!MakeSecureSocket(host, error)) {
    ResetLink();
    return false;
  }
  std::optional<beast::error_code> outcome;
  tcp::resolver resolver(*Link.Io);
  beast::error_code resolve_error;
  const auto endpoints = resolver.resolve(host, port, resolve_error);
  if (resolve_error) {
    error = "cannot find the server " + host + ": " + resolve_error.message();
    return false;
  }
  OnSocket([&](auto& socket) {
    asio::async_connect(beast::get_lowest_layer(socket), endpoints, [&](beast::error_code e, const tcp::endpoint&) {
      if (e) return void(outcome = e);
      beast::get_lowest_layer(socket).set_option(tcp::no_delay(true));
      const auto upgrade = [&] { socket.async_handshake(host + ":" + port, path, [&](beast::error_code h) { outcome = h; }); };
      if constexpr (std::is_same_v<std::decay_t<decltype(socket)>, SecureSocket>)
        socket.next_layer().async_handshake(ssl::stream_base::client, [&, upgrade](beast::error_code t) {
          if (t) return void(outcome = t);
          upgrade();
        });
      else
        upgrade();
    });
  });
  if (!RunUntil([&] { return outcome.has_value(); }, timeout_ms)) {
    error = "cannot reach the server at " + url + ": no answer";
    ResetLink();
    return false;
  }
  if (*outcome) {
    error = "cannot reach the server at " + url + ": " + outcome->message();
    ResetLink();
    return false;
  }
  OnSocket([](auto& socket) {
    socket.text(true);
    socket.read_message_max(FrameByteLimit);
  });
  Link.Closed = false;
  return true;
}

bool SendOnlineText(std::string_view text) {
  if (Link.Closed) return false;
  beast::error_code error;
  OnSocket([&](auto& socket) { socket.write(asio::buffer(text.data(), text.size()), error); });
  if (error) CloseWith("the connection failed: " + error.message());
  return !error;
}

LinkEvent ReceiveOnlineText(std::string& text, int timeout_ms) {
  if (Link.Io == nullptr) {
    text = "no connection";
    return LinkEvent::Closed;
  }
  StartRead();
  RunUntil([] { return !Link.Received.empty() || Link.Closed; }, timeout_ms);
  if (!Link.Received.empty()) {
    text = std::move(Link.Received.front());
    Link.Received.pop_front();
    return LinkEvent::Message;
  }
  if (Link.Closed) {
    text = Link.CloseReason;
    return LinkEvent::Closed;
  }
  return LinkEvent::Timeout;
}

bool OnlineLinkReady() {
  if (Link.Io == nullptr) return false;
  StartRead();
  return RunUntil([] { return !Link.Received.empty() || Link.Closed; }, 0);
}

int OnlineLinkFd() {
  if (Link.Io == nullptr || Link.Closed) return -1;
  int fd = -1;
  OnSocket([&fd](auto& socket) { fd = static_cast<int>(beast::get_lowest_layer(socket).native_handle()); });
  return fd;
}

void CloseOnlineLink() {
  if (Link.Io == nullptr) return;
  if (!Link.Closed) {
    Link.Closed = true;
    beast::error_code ignored;
    // A read may be under way; the close is sent without waiting for the server's answer.
    OnSocket([&](auto& socket) {
      beast::get_lowest_layer(socket).shutdown(tcp::socket::shutdown_both, ignored);
      beast::get_lowest_layer(socket).close(ignored);
    });
  }
  Link.Io->restart();
  Link.Io->poll();
  ResetLink();
}
