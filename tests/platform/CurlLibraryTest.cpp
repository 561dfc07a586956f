// libcurl is opened by the first download, not by the program's start.
#include "app/platform/CurlLibrary.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/LoadedLibraries.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

TEST(CurlLibrary, ARunThatDownloadsNothingNeverLoadsIt) {
    const fs::path dir = fs::path(testing::TempDir()) / "curl_library_test";
    // Files from an earlier run must go first: LibrariesOpenedBy joins whatever in the folder
    // starts with "loaded", so an old record would be read as part of this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string opened = test::LibrariesOpenedBy("--channel none sim --races 1 --seed 7", dir);
    // Guards the next check: an empty record would not mention curl either and would let it pass.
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
