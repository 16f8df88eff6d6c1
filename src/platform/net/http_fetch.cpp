// The HTTP GET on Boost.Beast, on an io_context of its own run on the calling thread until the
// answer is in or the time is up.
#include "platform/net/http_fetch.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <optional>

#include "platform/net/url_parts.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// A recording is some kilobytes; the answer is refused well beyond that.
constexpr size_t BodyLimit = 16 << 20;

// The rfind from position 0 is a prefix test, so the scheme must stand first and in lower case. A
// URL without a port is refused, as no default of 80 is put in.
bool SplitHttpUrl(const std::string& url, std::string& host, std::string& port, std::string& target) {
  constexpr std::string_view scheme = "http://";
  if (url.rfind(scheme, 0) != 0) return false;
  return SplitHostPortPath(url.substr(scheme.size()), host, port, target);
}

}  // namespace

// Connect, write and read are chained, each handler starting the next step or storing its error in
// outcome. body is set only on success.
bool FetchHttpFile(const std::string& url, int timeout_ms, std::string& body, std::string& error) {
  std::string host, port, target;
  if (!SplitHttpUrl(url, host, port, target)) {
    error = "bad URL \"" + url + "\" (http://HOST:PORT/PATH expected)";
    return false;
  }
  asio::io_context io;
  tcp::resolver resolver(io);
  beast::error_code fault;
  const auto endpoints = resolver.resolve(host, port, fault);
  if (fault) {
    error = "cannot find the server " + host + ": " + fault.message();
    return false;
  }
  beast::tcp_stream stream(io);
  // Set once for the whole chain: connecting, sending and reading share this one time limit.
  stream.expires_after(std::chrono::milliseconds(timeout_ms));
  http::request<http::empty_body> request(http::verb::get, target, 11);
  request.set(http::field::host, host + ":" + port);
  request.set(http::field::user_agent, "zolt2");
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(BodyLimit);
  std::optional<beast::error_code> outcome;
  // The handlers hold references to this function's locals, which is sound because io.run() below
  // finishes them before it returns.
  stream.async_connect(endpoints, [&](beast::error_code e, const tcp::endpoint&) {
    if (e) return void(outcome = e);
    http::async_write(stream, request, [&](beast::error_code w, size_t) {
      if (w) return void(outcome = w);
      http::async_read(stream, buffer, parser, [&](beast::error_code r, size_t) { outcome = r; });
    });
  });
  // Returns when no operation is left, after the read or after the first step that failed.
  io.run();
  // A stored error code that is not set means success, so both the optional and its value are
  // tested.
  if (!outcome.has_value() || *outcome) {
    error = "cannot fetch " + url + ": " + (outcome.has_value() ? outcome->message() : std::string("no answer"));
    return false;
  }
  const auto& response = parser.get();
  // Redirects are not followed: a 301 ends here as an error too.
  if (response.result() != http::status::ok) {
    error = "cannot fetch " + url + ": the server answered " + std::to_string(response.result_int());
    return false;
  }
  body = response.body();
  return true;
}
