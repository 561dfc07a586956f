#include "engine/physics/ZBucketIndex.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace fr {
namespace {

// Readying the index for a track takes the range it is given, and no more than a bounded one when
// a stage table names an absurd length; ranges that are not numbers are ignored.
TEST(ZBucketIndexTest, ReservedRangesAreBoundedAndSkipNonNumbers) {
    ZBucketIndex index(10.0f);
    index.ReserveRange(NAN, 100.0f);
    index.ReserveRange(0.0f, INFINITY);
    index.ReserveRange(100.0f, 0.0f);
    EXPECT_EQ(index.bucketCount(), 0u);

    index.ReserveRange(-10.0f, 95.0f);  // buckets -1 to 9
    EXPECT_EQ(index.bucketCount(), 11u);
    index.ReserveRange(0.0f, 1.0e30f);
    EXPECT_EQ(index.bucketCount(), 1u + 10000u);
}

}  // namespace
}  // namespace fr
