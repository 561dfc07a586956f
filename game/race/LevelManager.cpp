#include "game/race/LevelManager.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/pool/ObjectPool.hpp"
#include "engine/pool/PoolManager.hpp"
#include "engine/random/Random.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/RaceContext.hpp"
#include "game/race/RoadItem.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"

namespace fr {

namespace {

// Road-surface pieces of a stage's art folder.
constexpr std::string_view kRoadStart = "/Roads/Start_road";
constexpr std::string_view kRoadEnd = "/Roads/End_Road";
constexpr std::string_view kRoadMiddle[] = {"/Roads/Normal_road_type1", "/Roads/Normal_road_type2",
                                            "/Roads/Normal_road_type3"};
constexpr std::string_view kRoadCollision = "Road_collisions";
// The rainbow road in the sky.
constexpr std::string_view kRainbowStart = "SkyRainBowRoads/Normal_RainBowroad_Start";
constexpr std::string_view kRainbowEnd = "SkyRainBowRoads/Normal_RainBowroad_End";
constexpr std::string_view kRainbowMiddle[] = {"SkyRainBowRoads/Normal_RainBowroad_type1",
                                               "SkyRainBowRoads/Normal_RainBowroad_type2",
                                               "SkyRainBowRoads/Normal_RainBowroad_type3"};
constexpr std::string_view kRainbowReward[] = {
    "SkyRainBowRoads/RainBowroad_start", "SkyRainBowRoads/RainBowroad_type1",
    "SkyRainBowRoads/RainBowroad_type2", "SkyRainBowRoads/RainBowroad_type3",
    "SkyRainBowRoads/RainBowroad_End"};

// Instances each reward-coin pool is filled to ahead of the first reward level: it lays fifty to
// sixty pieces drawn at random from the seven layouts, up to a dozen of one layout.
constexpr int kRewardPoolWarm = 14;

constexpr std::string_view kMapBoxName = "MapBox";
constexpr std::string_view kRoadItemsName = "RoadItems";
constexpr std::string_view kRainbowRoadName = "Rainbom";
constexpr std::string_view kEndColliderName = "EndCollider";
constexpr std::string_view kGuideArt = "Highway 66";

constexpr int kCoinKind = 15;
constexpr int kChestKind = 16;
constexpr int kKeyKind = 17;
// Road tiles sit a little below the riding plane so their top is flush with y = 0.
constexpr float kTileY = -0.15f;
constexpr int kRingSize = 4;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A whole lane entry as an integer; false for anything else.
bool ParseEntry(std::string_view token, int& value) {
    token = Trim(token);
    if (token.empty()) return false;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Surface piece i of a rainbow road of m pieces: a start, middles, an end.
std::string_view RainbowPiecePath(int i, int m) {
    return i == 0 ? kRainbowStart
           : i == m - 1
               ? kRainbowEnd
               : kRainbowMiddle[std::min<size_t>(static_cast<size_t>(i - 1), std::size(kRainbowMiddle) - 1)];
}

int RainbowPieceCount(int rewardLength) {
    return std::clamp(rewardLength / 100, 0, LevelManager::kMaxRainbowPieces);
}

void ActivateDescendants(Node& node) {
    for (const auto& child : node.children()) {
        child->SetActive(true);
        ActivateDescendants(*child);
    }
}

}  // namespace

LevelManager::LevelManager(RaceContext& ctx) : ctx_(ctx) {
    // The kind -> prefab table is fixed for the builder's lifetime.
    for (int k = 1; k <= 18; ++k) roadPrefabPoolDic[k] = (k < 10 ? "land_0" : "land_") + std::to_string(k);
    for (int k = 100; k <= 104; ++k) roadPrefabPoolDic[k] = "land_" + std::to_string(k);
    for (int k = 201; k <= 205; ++k) roadPrefabPoolDic[k] = "land_" + std::to_string(k);
    roadPrefabPoolDic[kRainbowA] = "SkyRainBowRoads/Rainbow_16000";
    roadPrefabPoolDic[kRainbowB] = "SkyRainBowRoads/Rainbow_16001";
    for (int i = 1; i <= kRewardLayouts; ++i) {
        rewardGoldPrefabeList.push_back("RewardLevel/RewardGold_" + std::to_string(i));
        rewardGoldSpawnPool.push_back("spawnPoolRewardGold" + std::to_string(i));
    }
    roadResList.reserve(kRingSize);
}

LevelManager::~LevelManager() = default;

Random LevelManager::Fresh() {
    return Random(ctx_.random.NextU64());
}

std::string_view LevelManager::RoadItemPath(int kind) const {
    auto it = roadPrefabPoolDic.find(kind);
    return it == roadPrefabPoolDic.end() ? std::string_view{} : std::string_view(it->second);
}

std::string_view LevelManager::RoadItemPool(int kind) const {
    auto it = roadSpawPoolDic.find(kind);
    return it == roadSpawPoolDic.end() ? std::string_view{} : std::string_view(it->second);
}

// Past the last stage the player keeps riding the last stage: its length, art and reward level.
const StageEntity* LevelManager::CurrentStage() const {
    return ctx_.data.GetStageById(StageId());
}

int LevelManager::StageId() const {
    const int stage = ctx_.data.CurrentStageLevel;
    if (ctx_.data.GetStageById(stage) != nullptr) return stage;
    const int last = ctx_.data.LastStage();
    return stage > last ? last : stage;
}

bool LevelManager::isRewardLevel() const {
    const StageEntity* s = CurrentStage();
    return s != nullptr && s->mapWinCount == ctx_.data.CurrentMapWinCount + 1;
}

int LevelManager::getCoinsTimes() const {
    const GameConfig& c = ctx_.config;
    return c.coinsInRow == 0 ? 0 : c.howManyCoins / c.coinsInRow;
}

Node* LevelManager::endCollider() const {
    return endResIns ? endResIns->FindDeep(kEndColliderName) : nullptr;
}

// ---------------------------------------------------------------- scene objects

Node& LevelManager::EnsureMapBox() {
    if (MapBox == nullptr) MapBox = ctx_.sceneRoot.Find(kMapBoxName);
    if (MapBox == nullptr) MapBox = ctx_.sceneRoot.AddChild(std::make_unique<Node>(std::string(kMapBoxName)));
    return *MapBox;
}

Node& LevelManager::EnsureRoadItemsRoot() {
    if (roadItemsRoot == nullptr) roadItemsRoot = ctx_.sceneRoot.Find(kRoadItemsName);
    if (roadItemsRoot == nullptr)
        roadItemsRoot = ctx_.sceneRoot.AddChild(std::make_unique<Node>(std::string(kRoadItemsName)));
    return *roadItemsRoot;
}

Node* LevelManager::Place(const Node& templ, Node& parent, Vec3 localPosition) {
    Node* n = parent.AddChild(templ.Clone());
    n->SetLocalPosition(localPosition);
    ctx_.physics.AddFromNode(*n);
    ctx_.physics.MarkMoved(*n);
    return n;
}

// Takes a laid piece away: back to its pool, or hidden when it was loaded directly. Its colliders
// go too, so a pool may later cull it safely.
void LevelManager::Hide(Node* node) {
    if (node == nullptr) return;
    ctx_.physics.RemoveTree(*node);
    if (ctx_.pools.Owns(node))
        ctx_.pools.Despawn(node);
    else
        node->SetActive(false);
}

void LevelManager::DestroyTree(Node& parent) {
    for (const auto& child : parent.children()) ctx_.physics.RemoveTree(*child);
    parent.DestroyChildren();
}

void LevelManager::SetAnimations(Node& item, bool enabled) {
    // An animation player is a node whose prefab carries an "animator" object.
    auto visit = [enabled](Node& n, auto& self) -> void {
        if (n.extra.is_object()) {
            auto it = n.extra.find("animator");
            if (it != n.extra.end() && it->is_object()) (*it)["enabled"] = enabled;
        }
        for (const auto& child : n.children()) self(*child, self);
    };
    for (const auto& child : item.children()) visit(*child, visit);
}

// ---------------------------------------------------------------- pools

void LevelManager::CreatePool(const std::string& name, const std::string& path, int preload, bool limit,
                              int limitAmount, bool cull, int cullAbove, int cullPerPass) {
    if (ctx_.pools.HasPool(name)) return;
    std::unique_ptr<Node> templ = ctx_.resources.Load(path);
    if (!templ) {
        ctx_.log.Error("Track builder: pool '" + name + "' has no template '" + path + "'");
        return;
    }
    PoolSettings s;
    s.preloadAmount = preload;
    s.limitInstances = limit;
    s.limitAmount = limitAmount;
    s.limitFIFO = true;
    s.cullDespawned = cull;
    s.cullAbove = cullAbove;
    s.cullDelay = 5.0f;
    s.cullMaxPerPass = cullPerPass;
    ctx_.pools.CreatePool(name, std::move(templ), s, &EnsureRoadItemsRoot());
}

void LevelManager::PoolInit() {
    if (poolsReady_) return;
    poolsReady_ = true;
    auto pooled = [this](int kind, const std::string& name, int preload, int limit, int cullAbove,
                         int perPass) {
        roadSpawPoolDic[kind] = name;
        CreatePool(name, roadPrefabPoolDic[kind], preload, true, limit, false, cullAbove, perPass);
    };
    roadSpawPoolDic[kCoinKind] = "spawn15";
    // A track lays forty to sixty coins (its rows' own and the coin rows): culling down to forty
    // after every race only made the same coins again for the next.
    CreatePool("spawn15", roadPrefabPoolDic[kCoinKind], 40, false, 80, true, 80, 5);
    pooled(kChestKind, "spawn16", 1, 1, 1, 1);
    pooled(kKeyKind, "spawn17", 1, 1, 1, 1);
    pooled(9, "spawn09", 10, 20, 10, 5);
    pooled(10, "spawn10", 10, 20, 10, 5);
    for (int k = 100; k <= 103; ++k) pooled(k, "spawn" + std::to_string(k), 10, 20, 10, 5);
    pooled(104, "spawn104", 1, 1, 1, 1);
    for (int k = 201; k <= 205; ++k) pooled(k, "spawn" + std::to_string(k), 10, 20, 10, 5);
    pooled(kRainbowA, "spawn16000", 1, 1, 1, 1);
    pooled(kRainbowB, "spawn16001", 1, 1, 1, 1);
    // A reward level lays every layout at once (about fifty), so recycling the oldest would leave
    // the start of the track bare: these pools grow as needed instead of capping at seven.
    for (int i = 0; i < kRewardLayouts; ++i)
        CreatePool(rewardGoldSpawnPool[i], rewardGoldPrefabeList[i], 2, false, 7, false, 2, 2);
    if (!baseRoadCollision) baseRoadCollision = ctx_.resources.Load(kRoadCollision);
    // The physics index is readied for the longest stage's track (its rows round it up by a few
    // tiles at most) now, instead of growing whenever a track runs longer than any before.
    int longest = 0;
    for (int stage = 1; stage <= ctx_.data.LastStage(); ++stage)
        if (const StageEntity* s = ctx_.data.GetStageById(stage)) longest = std::max(longest, s->mapLength);
    ctx_.physics.ReserveTrack(-unitLength, static_cast<float>(longest) * 1.25f + unitLength);
}

Node* LevelManager::SpawnFromPool(std::string_view pool, Vec3 position, Node* parent) {
    ObjectPool* p = ctx_.pools.GetPool(pool);
    if (p == nullptr) return nullptr;
    const int before = p->spawnedCount();
    Node* n = p->Spawn(position, Quat::Identity(), parent);
    if (n == nullptr) return nullptr;
    if (p->spawnedCount() == before) {
        // At its cap the pool took back its oldest piece: that one is no longer where it was laid.
        auto taken = std::find(roadItemList.begin(), roadItemList.end(), n);
        if (taken != roadItemList.end()) roadItemList.erase(taken);
    }
    ctx_.physics.RemoveBody(*n);  // a box pushed in the last race rests again
    ctx_.physics.AddFromNode(*n);
    ctx_.physics.MarkMoved(*n);
    return n;
}

Node* LevelManager::SpawnKind(int kind, Vec3 position, bool direct) {
    Node* n = nullptr;
    if (direct) {
        const std::string_view path = RoadItemPath(kind);
        if (path.empty()) return nullptr;
        std::unique_ptr<Node> loaded = ctx_.resources.Load(path);
        if (!loaded) return nullptr;
        position.y = loaded->localPosition().y;
        n = EnsureMapBox().AddChild(std::move(loaded));
        n->SetLocalPositionAndRotation(position, Quat::Identity());
        ctx_.physics.AddFromNode(*n);
    } else {
        const std::string_view poolName = RoadItemPool(kind);
        ObjectPool* pool = poolName.empty() ? nullptr : ctx_.pools.GetPool(poolName);
        if (pool == nullptr) return nullptr;
        position.y = pool->prefab().localPosition().y;
        n = SpawnFromPool(poolName, position);
    }
    if (n != nullptr) SetAnimations(*n, highGraphics);
    return n;
}

// ---------------------------------------------------------------- start-up and reset

void LevelManager::Start() {
    PoolInit();
    if (ctx_.data.isNoviceGuide == 1) {
        levelIndex = std::string(kGuideArt);
        ctx_.data.CurrentStageLevel = 1;
        InitGuideLevel();
    } else {
        ResetLevel();
        Init();
    }
    if (hooks.setSceneColor) hooks.setSceneColor();
}

void LevelManager::WarmUp() {
    // Steps: the rainbow road's pieces, its reward pieces, the rainbow road itself, the
    // reward-coin pools, their colliders, then the road art of every stage (stages sharing art
    // share its templates).
    constexpr int kRainbow = 2 + static_cast<int>(std::size(kRainbowMiddle));
    constexpr int kReward = static_cast<int>(std::size(kRainbowReward));
    constexpr int kRoad = kRainbow + kReward;
    constexpr int kPools = kRoad + 1 + kRewardLayouts;
    constexpr int kFixed = kPools + 1;
    const int step = warmStep_;
    if (step >= kFixed + ctx_.data.LastStage()) return;
    ++warmStep_;
    // A piece that is not there is left to the build that needs it, which says so.
    const auto parse = [this](std::string_view path) {
        if (ctx_.resources.Exists(path)) ctx_.resources.Find(path);
    };
    if (step < kRainbow) {
        parse(step == 0 ? kRainbowStart : step == 1 ? kRainbowEnd : kRainbowMiddle[step - 2]);
    } else if (step < kRoad) {
        parse(kRainbowReward[step - kRainbow]);
    } else if (step == kRoad) {
        BuildRainbowAhead();
    } else if (step < kPools) {
        const size_t layout = static_cast<size_t>(step - kRoad - 1);
        if (layout < rewardGoldSpawnPool.size())
            if (ObjectPool* pool = ctx_.pools.GetPool(rewardGoldSpawnPool[layout]))
                pool->Reserve(kRewardPoolWarm);
    } else if (step == kPools) {
        WarmRewardColliders();
    } else {
        WarmStageArt(step - kFixed + 1);
    }
}

// A reward level registers several hundred colliders more than any other track. Registering the
// waiting reward pieces once and taking them off again leaves the physics world that many
// colliders and lists to reuse, so the first reward level does not allocate them mid-build.
void LevelManager::WarmRewardColliders() {
    // Waiting pieces have no colliders of their own registered: a pool's copies are made without,
    // and Hide removes them before a piece goes back.
    std::vector<Node*> pieces;
    for (const std::string& name : rewardGoldSpawnPool) {
        ObjectPool* pool = ctx_.pools.GetPool(name);
        if (pool == nullptr) continue;
        for (const auto& piece : pool->group().children())
            if (!pool->IsSpawned(piece.get())) pieces.push_back(piece.get());
    }
    for (Node* piece : pieces) ctx_.physics.AddFromNode(*piece);
    for (Node* piece : pieces) ctx_.physics.RemoveTree(*piece);
}

// Parses the road pieces of one stage's art, unless an earlier stage uses the same art.
void LevelManager::WarmStageArt(int stage) {
    const StageEntity* s = ctx_.data.GetStageById(stage);
    if (s == nullptr || s->mapName.empty()) return;
    for (int earlier = 1; earlier < stage; ++earlier) {
        const StageEntity* e = ctx_.data.GetStageById(earlier);
        if (e != nullptr && e->mapName == s->mapName) return;
    }
    std::string path;
    for (std::string_view part : {kRoadStart, kRoadEnd, kRoadMiddle[0], kRoadMiddle[1], kRoadMiddle[2]}) {
        path.assign(s->mapName).append(part);
        if (ctx_.resources.Exists(path)) ctx_.resources.Find(path);
    }
}

void LevelManager::ResetLevel() {
    for (Node* n : roadItemList) Hide(n);
    for (Node* n : rewardGoldItemList) Hide(n);
    for (Node* n : coinList) Hide(n);
    roadItemList.clear();
    rewardGoldItemList.clear();
    coinList.clear();
    for (Node** n : {&keyResIns, &chestResIns, &RainBow16000Ins, &RainBow16001Ins}) {
        Hide(*n);
        *n = nullptr;
    }
    ClearFragments();
    if (const StageEntity* s = CurrentStage()) {
        levelIndex = s->mapName;
    } else {
        if (levelIndex.empty()) levelIndex = std::string(kGuideArt);
        ctx_.log.Warning("Track builder: stage " + std::to_string(ctx_.data.CurrentStageLevel) +
                         " is not in the stage table; keeping the art of '" + levelIndex + "'");
    }
    if (hooks.setSceneColor) hooks.setSceneColor();
}

// ---------------------------------------------------------------- fragments

void LevelManager::ClearFragments() {
    fragmentFirstEntries_.Clear(fragmentCountDic);
    fragmentFirstEntries_.Clear(fragmentCountDic1);
    fragmentInfoEntries_.Clear(fragmentCountIDLength);
    fragmentInfoEntries_.Clear(fragmentCountIDLength1);
}

void LevelManager::IndexFragments(bool guide) {
    ClearFragments();
    for (const mapEntity& row : ctx_.data.mapConfig()) {
        const bool special = !guide && row.Fragment > kSpecialBase;
        auto& first = special ? fragmentCountDic1 : fragmentCountDic;
        auto& info = special ? fragmentCountIDLength1 : fragmentCountIDLength;
        auto [it, isNew] = fragmentInfoEntries_.TryEmplace(info, row.Fragment);
        if (isNew) {
            fragmentFirstEntries_(first, row.Fragment) = row.ID;
            it->second.type = special ? 0 : row.FragmentType;
        }
        it->second.count += 1;
    }
}

bool LevelManager::HasFragment(int fragment) const {
    return fragmentCountDic.count(fragment) != 0;
}

int LevelManager::RowCount(int fragment) const {
    auto it = fragmentCountIDLength.find(fragment);
    return it == fragmentCountIDLength.end() ? 0 : it->second.count;
}

void LevelManager::DrawMiddle(int& e) {
    Random rng = Fresh();
    const float earlyTarget = static_cast<float>(totalLength) / ctx_.config.mapSampleScale;
    auto tryAppend = [&](int f, int type) {
        auto it = fragmentCountIDLength.find(f);
        if (it == fragmentCountIDLength.end() || it->second.type != type || Contains(fragmentList, f)) return;
        fragmentList.push_back(f);
        e += it->second.count;
    };
    // Early fragments until about a half of the length; the rainbow roll follows the first one.
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        tryAppend(rng.Range(kEarlyFirst, kEarlyEnd), 0);
        if (static_cast<float>(fragmentHeight * e) >= earlyTarget) break;
        if (fragmentList.size() == 2) e = CreateRainBowTable(fragmentList, e);
    }
    // Late fragments until the full length; always at least one draw.
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const int k = static_cast<int>(fragmentCountDic.size());
        tryAppend(rng.Range(kLateFirst, k - 2), 1);
        if (fragmentHeight * e >= totalLength) break;
    }
}

