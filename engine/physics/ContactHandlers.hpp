#pragma once
// What a contact receiver (a rider's collider) is told when a contact begins or ends. Each
// callback gets the collider on the other side; any of them may be left empty.
#include <functional>

namespace fr {

class Collider;

struct ContactHandlers {
    std::function<void(Collider& other)> onTriggerEnter{};
    std::function<void(Collider& other)> onTriggerExit{};
    std::function<void(Collider& other)> onCollisionEnter{};
    std::function<void(Collider& other)> onCollisionExit{};
};

}  // namespace fr
