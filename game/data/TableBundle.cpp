/*
 * Collects named JSON tables into one object and moves that object between a folder, text and a
 * file. Build and Parse both admit a table only if its name is in kAllTables and TableLoader
 * accepts its container; ReadFile puts a size-limited read in front of Parse. What they admit
 * lands in doc_, which the lookups, ToText and Write then read. A bad entry becomes a TableProblem
 * and does not stop the other tables from loading.
 */
#include "game/data/TableBundle.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/resources/JsonText.hpp"
#include "game/data/Records.hpp"
#include "game/data/TableLoader.hpp"

namespace fr {
namespace {

constexpr std::string_view kMinimumVersionKey = "最小版本号";

bool IsKnownTable(std::string_view name) {
    return std::find(kAllTables.begin(), kAllTables.end(), name) != kAllTables.end();
}

}  // namespace

TableBundle TableBundle::Build(const std::filesystem::path& tablesDir, std::vector<TableProblem>* problems) {
    TableBundle bundle;
    bundle.sourceName_ = tablesDir.filename().string();
    // Problems are gathered locally because the loader needs a list to write to even when the
    // caller passed null.
    std::vector<TableProblem> found;
    for (std::string_view name : kAllTables) {
        const auto path = tablesDir / (std::string(name) + ".json");
        std::error_code ec;
        // A table without a file is skipped without a report, and the error_code overload keeps a
        // failed lookup from throwing.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        const TableRef where{path.filename().string(), std::string(name)};
        auto json = TableLoader::ReadJsonFile(path, where, found);
        if (json && TableLoader::IsTableContainer(*json, where, found))
            bundle.doc_[std::string(name)] = *json;
    }
    if (problems) problems->insert(problems->end(), found.begin(), found.end());
    return bundle;
}

std::optional<TableBundle> TableBundle::Parse(std::string_view text, std::string sourceName,
                                              std::vector<TableProblem>& problems) {
    const TableRef whole{sourceName, ""};
    auto json = TableLoader::ParseJson(text, whole, problems);
    if (!json) return std::nullopt;
    if (!json->is_object()) {
        TableProblem p;
        p.source = sourceName;
        p.message = std::string("expected an object of tables, got ") + json->type_name();
        problems.push_back(std::move(p));
        return std::nullopt;
    }
    TableBundle bundle;
    // Moved only now, since the failure branch above still needs the name.
    bundle.sourceName_ = std::move(sourceName);
    for (auto it = json->begin(); it != json->end(); ++it) {
        const TableRef where{bundle.sourceName_, it.key()};
        if (!IsKnownTable(it.key())) {
            TableProblem p;
            p.source = bundle.sourceName_;
            p.table = it.key();
            p.message = "not a known table, ignored";
            problems.push_back(std::move(p));
            continue;
        }
        // The parsed document is discarded after the loop, so the container is moved out instead
        // of copied.
        if (TableLoader::IsTableContainer(*it, where, problems)) bundle.doc_[it.key()] = std::move(*it);
    }
    return bundle;
}

std::optional<TableBundle> TableBundle::ReadFile(const std::filesystem::path& path,
                                                 std::vector<TableProblem>& problems) {
    std::string error;
    auto text = JsonText::ReadFile(path, error, kMaxBundleBytes);
    if (!text) {
        TableProblem p;
        p.source = path.filename().string();
        p.message = "cannot read the bundle file: " + error;
        problems.push_back(std::move(p));
        return std::nullopt;
    }
    return Parse(*text, path.filename().string(), problems);
}

std::string TableBundle::ToText() const {
    return doc_.dump();
}

bool TableBundle::Write(const std::filesystem::path& path, std::string* error) const {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    // The temporary sits beside the target so that the rename stays within one directory; the
    // target keeps its old content until that rename succeeds.
    auto temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot create " + temp.string());
        out << ToText();
        // Closing flushes the buffer, so a late error such as a full disk shows up in the stream
        // state tested next, before the target is touched.
        out.close();
        if (!out) return fail("cannot write " + temp.string());
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail("cannot replace " + path.string());
    }
    return true;
}

bool TableBundle::Has(std::string_view name) const {
    return Table(name) != nullptr;
}

// The pointer refers into doc_, so it must not outlive the bundle.
const nlohmann::json* TableBundle::Table(std::string_view name) const {
    auto it = doc_.find(name);
    return it == doc_.end() ? nullptr : &*it;
}

// Unlike Parse, this stores whatever it is given: neither the name nor the container is checked,
// and an existing table of that name is overwritten.
void TableBundle::SetTable(std::string_view name, nlohmann::json container) {
    doc_[std::string(name)] = std::move(container);
}

std::vector<std::string> TableBundle::Names() const {
    std::vector<std::string> names;
    for (auto it = doc_.begin(); it != doc_.end(); ++it) names.push_back(it.key());
    return names;
}

std::optional<float> TableBundle::MinimumVersion() const {
    const nlohmann::json* basics = Table(table::basics);
    if (!basics) return std::nullopt;
    std::vector<TableProblem> ignored;  // a broken row simply cannot be the version row
    auto rows =
        TableLoader::ReadRows<BasicsEntity>(*basics, {sourceName_, std::string(table::basics)}, ignored);
    // Rows that cannot be read give the same answer as a missing table or a missing key, so
    // callers cannot tell these cases apart.
    if (!rows) return std::nullopt;
    for (const auto& row : *rows)
        if (row.key == kMinimumVersionKey) return row.value;
    return std::nullopt;
}

}  // namespace fr