// ---------------------------------------------------------------- the build

void LevelManager::Init() {
    PoolInit();
    HideRainbowMarker();
    GameData& data = ctx_.data;
    const StageEntity* s = CurrentStage();
    int key = StageId() + kSpecialBase;
    const bool reward = isRewardLevel();
    if (s != nullptr) totalLength = s->mapLength;
    if (reward && s->mapRewardID >= 1) key = s->mapRewardID;

    EnsureMapBox();
    if (!startRes || oldLevelIndex != data.CurrentStageLevel) LoadStageArt();

    fragmentList.clear();
    if (!data.mapConfig().empty()) {
        IndexFragments(false);
        fragmentList.push_back(kStartFragment);
        int e = RowCount(kStartFragment);
        auto special = fragmentCountIDLength1.find(key);
        if (special != fragmentCountIDLength1.end()) {
            fragmentList.push_back(key);
            e += special->second.count;
        } else {
            if (reward)
                ctx_.log.Warning("Track builder: reward fragment " + std::to_string(key) +
                                 " is not in the map table; drawing a random middle");
            DrawMiddle(e);
        }
        fragmentList.push_back(kEndFragment);
        totalLength = fragmentHeight * (e + RowCount(kEndFragment));
        // Whole road tiles: the track is rounded up to a multiple of 100, at least one tile.
        const int n = std::max(1, static_cast<int>(std::ceil(static_cast<float>(totalLength) / unitLength)));
        totalLength = static_cast<int>(unitLength) * n;
        PlaceCollision();
        PlaceRoadSurface(n, true);
        if (special != fragmentCountIDLength1.end()) {
            fragmentFirstEntries_(fragmentCountDic, key) = fragmentFirstEntries_(fragmentCountDic1, key);
            fragmentInfoEntries_(fragmentCountIDLength, key) = FragmentInfo{0, special->second.count};
        }
        LayRows(false);
    } else {
        ctx_.log.Warning("Track builder: the map table is empty; no road items are laid");
    }
    createCoins();
    createKey();
    createTreasureChest();
    if (ctx_.gameManager) ctx_.gameManager->ResetAI();
    oldLevelIndex = data.CurrentStageLevel;
}

