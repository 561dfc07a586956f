#pragma once
// Tweens of a scene node's transform. The node must outlive the owner's tweens: hand in the Owner
// of the feature that holds the node.
#include "engine/math/Vec3.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Owner.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/tween/ValueTween.hpp"

namespace fr {

ValueTween<Vec3>& MoveTo(TweenManager& tweens, Owner& owner, Node& node, Vec3 worldPosition, float duration);
ValueTween<Vec3>& LocalMoveTo(TweenManager& tweens, Owner& owner, Node& node, Vec3 localPosition,
                              float duration);
ValueTween<Vec3>& ScaleTo(TweenManager& tweens, Owner& owner, Node& node, Vec3 localScale, float duration);
ValueTween<Vec3>& ScaleTo(TweenManager& tweens, Owner& owner, Node& node, float uniformScale, float duration);
// Euler angles in degrees; every axis turns the short way round (350 -> 10 passes through 0).
ValueTween<Vec3>& RotateTo(TweenManager& tweens, Owner& owner, Node& node, Vec3 worldEuler, float duration);
ValueTween<Vec3>& LocalRotateTo(TweenManager& tweens, Owner& owner, Node& node, Vec3 localEuler,
                                float duration);

}  // namespace fr
