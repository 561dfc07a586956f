#pragma once
// The track builder: lays out the current race's track from the map table. A track is a run of
// fragments (consecutive map rows sharing one fragment number, one 25-unit row each, six lanes a
// row): the start fragment, the middle fragments drawn at random (or a stage's hand-made middle),
// the finish fragment. On top go the road surface tiles, the road items from the object pools, rows
// of coins, at most one key and one treasure chest, and on some tracks a rainbow ramp up to a
// rainbow road in the sky. The last race of every stage is a reward level with a coin-only layout.
//
// Coordinates: the track runs along +z from 0 to `totalLength`; lane j of a row sits at
// x = 2j - 5 and row r covers z from 25r to 25(r + 1) with its items at the row's centre.
//
// Pooled road items are spawned under the scene object "RoadItems"; the road surface and the
// tutorial's items hang below "MapBox"; the rainbow road is "Rainbom". Every laid piece's
// colliders are registered with the physics world here and removed again when it is taken away.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.hpp"
#include "engine/pool/MapEntryPool.hpp"
#include "game/race/RoadItemType.hpp"

namespace fr {

struct RaceContext;
struct StageEntity;
class Node;
class ObjectPool;
class Random;

class LevelManager {
  public:
    // Length of one map row along z.
    static constexpr int fragmentHeight = 25;
    // Length of one road-surface tile.
    static constexpr float unitLength = 100.0f;
    // Fragment numbers with a fixed role.
    static constexpr int kGuideFragment = 0;
    static constexpr int kStartFragment = 1;
    static constexpr int kEndFragment = 2;
    static constexpr int kEarlyFirst = 3;
    static constexpr int kEarlyEnd = 11;  // early draws are 3..10
    static constexpr int kLateFirst = 11;
    static constexpr int kSpecialBase = 10000;
    static constexpr int kRainbowA = 16000;
    static constexpr int kRainbowB = 16001;
    // Draws a pass makes at most before it settles for a shorter track.
    static constexpr int kMaxDraws = 999;
    // Where the rainbow road starts along the track.
    static constexpr float kRainbowRoadZ = 400.0f;
    static constexpr int kRewardLayouts = 7;
    // The rainbow road has a start, three middles and an end piece at most.
    static constexpr int kMaxRainbowPieces = 5;

    // The type and row count of one fragment.
    struct FragmentInfo {
        int type = 0;  // 0: early fragment, 1: late fragment
        int count = 0;
    };

    // What the builder asks of features outside the race; an empty hook is skipped.
    struct Hooks {
        // Applies the current stage's sky, fog and light.
        std::function<void()> setSceneColor;
    };

    explicit LevelManager(RaceContext& ctx);
    ~LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // Scene start: the pools, then the tutorial track while the tutorial is unfinished, else the
    // current stage's track; finally the scene colours.
    void Start();
    // Creates the pools once (existing pools of the same name are reused) and loads the road
    // collision piece.
    void PoolInit();

    // One step of getting ahead of later tracks, for frames when no race runs: parses the
    // rainbow road's pieces and every stage's road art, and fills the reward-coin pools, a piece
    // (or a stage's art) a call, so a later track start neither reads prefab files nor copies
    // templates. A bounds check once everything is ready.
    void WarmUp();

    // The next race is the last of the current stage.
    bool isRewardLevel() const;
    // Takes the previous layout away.
    void ResetLevel();
    // Builds a normal or reward level for the current stage.
    void Init();
    // Builds the tutorial race.
    void InitGuideLevel();

    const std::vector<Node*>& getRoadItemList() const { return roadItemList; }
    // How many coin rows a normal race gets.
    int getCoinsTimes() const;

    // Rainbow roll during the early draws: may append a rainbow fragment; returns the new row count.
    int CreateRainBowTable(std::vector<int>& list, int e);
    // Places (or moves) the rainbow road at z and rebuilds its reward pieces.
    void CreateRainBowMap(float z);

    void createCoins();
    void createKey();
    void createTreasureChest();

    // The current stage's record, or null when the stage table has none.
    // The stage whose row the track is built from: the current stage, or the last one past its end.
    int StageId() const;
    const StageEntity* CurrentStage() const;
    // The rainbow road object ("Rainbom"), once a rainbow track was built.
    Node* rainbowRoad() const { return rainbomIns; }
    // The finish trigger (tagged "end_collider") of the placed finish piece, or null.
    Node* endCollider() const;
    // Prefab path of a road-item kind; empty when the kind has none.
    std::string_view RoadItemPath(int kind) const;
    // Pool name of a road-item kind; empty when the kind is not pooled.
    std::string_view RoadItemPool(int kind) const;

