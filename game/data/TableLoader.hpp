#pragma once
// Reads catalogue tables from their JSON form, {"Entities": [ {record}, ... ]}, where each record's
// keys are the record's field names. Loading is tolerant: a missing field keeps its default, a bad
// row is reported and skipped, the good rows are kept.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/TableProblem.hpp"

namespace fr {

// Where a table came from, for problem reports.
struct TableRef {
    std::string source;  // file or bundle name
    std::string table;   // asset name
};

class TableLoader {
  public:
    // Parses JSON text; nothing (and one problem naming `where`) when it is not valid JSON.
    static std::optional<nlohmann::json> ParseJson(std::string_view text, const TableRef& where,
                                                   std::vector<TableProblem>& problems);
    // Reads and parses a whole file; a missing or unreadable file is a problem.
    static std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path,
                                                      const TableRef& where,
                                                      std::vector<TableProblem>& problems);

    // True when `container` is {"Entities": [...]}; otherwise reports why.
    static bool IsTableContainer(const nlohmann::json& container, const TableRef& where,
                                 std::vector<TableProblem>& problems);

    // Reads every usable row of a table container. Returns nothing when the container itself is
    // unusable (not an object, no `Entities` list); bad rows are reported and left out.
    // Row is any catalogue record type.
    template <class Row>
    static std::optional<std::vector<Row>> ReadRows(const nlohmann::json& container, const TableRef& where,
                                                    std::vector<TableProblem>& problems);

    // The JSON form of a table, as ReadRows expects it.
    template <class Row>
    static nlohmann::json ToJson(const std::vector<Row>& rows);
};

}  // namespace fr
