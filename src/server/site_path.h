// Which file of the site a request's path names, refusing every path that could leave it.
#pragma once
#include <string>
#include <string_view>

// The file under site for the request target (its query dropped; "/" and a folder's "/" name
// index.html); false when the path is not one plain relative path: no "..", no "." or empty
// segment, no backslash, no percent escape, no control byte.
bool MapSitePath(std::string_view site, std::string_view target, std::string& file);
// The Content-Type for a file by its name's ending.
std::string_view SiteContentType(std::string_view file);