    // ---- state (the builder's names) ----
    int totalLength = 500;                // track length in units, a multiple of 100 after every build
    std::string levelIndex;               // art folder of the current stage
    int oldLevelIndex = 0;                // stage the road-surface art was last loaded for
    std::map<int, int> fragmentCountDic;  // fragment <= 10000 -> first row ID
    std::map<int, FragmentInfo> fragmentCountIDLength;  // fragment <= 10000 -> type and rows
    std::map<int, int> fragmentCountDic1;               // special fragment -> first row ID
    std::map<int, FragmentInfo> fragmentCountIDLength1;
    // The fragments of the current track in laying order.
    std::vector<int> fragmentList;

    // Every road item laid in this race, in laying order (fragment, row, lane).
    std::vector<Node*> roadItemList;
    // The ring of at most four middle road tiles; the player rider leapfrogs them forward.
    std::vector<Node*> roadResList;
    std::vector<std::unique_ptr<Node>> baseRoadList;  // the three middle tile variants
    std::unique_ptr<Node> startRes, endRes;
    Node* startResIns = nullptr;
    Node* endResIns = nullptr;
    std::unique_ptr<Node> baseRoadCollision;
    Node* baseRoadCollisionIns = nullptr;

    std::map<int, std::string> roadPrefabPoolDic;  // kind -> prefab path (every kind)
    std::map<int, std::string> roadSpawPoolDic;    // kind -> pool name (pooled kinds)
    std::vector<std::string> rewardGoldSpawnPool;  // pool names of the reward coin layouts
    std::vector<std::string> rewardGoldPrefabeList;
    std::vector<Node*> rewardGoldItemList;
    std::vector<Node*> coinList;

    Node* keyResIns = nullptr;
    Node* chestResIns = nullptr;
    Node* RainBow16000Ins = nullptr;
    Node* RainBow16001Ins = nullptr;
    Node* rainbomIns = nullptr;  // "Rainbom"
    std::vector<Node*> rainbomColins;
    int keyIndex = 0;
    float coinsY = 0.75f;
    Node* MapBox = nullptr;
    Node* roadItemsRoot = nullptr;  // "RoadItems": parent of the pooled pieces

    // Height of the rainbow road above the track (the player rider's `RainbowHeight`).
    float RainbowHeight = 200.0f;
    // Graphics level is high: road items keep their animations.
    bool highGraphics = true;
    Hooks hooks;

  private:
    Random Fresh();
    Node& EnsureMapBox();
    Node& EnsureRoadItemsRoot();
    void CreatePool(const std::string& name, const std::string& path, int preload, bool limit,
                    int limitAmount, bool cull, int cullAbove, int cullPerPass);
    void LoadStageArt();
    void WarmStageArt(int stage);
    void WarmRewardColliders();
    void IndexFragments(bool guide);
    void ClearFragments();
    // The rainbow road's pieces for a reward length, built ahead (without colliders) in an idle
    // frame, and laid from there by the first rainbow track.
    void BuildRainbowAhead();
    bool LayRainbowBuiltAhead(int length, Vec3 at);
    void DrawMiddle(int& e);
    void PlaceCollision();
    void PlaceRoadSurface(int n, bool ring);
    int RowCount(int fragment) const;
    void LayRows(bool direct);
    void LayRow(int rowId, int r, bool direct);
    Node* SpawnKind(int kind, Vec3 position, bool direct);
    Node* SpawnFromPool(std::string_view pool, Vec3 position, Node* parent = nullptr);
    Node* Place(const Node& templ, Node& parent, Vec3 localPosition);
    void Hide(Node* node);
    void DestroyTree(Node& parent);
    void SetAnimations(Node& item, bool enabled);
    bool ReuseRainbowRewards(int m);
    void HideRainbowMarker();
    void ShowRainbowMarker();
    void createRewardCoins();
    void LayCoinRow(const Node& item);
    bool HasFragment(int fragment) const;

    RaceContext& ctx_;
    // The fragment index is emptied and filled again every track: its entries are kept between.
    MapEntryPool<std::map<int, int>> fragmentFirstEntries_;
    MapEntryPool<std::map<int, FragmentInfo>> fragmentInfoEntries_;
    std::unique_ptr<Node> rainbowAhead_;  // "Rainbom" with its surface and collision pieces
    std::vector<std::unique_ptr<Node>> rainbowRewardsAhead_;
    int rainbowAheadLength_ = 0;  // the reward length it was built for
    bool rainbowAheadHasCollision_ = false;
    bool poolsReady_ = false;
    int warmStep_ = 0;  // the next WarmUp step; past the last, nothing is left to do
};

}  // namespace fr
