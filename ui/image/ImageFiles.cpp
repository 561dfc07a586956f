/*
 * Does the blocking file work behind the picture jobs, reporting failure through a false return
 * and an error text instead of exceptions from the file system calls. For a local picture,
 * Resolve() turns a relative path into a real one that ReadRegularFile() then loads; for a web
 * picture, CacheName() picks the file name and WriteAtomically() stores the bytes under it.
 */
#include "ui/image/ImageFiles.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace fr {
namespace {

namespace fs = std::filesystem;

// FNV-1a over the bytes from a given offset basis; two bases give 128 bits together, enough that
// two festival pictures never share a file by accident.
uint64_t Fnv1a(std::string_view text, uint64_t basis) {
    uint64_t hash = basis;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string Hex(uint64_t value) {
    // Sixteen digits and the closing NUL. Zero padding keeps the width fixed, so 255 becomes
    // 00000000000000ff and two values joined together cannot be split in two ways.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Compares whole path components, not characters: /img holds /img/a.png but not /img2/a.png, which
// a plain text prefix test would let through. Both paths must already be canonical, since links
// and ".." are not worked out here.
bool Inside(const fs::path& root, const fs::path& path) {
    auto r = root.begin(), p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator
        if (p == path.end() || *r != *p) return false;
    }
    return true;
}

}  // namespace

bool ImageFiles::Resolve(const fs::path& root, const fs::path& relative, fs::path& out, std::string& error) {
    std::error_code ec;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec) {
        error = "image folder " + root.string() + " is missing";
        return false;
    }
    // Following the links needs the file to exist, so a missing file ends here, before the test
    // for lying inside the root.
    const fs::path full = fs::canonical(realRoot / relative, ec);
    if (ec) {
        error = "no such file";
        return false;
    }
    if (!Inside(realRoot, full)) {
        error = "file lies outside the image folder";
        return false;
    }
    out = full;
    return true;
}

bool ImageFiles::ReadRegularFile(const fs::path& path, size_t maxBytes, std::string& bytes,
                                 std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "no such file";
        return false;
    }
    // Checked before opening, because opening a pipe could block the thread.
    if (!fs::is_regular_file(status)) {
        error = "not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    // Read in chunks up to one byte past the cap, so a small picture costs its own size and an
    // endless or huge file stops at the cap.
    bytes.clear();
    // Only a hint to avoid regrowing the string. The loop below still counts what it really reads,
    // so a wrong or changing size does no harm.
    if (const auto size = fs::file_size(path, ec); !ec && size <= maxBytes)
        bytes.reserve(static_cast<size_t>(size) + 1);
    char chunk[64 * 1024];
    while (in && bytes.size() <= maxBytes) {
        // At least 1, given the loop condition. With a cap of 100, a file of 100 bytes ends by
        // itself, while a longer one yields 101 bytes and is refused below.
        const size_t room = maxBytes + 1 - bytes.size();
        in.read(chunk, static_cast<std::streamsize>(std::min(room, sizeof chunk)));
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
    }
    // Reaching the end of the file sets the eof and fail bits, so only the bad bit tells of a real
    // read error.
    if (in.bad()) {
        error = "read failed";
        return false;
    }
    if (bytes.size() > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    return true;
}

std::string ImageFiles::CacheName(std::string_view url) {
    return Hex(Fnv1a(url, 0xcbf29ce484222325ULL)) + Hex(Fnv1a(url, 0x84222325cbf29ce4ULL)) + ".png";
}

bool ImageFiles::WriteAtomically(const fs::path& folder, const std::string& name, std::string_view bytes,
                                 std::string& error) {
    static std::atomic<uint64_t> counter{0};
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    const fs::path target = folder / name;
    // The counter gives each write in this process its own temporary file. It sits in the target's
    // folder because a rename cannot cross file systems.
    const fs::path temp = folder / (name + ".tmp" + std::to_string(counter.fetch_add(1)));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            // Closed before the removal, since some platforms refuse to delete an open file; the
            // enclosing block closes it before the rename for the same reason.
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // The message is built first, because the removal below reuses ec.
        error = "cannot rename into " + target.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace fr
