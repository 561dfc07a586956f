#pragma once
// A speed-pad or wind effect that rides along with the player while shown. It keeps the offset it
// had when created and starts hidden. The speed-pad glow ("addSpeed") stays within the road's
// lanes; the wind streaks ("wind") spread only 0.8 of the player's sideways position.
#include <string>

#include "engine/math/Vec3.hpp"

namespace fr {

class Log;
class Node;

class addSpeed_Follow {
  public:
    static constexpr float kMinX = -1.8f;
    static constexpr float kMaxX = 5.2f;
    static constexpr float kWindSpread = 0.8f;

    // An unknown `type` follows the player without any sideways rule (and is reported).
    addSpeed_Follow(Node& self, Node* player, std::string type, Log& log);

    void Update();

    Node* player;
    std::string type;
    Vec3 offset{};

  private:
    Node& self_;
};

}  // namespace fr
