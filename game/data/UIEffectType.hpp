#pragma once
// Payload of the UI effect event. No effect kinds exist yet; the event is kept so pages can listen.
#include <cstdint>

namespace fr {

enum class UIEffectType : int32_t {};

}  // namespace fr
