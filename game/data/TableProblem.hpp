#pragma once
// One thing wrong with the catalogue tables: a file that does not parse, a row of the wrong shape,
// or a reference to something that does not exist. Loading and checking collect these instead of
// stopping, so the game keeps running on the rows it could read.
#include <string>

namespace fr {

struct TableProblem {
    std::string source;  // file or bundle the table came from; empty for reference checks
    std::string table;   // asset name, e.g. "Suit"; empty when the whole file is unusable
    int row = -1;        // 0-based row index in `Entities`; -1 when the problem is not about one row
    int rowId = 0;       // the row's id when it is known
    bool hasRowId = false;
    std::string field;  // field name; empty when not about one field
    std::string message;
    // Play goes on with a built-in value (a tuning key the table lacks keeps the game's own value).
    bool fallsBack = false;

    // e.g. "Suit row 3 (id 4) field riderID: item 999 does not exist", prefixed by "<source>: "
    // when the source is known.
    std::string ToString() const;
    // A problem play survives: an unknown field or table (ignored) or a value that falls back to
    // the game's own.
    bool IsHarmless() const;
};

}  // namespace fr
