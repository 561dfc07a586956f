/*
 * Runs one pick-up on the track from enabling to removal. OnEnable binds the item; until then, and
 * again after Release, the pick methods and Update do nothing and return false. A successful pick
 * pays the player once and sets `picked`, after which Update counts `life` down and finally hides
 * the item and unbinds it. Before that, Update can draw a coin toward a player whose magnet is on.
 */
#include "game/riders/CoinAudio.hpp"

#include "engine/fx/FxHost.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/Node.hpp"
#include "game/data/GameData.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/RaceContext.hpp"
#include "game/race/RoadItem.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"

namespace fr {

void CoinAudio::OnEnable(Node& item) {
    item_ = &item;
    picked = attracted = false;
    life = kLife;
    proximity = 0;
    isCoin = RoadItem::Is(item, RoadItemType::coin);
    // Optional parts of a pick-up prefab: its sound object and its visible mesh.
    sound = item.FindDeep("sound");
    mesh_ = item.FindDeep("mesh");
    // A prefab without children is animated on its own root.
    animator_ = item.GetChild(0) ? item.GetChild(0) : &item;
}

void CoinAudio::Release() {
    item_ = nullptr;
    sound = nullptr;
    mesh_ = nullptr;
    animator_ = nullptr;
    picked = attracted = false;
    life = kLife;
    proximity = 0;
    isCoin = false;
}

bool CoinAudio::pick(PlayerController& player, int value, bool vibrate) {
    if (picked || !item_) return false;
    PlayPickedUp(player);
    player.coin_collected += value;
    // Rainbow coins count twice over: in the player's total above and in the record's separate
    // tally, which is skipped when there is no record.
    if (player.RainbowMode)
        if (CompetitionRecord* stats = player.Record()) stats->rainbowCoin += value;
    picked = true;
    if (vibrate) player.ShortVibration();
    return true;
}

bool CoinAudio::pickDiamond(PlayerController& player, int value) {
    if (picked || !item_) return false;
    player.diamond_collected += value;
    if (player.RainbowMode)
        if (CompetitionRecord* stats = player.Record()) stats->rainbowDiamond += value;
    PlayPickedUp(player);
    picked = true;
    player.ShortVibration();
    return true;
}

bool CoinAudio::pickKey(PlayerController& player) {
    if (picked || !item_) return false;
    RaceContext& ctx = player.ctx;
    const int seen = ctx.data.AddKey();
    PlayPickedUp(player);
    if (ctx.ui) ctx.ui->showKeys(seen);
    picked = true;
    player.Track("pickUpKey");
    player.ShortVibration();
    return true;
}

bool CoinAudio::pickChest(PlayerController& player) {
    if (picked || !item_) return false;
    player.luckyBox = true;
    if (sound && player.ctx.data.SoundSwitch == 1) sound->SetActive(true);
    picked = true;
    // The chest vanishes at once, but its node stays active so that the sound can play until
    // ResetItem.
    if (mesh_) mesh_->SetActive(false);
    player.Track("pickUpTreasureChest");
    player.ShortVibration();
    return true;
}

bool CoinAudio::Update(PlayerController& player) {
    if (!item_) return false;
    if (picked) {
        // Tested before the decrement, so a `life` of 2 gives three more true results (2, 1, 0)
        // and the fourth call resets.
        if (life < 0) {
            ResetItem();
            return false;
        }
        life -= 1;
        return true;
    }
    // An item taken off the track (race reset, reward layout recycled) lets go of its pick-up.
    if (!item_->activeInHierarchy()) return false;
    // If the magnet ends mid-flight, the coin stops where it is but still returns true, and
    // resumes with the same `proximity` if the magnet returns.
    if (!isCoin || !player.MagnetOn() || !player.Playing()) return attracted;

    const Vec3 target = player.getPlayerPos() + Vec3{0.0f, 0.6f, 0.0f};
    if (attracted) {
        const Vec3 p = item_->position();
        item_->SetPosition(Vec3::Lerp(p, target, proximity));
        player.ctx.physics.MarkMoved(*item_);
        // The share of the remaining gap covered per call grows 0, 0.04, 0.08 and so on, so the
        // coin starts gently and still catches a moving rider.
        proximity += 0.04f;
    }
    const float range = player.Config().magnetRange;
    if ((item_->position() - player.getPlayerPos()).SqrLength() < range * range) attracted = true;
    return true;
}

void CoinAudio::PlayPickedUp(PlayerController& player) {
    if (animator_) player.ctx.fx.PlayAnimatorState(animator_, "PickedUp_GoldCoin");
}

void CoinAudio::ResetItem() {
    if (sound) sound->SetActive(false);
    if (mesh_) mesh_->SetActive(true);
    // Must precede Release, which clears `item_`; the sound and mesh are restored first so the
    // node can be enabled again.
    item_->SetActive(false);
    Release();
}

}  // namespace fr
