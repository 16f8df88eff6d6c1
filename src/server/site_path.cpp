// The static site's paths and their content types.
#include "server/site_path.h"

#include <array>
#include <utility>

// Turns a request target into a file name under the site in one pass over its segments, and picks
// a content type from a name's ending. The output is assigned only after the whole path has
// passed, so a refused target leaves file as it was.
bool MapSitePath(std::string_view site, std::string_view target, std::string& file) {
  const size_t query = target.find_first_of("?#");
  std::string_view path = target.substr(0, query);
  if (path.empty() || path[0] != '/') return false;
  path.remove_prefix(1);
  std::string relative;
  size_t start = 0;
  // The bound is inclusive so that an empty last segment still gets its turn: for "/docs/" start
  // reaches 5, the size of "docs/", and the result ends in docs/index.html.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view segment = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    const bool last = slash == std::string_view::npos;
    if (segment.empty() && !last) return false;
    if (segment == "." || segment == "..") return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as controls. The space, 0x20, is refused too.
    for (char c : segment)
      if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f || c == '\\' || c == '%') return false;
    relative += segment;
    if (last) break;
    relative += '/';
    start = slash + 1;
  }
  if (relative.empty() || relative.back() == '/') relative += "index.html";
  file = std::string(site) + "/" + relative;
  return true;
}

std::string_view SiteContentType(std::string_view file) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 12> types{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".keys", "text/plain; charset=utf-8"},
  }};
  for (const auto& [ending, type] : types)
    if (file.ends_with(ending)) return type;
  // Endings match by exact case, so "A.PNG" ends up here.
  return "application/octet-stream";
}
