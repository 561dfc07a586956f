#pragma once
// Reading JSON that comes from outside the program (shipped files someone edited, downloads, the
// cache) without letting it crash or hang the game: files are read only when they are regular files
// of a bounded size, nesting is bounded before the parser (whose callers recurse) sees the text, and
// every parser exception becomes an error text.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fr {

struct JsonLimits {
    // Deeper documents are refused: the game's own files nest a dozen levels at most.
    int maxDepth = 256;
    // Number literals too large for a double become the text MarkOverflow() makes, so that the
    // reader can name the field that holds them instead of losing the whole document.
    bool markOverflowingNumbers = false;
    // Comments (// and /* */) are allowed, as hand-edited settings use them.
    bool allowComments = false;
};

class JsonText {
  public:
    // Files larger than this are refused by default (tables, bundles, prefabs, settings).
    static constexpr size_t kDefaultMaxFileBytes = 16u * 1024u * 1024u;

    // The whole file, when it is a regular file (after following links) of at most `maxBytes`;
    // otherwise nothing and `error` says why. Never blocks on a device or a pipe.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string& error,
                                               size_t maxBytes = kDefaultMaxFileBytes);

    // Parses `text`; nothing and an error text when it is not JSON, nests deeper than allowed or
    // holds a number no double can hold (unless such numbers are marked).
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& error,
                                               const JsonLimits& limits = {});

    // The deepest nesting of arrays and objects in `text` (strings are skipped correctly).
    static int NestingDepth(std::string_view text);

    // The stand-in text for an overflowing number literal, and the literal back from it.
    static std::string MarkOverflow(std::string_view literal);
    static std::optional<std::string> OverflowLiteral(const nlohmann::json& value);
};

}  // namespace fr
