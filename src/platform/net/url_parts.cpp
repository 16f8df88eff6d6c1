// The parts of a server's address after its scheme, for the WebSocket link and the HTTP fetch.
#include "platform/net/url_parts.h"

bool SplitHostPortPath(const std::string& rest, std::string& host, std::string& port, std::string& path) {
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
