/*
 * Builds the models the player sees from the equipped items and hands the resulting nodes to
 * PlayerController as plain pointers, while the scene tree owns the nodes. Construction looks up
 * the attach points and builds once; each later ChangeAvatar tears the old parts down first, so
 * the controller keeps no pointer into a destroyed model. The bike must go in before the rider,
 * and the animator is bound last, when the new models already hang under the target. A missing
 * attach point or model skips that part and leaves its pointers null.
 */
#include "game/riders/PlayerAvatar.hpp"

#include <charconv>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"
#include "game/data/GameData.hpp"
#include "game/race/RaceContext.hpp"
#include "game/riders/PlayerController.hpp"

namespace fr {

namespace {

constexpr const char* kDefaultTyre = "Tyres/TyreLine_Default";
const Vec3 kBikeEuler{0.0f, -1.525879e-5f, -1.525879e-5f};
const Vec3 kBikePosition{0.0f, -0.04298944f, -0.000953041f};
const Vec3 kDefaultBurnerPosition{0.0f, 0.05f, -0.6f};
const Vec3 kTyrePosition{0.0f, -0.6377f, 0.0f};

// Skips blanks around a number.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

PlayerAvatar::PlayerAvatar(RaceContext& ctx, PlayerController& player) : ctx_(ctx), player_(player) {
    target = player.MotorModel;
    tyreObject = player.node->FindDeep("tyreObject");
    FXGameObj = player.node->FindDeep("FXGameObj");
    if (!target || !tyreObject || !FXGameObj)
        ctx_.log.Warning(
            "player rider lacks MotorModel, tyreObject or FXGameObj: parts of the avatar are skipped");
    ChangeAvatar();
}

// Splits at commas in three rounds: the first two numbers must be followed by a comma and the
// third must not, so "1,2" and "1,2,3,4" both give nullopt, while "0, 0.05,-0.6" gives {0, 0.05,
// -0.6}.
std::optional<Vec3> PlayerAvatar::ParseOffset(std::string_view text) {
    float v[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',');
        if ((comma == std::string_view::npos) != (i == 2)) return std::nullopt;
        const std::string_view part = Trim(text.substr(0, comma));
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
        // from_chars stops at the first character it cannot use, so the end pointer must reach the
        // end of the part; otherwise "1.5x" would pass as 1.5.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
        if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
    }
    return Vec3{v[0], v[1], v[2]};
}

void PlayerAvatar::ChangeAvatar() {
    Clear();
    BuildBike();
    BuildRider();
    BuildMark();
    // The action item is not built: the finish pose fires its animator trigger by name.
    player_.animator.Bind(target);
}

void PlayerAvatar::Clear() {
    // The parts go with the old models; the holder is put back square when the new ones are bound.
    // What the rider knew of the old models goes with them.
    player_.StuntGas = nullptr;
    player_.StuntGasPoint = nullptr;
    player_.Crown = nullptr;
    player_.motorAnimator = nullptr;
    player_.playerAttackAnimator = nullptr;
    player_.trail = nullptr;
    player_.trailParticle = nullptr;
    for (Node* parent : {target, tyreObject}) {
        if (!parent) continue;
        // Physics lets go of each tree while its nodes still exist; after DestroyChildren there
        // would be nothing left to name.
        for (const auto& child : parent->children()) ctx_.physics.RemoveTree(*child);
        parent->DestroyChildren();
    }
    // FXGameObj keeps its other children: only the two flames are removed from it, by pointer.
    DestroyNode(player_.red_burner);
    DestroyNode(player_.blue_burner);
}

void PlayerAvatar::DestroyNode(Node*& node) {
    if (node) {
        ctx_.physics.RemoveTree(*node);
        if (node->parent()) node->parent()->DestroyChild(node);
    }
    node = nullptr;
}

void PlayerAvatar::BuildBike() {
    if (!target) return;
    const std::string path = ctx_.data.BikeRiderModelPath(ctx_.data.CurrentUseBikeId);
    auto model = path.empty() ? nullptr : ctx_.resources.Load(path);
    if (!model) return;
    model->SetLocalEulerAngles(kBikeEuler);
    model->SetLocalScale(Vec3::one);
    model->SetLocalPosition(kBikePosition);
    Node* bike = target->AddChild(std::move(model));
    player_.motorAnimator = bike;
    player_.motorState = "Tilting";
    ctx_.fx.PlayAnimatorState(bike, "Tilting");
    // BindGas searches the first child of MotorModel, so it can run only once the new bike is
    // attached and before the rider joins it.
    player_.BindGas();
    BuildExhaust();
}

void PlayerAvatar::BuildExhaust() {
    if (!FXGameObj) return;
    // An id of 0 becomes 300, while 305 is kept.
    const int turbo =
        ctx_.data.CurrentUseTurboId >= kFirstTurboId ? ctx_.data.CurrentUseTurboId : kFirstTurboId;
    // The templates' own local placement is kept.
    if (auto dash = ctx_.resources.Load(ctx_.data.TurboModelPath(turbo))) {
        dash->SetActive(false);
        player_.blue_burner = FXGameObj->AddChild(std::move(dash));
    }
    if (auto normal = ctx_.resources.Load(ctx_.data.TurboModelNormalPath(turbo))) {
        normal->SetActive(false);
        player_.red_burner = FXGameObj->AddChild(std::move(normal));
    }

    Vec3 at = kDefaultBurnerPosition;
    if (const ItemEntity* bike = ctx_.data.GetItemById(ctx_.data.CurrentUseBikeId);
        bike && !bike->offset.empty()) {
        // Only y is shifted: "0,0.65,-0.6" puts the flames at {0, 0.05, -0.6}, the same place as
        // the default.
        if (const auto offset = ParseOffset(bike->offset))
            at = {offset->x, offset->y - 0.6f, offset->z};
        else
            ctx_.log.Warning("item " + std::to_string(bike->itemID) + ": offset '" + bike->offset +
                             "' is not three numbers x,y,z; the default flame position is used");
    }
    for (Node* burner : {player_.blue_burner, player_.red_burner})
        if (burner) burner->SetLocalPosition(at);
}

void PlayerAvatar::BuildRider() {
    if (!target) return;
    const std::string path = ctx_.data.BikeRiderModelPath(ctx_.data.CurrentUseRiderId);
    auto model = path.empty() ? nullptr : ctx_.resources.Load(path);
    if (!model) return;
    model->SetLocalPosition(Vec3::zero);
    model->SetLocalRotation(Quat::Identity());
    model->SetLocalScale(Vec3::one);
    player_.playerAttackAnimator = target->AddChild(std::move(model));
    player_.is_stand = true;
}

void PlayerAvatar::BuildMark() {
    if (!tyreObject) return;
    std::unique_ptr<Node> model;
    const int mark = ctx_.data.CurrentUseMarkId;
    // A mark of 0 or less skips the lookup and goes straight to the default tyre.
    if (mark > 0) {
        const std::string path = ctx_.data.TyreModelPath(mark);
        if (!path.empty()) model = ctx_.resources.Load(path);
    }
    // An unknown or broken mark still leaves a trail behind the wheel.
    if (!model) model = ctx_.resources.Load(kDefaultTyre);
    if (!model) return;
    model->SetLocalScale(Vec3::one);
    model->SetLocalPosition(kTyrePosition);
    Node* tyre = tyreObject->AddChild(std::move(model));
    Node* trail = tyre->FindDeep("trail");
    // Without a child named trail the whole tyre model serves as the trail. The particles have no
    // such fallback and may stay null.
    player_.trail = trail ? trail : tyre;
    player_.trailParticle = tyre->FindDeep("particles");
}

}  // namespace fr
