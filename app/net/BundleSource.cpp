#include "app/net/BundleSource.hpp"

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

std::vector<std::filesystem::path> TableFiles(const std::filesystem::path& dir, std::error_code& error) {
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->path().extension() == ".json" && it->is_regular_file(typeError)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

BundleBytes BundleSource::Load() const {
    std::error_code error;
    if (std::filesystem::is_directory(source_, error)) return BuildFromDirectory(source_);
    return ReadFile(source_);
}

BundleBytes BundleSource::ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Failure("cannot open the bundle file " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return Failure("cannot read the bundle file " + file.string());
    return BundleBytes{true, std::move(bytes).str(), {}};
}

BundleBytes BundleSource::BuildFromDirectory(const std::filesystem::path& dir) {
    std::error_code listError;
    const auto files = TableFiles(dir, listError);
    if (listError)
        return Failure("cannot list the table folder " + dir.string() + ": " + listError.message());
    if (files.empty()) return Failure("no table files (*.json) in " + dir.string());

    nlohmann::json bundle = nlohmann::json::object();
    for (const auto& file : files) {
        BundleBytes text = ReadFile(file);
        if (!text.ok) return text;
        // A broken table fails the whole bundle: a game given half a catalogue is worse off than
        // one that falls back to its cached copy.
        nlohmann::json table;
        try {
            table = nlohmann::json::parse(text.bytes);
        } catch (const nlohmann::json::parse_error& parseError) {
            return Failure("table file " + file.string() + " is not valid JSON: " + parseError.what());
        }
        bundle[file.stem().string()] = std::move(table);
    }
    return BundleBytes{true, bundle.dump(), {}};
}

}  // namespace fr
