// The desktop's HTTP GET on libcurl. The library is loaded at the first transfer, not at start-up:
// most runs never fetch, and loading it with its dependencies cost every start several
// milliseconds.
#pragma once

#include <string>

namespace engine::sdk {

// The file name the first transfer loads libcurl from ("libcurl.so.4"). Tests set a missing one
// to see a machine without the library. Takes effect only before the first transfer; false once
// the library was loaded, or its load failed.
bool SetCurlLibraryName(std::string name);

}  // namespace engine::sdk
