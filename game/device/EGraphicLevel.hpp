#pragma once
// The three graphics levels a device can run at; INVALID until the device has been rated.
#include <string_view>

namespace fr {

enum class EGraphicLevel { LOW = 0, MIDDLE = 1, HIGH = 2, INVALID = 3 };

// The level's name as analytics reports it.
constexpr std::string_view ToString(EGraphicLevel level) {
    switch (level) {
        case EGraphicLevel::LOW:
            return "LOW";
        case EGraphicLevel::MIDDLE:
            return "MIDDLE";
        case EGraphicLevel::HIGH:
            return "HIGH";
        case EGraphicLevel::INVALID:
            return "INVALID";
    }
    return "INVALID";
}

}  // namespace fr
