#pragma once
// Small table bundles for the start-up tests: a minimum version and a marker that tells bundles
// apart after the hand-over.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/data/TableBundle.hpp"

namespace fr::test {

// A bundle whose `basics` holds the minimum version and a "marker" row; `padding` spaces make it
// longer without changing it.
inline std::string Bundle(const std::string& minimumVersion, int marker, size_t padding = 0) {
    return R"({"basics":{"Entities":[{"id":1,"key":"最小版本号","value":)" + minimumVersion +
           R"(},{"id":2,"key":"marker","value":)" + std::to_string(marker) + "}]}}" +
           std::string(padding, ' ');
}

// The marker of a bundle made by Bundle(), or -1.
inline int Marker(const TableBundle& bundle) {
    for (const auto& row : (*bundle.Table("basics"))["Entities"])
        if (row["key"] == "marker") return row["value"].get<int>();
    return -1;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace fr::test