void LevelManager::LoadStageArt() {
    Node& box = EnsureMapBox();
    DestroyTree(box);
    startResIns = endResIns = baseRoadCollisionIns = nullptr;
    roadResList.clear();
    if (levelIndex.empty()) {
        const StageEntity* s = CurrentStage();
        levelIndex = s ? s->mapName : std::string(kGuideArt);
    }
    startRes = ctx_.resources.Load(levelIndex + std::string(kRoadStart));
    if (!startRes && levelIndex != kGuideArt) {
        // A stage naming art that does not exist (an empty or mistyped name) would lay no road and
        // no finish line: ride it on the first stage's art instead.
        ctx_.log.Error("Track builder: stage " + std::to_string(ctx_.data.CurrentStageLevel) +
                       " names art '" + levelIndex.substr(0, 64) + "' that does not exist; using '" +
                       std::string(kGuideArt) + "'");
        levelIndex = std::string(kGuideArt);
        startRes = ctx_.resources.Load(levelIndex + std::string(kRoadStart));
    }
    endRes = ctx_.resources.Load(levelIndex + std::string(kRoadEnd));
    baseRoadList.clear();
    for (std::string_view middle : kRoadMiddle)
        baseRoadList.push_back(ctx_.resources.Load(levelIndex + std::string(middle)));
}

