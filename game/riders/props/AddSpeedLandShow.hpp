#pragma once
// A landing pad that lights up its effect when the player rides into its trigger.
#include <string_view>

namespace fr {

class Collider;
class Node;

class AddSpeedLandShow {
  public:
    explicit AddSpeedLandShow(Node* AddSpeedShow_FX_) : AddSpeedShow_FX(AddSpeedShow_FX_) {}

    // Whoever receives the trigger contact (the player's collider) passes the other side on.
    void OnTriggerEnter(const Collider& other);
    void OnTriggerEnter(std::string_view otherTag);

    Node* AddSpeedShow_FX;
};

}  // namespace fr
