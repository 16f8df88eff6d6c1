// One file fetched from the game server over plain HTTP: a GET, its body kept whole.
#pragma once
#include <string>

// Fetches url ("http://HOST:PORT/PATH") within timeout_ms: true with body set to the file when
// the server answers 200; false with error set (one line: the status or the fault) otherwise.
bool FetchHttpFile(const std::string& url, int timeout_ms, std::string& body, std::string& error);
