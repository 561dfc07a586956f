#include "app/net/HttpListenerModule.hpp"

#include <dlfcn.h>

#include <mutex>
#include <system_error>

namespace fr {
namespace {

std::string FolderList(const std::vector<std::filesystem::path>& folders) {
    std::string list;
    for (const auto& folder : folders) {
        if (!list.empty()) list += ", ";
        list += folder.string();
    }
    return list.empty() ? "(no folder)" : list;
}

// The module at `path`, opened once and never closed: listeners and their threads may outlive
// any one caller. Null with the reason when it cannot be used.
FlipHttpCreateListenerFn OpenModule(const std::filesystem::path& path, std::string& error) {
    static std::mutex mutex;  // dlerror() is per thread, but keep the look-up and its message together
    std::lock_guard lock(mutex);
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = why ? why : "cannot open " + path.string();
        return nullptr;
    }
    auto version = reinterpret_cast<FlipHttpAbiVersionFn>(dlsym(library, "flipride_http_abi_version"));
    auto create = reinterpret_cast<FlipHttpCreateListenerFn>(dlsym(library, "flipride_http_create_listener"));
    if (!version || !create) {
        error = path.string() + " is not an HTTP server module of this game";
        return nullptr;
    }
    if (version() != HttpListener::kAbiVersion) {
        error = path.string() + " is from another build (interface " + std::to_string(version()) +
                ", this program needs " + std::to_string(HttpListener::kAbiVersion) + ")";
        return nullptr;
    }
    return create;
}

}  // namespace

std::vector<std::filesystem::path> HttpListenerModule::Folders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) folders.push_back(self.parent_path());
#ifdef FLIPRIDE_MODULE_DIR
    const std::filesystem::path built(FLIPRIDE_MODULE_DIR);
    if (folders.empty() || folders.front() != built) folders.push_back(built);
#endif
    return folders;
}

std::unique_ptr<HttpListener> HttpListenerModule::Create(std::string& error) {
    return Create(Folders(), error);
}

std::unique_ptr<HttpListener> HttpListenerModule::Create(const std::vector<std::filesystem::path>& folders,
                                                         std::string& error) {
    for (const auto& folder : folders) {
        const std::filesystem::path path = folder / kFileName;
        std::error_code missing;
        if (!std::filesystem::is_regular_file(path, missing)) continue;
        // A module that is there but unusable is reported, not passed over for an older copy.
        FlipHttpCreateListenerFn create = OpenModule(path, error);
        if (!create) return nullptr;
        std::unique_ptr<HttpListener> listener(create());
        if (!listener) error = path.string() + " could not make a server";
        return listener;
    }
    error = std::string("the HTTP server module ") + kFileName + " is not in " + FolderList(folders) +
            "; it is built with the game and must sit beside the program";
    return nullptr;
}

}  // namespace fr