void LevelManager::PlaceCollision() {
    if (!baseRoadCollision) return;
    if (baseRoadCollisionIns == nullptr)
        baseRoadCollisionIns = Place(*baseRoadCollision, EnsureMapBox(), Vec3::zero);
    // The piece is 20 units long. It is stretched to every new track (not only the first of a
    // stage) and to the whole tiles, so the ground always reaches the finish.
    baseRoadCollisionIns->SetLocalScale({1.0f, 1.0f, static_cast<float>(totalLength / 20)});
    ctx_.physics.MarkMoved(*baseRoadCollisionIns);
}

void LevelManager::PlaceRoadSurface(int n, bool ring) {
    Node& box = EnsureMapBox();
    auto randomMiddle = [this]() -> const Node* {
        Random pick = Fresh();
        const int v = pick.Range(0, static_cast<int>(std::size(kRoadMiddle)));
        return v < static_cast<int>(baseRoadList.size()) ? baseRoadList[v].get() : nullptr;
    };
    for (int i = 0; i < n; ++i) {
        const Vec3 at{0.0f, kTileY, unitLength * static_cast<float>(i)};
        if (i == 0 && startResIns == nullptr && startRes) startResIns = Place(*startRes, box, at);
        if (i == n - 1) {
            if (endResIns != nullptr) {
                endResIns->SetLocalPosition(at);
                ctx_.physics.MarkMoved(*endResIns);
            } else if (endRes) {
                endResIns = Place(*endRes, box, at);
            }
        } else if (i > 0 && !ring) {
            if (const Node* middle = randomMiddle()) Place(*middle, box, at);
        } else if (i > 0 && i <= kRingSize) {
            const size_t slot = static_cast<size_t>(i - 1);
            if (slot < roadResList.size()) {
                roadResList[slot]->SetLocalPosition(at);
                roadResList[slot]->SetActive(true);
            } else if (const Node* middle = randomMiddle()) {
                roadResList.push_back(Place(*middle, box, at));
            }
        }
    }
    // A shorter track than the last one leaves ring tiles over the finish: they rest hidden.
    const size_t used = static_cast<size_t>(std::clamp(n - 2, 0, kRingSize));
    for (size_t slot = used; slot < roadResList.size(); ++slot) roadResList[slot]->SetActive(false);
}

