// The network where there is none (the scripted runner as WebAssembly): every connection fails.
#include "platform/net/online_link.h"

bool OpenOnlineLink(const std::string&, int, std::string& error) {
  error = "this build has no network: online play is in the native programs";
  return false;
}

void SetOnlineLinkTrust(const std::string&) {}

bool SendOnlineText(std::string_view) { return false; }

LinkEvent ReceiveOnlineText(std::string& text, int) {
  text = "no connection";
  return LinkEvent::Closed;
}

void CloseOnlineLink() {}
