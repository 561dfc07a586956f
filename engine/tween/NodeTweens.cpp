/*
 * Builds tweens that animate one transform property of a scene node. Each function hands the
 * manager a getter, a setter, the target value and a duration, so the tween itself knows nothing
 * about nodes. Positions and scales use the plain vector tween, while rotations use a variant that
 * first adjusts the target angles.
 */
#include "engine/tween/NodeTweens.hpp"

#include "engine/math/Mathf.hpp"

namespace fr {

namespace {

// Euler tween whose end is moved next to the start on each axis, so no axis turns more than 180°.
class EulerTween final : public ValueTween<Vec3> {
  public:
    using ValueTween<Vec3>::ValueTween;

  protected:
    // Adds the signed difference to the start instead of returning the end as given: from 350 to
    // 10 the difference is 20, so the tween runs to 370. The setter can therefore receive angles
    // outside 0 to 360.
    Vec3 ResolveEnd(const Vec3& start, const Vec3& end) const override {
        return {start.x + Mathf::DeltaAngle(start.x, end.x), start.y + Mathf::DeltaAngle(start.y, end.y),
                start.z + Mathf::DeltaAngle(start.z, end.z)};
    }
};

}  // namespace

ValueTween<Vec3>& MoveTo(TweenManager& tweens, Owner& owner, Node& node, Vec3 worldPosition, float duration) {
    // Both lambdas copy this plain pointer, which does not keep the node alive.
    Node* n = &node;
    return tweens.To<Vec3>(
        owner, [n] { return n->position(); }, [n](Vec3 p) { n->SetPosition(p); }, worldPosition, duration);
}

ValueTween<Vec3>& LocalMoveTo(TweenManager& tweens, Owner& owner, Node& node, Vec3 localPosition,
                              float duration) {
    Node* n = &node;
    return tweens.To<Vec3>(
        owner, [n] { return n->localPosition(); }, [n](Vec3 p) { n->SetLocalPosition(p); }, localPosition,
        duration);
}

ValueTween<Vec3>& ScaleTo(TweenManager& tweens, Owner& owner, Node& node, Vec3 localScale, float duration) {
    Node* n = &node;
    return tweens.To<Vec3>(
        owner, [n] { return n->localScale(); }, [n](Vec3 s) { n->SetLocalScale(s); }, localScale, duration);
}

ValueTween<Vec3>& ScaleTo(TweenManager& tweens, Owner& owner, Node& node, float uniformScale,
                          float duration) {
    // A uniform scale of 2 becomes the target (2, 2, 2).
    return ScaleTo(tweens, owner, node, Vec3{uniformScale, uniformScale, uniformScale}, duration);
}

ValueTween<Vec3>& RotateTo(TweenManager& tweens, Owner& owner, Node& node, Vec3 worldEuler, float duration) {
    Node* n = &node;
    // Add names the tween class, which is what brings in the ResolveEnd override above.
    return tweens.Add<EulerTween>(
        owner, [n] { return n->eulerAngles(); }, [n](Vec3 e) { n->SetEulerAngles(e); }, worldEuler, duration);
}

ValueTween<Vec3>& LocalRotateTo(TweenManager& tweens, Owner& owner, Node& node, Vec3 localEuler,
                                float duration) {
    Node* n = &node;
    return tweens.Add<EulerTween>(
        owner, [n] { return n->localEulerAngles(); }, [n](Vec3 e) { n->SetLocalEulerAngles(e); }, localEuler,
        duration);
}

}  // namespace fr