void LevelManager::LayRows(bool direct) {
    int r = 0;
    for (int f : fragmentList) {
        if (!direct && (f == kRainbowA || f == kRainbowB)) {
            const std::string_view pool = RoadItemPool(f);
            Node* ramp = SpawnFromPool(pool, {1.0f, 0.0f, fragmentHeight * (r + 1) + 12.5f});
            (f == kRainbowA ? RainBow16000Ins : RainBow16001Ins) = ramp;
            r += RowCount(f) / 2;
        }
        auto first = fragmentCountDic.find(f);
        if (first == fragmentCountDic.end()) {
            ctx_.log.Warning("Track builder: fragment " + std::to_string(f) + " is not in the map table");
            continue;
        }
        const int c = RowCount(f);
        for (int k = 0; k < c; ++k, ++r) LayRow(first->second + k, r, direct);
    }
}

void LevelManager::LayRow(int rowId, int r, bool direct) {
    const mapEntity* row = ctx_.data.GetMapFragment(rowId);
    if (row == nullptr || row->str.empty()) return;
    const std::string_view str = row->str;
    const float z = static_cast<float>(fragmentHeight * r) + 12.5f;
    size_t start = 0;
    for (int lane = 0; start <= str.size(); ++lane) {
        const size_t comma = std::min(str.find(',', start), str.size());
        const std::string_view token = str.substr(start, comma - start);
        start = comma + 1;
        int kind = 0;
        if (!ParseEntry(token, kind)) {
            if (!Trim(token).empty())
                ctx_.log.Warning("Track builder: map row " + std::to_string(rowId) + " lane " +
                                 std::to_string(lane) + ": '" + std::string(token) +
                                 "' is not a road-item kind");
            continue;
        }
        if (kind <= 0) continue;
        Node* item = SpawnKind(kind, {2.0f * lane - 5.0f, 0.0f, z}, direct);
        if (item == nullptr) {
            ctx_.log.Warning("Track builder: map row " + std::to_string(rowId) + " lane " +
                             std::to_string(lane) + ": road-item kind " + std::to_string(kind) +
                             " cannot be laid here");
            continue;
        }
        roadItemList.push_back(item);
    }
}

