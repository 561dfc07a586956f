/*
 * Hands `policy` to the page stack and counts the successful answers.
 */
#include "game/sim/Autoplay.hpp"

#include "game/frontend/PageStack.hpp"

namespace fr {

bool Autoplay::Update() {
    if (!pages_.AutoAnswer(AutoAnswerPolicy{policy})) return false;
    ++taps_;
    return true;
}

}  // namespace fr
