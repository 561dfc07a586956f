#pragma once
// What the dynamic loader opened while the real program ran, at its start or later.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fr::test {

// The loader's record of every library the program opened running `arguments` with its data in
// `dir`/data (the record is written beside it).
inline std::string LibrariesOpenedBy(const std::string& arguments, const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path record = dir / "loaded";
    const std::string command = "LD_DEBUG=files LD_DEBUG_OUTPUT=" + record.string() +
                                " ASAN_OPTIONS=detect_leaks=0 " + std::string(FLIPRIDE_BINARY) +
                                " --data-dir " + (dir / "data").string() + " " + arguments +
                                " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string all;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.path().filename().string().starts_with("loaded")) continue;
        std::ifstream in(entry.path());
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

}  // namespace fr::test