// ---------------------------------------------------------------- rainbow

void LevelManager::HideRainbowMarker() {
    if (ctx_.ui) ctx_.ui->rainbowMarkerPosition = -1.0f;
}

void LevelManager::ShowRainbowMarker() {
    if (ctx_.ui) ctx_.ui->UpdateProgress(kRainbowRoadZ);
}

int LevelManager::CreateRainBowTable(std::vector<int>& list, int e) {
    HideRainbowMarker();
    const GameData& data = ctx_.data;
    bool roll = false;
    if (data.CurrentStageLevel == 1) {
        roll = false;
    } else if (data.CurrentStageLevel == 2) {
        roll = data.CurrentMapWinCount == 1;
    } else {
        const float chance = ctx_.config.rainbowRampChance;
        roll = chance > 0.0f && Fresh().Value() <= chance;
    }
    if (!roll) return e;
    const int fragment = Fresh().Value() > 0.5f ? kRainbowB : kRainbowA;
    auto special = fragmentCountIDLength1.find(fragment);
    // Without its fragment there is no ramp, so no marker either.
    if (special == fragmentCountIDLength1.end()) return e;
    ShowRainbowMarker();
    list.push_back(fragment);
    fragmentFirstEntries_(fragmentCountDic, fragment) = fragmentFirstEntries_(fragmentCountDic1, fragment);
    fragmentInfoEntries_(fragmentCountIDLength, fragment) = FragmentInfo{0, special->second.count};
    CreateRainBowMap(kRainbowRoadZ);
    return e + special->second.count;
}

void LevelManager::CreateRainBowMap(float z) {
    const int length = ctx_.config.rainbowRewardLength;
    const int m = RainbowPieceCount(length);
    const float height = ctx_.player ? ctx_.player->RainbowHeight : RainbowHeight;
    if (rainbomIns == nullptr) rainbomIns = ctx_.sceneRoot.Find(kRainbowRoadName);
    const Vec3 at{0.0f, height, z};
    if (rainbomIns == nullptr && !LayRainbowBuiltAhead(length, at)) {
        rainbomIns = ctx_.sceneRoot.AddChild(std::make_unique<Node>(std::string(kRainbowRoadName)));
        rainbomIns->SetLocalPosition(at);
        rainbomIns->SetLocalScale(Vec3::zero);
        for (int i = 0; i < m; ++i) {
            if (const Node* piece = ctx_.resources.Find(RainbowPiecePath(i, m)))
                Place(*piece, *rainbomIns, {0.0f, 0.0f, unitLength * static_cast<float>(i)});
        }
        if (baseRoadCollision) {
            Node* col = Place(*baseRoadCollision, *rainbomIns, Vec3::zero);
            col->SetLocalScale({1.0f, 1.0f, static_cast<float>(length / 25)});
        }
    } else {
        // The road of an earlier track (or the one built ahead, just laid) moves to this one's.
        rainbomIns->SetLocalPosition(at);
        rainbomIns->SetLocalScale(Vec3::zero);
    }
    if (ctx_.player) ctx_.player->RainbowRoad = rainbomIns;
    if (ReuseRainbowRewards(m)) {
        ctx_.physics.MarkMoved(*rainbomIns);
        return;
    }
    for (Node* piece : rainbomColins) {
        ctx_.physics.RemoveTree(*piece);
        rainbomIns->DestroyChild(piece);
    }
    rainbomColins.clear();
    for (int i = 0; i < m; ++i) {
        // Copied straight from the template: Place makes the one copy laid.
        if (const Node* piece = ctx_.resources.Find(kRainbowReward[i]))
            rainbomColins.push_back(
                Place(*piece, *rainbomIns, {0.0f, 0.0f, unitLength * static_cast<float>(i)}));
    }
    ctx_.physics.MarkMoved(*rainbomIns);
}

