// A finished match's recording saved by a peer: the server's own file of it, fetched over HTTP
// from the server the peer played on, so that every peer keeps the same bytes.
#pragma once
#include <string>

// The address of room code's recording on the server at server_url: ws://HOST:PORT/PATH (its
// query dropped) becomes http://HOST:PORT/ + the folder of PATH + recordings/CODE.keys, and
// wss:// https:// (which the peer cannot fetch itself: it speaks plain HTTP only).
std::string RecordingUrl(const std::string& server_url, const std::string& code);
// Fetches the recording of room code from the server at server_url and writes it to path,
// byte for byte; false with error set (one line) when it cannot be fetched or written.
bool SaveMatchRecording(const std::string& server_url, const std::string& code, const std::string& path,
                        std::string& error);
