#pragma once
// Bike and rider models turning inside a page: the page gives it a widget with a scene view and
// the items to show; the models live in a small tree of their own (never in the race scene), and
// the renderer draws them in the widget's rect. Pages know nothing of the renderer.
#include <memory>

namespace fr {

class GameData;
class Node;
class Resources;
class Widget;

struct ItemEntity;
class SceneView;
enum class ItemType : int;

class ModelPreview {
  public:
    static constexpr float kTurnDegreesPerSecond = 40.0f;

    ModelPreview(Resources& resources, GameData& data);
    ~ModelPreview();
    ModelPreview(const ModelPreview&) = delete;
    ModelPreview& operator=(const ModelPreview&) = delete;

    // Shows the models in `view` (a widget with a scene view; one is added when missing).
    void Attach(Widget& view);
    // What to show; 0 leaves a slot empty.
    struct Look {
        int bikeId = 0;
        int riderId = 0;
        int markId = 0;   // the wheel trail, behind the bike's back wheel
        int turboId = 0;  // the exhaust flame, at the bike's "RoundGas" point
    };

    // One item on show with what the player wears in the other slots: a bike under the worn rider,
    // a rider on the worn bike, a trail or an exhaust flame on the worn bike.
    static Look LookOf(const ItemEntity& item, const GameData& data);
    // Points a page's camera at the part of the models a kind of item is about: the whole bike and
    // rider, the back wheel's trail, the exhaust, the rider's gesture.
    static void Aim(SceneView& camera, ItemType shown);

    // Shows these items (0 leaves a slot empty); unknown items are logged by the profile's paths.
    void Show(int bikeId, int riderId);
    void Show(const Look& look);
    // Turns the models.
    void Update(float dt);

    const Node& root() const { return *root_; }
    float yawDegrees() const { return yaw_; }

  private:
    Resources& resources_;
    GameData& data_;
    std::unique_ptr<Node> root_;
    float yaw_ = 0;
};

}  // namespace fr