// Copies the rainbow road's pieces in an idle frame, ready for the first rainbow track: laying it
// then only registers their colliders. The reward pieces are copied too, unless one is missing
// (the track then lays what it can find itself).
void LevelManager::BuildRainbowAhead() {
    if (rainbomIns != nullptr || rainbowAhead_ || ctx_.sceneRoot.Find(kRainbowRoadName) != nullptr) return;
    const int length = ctx_.config.rainbowRewardLength;
    const int m = RainbowPieceCount(length);
    std::vector<std::unique_ptr<Node>> rewards;
    for (int i = 0; i < m; ++i) {
        const Node* piece = ctx_.resources.Find(kRainbowReward[i]);
        if (piece == nullptr) return;
        rewards.push_back(piece->Clone());
        rewards.back()->SetLocalPosition({0.0f, 0.0f, unitLength * static_cast<float>(i)});
    }
    auto road = std::make_unique<Node>(std::string(kRainbowRoadName));
    for (int i = 0; i < m; ++i) {
        if (const Node* piece = ctx_.resources.Find(RainbowPiecePath(i, m)))
            road->AddChild(piece->Clone())
                ->SetLocalPosition({0.0f, 0.0f, unitLength * static_cast<float>(i)});
    }
    if (baseRoadCollision) {
        Node* col = road->AddChild(baseRoadCollision->Clone());
        col->SetLocalPosition(Vec3::zero);
        col->SetLocalScale({1.0f, 1.0f, static_cast<float>(length / 25)});
    }
    rainbowAhead_ = std::move(road);
    rainbowRewardsAhead_ = std::move(rewards);
    rainbowAheadLength_ = length;
    rainbowAheadHasCollision_ = baseRoadCollision != nullptr;
}

// Puts the road built ahead into the scene as rainbomIns, registering its colliders in the order a
// road built on the spot registers them (surface, collision piece, then the reward pieces as they
// are laid again). False, and the copy dropped, when it no longer matches what would be built.
bool LevelManager::LayRainbowBuiltAhead(int length, Vec3 at) {
    if (!rainbowAhead_) return false;
    std::unique_ptr<Node> road = std::move(rainbowAhead_);
    std::vector<std::unique_ptr<Node>> rewards = std::move(rainbowRewardsAhead_);
    rainbowRewardsAhead_.clear();
    if (length != rainbowAheadLength_ || rainbowAheadHasCollision_ != (baseRoadCollision != nullptr))
        return false;
    rainbomIns = ctx_.sceneRoot.AddChild(std::move(road));
    rainbomIns->SetLocalPosition(at);
    rainbomIns->SetLocalScale(Vec3::zero);
    for (const auto& piece : rainbomIns->children()) {
        ctx_.physics.AddFromNode(*piece);
        ctx_.physics.MarkMoved(*piece);
    }
    rainbomColins.clear();
    for (auto& piece : rewards) rainbomColins.push_back(rainbomIns->AddChild(std::move(piece)));
    return true;
}

// The last rainbow track's reward pieces, put back as they were laid (coins and bombs switched
// on again, everything where the prefab has it, at rest), instead of fresh copies: a copy of the
// five pieces made thousands of allocations every track. False when they cannot be reused.
bool LevelManager::ReuseRainbowRewards(int m) {
    if (rainbomColins.size() != static_cast<size_t>(m)) return false;
    for (int i = 0; i < m; ++i) {
        const Node* templ = ctx_.resources.Find(kRainbowReward[i]);
        Node& piece = *rainbomColins[static_cast<size_t>(i)];
        if (templ == nullptr || piece.name != templ->name || !piece.RestorePose(*templ)) return false;
    }
    for (int i = 0; i < m; ++i) {
        Node& piece = *rainbomColins[static_cast<size_t>(i)];
        piece.SetLocalPosition({0.0f, 0.0f, unitLength * static_cast<float>(i)});
        // Fresh colliders and bodies: a bomb knocked about or a coin taken in the last race rests
        // and counts again.
        ctx_.physics.RemoveTree(piece);
        ctx_.physics.AddFromNode(piece);
    }
    return true;
}

// ---------------------------------------------------------------- coins, key and chest

void LevelManager::createCoins() {
    if (isRewardLevel()) {
        createRewardCoins();
        return;
    }
    const int rows = getCoinsTimes();
    const int n = static_cast<int>(roadItemList.size());
    if (rows <= 0 || n == 0) return;
    Random rng = Fresh();
    std::vector<int> picked;
    picked.reserve(static_cast<size_t>(rows));
    for (int draw = 0; draw < n && static_cast<int>(picked.size()) < rows; ++draw) {
        const int index = rng.Range(3, n - 6);
        // A short track may offer no valid index at all.
        if (index >= n || Contains(picked, index)) continue;
        picked.push_back(index);
    }
    for (int index : picked) {
        const Node& item = *roadItemList[static_cast<size_t>(index)];
        // Coins never lead into something that throws the rider off.
        if (item.name.find("09") != std::string::npos || RoadItem::Is(item, RoadItemType::rainbowObstacle) ||
            RoadItem::IsHazard(item))
            continue;
        LayCoinRow(item);
    }
}

