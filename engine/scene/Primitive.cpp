/*
 * Converts shapes to and from their prefab names. Primitive shapes go both ways through one table,
 * while the two collider shapes are compared directly. Parsing is exact and case-sensitive and
 * yields nullopt for an unknown name, whereas the reverse direction falls back to "box".
 */
#include "engine/scene/Primitive.hpp"

#include <array>
#include <utility>

namespace fr {
namespace {

// The length follows the enum, so a missing row still compiles and becomes an empty name paired
// with Box.
constexpr std::array<std::pair<std::string_view, PrimitiveShape>, kPrimitiveShapeCount> kPrimitiveNames{{
    {"box", PrimitiveShape::Box},
    {"wedge", PrimitiveShape::Wedge},
    {"cylinder", PrimitiveShape::Cylinder},
    {"sphere", PrimitiveShape::Sphere},
    {"disc", PrimitiveShape::Disc},
    {"quad", PrimitiveShape::Quad},
    {"roundedBox", PrimitiveShape::RoundedBox},
    {"capsule", PrimitiveShape::Capsule},
    {"cone", PrimitiveShape::Cone},
    {"torus", PrimitiveShape::Torus},
    {"taperedCylinder", PrimitiveShape::TaperedCylinder},
}};

}  // namespace

std::optional<PrimitiveShape> ParsePrimitiveShape(std::string_view name) {
    for (const auto& [text, shape] : kPrimitiveNames)
        if (text == name) return shape;
    return std::nullopt;
}

std::string_view ToString(PrimitiveShape shape) {
    for (const auto& [text, s] : kPrimitiveNames)
        if (s == shape) return text;
    return "box";
}

std::optional<ColliderShape> ParseColliderShape(std::string_view name) {
    if (name == "box") return ColliderShape::Box;
    if (name == "wedge") return ColliderShape::Wedge;
    return std::nullopt;
}

std::string_view ToString(ColliderShape shape) {
    return shape == ColliderShape::Wedge ? "wedge" : "box";
}

}  // namespace fr
