/*
 * Turns a path into bundle bytes, either by reading a finished file or by building the bundle from
 * a folder. Load picks the way by looking at the path on each call and keeps no result, and
 * failures come back as text in BundleBytes.
 */
#include "app/net/BundleSource.hpp"

#include "game/data/TableBundle.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <vector>

namespace fr {

namespace {

BundleBytes Failure(std::string error) {
    return BundleBytes{false, {}, std::move(error)};
}

}  // namespace

BundleBytes BundleSource::Load() const {
    std::error_code error;
    // A path that cannot be examined counts as no folder and goes to ReadFile, whose open error
    // then reports it.
    if (std::filesystem::is_directory(source_, error)) return BuildFromDirectory(source_);
    return ReadFile(source_);
}

BundleBytes BundleSource::ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Failure("cannot open the bundle file " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file is no read error: it gives ok with no bytes.
    if (in.bad()) return Failure("cannot read the bundle file " + file.string());
    return BundleBytes{true, std::move(bytes).str(), {}};
}

BundleBytes BundleSource::BuildFromDirectory(const std::filesystem::path& dir) {
    std::error_code listError;
    // Repeated here because this static method can be called without Load.
    if (!std::filesystem::is_directory(dir, listError)) return Failure("no table folder at " + dir.string());
    std::vector<TableProblem> problems;
    TableBundle bundle = TableBundle::Build(dir, &problems);
    // A broken table fails the whole bundle: a game given half a catalogue is worse off than one
    // that falls back to its cached copy.
    if (!problems.empty())
        return Failure("table folder " + dir.string() + ": " + problems.front().ToString());
    if (bundle.Names().empty()) return Failure("no table files in " + dir.string());
    return BundleBytes{true, bundle.ToText(), {}};
}

}  // namespace fr