void LevelManager::LayCoinRow(const Node& item) {
    const GameConfig& c = ctx_.config;
    const Vec3 p = RoadItem::TrackPosition(item);
    const float x = p.x < -2.0f ? p.x + 1.0f : p.x;
    for (int k = 0; k < c.coinsInRow; ++k) {
        Node* coin = SpawnFromPool(RoadItemPool(kCoinKind), {x, coinsY, p.z - 2.5f - c.farForCoins * k});
        if (coin == nullptr) return;
        coin->name = "front";
        coinList.push_back(coin);
    }
}

void LevelManager::createRewardCoins() {
    Random rng = Fresh();
    const int count = totalLength / fragmentHeight - 3;
    for (int i = 0; i < count; ++i) {
        const int layout = rng.Range(0, kRewardLayouts);
        Node* piece = SpawnFromPool(rewardGoldSpawnPool[static_cast<size_t>(layout)],
                                    {0.0f, coinsY, fragmentHeight * static_cast<float>(i) + 2.5f});
        if (piece == nullptr) continue;
        // Coins taken in an earlier race were switched off.
        ActivateDescendants(*piece);
        ctx_.physics.MarkMoved(*piece);
        rewardGoldItemList.push_back(piece);
    }
}

void LevelManager::createKey() {
    if (isRewardLevel()) {
        keyResIns = SpawnFromPool(RoadItemPool(kKeyKind), {1.0f, 1.0f, 0.25f});
        if (keyResIns) keyResIns->SetActive(false);
        return;
    }
    keyIndex = 0;
    Random rng = Fresh();
    const float chance = ctx_.config.keySpawnChance;
    if (chance <= 0.0f || rng.Value() > chance) return;
    const int n = static_cast<int>(roadItemList.size());
    int i = rng.Range(3, n / 2 - 1);
    while (i < n && RoadItem::IsHazard(*roadItemList[static_cast<size_t>(i)])) ++i;
    if (i >= n) return;  // nothing safe to put it by
    keyIndex = i;
    const Vec3 p = RoadItem::TrackPosition(*roadItemList[static_cast<size_t>(i)]);
    keyResIns = SpawnFromPool(RoadItemPool(kKeyKind), {p.x, 1.0f, p.z + 0.25f});
    if (keyResIns == nullptr) return;
    keyResIns->SetLocalScale(Vec3::one);
    keyResIns->SetLocalRotation(Quat::FromEuler(0.0f, 0.0f, 30.0f));
    ctx_.physics.MarkMoved(*keyResIns);
}

void LevelManager::createTreasureChest() {
    if (isRewardLevel()) {
        chestResIns = SpawnFromPool(RoadItemPool(kChestKind), {1.0f, 1.0f, 0.0f});
        if (chestResIns) chestResIns->SetActive(false);
        return;
    }
    Random rng = Fresh();
    const float chance = ctx_.config.chestSpawnChance;
    if (chance <= 0.0f || rng.Value() > chance) return;
    const int n = static_cast<int>(roadItemList.size());
    int i = rng.Range(n / 2 + 1, n - 2);
    if (i == keyIndex) i -= 3;
    i = std::max(i, 0);
    while (i < n && RoadItem::IsHazard(*roadItemList[static_cast<size_t>(i)])) ++i;
    if (i >= n) return;
    const Vec3 p = RoadItem::TrackPosition(*roadItemList[static_cast<size_t>(i)]);
    chestResIns = SpawnFromPool(RoadItemPool(kChestKind), {p.x, 1.0f, p.z});
    if (chestResIns) chestResIns->SetLocalScale(Vec3::one);
}

// ---------------------------------------------------------------- tutorial

void LevelManager::InitGuideLevel() {
    ResetLevel();
    if (MapBox == nullptr) MapBox = ctx_.sceneRoot.Find(kMapBoxName);
    if (MapBox != nullptr) {
        ctx_.physics.RemoveTree(*MapBox);
        ctx_.sceneRoot.DestroyChild(MapBox);
        MapBox = nullptr;
    }
    startResIns = endResIns = baseRoadCollisionIns = nullptr;
    roadResList.clear();
    Node& box = EnsureMapBox();
    levelIndex = std::string(kGuideArt);
    fragmentList.clear();
    if (!ctx_.data.mapConfig().empty()) {
        LoadStageArt();
        IndexFragments(true);
        fragmentList = {kStartFragment, kGuideFragment, kEndFragment};
        totalLength =
            fragmentHeight * (RowCount(kStartFragment) + RowCount(kGuideFragment) + RowCount(kEndFragment));
        const int n = std::max(1, totalLength / static_cast<int>(unitLength));
        totalLength = static_cast<int>(unitLength) * n;
        PlaceCollision();
        PlaceRoadSurface(n, false);
        LayRows(true);
    }
    // The tutorial's two coin lines, one each side of the middle lanes.
    const GameConfig& c = ctx_.config;
    const float t = static_cast<float>(totalLength) / 3.5f;
    const std::string_view coinPath = RoadItemPath(kCoinKind);
    for (int k = 0; k < c.coinsInRow; ++k) {
        for (const Vec3& at : {Vec3{-2.0f, coinsY, t - 12.5f + c.farForCoins * k},
                               Vec3{2.0f, coinsY, t + 12.5f + c.farForCoins * k}}) {
            const Node* templ = ctx_.resources.Find(coinPath);
            if (!templ) return;
            Place(*templ, box, at)->name = "col";
        }
    }
    if (ctx_.gameManager) ctx_.gameManager->ResetAI();
}

}  // namespace fr
