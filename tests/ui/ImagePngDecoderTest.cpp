// Damaged pictures the fuzzer found are refused with a reason, never decoded into a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/GameFixture.hpp"
#include "ui/image/DecodedImage.hpp"
#include "ui/image/PngDecoder.hpp"

namespace fr::test {
namespace {

TEST(PngDecoderTest, PicturesWhoseChunksLieAreRefused) {
    const auto folder = SourceAssets().parent_path() / "fuzz" / "regressions" / "PngImageFuzz";
    // A missing folder would make directory_iterator throw, so the test stops here with a plain
    // failure instead.
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        // Binary mode keeps the bytes as stored; on Windows, text mode would translate line
        // endings.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(PngDecoder::Decode(bytes.str(), image, error));
        EXPECT_FALSE(error.empty());
        ++files;
    }
    // An empty folder would run no checks and still pass, so at least one file must have been
    // read.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace fr::test
