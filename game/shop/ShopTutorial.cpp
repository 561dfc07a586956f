#include "game/shop/ShopTutorial.hpp"

#include <cmath>

#include "game/data/GameData.hpp"
#include "game/services/FEventSDK.hpp"

namespace fr {

ShopTutorial::ShopTutorial(GameData& data, FEventSDK& analytics) : data_(data), analytics_(analytics) {}

bool ShopTutorial::Start() {
    if (data_.isNoviceGuide != 1) return false;
    step_ = Step::Guide1;
    angle_ = 0;
    return true;
}

bool ShopTutorial::Tap(int riderPage, int neededPage) {
    switch (step_) {
        case Step::Off:
            return false;
        case Step::Guide1:
            step_ = Step::Guide2;
            return true;
        case Step::Guide2:
            if (riderPage < neededPage) return false;  // the player has not swiped there yet
            step_ = Step::Guide3;
            return true;
        case Step::Guide3:
            Finish();
            return true;
    }
    return false;
}

void ShopTutorial::Finish() {
    step_ = Step::Off;
    data_.isNoviceGuide = 0;
    // Saved now: a quit right after the tutorial must not replay it.
    data_.SaveData();
    analytics_.LogSetSkinTestOver();
    if (onOver) onOver();
}

float ShopTutorial::SwayFrame() {
    angle_ += kSwayStep;
    const float s = std::sin(angle_);
    if (s < -0.98f) {
        // Near the far left the hand jumps back to the right instead of swinging through.
        angle_ = 20.0f;
        return kSway;
    }
    return kSway * s;
}

}  // namespace fr
