#include "game/Version.hpp"

#include <cstdlib>

namespace fr {
const char* AppVersionText() { return FLIPRIDE_VERSION; }
float AppVersionNumber() {
    // "1.0.0" reads as 1.0: major.minor is the number the tables compare with.
    return std::strtof(FLIPRIDE_VERSION, nullptr);
}
}  // namespace fr
