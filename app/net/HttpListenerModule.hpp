#pragma once
// Opens the HTTP server module (see HttpListener.hpp) when a server is first wanted: from the
// folder of the running program, as installed and in the build tree, and else from the folder it
// was built into, which is where a test program run from the build tree finds it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/net/HttpListener.hpp"

namespace fr {

class HttpListenerModule {
  public:
    static constexpr const char* kFileName = "libflipride_http_server.so";

    // A new listener; null with the reason in `error` when no usable module is found.
    static std::unique_ptr<HttpListener> Create(std::string& error);
    // The same, looking only in `folders`, in order.
    static std::unique_ptr<HttpListener> Create(const std::vector<std::filesystem::path>& folders,
                                                std::string& error);
    // Where Create() looks.
    static std::vector<std::filesystem::path> Folders();
};

}  // namespace fr
