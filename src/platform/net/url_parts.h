// The parts of a server's address after its scheme: HOST:PORT and the path.
#pragma once
#include <string>

// Splits rest ("HOST:PORT/PATH", the path optional, "/" then; an IPv6 host in brackets) into
// host (brackets dropped), port and path; false when the host or the port is missing.
bool SplitHostPortPath(const std::string& rest, std::string& host, std::string& port, std::string& path);
