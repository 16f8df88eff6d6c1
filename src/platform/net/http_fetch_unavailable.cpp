// The HTTP fetch where there is no network (the scripted runner as WebAssembly): it always fails.
#include "platform/net/http_fetch.h"

bool FetchHttpFile(const std::string&, int, std::string&, std::string& error) {
  error = "this build has no network";
  return false;
}
