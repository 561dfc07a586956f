#pragma once
// What a prefab node draws and how it collides: plain data read by the renderer and physics.
#include <optional>
#include <string_view>

#include "engine/math/Color.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

enum class PrimitiveShape {
    Box,
    Wedge,
    Cylinder,
    Sphere,
    Disc,
    Quad,
    RoundedBox,
    Capsule,
    Cone,
    Torus,
    TaperedCylinder,
};
// How many shapes there are: the renderer keeps one mesh and one instance list per shape.
inline constexpr int kPrimitiveShapeCount = static_cast<int>(PrimitiveShape::TaperedCylinder) + 1;
enum class ColliderShape { Box, Wedge };

// One coloured solid, placed relative to its node.
struct Primitive {
    PrimitiveShape shape = PrimitiveShape::Box;
    Vec3 size = Vec3::one;
    Vec3 offset = Vec3::zero;
    Vec3 rotation = Vec3::zero;  // Euler degrees, relative to the node
    Color color = Color::white;
    bool emissive = false;  // drawn unlit (glows, neon strips)

    bool operator==(const Primitive&) const = default;
};

struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    Vec3 center = Vec3::zero;
    Vec3 size = Vec3::one;
    bool isTrigger = false;

    bool operator==(const ColliderDesc&) const = default;
};

// Names as written in prefab files: "box", "wedge", "cylinder", "sphere", "disc", "quad",
// "roundedBox", "capsule", "cone", "torus", "taperedCylinder".
std::optional<PrimitiveShape> ParsePrimitiveShape(std::string_view name);
std::string_view ToString(PrimitiveShape shape);
std::optional<ColliderShape> ParseColliderShape(std::string_view name);
std::string_view ToString(ColliderShape shape);

}  // namespace fr
