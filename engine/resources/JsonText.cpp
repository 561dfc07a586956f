/*
 * Reads JSON files under a size cap and parses text under a nesting cap, reporting failures
 * through an error string instead of an exception. Small scanners walk the raw text before the
 * parser sees it, stepping over strings so that brackets and digits inside them do not count. On
 * request, number literals too large for a double are turned into marked strings, which
 * OverflowLiteral recognises afterwards in the parsed value.
 */
#include "engine/resources/JsonText.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fr {
namespace {

// A NUL cannot appear in a hand-written text, so the mark never collides with real data.
constexpr std::string_view kOverflowMark{"\0number-overflow:", 17};

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The end of the string that starts at `i` (the opening quote), or text.size() when unterminated.
size_t SkipString(std::string_view text, size_t i) {
    for (++i; i < text.size(); ++i) {
        // Skipping the character after a backslash keeps an escaped quote from ending the string.
        // A backslash at the very end pushes i past the text, and the return below brings it back
        // to text.size().
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return text.size();
}

bool Overflows(std::string_view literal) {
    // Without an exponent a literal needs more than 308 digits to pass the largest double: the
    // common case is answered without a copy and a conversion (tables hold many thousands).
    if (literal.size() < 300 && literal.find_first_of("eE") == std::string_view::npos) return false;
    // strtod needs a terminating NUL, which a view into the text does not have. "1e400" comes back
    // infinite, while "1e5" and a tiny "1e-400" do not.
    const std::string copy(literal);
    const double v = std::strtod(copy.c_str(), nullptr);
    return std::isinf(v);
}

// Copies `text`, replacing every number literal too large for a double with its marked text.
std::string WithOverflowsMarked(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            const size_t end = SkipString(text, i);
            // Strings are copied whole, quotes included, so "1e400" in quotes stays ordinary text.
            out.append(text.substr(i, end - i));
            i = end;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i;
            while (end < text.size() && IsNumberChar(text[end])) ++end;
            const std::string_view literal = text.substr(i, end - i);
            if (Overflows(literal))
                out += nlohmann::json(JsonText::MarkOverflow(literal)).dump();
            else
                out.append(literal);
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Walks the text as WithOverflowsMarked does, but builds nothing and stops at the first hit. The
// two must agree on what a number literal is.
bool HasOverflow(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = SkipString(text, i);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i;
            while (end < text.size() && IsNumberChar(text[end])) ++end;
            if (Overflows(text.substr(i, end - i))) return true;
            i = end;
        } else {
            ++i;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> JsonText::ReadFile(const std::filesystem::path& path, std::string& error,
                                              size_t maxBytes) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot open the file (it does not exist)";
        return std::nullopt;
    }
    // Checked before opening, since opening a pipe can block and a device may have no end.
    if (!std::filesystem::is_regular_file(status)) {
        error = "not a regular file (a folder, device or pipe), not read";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read the file size: " + ec.message();
        return std::nullopt;
    }
    if (size > maxBytes) {
        error = "the file holds " + std::to_string(size) + " bytes, more than the " +
                std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    // Read at most one byte past the cap, in case the file grows while it is read.
    std::string bytes(static_cast<size_t>(size) + 1, '\0');
    // Asking for one byte more than the size normally hits the end of the file, which sets the
    // fail bit as well as eof. That is why bad() is tested and gcount gives the real length.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        error = "cannot read the file";
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(in.gcount()));
    // With a cap of 100 and a file of 100 bytes, the buffer holds 101; if that last byte gets
    // filled, the file has grown.
    if (bytes.size() > maxBytes) {
        error = "the file grew past the " + std::to_string(maxBytes) + " bytes allowed while it was read";
        return std::nullopt;
    }
    return bytes;
}

// Counts how many brackets and braces are open at once and returns the peak: [1,{"a":[2]}] gives
// 3. It does not check that they match; a stray closer leaves the depth at 0, and the parser
// judges the syntax.
int JsonText::NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = SkipString(text, i);
            continue;
        }
        if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
        ++i;
    }
    return deepest;
}

std::optional<nlohmann::json> JsonText::Parse(std::string_view text, std::string& error,
                                              const JsonLimits& limits) {
    // Measured on the raw text, so input nested too deeply is refused before the parser builds
    // anything.
    const int depth = NestingDepth(text);
    if (depth > limits.maxDepth) {
        error = "nested " + std::to_string(depth) + " levels deep, more than the " +
                std::to_string(limits.maxDepth) + " allowed";
        return std::nullopt;
    }
    try {
        // nlohmann throws out_of_range for a number beyond a double, which would reject the whole
        // text. Scanning first means that text without such numbers is parsed directly, without a
        // rewritten copy.
        if (limits.markOverflowingNumbers && HasOverflow(text))
            return nlohmann::json::parse(WithOverflowsMarked(text), nullptr, true, limits.allowComments);
        return nlohmann::json::parse(text, nullptr, true, limits.allowComments);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::string JsonText::MarkOverflow(std::string_view literal) {
    std::string marked(kOverflowMark);
    marked += literal;
    return marked;
}

// The inverse of MarkOverflow: a marked "1e400" gives back 1e400 as text, while ordinary strings
// and other kinds of value give nothing.
std::optional<std::string> JsonText::OverflowLiteral(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (!text.starts_with(kOverflowMark)) return std::nullopt;
    return text.substr(kOverflowMark.size());
}

}  // namespace fr
