// libcurl is opened by the first download, not by the program's start.
#include "app/platform/CurlLibrary.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fr {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dynamic loader's record of every library the program opened, at start or later.
std::string LibrariesOpenedBy(const std::string& arguments, const fs::path& dir) {
    const fs::path record = dir / "loaded";
    const std::string command = "LD_DEBUG=files LD_DEBUG_OUTPUT=" + record.string() +
                                " ASAN_OPTIONS=detect_leaks=0 " + std::string(FLIPRIDE_BINARY) +
                                " --data-dir " + (dir / "data").string() + " " + arguments +
                                " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string all;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("loaded")) all += ReadAll(entry.path());
    return all;
}

TEST(CurlLibrary, ARunThatDownloadsNothingNeverLoadsIt) {
    const fs::path dir = fs::path(testing::TempDir()) / "curl_library_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string opened = LibrariesOpenedBy("--channel none sim --races 1 --seed 7", dir);
    EXPECT_NE(opened.find("libsqlite3"), std::string::npos) << "the record lists the program's libraries";
    EXPECT_EQ(opened.find(CurlLibrary::kFileName), std::string::npos);
    fs::remove_all(dir);
}

TEST(CurlLibrary, OpensOnFirstUse) {
    ASSERT_TRUE(CurlLibrary::Load()) << CurlLibrary::error();
    EXPECT_TRUE(CurlLibrary::Load());  // once
    EXPECT_EQ(CurlLibrary::error(), "");
}

}  // namespace
}  // namespace fr
