// The WebSocket connection on Boost.Beast: a single io_context run on the calling thread only
// while the caller waits, so that nothing runs behind the game's back.
#include "platform/net/online_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>

#include "platform/lockstep/online_frame.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct LinkState {
  std::unique_ptr<asio::io_context> Io;
  std::unique_ptr<websocket::stream<tcp::socket>> Socket;
  beast::flat_buffer Buffer;
  std::deque<std::string> Received;
  bool Reading = false;
  bool Closed = true;
  std::string CloseReason;
};

LinkState Link;

// The socket goes before the io_context it was made on.
void ResetLink() {
  Link.Socket.reset();
  Link.Io.reset();
  Link = LinkState{};
}

void CloseWith(const std::string& reason) {
  if (Link.Closed) return;
  Link.Closed = true;
  Link.CloseReason = reason;
}

void StartRead() {
  if (Link.Reading || Link.Closed) return;
  Link.Reading = true;
  Link.Socket->async_read(Link.Buffer, [](beast::error_code error, size_t) {
    Link.Reading = false;
    if (error) {
      std::string reason = error == websocket::error::closed ? Link.Socket->reason().reason.c_str() : "";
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
  });
}

// Runs the io_context until done() or the time is up; false on time-out.
template <typename Done>
bool RunUntil(Done done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (Link.Io->stopped()) Link.Io->restart();
    if (Link.Io->run_one_until(end) == 0 && std::chrono::steady_clock::now() >= end) return done();
  }
  return true;
}

bool SplitUrl(const std::string& url, std::string& host, std::string& port, std::string& path) {
  constexpr std::string_view scheme = "ws://";
  if (url.rfind(scheme, 0) != 0) return false;
  const std::string rest = url.substr(scheme.size());
  const size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  path = slash == std::string::npos ? "/" : rest.substr(slash);
  const size_t colon = authority.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == authority.size()) return false;
  host = authority.substr(0, colon);
  port = authority.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return true;
}

}  // namespace

bool OpenOnlineLink(const std::string& url, int timeout_ms, std::string& error) {
  CloseOnlineLink();
  std::string host, port, path;
  if (!SplitUrl(url, host, port, path)) {
    error = "bad server URL \"" + url + "\" (ws://HOST:PORT/PATH expected)";
    return false;
  }
  ResetLink();
  Link.Io = std::make_unique<asio::io_context>();
  Link.Socket = std::make_unique<websocket::stream<tcp::socket>>(*Link.Io);
  std::optional<beast::error_code> outcome;
  tcp::resolver resolver(*Link.Io);
  beast::error_code resolve_error;
  const auto endpoints = resolver.resolve(host, port, resolve_error);
  if (resolve_error) {
    error = "cannot find the server " + host + ": " + resolve_error.message();
    return false;
  }
  asio::async_connect(beast::get_lowest_layer(*Link.Socket), endpoints,
                      [&](beast::error_code e, const tcp::endpoint&) {
                        if (e) return void(outcome = e);
                        beast::get_lowest_layer(*Link.Socket).set_option(tcp::no_delay(true));
                        Link.Socket->async_handshake(host + ":" + port, path,
                                                     [&](beast::error_code h) { outcome = h; });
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
  Link.Socket->text(true);
  Link.Socket->read_message_max(FrameByteLimit);
  Link.Closed = false;
  return true;
}

bool SendOnlineText(std::string_view text) {
  if (Link.Closed) return false;
  beast::error_code error;
  Link.Socket->write(asio::buffer(text.data(), text.size()), error);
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

void CloseOnlineLink() {
  if (Link.Io == nullptr) return;
  if (!Link.Closed) {
    Link.Closed = true;
    beast::error_code ignored;
    // A read may be under way; the close is sent without waiting for the server's answer.
    beast::get_lowest_layer(*Link.Socket).shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(*Link.Socket).close(ignored);
  }
  Link.Io->restart();
  Link.Io->poll();
  ResetLink();
}
