/*
 * Reads the number used by version gates out of the version code itself, so one constant changes
 * both.
 */
#include "game/Version.hpp"

#include <cstdlib>
#include <cstring>

namespace fr {
namespace {
constexpr const char* kVersionCode = "7.0.20";
}
const char* AppVersionCode() {
    return kVersionCode;
}
float AppVersionNumber() {
    return std::strtof(kVersionCode + 2, nullptr);
}
bool VersionCheck(float v) {
    return v <= AppVersionNumber();
}
}  // namespace fr
