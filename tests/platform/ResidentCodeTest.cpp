// Code pages let go of come back from their files when they run again.
#include "app/platform/ResidentCode.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fr {
namespace {

struct Shape {
    virtual ~Shape() = default;
    virtual std::string Name() const = 0;
};

struct Wedge : Shape {
    std::string Name() const override { return "wedge"; }
};

TEST(ResidentCode, TheProgramAndItsLibrariesRunOnAfterwards) {
#if defined(__linux__)
    EXPECT_GT(ResidentCode::Release(), 0u);
#else
    GTEST_SKIP() << "only Linux lets mapped code pages go";
#endif
    // Our own code through its tables, the C++ library's code and its read-only data, the
    // exception tables, and the C library: each in pages just let go.
    const std::unique_ptr<Shape> shape = std::make_unique<Wedge>();
    EXPECT_EQ(shape->Name(), "wedge");
    std::ostringstream text;
    text << 3.5 << " " << std::hex << 255;
    EXPECT_EQ(text.str(), "3.5 ff");
    const std::function<int(int)> twice = [](int v) { return 2 * v; };
    EXPECT_EQ(twice(21), 42);
    EXPECT_THROW(std::stoi("not a number"), std::invalid_argument);
    // Again, straight after: nothing that was dropped is needed for a second drop.
    ResidentCode::Release();
    EXPECT_EQ(std::to_string(1234), "1234");
}

}  // namespace
}  // namespace fr
