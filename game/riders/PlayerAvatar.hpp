#pragma once
// The visible player: bike, rider, exhaust flames and tyre trail built from the equipped items.
// Rebuilt whenever the equipment changes (shop, trials, sign-in, activities, debug panel).
#include <optional>
#include <string_view>

#include "engine/math/Vec3.hpp"

namespace fr {

struct RaceContext;
class Node;
class PlayerController;

class PlayerAvatar {
  public:
    // Turbo ids below this are not turbos: the default turbo's flames are used instead.
    static constexpr int kFirstTurboId = 300;

    // Finds its three attach points in the player's rider ("MotorModel", "tyreObject",
    // "FXGameObj") and builds the avatar once.
    PlayerAvatar(RaceContext& ctx, PlayerController& player);
    PlayerAvatar(const PlayerAvatar&) = delete;
    PlayerAvatar& operator=(const PlayerAvatar&) = delete;

    void ChangeAvatar();

    // The bike item's `offset` text "x,y,z"; nullopt when empty or unreadable.
    static std::optional<Vec3> ParseOffset(std::string_view text);

    Node* target = nullptr;      // parent of the bike and rider models
    Node* tyreObject = nullptr;  // parent of the tyre trail
    Node* FXGameObj = nullptr;   // parent of the exhaust flames

  private:
    void Clear();
    void BuildBike();
    void BuildExhaust();
    void BuildRider();
    void BuildMark();
    void DestroyNode(Node*& node);

    RaceContext& ctx_;
    PlayerController& player_;
};

}  // namespace fr
