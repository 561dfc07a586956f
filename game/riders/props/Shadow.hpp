#pragma once
// A blob shadow that slides with the player along the ground: it keeps the sideways and forward
// offset it had at its first frame and its own height.
#include "engine/math/Vec3.hpp"

namespace fr {

class Node;

class Shadow {
  public:
    // Without a player the shadow stays where it is.
    Shadow(Node& self, Node* player_) : player(player_), self_(self) {}

    void Start();
    void Update();

    Node* player;
    Vec3 offset{};

  private:
    Node& self_;
    bool started_ = false;
};

}  // namespace fr
