/*
 * Looks for a button that is waiting for an answer and taps at most one per frame. Update does
 * nothing under an active OverMask, lets AnswerRevive go first, then tries the other buttons in a
 * fixed order until one press lands. Press counts just the taps that the canvas accepted.
 */
#include "game/race/Autoplay.hpp"

#include "ui/Canvas.hpp"

namespace fr {

bool Autoplay::Ready(std::string_view path) const {
    const Widget* w = canvas_.Find(path);
    if (!w || !w->activeInHierarchy() || !w->button() || !w->button()->interactable) return false;
    // A player waits until the button has grown in and can be read.
    for (const Widget* p = w; p; p = p->parent()) {
        // Scale and alpha are checked up through the parents, since a page still growing or fading
        // in carries its button with it.
        if (p->rect.localScale.x < 0.999f || p->rect.localScale.y < 0.999f || p->alpha < 0.5f) return false;
    }
    return true;
}

bool Autoplay::Press(std::string_view path) {
    if (!Ready(path) || !canvas_.Tap(path)) return false;
    ++taps_;
    return true;
}

bool Autoplay::AnswerRevive() {
    const Widget* page = canvas_.Find("ReviveUI");
    if (!page || !page->activeSelf()) {
        triedVideo_ = false;
        return false;
    }
    // The very first crash offers only the free revive: every player takes it.
    if (Press("ReviveUI/FreeReviveBtn")) return true;
    // The video is tried once per showing of the page; if the offer is still up afterwards, the
    // ways out below are used. Closing the page allows a new try.
    if (policy == RevivePolicy::Accept && !triedVideo_ && Ready("ReviveUI/ReviveBtn")) {
        triedVideo_ = true;
        return Press("ReviveUI/ReviveBtn");
    }
    if (Press("ReviveUI/ReturnBtn")) return true;
    const bool videoOpen = policy == RevivePolicy::Accept && !triedVideo_ && Ready("ReviveUI/ReviveBtn");
    return !videoOpen && Press("ReviveUI/NOTHANKSBtn");
}

bool Autoplay::Update() {
    if (const Widget* mask = canvas_.Find("OverMask"); mask && mask->activeSelf()) return false;
    if (AnswerRevive()) return true;
    return Press("ResultUI/ReturnMainBtn") || Press("TutEnd/btndock/collectBtn") ||
           Press("TutEnd/ReturnMainBtn") || Press("StartUI/Panel/StartBtn");
}

}  // namespace fr
