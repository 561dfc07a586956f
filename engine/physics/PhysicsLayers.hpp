#pragma once
// Named physics layers and which layers touch each other. A collider's layer comes from its
// node (a name in the prefab); ray casts and the contact pass work on bit masks, so names are
// resolved once and masks can be kept by the riders.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fr {

class Log;

using LayerMask = uint32_t;

class PhysicsLayers {
  public:
    static constexpr int MaxLayers = 32;
    static constexpr LayerMask AllLayers = ~LayerMask{0};
    // The layers every world knows from the start.
    static constexpr int DefaultLayer = 0;
    static constexpr int GroundLayer = 1;
    static constexpr int BoostPlatformLayer = 2;

    explicit PhysicsLayers(Log& log);

    // Adds a layer (or returns the existing one). Nullopt when all 32 layers are taken.
    std::optional<int> Register(std::string_view name);
    // The index of a known layer; the empty name is "Default".
    std::optional<int> Find(std::string_view name) const;
    // The index of a layer named by content: unknown names are registered on the spot (with a
    // warning naming `where`) so a prefab with a new layer still works; when no index is left the
    // collider falls back to "Default".
    int Resolve(std::string_view name, std::string_view where);
    const std::string& Name(int layer) const;
    int count() const { return static_cast<int>(names_.size()); }

    static constexpr LayerMask Bit(int layer) { return LayerMask{1} << layer; }
    // Mask of the named layers; an unknown name is logged and left out.
    LayerMask Mask(std::initializer_list<std::string_view> names) const;

    // Collision matrix (symmetric). Every pair collides unless switched off here.
    void SetCollision(int a, int b, bool collide);
    bool Collide(int a, int b) const { return (collidesWith_[a] & Bit(b)) != 0; }
    LayerMask CollisionMask(int layer) const { return collidesWith_[layer]; }

  private:
    Log& log_;
    std::vector<std::string> names_;
    std::array<LayerMask, MaxLayers> collidesWith_;
};

}  // namespace fr
