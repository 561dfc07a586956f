/*
 * Maps layer names to indices that double as bit numbers in a mask, and keeps one mask per layer
 * of what it collides with. Names are only appended, so an index stays valid once handed out.
 */
#include "engine/physics/PhysicsLayers.hpp"

#include "engine/core/Log.hpp"

namespace fr {

// The order of the names must match DefaultLayer, GroundLayer and BoostPlatformLayer, which are
// their indices. The matrix starts full, so a layer registered later collides with everything by
// default.
PhysicsLayers::PhysicsLayers(Log& log) : log_(log), names_{"Default", "Ground", "BoostPlatform"} {
    collidesWith_.fill(AllLayers);
}

std::optional<int> PhysicsLayers::Register(std::string_view name) {
    if (auto known = Find(name)) return known;
    if (names_.size() >= MaxLayers) {
        log_.Error("physics: cannot add layer '" + std::string(name) + "': all 32 layers are in use");
        return std::nullopt;
    }
    names_.emplace_back(name);
    return static_cast<int>(names_.size()) - 1;
}

std::optional<int> PhysicsLayers::Find(std::string_view name) const {
    if (name.empty()) return DefaultLayer;
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

int PhysicsLayers::Resolve(std::string_view name, std::string_view where) {
    if (auto known = Find(name)) return *known;
    log_.Warning("physics: layer '" + std::string(name) + "' of '" + std::string(where) +
                 "' was not registered; adding it");
    return Register(name).value_or(DefaultLayer);
}

// The reference points into names_, so it must not be kept across a Register that grows the list.
const std::string& PhysicsLayers::Name(int layer) const {
    static const std::string unknown;
    if (layer < 0 || layer >= count()) return unknown;
    return names_[static_cast<size_t>(layer)];
}

LayerMask PhysicsLayers::Mask(std::initializer_list<std::string_view> names) const {
    LayerMask mask = 0;
    for (std::string_view name : names) {
        if (auto layer = Find(name)) {
            // Ground and BoostPlatform together give 2 | 4 = 6.
            mask |= Bit(*layer);
        } else {
            log_.Error("physics: layer mask names unknown layer '" + std::string(name) + "'");
        }
    }
    return mask;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    // Checked against MaxLayers rather than count(), so a pair can be set before its layers are
    // registered.
    if (a < 0 || b < 0 || a >= MaxLayers || b >= MaxLayers) {
        log_.Error("physics: collision matrix index out of range (" + std::to_string(a) + ", " +
                   std::to_string(b) + ")");
        return;
    }
    if (collide) {
        collidesWith_[a] |= Bit(b);
        collidesWith_[b] |= Bit(a);
    } else {
        collidesWith_[a] &= ~Bit(b);
        collidesWith_[b] &= ~Bit(a);
    }
}

}  // namespace fr
