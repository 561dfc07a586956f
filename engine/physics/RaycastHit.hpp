#pragma once
// The nearest collider a ray met.
#include "engine/math/Vec3.hpp"

namespace fr {

class Collider;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;  // outward face normal of the hit collider, unit length
    float distance = 0;
    Collider* collider = nullptr;  // never null in a returned hit
};

// Whether a ray cast also reports trigger volumes (ramps' launch triggers, pick-ups).
enum class QueryTriggers { Ignore, Collide };

}  // namespace fr
