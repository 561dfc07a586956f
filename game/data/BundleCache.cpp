/*
 * Reads and writes one cache file below the data folder, reporting failures as a return value plus
 * an error text. The file system calls use the error_code overloads, so a missing file or a full
 * disk does not surface as an exception from them. Write prepares a complete temporary file before
 * it touches the cache, and Read hands back either the full contents or nothing.
 */
#include "game/data/BundleCache.hpp"

#include <fstream>
#include <system_error>

namespace fr {

BundleCache::BundleCache(std::filesystem::path dataFolder)
    : path_(std::move(dataFolder) / FolderName / FileName) {}

bool BundleCache::Exists() const {
    std::error_code ec;
    return std::filesystem::exists(path_, ec);
}

std::optional<std::string> BundleCache::Read(std::string& error, size_t maxBytes) const {
    std::error_code ec;
    // Also false for a missing path, a folder or a failed query, so these share one message.
    if (!std::filesystem::is_regular_file(path_, ec)) {
        error = path_.string() + " is not a file";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path_, ec);
    if (ec) {
        error = "cannot read the size of " + path_.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Checked before the buffer is allocated; a file of exactly `maxBytes` is still accepted.
    if (size > maxBytes) {
        error = path_.string() + " holds " + std::to_string(size) + " bytes, more than the " +
                std::to_string(maxBytes) + " a bundle may have";
        return std::nullopt;
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        error = "cannot open " + path_.string();
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken gives fewer bytes, and a partial bundle must not
    // pass as a whole one.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        error = "cannot read " + path_.string() + " (" + std::to_string(in.gcount()) + " of " +
                std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    return bytes;
}

bool BundleCache::Write(std::string_view bytes, std::string& error) const {
    std::error_code ec;
    // A folder that already exists is not an error, so only `ec` is tested and the returned bool
    // is ignored.
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        error = "cannot create " + path_.parent_path().string() + ": " + ec.message();
        return false;
    }
    auto temp = path_;
    // Appends to the file name, giving "tablebundle.tmp" in the same folder, so the rename stays
    // within one file system.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create " + temp.string();
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check because buffered bytes may fail only when flushed. It also
        // releases the file before it is removed or renamed.
        out.close();
        if (!out) {
            error = "cannot write " + temp.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        // The message is built before the cleanup, since remove() overwrites `ec`.
        error = "cannot replace " + path_.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace fr
