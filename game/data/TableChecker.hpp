#pragma once
// Checks that the catalogue holds everything the game looks up: every reference between tables
// names an existing row of the right kind, the numbered tables have no gaps, the track fragments
// can be laid, and every tuning key the game reads is present. Used by `flipride tables check`
// before data ships, and by tests on the shipped tables.
#include <filesystem>
#include <string_view>
#include <vector>

#include "game/data/TableProblem.hpp"

namespace fr {

class Catalogue;
class TableBundle;

class TableChecker {
  public:
    // Every broken reference in the catalogue; empty when the tables are sound. Rows are list
    // positions in the catalogue as given.
    static std::vector<TableProblem> Check(const Catalogue& catalogue);

    // Loads a folder of table files or a table bundle file and checks it; load problems (files,
    // rows, fields) come first, then reference problems. For a bundle, the two tables that only
    // ship with the app are checked when the bundle carries them.
    static std::vector<TableProblem> CheckFiles(const std::filesystem::path& path);

    // The problems of `bundle` laid over `base` (as the game lays a downloaded bundle over the
    // built-in tables): load problems of the bundle's rows, then reference problems of the result.
    static std::vector<TableProblem> CheckBundle(const TableBundle& bundle, const Catalogue& base);

    // A festival picture's name goes into a download address: only a plain file name (letters,
    // digits, '-', '_', '.'; not starting with '.') is accepted.
    static bool IsPlainFileName(std::string_view name);
};

}  // namespace fr
