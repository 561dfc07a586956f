#pragma once
// The text forms values take in the preferences store: booleans as "True"/"False", moments as their
// tick count in decimal text, decimals as shortest round-trip text, id lists as "2,11,200,".
// Parsers return nothing for text of the wrong form so callers keep their default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fr {

std::string BoolText(bool value);
// "True"/"False" in any letter case, surrounding spaces allowed.
std::optional<bool> ParseBoolText(std::string_view text);

std::string Int64Text(int64_t value);
std::optional<int64_t> ParseInt64Text(std::string_view text);
std::optional<int> ParseIntText(std::string_view text);
// A tick count between 0001-01-01 and the end of 9999; anything else is the wrong form.
std::optional<int64_t> ParseTicksText(std::string_view text);

std::string DoubleText(double value);
std::optional<double> ParseDoubleText(std::string_view text);

// Every id followed by ",": {2, 11} -> "2,11,"; an empty list is "".
std::string IdListText(const std::vector<int>& ids);

// The pieces of `text` split at ",", without the empty piece after the final ","; a piece that is
// not an integer is an empty optional, so parallel lists stay aligned.
std::vector<std::optional<int>> ParseIdPieces(std::string_view text);

// The integer pieces of an id list; pieces that are not integers are counted in `badPieces` (when
// given) and skipped.
std::vector<int> ParseIdList(std::string_view text, int* badPieces = nullptr);

}  // namespace fr
