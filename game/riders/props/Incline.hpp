#pragma once
// Stands its target upright at the first frame (a model tilted in its art file).
#include "engine/math/Quat.hpp"

namespace fr {

class Node;

class Incline {
  public:
    explicit Incline(Node* incline_Target_) : incline_Target(incline_Target_) {}

    void Start();

    Node* incline_Target;
    float MaxIncline_RotationZ = 45.0f;
    float MaxHspeed = 15.0f;
    Quat PlayerCurrent_Rotation = Quat::Identity();
};

}  // namespace fr
