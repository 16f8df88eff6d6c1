// One WebSocket connection to the game server: opened by URL, text frames sent, and the next
// one waited for with a time limit. One connection at a time, on the calling thread.
#pragma once
#include <string>
#include <string_view>

// Connects to url ("ws://HOST:PORT/PATH", or "wss://..." over TLS, the server's certificate
// verified against the system's trusted ones and those of SetOnlineLinkTrust); false with error
// set (one line) when the URL is not such or the server cannot be reached within timeout_ms.
bool OpenOnlineLink(const std::string& url, int timeout_ms, std::string& error);

// Trusts the certificates in file (PEM) too for wss:// (a test's or a private server's own).
void SetOnlineLinkTrust(const std::string& file);

// Sends one text frame (one message, or several parted by "\n"); false once the connection is
// gone.
bool SendOnlineText(std::string_view text);

enum class LinkEvent { Message, Timeout, Closed };

// Waits up to timeout_ms (0: not at all) for the next message (a frame of several gives them one
// by one): Message with text set, Timeout, or Closed with text set to the reason (the server's
// close reason when it gave one, or what was wrong with its frame).
LinkEvent ReceiveOnlineText(std::string& text, int timeout_ms);

// Handles what has come on the connection, without waiting: true when a message (or the close)
// is ready for ReceiveOnlineText, which a wait on OnlineLinkFd() would not see.
bool OnlineLinkReady();
// The connection's descriptor, readable when more may have come (nothing being ready); -1 when
// there is no open connection.
int OnlineLinkFd();

// Closes the connection, telling the server so; nothing if none is open.
void CloseOnlineLink();
