/*
 * Formats a problem as one line of text and decides whether play survives it.
 */
#include "game/data/TableProblem.hpp"

#include <string_view>

namespace fr {

std::string TableProblem::ToString() const {
    std::string text;
    if (!source.empty()) text += source + ": ";
    text += table.empty() ? std::string("(file)") : table;
    if (row >= 0) {
        text += " row " + std::to_string(row);
        if (hasRowId) text += " (id " + std::to_string(rowId) + ")";
    }
    if (!field.empty()) text += " field " + field;
    text += ": " + message;
    return text;
}

bool TableProblem::IsHarmless() const {
    // The message ending is part of the contract: rewording ", ignored" in the loader would make
    // those problems count as harmful.
    return fallsBack || std::string_view(message).ends_with(", ignored");
}

}  // namespace fr
