/*
 * Splits a runtime image name into its prefix and the rest, and checks the rest by its text alone,
 * without touching the disk or the network. Parse() hands over to ParseFile() or ParseUrl(), and a
 * refusal comes back as an invalid source with its reason. Links inside the image folder cannot be
 * seen from here; ImageFiles::Resolve() deals with them when the file is loaded.
 */
#include "ui/image/ImageSource.hpp"

#include <algorithm>
#include <cctype>

namespace fr {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The prefix must be given in lower case, because only the text is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool HasControlOrSpace(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

ImageSource Invalid(std::string error) {
    ImageSource source;
    source.error = std::move(error);
    return source;
}

ImageSource ParseFile(std::string_view text) {
    if (text.empty()) return Invalid("empty file path");
    if (text.find('\0') != std::string_view::npos) return Invalid("file path holds a NUL character");
    const std::filesystem::path path{std::string(text)};
    // The root name and root directory are tested too, since on Windows "C:a.png" and "\a.png"
    // have one of them without being absolute.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        return Invalid("absolute file paths are not allowed");
    // Folds the steps in the text: "a/../b.png" becomes "b.png", "a/.." becomes "." and is refused
    // as no file, and "a/../../b.png" becomes "../b.png" and is refused as leaving the folder.
    const std::filesystem::path normal = path.lexically_normal();
    if (normal.empty() || normal == ".") return Invalid("file path names no file");
    // After normalising, a path that still starts with ".." climbs out of the root.
    if (*normal.begin() == "..") return Invalid("file path leaves the image folder");
    ImageSource source;
    source.kind = ImageSourceKind::file;
    source.file = normal;
    return source;
}

ImageSource ParseUrl(std::string_view text) {
    if (!StartsWithNoCase(text, "http://") && !StartsWithNoCase(text, "https://"))
        return Invalid("only http and https addresses are allowed");
    if (text.size() > ImageSource::kMaxUrlLength) return Invalid("address too long");
    if (HasControlOrSpace(text)) return Invalid("address holds spaces or control characters");
    const size_t hostStart = text.find("://") + 3;
    if (hostStart >= text.size() || text[hostStart] == '/') return Invalid("address names no host");
    ImageSource source;
    source.kind = ImageSourceKind::url;
    // Kept exactly as written, so addresses that differ only in letter case get different cache
    // names.
    source.url = std::string(text);
    return source;
}

}  // namespace

bool ImageSource::IsRuntime(std::string_view name) {
    return StartsWith(name, kFilePrefix) || StartsWith(name, kUrlPrefix);
}

ImageSource ImageSource::Parse(std::string_view name) {
    if (StartsWith(name, kFilePrefix)) return ParseFile(name.substr(kFilePrefix.size()));
    if (StartsWith(name, kUrlPrefix)) return ParseUrl(name.substr(kUrlPrefix.size()));
    return Invalid("not a runtime image name (expected file:<path> or url:<address>)");
}

}  // namespace fr
