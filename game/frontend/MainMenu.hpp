#pragma once
// The main menu's rules, apart from its widgets: the player's name, the red dots on the shop and
// sign-in buttons, the screen's unsafe band, and whether the start button may start a race now.
#include <string>
#include <string_view>

#include "engine/time/DateTime.hpp"

namespace fr {

class GameData;

class MainMenu {
  public:
    // Names are at most this wide; a character outside ASCII (but the half-width forms) counts 2.
    static constexpr int kNameWidth = 12;
    // The layout is designed this many units high.
    static constexpr float kDesignHeight = 1334.0f;

    // Width of a name by the rule above.
    static int NameWidth(std::string_view utf8);
    // A name cut to the allowed width (as the name field stores it); broken UTF-8 is repaired.
    static std::string CutName(std::string_view utf8);
    // The name equals a computer rider's name in either language: it must be generated anew.
    static bool IsRiderName(const GameData& data, std::string_view name);

    // The shop's red dot: something in the shop can be bought, unlocked or is on trial now.
    static bool ShopHasHint(GameData& data);
    // The sign-in button's red dot: the player has not signed in this game day (days turn at 01:00).
    static bool CanSign(const GameData& data, DateTime now, bool unlimited = false);
    // Height of the unsafe band at the top (and the bottom) in layout units; 0 when the whole
    // screen is safe.
    static float DangerousH(float safeAreaHeightPx, float screenHeightPx);
};

}  // namespace fr
