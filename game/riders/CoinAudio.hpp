#pragma once
// The pick-up on a coin, diamond, key or treasure chest. Only the player collects, so the player
// rider keeps a fixed set of these and binds one to an item the moment the item is touched (or
// drawn in by the coin magnet). A picked item plays its pick-up animation for 61 more frames,
// then it is hidden and the component returns to its fresh state, so one item pays once however
// often it is touched meanwhile.
namespace fr {

class Node;
class PlayerController;

class CoinAudio {
  public:
    static constexpr int kLife = 60;

    // The item (the node carrying the road-item kind) became live: fresh state.
    void OnEnable(Node& item);
    // Back to unbound, keeping nothing of the item.
    void Release();
    bool bound() const { return item_ != nullptr; }
    Node* item() const { return item_; }

    // Each returns false when the item was already picked (nothing happens then).
    bool pick(PlayerController& player, int value, bool vibrate);
    bool pickDiamond(PlayerController& player, int value);
    bool pickKey(PlayerController& player);
    bool pickChest(PlayerController& player);

    // One frame: the pick-up countdown and, for a coin under the magnet, the pull toward the
    // player. Returns false once the component let go of its item.
    bool Update(PlayerController& player);

    // ---- the design's fields ----
    Node* sound = nullptr;  // shown as the chest's pick-up sound
    bool picked = false;
    int life = kLife;
    bool attracted = false;
    float proximity = 0;
    bool isCoin = false;

  private:
    void Picked(PlayerController& player);
    void PlayPickedUp(PlayerController& player);
    void ResetItem();

    Node* item_ = nullptr;
    Node* mesh_ = nullptr;      // the visible part, hidden once a chest is taken
    Node* animator_ = nullptr;  // where the pick-up animation plays
};

}  // namespace fr
