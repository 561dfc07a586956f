#include "game/riders/feel/BikeAnimator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/scene/Node.hpp"

namespace fr {

namespace {

// A wheel's centre sits its radius above the road: the node's height tells the size, within reason.
float RadiusOf(const Node* wheel) {
    if (!wheel) return BikeAnimator::kDefaultWheelRadius;
    const float y = wheel->localPosition().y;
    return y > 0.12f && y < 0.7f ? y : BikeAnimator::kDefaultWheelRadius;
}

}  // namespace

BikeAnimator::Part BikeAnimator::Find(Node& model, const char* name) {
    Part part;
    part.node = model.FindDeep(name);
    if (part.node) part.base = part.node->localRotation();
    return part;
}

void BikeAnimator::Bind(Node* model) {
    // Rebinding the same holder (new models under it): it is alive, so put it back square first,
    // or its lean and squash would become part of its rest pose.
    if (model && model == model_.node) {
        model->SetLocalRotation(model_.base);
        model->SetLocalScale(modelScale_);
    }
    // Whatever the old parts were, they are gone or about to go: forget them without touching.
    model_ = front_ = back_ = torso_ = helmet_ = arms_ = Part{};
    wheelAngle_ = lean_ = tuck_ = appliedLean_ = appliedTuck_ = 0.0f;
    scaled_ = false;
    squashLeft_ = 0;
    hasLastX_ = false;
    atRest_ = true;
    if (!model) return;
    model_.node = model;
    model_.base = model->localRotation();
    modelScale_ = model->localScale();
    front_ = Find(*model, "FrontWheel");
    back_ = Find(*model, "BackWheel");
    torso_ = Find(*model, "Torso");
    helmet_ = Find(*model, "Helmet");
    arms_ = Find(*model, "Arms");
    frontRadius_ = RadiusOf(front_.node);
    backRadius_ = RadiusOf(back_.node);
}

void BikeAnimator::Squash(float strength) {
    if (!bound()) return;
    squashStrength_ = std::clamp(strength, 0.0f, 1.0f);
    squashLeft_ = squashStrength_ > 0.0f ? kSquashFrames : 0;
}

void BikeAnimator::Rest() {
    if (!bound()) return;
    lean_ = tuck_ = 0.0f;
    squashLeft_ = 0;
    hasLastX_ = false;
    // Square at once, whatever was applied last.
    appliedLean_ = appliedTuck_ = 1.0f;
    scaled_ = true;
    Apply();
    atRest_ = true;
}

void BikeAnimator::Update(const Frame& f) {
    if (!bound()) return;
    const float ts = std::max(f.timeScale, 0.0f);
    // Sideways speed per full-speed frame, so that slow motion does not straighten the lean.
    const float lateral = hasLastX_ && ts > 0.05f ? (f.x - lastX_) / ts : 0.0f;
    lastX_ = f.x;
    hasLastX_ = true;

    const float targetLean = std::clamp(-lateral * kLeanPerSpeed, -kMaxLean, kMaxLean);
    lean_ += (targetLean - lean_) * std::min(1.0f, 0.18f * ts);
    const float targetTuck = f.airborne ? kMaxTuck : 0.0f;
    tuck_ += (targetTuck - tuck_) * std::min(1.0f, 0.15f * ts);
    lean_ = std::clamp(lean_, -kMaxLean, kMaxLean);
    tuck_ = std::clamp(tuck_, 0.0f, kMaxTuck);

    // A wheel in the air keeps turning as it was; on the road it rolls with the speed.
    const float rolling = std::max(f.speed, 0.0f) / backRadius_ * Mathf::Rad2Deg * kSpinGain;
    if (front_.node || back_.node)
        wheelAngle_ = Mathf::Repeat(wheelAngle_ + std::min(rolling, kMaxSpin) * ts, 360.0f);
    if (squashLeft_ > 0) --squashLeft_;

    // A rider standing square and still costs nothing more.
    const bool still = rolling == 0.0f && std::fabs(lean_) < 0.01f && tuck_ < 0.01f && squashLeft_ == 0;
    if (still && atRest_) return;
    Apply();
    atRest_ = still;
}

namespace {

// A turn about one axis of the part's own frame: one sine and cosine instead of a whole Euler set.
Quat AboutX(float degrees) {
    const float h = degrees * 0.5f * Mathf::Deg2Rad;
    return {std::sin(h), 0.0f, 0.0f, std::cos(h)};
}
Quat AboutZ(float degrees) {
    const float h = degrees * 0.5f * Mathf::Deg2Rad;
    return {0.0f, 0.0f, std::sin(h), std::cos(h)};
}

}  // namespace

void BikeAnimator::Turn(const Part& part, const Quat& turn) {
    if (part.node) part.node->SetLocalRotation(part.base * turn);
}

void BikeAnimator::Apply() {
    // Only what changed is moved: most frames that is the wheels alone.
    if (front_.node || back_.node) {
        Turn(back_, AboutX(wheelAngle_));
        Turn(front_, AboutX(wheelAngle_ * backRadius_ / frontRadius_));
    }
    if (std::fabs(lean_ - appliedLean_) > 0.02f) {
        appliedLean_ = lean_;
        Turn(model_, AboutZ(lean_));
    }
    if (std::fabs(tuck_ - appliedTuck_) > 0.02f) {
        appliedTuck_ = tuck_;
        Turn(torso_, AboutX(tuck_));
        Turn(helmet_, AboutX(tuck_ * 0.5f));
        Turn(arms_, AboutX(tuck_ * 0.6f));
    }
    // Squash: flatter and wider, springing back.
    if (squashLeft_ == 0 && !scaled_) return;
    float s = 0.0f;
    if (squashLeft_ > 0) {
        // Flattest on the landing frame, springing back over the following ones.
        const float t = static_cast<float>(squashLeft_) / static_cast<float>(kSquashFrames);
        s = squashStrength_ * t * t;
    }
    model_.node->SetLocalScale({modelScale_.x * (1.0f + 0.12f * s), modelScale_.y * (1.0f - 0.2f * s),
                                modelScale_.z * (1.0f + 0.06f * s)});
    scaled_ = squashLeft_ > 0;
}

}  // namespace fr
