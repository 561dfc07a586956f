#pragma once
// libcurl, opened the first time a download needs it rather than when the program starts.
//
// Linked the usual way, libcurl and the TLS, name-lookup and authentication libraries it pulls in
// (some thirty in all) are mapped and relocated before main() runs: about ten milliseconds of
// every launch, before the window can even start opening, for a client most runs never use. The
// program is therefore not linked against libcurl; CurlLibrary.cpp defines the curl functions the
// desktop client calls, and each forwards to the real one, found with dlopen on first use. When
// libcurl cannot be opened the calls fail the way libcurl's own do (an init that returns
// CURLE_FAILED_INIT, handles that are null), so downloads fail and the game goes on with what it
// has. A curl function the client starts to call must be added there too: until it is, the link
// fails and names it.
#include <string>

namespace fr {

class CurlLibrary {
  public:
    // The library's file name: its ABI version, the one the headers describe.
    static constexpr const char* kFileName = "libcurl.so.4";

    // Opens libcurl if that was not done yet; whether it is usable.
    static bool Load();
    // Why it could not be opened (empty when it opened); tries to open it first, like Load().
    static std::string error();
};

}  // namespace fr
