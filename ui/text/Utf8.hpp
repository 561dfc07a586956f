#pragma once
// UTF-8 decoding for labels and typed text. Broken input never stops a label from drawing: every
// invalid byte (stray continuation, truncated sequence, overlong form, surrogate, beyond U+10FFFF)
// decodes as one U+FFFD and decoding carries on with the next byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace fr::Utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

// Decodes the code point starting at `pos` and moves `pos` past it (by one byte when invalid).
char32_t DecodeNext(std::string_view text, std::size_t& pos);
// Appends the UTF-8 form of `cp` (U+FFFD for a surrogate or an out-of-range value).
void Append(std::string& out, char32_t cp);
// The text with every invalid byte replaced by U+FFFD.
std::string Sanitize(std::string_view text);
std::size_t CountCodePoints(std::string_view text);
// Byte offset of the start of the character before `pos` (0 at the start).
std::size_t PreviousBoundary(std::string_view text, std::size_t pos);

}  // namespace fr::Utf8
