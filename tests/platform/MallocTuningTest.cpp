// The allocator settings the game starts with.
#include "app/platform/MallocTuning.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fr {
namespace {

TEST(MallocTuning, TheCLibraryTakesEverySetting) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(MallocTuning::Apply());
#else
    GTEST_SKIP() << "only glibc's own allocator has these settings";
#endif
}

}  // namespace
}  // namespace fr
