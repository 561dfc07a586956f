// A file's bytes read-only, mapped where the system can: the same bytes as the file, and a clear
// null for what cannot be read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources/MappedFile.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

struct MappedFileTest : testing::Test {
    MappedFileTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests running in parallel out of each other's folders.
        folder = fs::temp_directory_path() /
                 (std::string("flipride-mapped-") + test->name() + "-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    ~MappedFileTest() override {
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder / name;
        // The temporary stream is flushed and closed at the end of this statement, so the bytes
        // are on disk before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path folder;
};

TEST_F(MappedFileTest, HoldsTheFilesBytes) {
    std::string bytes(70000, '\0');
    // The pattern repeats every 251 bytes, which does not divide a page size, so a page mapped at
    // the wrong offset would show up as a mismatch.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    const auto file = MappedFile::Open(Write("font.bin", bytes));
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->size(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->data()), file->size()), bytes);
}

TEST_F(MappedFileTest, MissingEmptyAndFolderAreNull) {
    EXPECT_EQ(MappedFile::Open(folder / "missing.bin"), nullptr);
    EXPECT_EQ(MappedFile::Open(Write("empty.bin", "")), nullptr);
    EXPECT_EQ(MappedFile::Open(folder), nullptr);
}

}  // namespace
}  // namespace fr
