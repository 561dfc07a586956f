/*
 * Fills the tunable members of a GameConfig from two catalogue tables and works out the values
 * that depend on them. The Bind functions pair table keys with members once and hand each pair to
 * a Binder. One Binder only gathers keys for the table checker, the other copies values, so both
 * follow the same pairings. Load runs the Bind functions in a fixed order, with clamping, resets
 * and derived values between them, and logs the collected problems at the end. ComputeDerived and
 * ResetAIInitDistance read loaded speeds, so they have to run after Load.
 */
#include "game/riders/GameConfig.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.hpp"
#include "game/data/Catalogue.hpp"

namespace fr {

namespace {

// Picks the table a key belongs to: the copier uses it to choose the lookup, the key collector to
// choose the list. The same key text in both tables would therefore be two separate entries.
enum class Source { basics, AIConfig };

// How an integer member takes a value stored as a float.
enum class Rounding { floor, trunc };

// One pass over the loaded members: either collecting their keys or copying their values.
class Binder {
  public:
    virtual ~Binder() = default;
    // In each of these calls `key` is the exact text looked up in the table, while `member` only
    // appears in problem messages. The member travels by reference, so an implementation may leave
    // it untouched.
    virtual void Float(Source source, const char* key, const char* member, float& value) = 0;
    virtual void Int(Source source, const char* key, const char* member, int& value, Rounding rounding) = 0;
    // On exactly when the stored value is 1.
    virtual void Switch(Source source, const char* key, const char* member, bool& value) = 0;
    // A divisor: zero or less would break the track assembly, so it reads as 1.
    virtual void Divisor(Source source, const char* key, const char* member, float& value) = 0;
};

// Step 2: how the computer riders drive and react.
void BindAIBehaviour(GameConfig& c, Binder& b) {
    // Load derives MaxDistanceFromAIToPlayer from members bound here, so this part has to run
    // before that step.
    const Source ai = Source::AIConfig;
    b.Float(ai, "AISpeedSlow", "AISpeedSlow", c.AISpeedSlow);
    b.Float(ai, "AISpeedQuick", "AISpeedQuick", c.AISpeedQuick);
    b.Float(ai, "AIChanceToEludeSpeedBarrier", "AIChanceToEludeSpeedBarrier", c.AIChanceToEludeSpeedBarrier);
    b.Float(ai, "AIChanceToEludeDeathBarrier", "AIChanceToEludeDeathBarrier", c.AIChanceToEludeDeathBarrier);
    b.Float(ai, "AIChanceToGetJump", "AIChanceToGetJump", c.AIChanceToGetJump);
    b.Float(ai, "AIChanceToGetSpeedUp", "AIChanceToGetSpeedUp", c.AIChanceToGetSpeedUp);
    b.Float(ai, "AIChanceToFallPerfect", "AIChanceToFallPerfect", c.AIChanceToFallPerfect);
    b.Float(ai, "AIChanceToFallNormal", "AIChanceToFallNormal", c.AIChanceToFallNormal);
    b.Float(ai, "AIChanceToFallFailed", "AIChanceToFallFailed", c.AIChanceToFallFailed);
    b.Float(ai, "AIChanceToResistPlayer", "AIChanceToResistPlayer", c.AIChanceToResistPlayer);
    // Table values are floats even for counts; trunc drops the fraction toward zero, so 2.9
    // becomes 2.
    b.Int(ai, "AITimesToResistPlayer", "AITimesToResistPlayer", c.AITimesToResistPlayer, Rounding::trunc);
    b.Float(ai, "AIIntervalTimeToResistPlayer", "AIIntervalTimeToResistPlayer",
            c.AIIntervalTimeToResistPlayer);
    b.Float(ai, "AISpeedMoveHorizon", "AISpeedMoveHorizon", c.AISpeedMoveHorizon);
    b.Float(ai, "AIHitDistance", "AIHitDistance", c.AIHitDistance);
    b.Float(ai, "AIHitSpeed", "AIHitSpeed", c.AIHitSpeed);
    b.Float(ai, "PlayerHitDistance", "PlayerHitDistance", c.PlayerHitDistance);
    b.Float(ai, "PlayerHitSpeed", "PlayerHitSpeed", c.PlayerHitSpeed);
    b.Float(ai, "PlayerHitSpeedVertical", "PlayerHitSpeedVertical", c.PlayerHitSpeedVertical);
    b.Float(ai, "PlayerHitDistanceVertical", "PlayerHitDistanceVertical", c.PlayerHitDistanceVertical);
    b.Float(ai, "MaxTimeDistanceFromAIToPlayer", "MaxTimeDistanceFromAIToPlayer",
            c.MaxTimeDistanceFromAIToPlayer);
    b.Float(ai, "AIDashToPlayerTime", "AIDashToPlayerTime", c.AIDashToPlayerTime);
    // The four ladder values arrive here as the table holds them; Load clamps them right after
    // this part has run.
    b.Float(ai, "AIStageSpeedFirst", "AIStageSpeedFirst", c.AIStageSpeedFirst);
    b.Float(ai, "AIStageSpeedLast", "AIStageSpeedLast", c.AIStageSpeedLast);
    b.Float(ai, "AIStageBuffFirst", "AIStageBuffFirst", c.AIStageBuffFirst);
    b.Float(ai, "AIStageBuffLast", "AIStageBuffLast", c.AIStageBuffLast);
}

// Step 4: the coins and diamonds shown for the computer riders on the results page.
void BindAIRewards(GameConfig& c, Binder& b) {
    const Source ai = Source::AIConfig;
    const Rounding t = Rounding::trunc;
    // The key differs from the member it fills, so the indexed member name is passed along to make
    // a problem message point at the right place in the array.
    b.Int(ai, "第一名AI金币数", "AIRankingCoins[0]", c.AIRankingCoins[0], t);
    b.Int(ai, "第二名AI金币数", "AIRankingCoins[1]", c.AIRankingCoins[1], t);
    b.Int(ai, "第三名AI金币数", "AIRankingCoins[2]", c.AIRankingCoins[2], t);
    b.Int(ai, "AIMinCoins", "AIMinCoins", c.AIMinCoins, t);
    b.Int(ai, "AIMaxCoins", "AIMaxCoins", c.AIMaxCoins, t);
    b.Int(ai, "第一名AI钻石数", "AIRankingDiamonds[0]", c.AIRankingDiamonds[0], t);
    b.Int(ai, "第二名AI钻石数", "AIRankingDiamonds[1]", c.AIRankingDiamonds[1], t);
    b.Int(ai, "第三名AI钻石数", "AIRankingDiamonds[2]", c.AIRankingDiamonds[2], t);
    b.Int(ai, "AIMinDiamonds", "AIMinDiamonds", c.AIMinDiamonds, t);
    b.Int(ai, "AIMaxDiamonds", "AIMaxDiamonds", c.AIMaxDiamonds, t);
}

// Step 5: what a rewarded ad pays in the shop.
void BindAdRewards(GameConfig& c, Binder& b) {
    // These two sit in `basics`, not `AIConfig`. As this part runs before the other `basics`
    // parts, ad_goldReward is the first entry of BasicsKeys().
    b.Int(Source::basics, "ad_goldReward", "ad_goldReward", c.ad_goldReward, Rounding::trunc);
    b.Int(Source::basics, "ad_diamondReward", "ad_diamondReward", c.ad_diamondReward, Rounding::trunc);
}

// Step 6a: rider physics, in table order.
void BindRiderPhysics(GameConfig& c, Binder& b) {
    const Source s = Source::basics;
    b.Float(s, "离屏特技转速", "offTouchSpinSpeed", c.offTouchSpinSpeed);
    b.Float(s, "触屏特技转速", "touchSpinSpeed", c.touchSpinSpeed);
    // Both lateral limits must be loaded before SetSensitivity blends them into lateralSpeed,
    // which is why Load calls it after this part.
    b.Float(s, "左右移动速度上限", "lateralSpeedMax", c.lateralSpeedMax);
    b.Float(s, "左右移动速度下限", "lateralSpeedMin", c.lateralSpeedMin);
    b.Float(s, "离屏车速", "offTouchRideSpeed", c.offTouchRideSpeed);
    b.Float(s, "触屏车速", "touchRideSpeed", c.touchRideSpeed);
    b.Float(s, "空中减速率", "airDragRate", c.airDragRate);
    b.Float(s, "普通落地角度", "normalLandAngle", c.normalLandAngle);
    b.Float(s, "完美落地角度", "perfectLandAngle", c.perfectLandAngle);
    b.Float(s, "完美冲刺速度百分比", "perfectDashFactor", c.perfectDashFactor);
    b.Float(s, "普通冲刺速度百分比", "normalDashFactor", c.normalDashFactor);
    b.Float(s, "空翻蓄气", "flipCharge", c.flipCharge);
    b.Float(s, "加速buff燃料", "speedPadFuel", c.speedPadFuel);
    b.Float(s, "加速buff普通加成", "speedPadBoost", c.speedPadBoost);
    b.Float(s, "加速buff冲刺加成", "speedPadDashBoost", c.speedPadDashBoost);
    b.Float(s, "撞AI力度", "riderHitForce", c.riderHitForce);
    b.Float(s, "箱子减速系数", "boxSlowFactor", c.boxSlowFactor);
    b.Float(s, "重力加速度", "gravityPerFrame", c.gravityPerFrame);
}

// Step 6b: rating prompts and interstitial pacing.
void BindPacing(GameConfig& c, Binder& b) {
    const Source s = Source::basics;
    const Rounding f = Rounding::floor;
    // The key starts with a small f and the member with a capital one. The lookup gets the key
    // exactly as written here, so the two spellings can't be merged without also matching the
    // table.
    b.Int(s, "firstRateLimit", "FirstRateLimit", c.FirstRateLimit, f);
    b.Int(s, "otherRateLimit", "OtherRateLimit", c.OtherRateLimit, f);
    b.Int(s, "newUserPlayLimit", "newUserPlayLimit", c.newUserPlayLimit, f);
    b.Int(s, "newUserPlayCount", "newUserPlayCount", c.newUserPlayCount, f);
    b.Int(s, "oldUserPlayLimit", "oldUserPlayLimit", c.oldUserPlayLimit, f);
    b.Int(s, "oldUserPlayCount", "oldUserPlayCount", c.oldUserPlayCount, f);
    b.Int(s, "newToOldPlayCount", "newToOldPlayCount", c.newToOldPlayCount, f);
}

// Step 6c: the remaining rider values, the track, protections, quests and stamina.
void BindRideAndTrack(GameConfig& c, Binder& b) {
    const Source s = Source::basics;
    const Rounding f = Rounding::floor;
    b.Float(s, "跳跃系数", "jumpFactor", c.jumpFactor);
    b.Float(s, "磁铁范围", "magnetRange", c.magnetRange);
    b.Float(s, "下落限速", "fallSpeedLimit", c.fallSpeedLimit);
    b.Float(s, "纠正目标角度", "correctionAngle", c.correctionAngle);
    b.Float(s, "纠正转圈速度", "correctionSpinSpeed", c.correctionSpinSpeed);
    b.Int(s, "levelCount", "levelCount", c.levelCount, f);
    b.Int(s, "coinsInRow", "coinsInRow", c.coinsInRow, f);
    b.Float(s, "farForCoins", "farForCoins", c.farForCoins);
    b.Int(s, "howManyCoins", "howManyCoins", c.howManyCoins, f);
    b.Int(s, "coinValue", "coinValue", c.coinValue, f);
    b.Int(s, "rewardCoinValue", "rewardCoinValue", c.rewardCoinValue, f);
    b.Int(s, "rateSwitch", "rateSwitch", c.rateSwitch, f);
    b.Float(s, "生成钥匙概率", "keySpawnChance", c.keySpawnChance);
    b.Float(s, "生成宝箱概率", "chestSpawnChance", c.chestSpawnChance);
    b.Int(s, "前三保护触发判定次数", "topThreeProtectTrigger", c.topThreeProtectTrigger, f);
    b.Int(s, "前三保护次数", "topThreeProtectRaces", c.topThreeProtectRaces, f);
    b.Int(s, "第一保护触发判定次数", "firstPlaceProtectTrigger", c.firstPlaceProtectTrigger, f);
    b.Int(s, "任务刷新时间", "questRefreshSeconds", c.questRefreshSeconds, f);
    b.Int(s, "任务刷新数量", "questCount", c.questCount, f);
    b.Int(s, "每日任务刷新次数", "dailyQuestRefreshes", c.dailyQuestRefreshes, f);
    b.Int(s, "体力上限", "staminaMax", c.staminaMax, f);
    b.Int(s, "单次消耗体力", "staminaPerRace", c.staminaPerRace, f);
    b.Int(s, "钻石换体力消耗钻石", "staminaExchangeCost", c.staminaExchangeCost, f);
    b.Int(s, "砖石换体力获得体力", "staminaExchangeGain", c.staminaExchangeGain, f);
    b.Int(s, "观看广告获得体力", "staminaPerAd", c.staminaPerAd, f);
    b.Int(s, "体力恢复时间间隔", "staminaRecoverSeconds", c.staminaRecoverSeconds, f);
    b.Int(s, "钻石换体力每日次数", "staminaExchangesPerDay", c.staminaExchangesPerDay, f);
    // The one value bound as a divisor: a stored 0 or -2 becomes 1 without a warning, while a
    // missing key keeps the current value.
    b.Divisor(s, "地图简单关卡长度比例", "mapSampleScale", c.mapSampleScale);
    b.Float(s, "彩虹跳台出现几率", "rainbowRampChance", c.rainbowRampChance);
    b.Int(s, "彩虹奖励长度", "rainbowRewardLength", c.rainbowRewardLength, f);
    b.Float(s, "比例", "channelRatio", c.channelRatio);
    b.Float(s, "任务开箱后等待时间", "questBoxOpenWait", c.questBoxOpenWait);
}

// Step 6d: trial and discount items, and the festival switch.
void BindOffers(GameConfig& c, Binder& b) {
    const Source s = Source::basics;
    const Rounding t = Rounding::trunc;
    b.Int(s, "新手教程试用皮肤ID", "tutorialTrialSkinId", c.tutorialTrialSkinId, t);
    b.Int(s, "第一关试用皮肤ID", "firstStageTrialSkinId", c.firstStageTrialSkinId, t);
    b.Int(s, "discount_Id1", "discount_Id1", c.discount_Id1, t);
    b.Int(s, "discount_Id2", "discount_Id2", c.discount_Id2, t);
    b.Int(s, "discount_E_Date", "discount_E_Date", c.discount_E_Date, t);
    b.Float(s, "discount_Rate", "discount_Rate", c.discount_Rate);
    // A stored 1 turns it on; 0, 2 or 0.5 turns it off. With the key missing the member stays as
    // it was.
    b.Switch(s, "FestivaIActivitySW", "FestivaIActivitySW", c.FestivaIActivitySW);
}

// Groups the later `basics` parts for key collection. Load calls the same four parts one by one,
// since it applies the sensitivity between the first and the second.
void BindBasics(GameConfig& c, Binder& b) {
    BindRiderPhysics(c, b);
    BindPacing(c, b);
    BindRideAndTrack(c, b);
    BindOffers(c, b);
}

// Serves key collection only; Load walks the same parts itself because it has work to do between
// them. A new part has to be added on both paths and at the same position: left out here, its keys
// are missing from the checker's lists; left out of Load, its values are never copied.
void BindEverything(GameConfig& c, Binder& b) {
    BindAIBehaviour(c, b);
    BindAIRewards(c, b);
    BindAdRewards(c, b);
    BindBasics(c, b);
}

// Notes each key in the order it is bound and ignores the member references, so nothing is read or
// written. Repeated keys would be listed twice, as no duplicates are removed.
class KeyCollector final : public Binder {
  public:
    std::vector<std::string> basics;
    std::vector<std::string> ai;

    void Float(Source s, const char* key, const char*, float&) override { Add(s, key); }
    void Int(Source s, const char* key, const char*, int&, Rounding) override { Add(s, key); }
    void Switch(Source s, const char* key, const char*, bool&) override { Add(s, key); }
    void Divisor(Source s, const char* key, const char*, float&) override { Add(s, key); }

  private:
    // The conditional yields a reference to one of the two vectors, so the key is appended to the
    // member itself and not to a copy.
    void Add(Source s, const char* key) { (s == Source::basics ? basics : ai).emplace_back(key); }
};

const KeyCollector& CollectedKeys() {
    // Built on the first call and kept until the program ends, so the references handed out by
    // BasicsKeys() and AIConfigKeys() stay valid. Initialising a function-local static also runs
    // once when several threads arrive together.
    static const KeyCollector keys = [] {
        KeyCollector collector;
        // The Bind functions need members to refer to; this throwaway object supplies them and its
        // values are not used.
        GameConfig scratch;
        BindEverything(scratch, collector);
        return collector;
    }();
    return keys;
}

// Names table, key and member in one phrase, for example: basics key "比例" (channelRatio).
std::string Describe(Source s, const char* key, const char* member) {
    std::ostringstream out;
    out << (s == Source::basics ? "basics" : "AIConfig") << " key \"" << key << "\" (" << member << ")";
    return out.str();
}

// Copies values from the catalogue; a missing key or an unusable value keeps the member as it is.
class ValueCopier final : public Binder {
  public:
    // Both arguments are kept as references, so the catalogue and the problem list must outlive
    // the copier.
    ValueCopier(const Catalogue& catalogue, std::vector<std::string>& problems)
        : catalogue_(catalogue), problems_(problems) {}

    void Float(Source s, const char* key, const char* member, float& value) override {
        if (const float* v = Find(s, key, member)) value = *v;
    }

    void Int(Source s, const char* key, const char* member, int& value, Rounding rounding) override {
        const float* v = Find(s, key, member);
        if (!v) return;
        // The two roundings differ only below zero: -0.5 becomes -1 with floor and 0 with trunc.
        // The result is held as a double because a float can't represent 2147483647; compared as
        // floats, that limit would round up to 2147483648 and let an overflowing value through.
        const double whole = rounding == Rounding::floor ? std::floor(*v) : std::trunc(*v);
        // Outside the int range the conversion is undefined: keep the current value instead.
        if (whole < -2147483648.0 || whole > 2147483647.0) {
            problems_.push_back(Describe(s, key, member) + ": value " + std::to_string(*v) +
                                " does not fit an integer; kept " + std::to_string(value));
            return;
        }
        value = static_cast<int>(whole);
    }

    void Switch(Source s, const char* key, const char* member, bool& value) override {
        // Exact comparison is fine here, since 1 has an exact float representation.
        if (const float* v = Find(s, key, member)) value = (*v == 1.0f);
    }

    void Divisor(Source s, const char* key, const char* member, float& value) override {
        // Only a value that was found is replaced by 1: a stored 0 gives 1, a stored 2.5 stays
        // 2.5, and a missing or non-finite one leaves the member alone.
        if (const float* v = Find(s, key, member)) value = *v > 0.0f ? *v : 1.0f;
    }

  private:
    // Shared gate for the four copy methods. It returns a pointer into the table row, or null
    // after noting a problem, so a caller that gets null just keeps its member. The value behind a
    // non-null pointer is always finite.
    const float* Find(Source s, const char* key, const char* member) {
        const float* found = nullptr;
        if (s == Source::basics) {
            if (const BasicsEntity* row = catalogue_.GetBasicsByKey(key)) found = &row->value;
        } else {
            if (const AIEntity* row = catalogue_.GetAIConfigByKey(key)) found = &row->value;
        }
        if (!found) {
            problems_.push_back(Describe(s, key, member) + " is missing; kept the built-in value");
            return nullptr;
        }
        // Stops NaN and infinity before they reach a member; the integer range check would let NaN
        // pass, because both of its comparisons are false for NaN.
        if (!std::isfinite(*found)) {
            problems_.push_back(Describe(s, key, member) +
                                " is not a finite number; kept the built-in value");
            return nullptr;
        }
        return found;
    }

    const Catalogue& catalogue_;
    std::vector<std::string>& problems_;
};

}  // namespace

const std::vector<std::string>& GameConfig::BasicsKeys() {
    return CollectedKeys().basics;
}

const std::vector<std::string>& GameConfig::AIConfigKeys() {
    return CollectedKeys().ai;
}

const std::vector<std::string>& GameConfig::RequiredBasicsKeys() {
    // None of these four is bound by the parts above, so Load neither copies them nor reports them
    // when they are absent.
    static const std::vector<std::string> keys = {"最小版本号", "转圈金币", "转圈金币加成", "击杀金币"};
    return keys;
}

// Members aren't reset first, apart from the ranking rewards, so a missing key keeps whatever the
// object held before the call. ComputeDerived is not called from here: the flight values stay
// unchanged until the caller runs it.
void GameConfig::Load(const Catalogue& catalogue, float sensitivity) {
    std::vector<std::string> problems;
    ValueCopier loader(catalogue, problems);

    BindAIBehaviour(*this, loader);
    ClampAIStage("AIStageSpeedFirst", AIStageSpeedFirst, kMinAIStageSpeed, kMaxAIStageSpeed);
    ClampAIStage("AIStageSpeedLast", AIStageSpeedLast, kMinAIStageSpeed, kMaxAIStageSpeed);
    ClampAIStage("AIStageBuffFirst", AIStageBuffFirst, -kMaxAIStageBuff, kMaxAIStageBuff);
    ClampAIStage("AIStageBuffLast", AIStageBuffLast, -kMaxAIStageBuff, kMaxAIStageBuff);
    // Deliberately before the ride speed is loaded: the catch-up threshold is measured against the
    // built-in touch speed, as the AI tuning was balanced that way.
    MaxDistanceFromAIToPlayer = MaxTimeDistanceFromAIToPlayer * (AISpeedQuick - touchRideSpeed);
    // Has no table key; this fixed value replaces the member's initial 50 whenever Load runs.
    AIJudegOperationDistance = 20.0f;

    // The ranking rewards start from zero: a missing place pays nothing rather than a stale amount.
    AIRankingCoins = {};
    // Needed before the copy, because the copier leaves a member alone when its key is missing.
    AIRankingDiamonds = {};
    BindAIRewards(*this, loader);
    BindAdRewards(*this, loader);

    BindRiderPhysics(*this, loader);
    // Must follow the rider physics, which load the two limits it blends.
    SetSensitivity(sensitivity);
    BindPacing(*this, loader);
    BindRideAndTrack(*this, loader);
    BindOffers(*this, loader);

    // Written in the order they were found. Clamp warnings are logged at once, so they come ahead
    // of these.
    for (const std::string& problem : problems) Warn("GameConfig: " + problem);
}

// Reads touchSpinSpeed and gravityPerFrame as they are now; after a later change to either, it has
// to run again to bring the results up to date.
void GameConfig::ComputeDerived() {
    float spin = touchSpinSpeed;
    // The negated comparison also catches NaN, which fails every ordering test. Infinity passes it
    // and needs the second test, as it would give zero frames per turn.
    if (!(spin > 0.0f) || !std::isfinite(spin)) {
        // A rider that never completes a turn would make every flight prediction divide by zero.
        Warn("GameConfig: touchSpinSpeed " + std::to_string(spin) +
             " cannot complete a turn; flight predictions use 8 degrees per frame");
        // Replaces the local copy only; touchSpinSpeed keeps its value and is exported as it
        // stands.
        spin = 8.0f;
    }
    // Rounded up so that the counted frames complete the turn: 8 degrees per frame gives 45 frames
    // or 0.75 s at 60 frames per second, while 7 degrees gives 51.4, hence 52 frames.
    FramesPerRotation = static_cast<int>(std::ceil(360.0f / spin));
    TimeCostToRotation360 = static_cast<float>(FramesPerRotation) / static_cast<float>(FramePerSeconds);
    // Gravity is a speed change per frame, each frame; multiplying by 60 * 60 turns it into units
    // per second squared. A value of -0.01 gives 36, with the sign dropped.
    GravityAbs = std::fabs(gravityPerFrame * static_cast<float>(FramePerSeconds * FramePerSeconds));
}

void GameConfig::ResetAIInitDistance(float totalLength) {
    // Guards the division below.
    if (touchRideSpeed == 0.0f) {
        Warn("GameConfig: touchRideSpeed is 0; the AI field starts without a spread");
        AIInitDistance = 0.0f;
        return;
    }
    // While the player covers the track at touchRideSpeed, a cruising AI covers AISpeedSlow /
    // touchRideSpeed of it; the rest is the spread. With speeds 70 and 35 on a track of 1000 that
    // is 500. It turns negative when AISpeedSlow is the larger speed.
    AIInitDistance = (touchRideSpeed - AISpeedSlow) / touchRideSpeed * totalLength;
}

void GameConfig::ClampAIStage(const char* key, float& value, float low, float high) {
    // Kept as a copy so the warning can show both the old and the new value: 2.5 with limits 0.5
    // to 2 is reported and becomes 2. Values on a limit pass without a warning.
    const float kept = std::clamp(value, low, high);
    if (kept == value) return;
    std::ostringstream out;
    out << "GameConfig: AIConfig key \"" << key << "\" value " << value << " lies outside " << low << " to "
        << high << "; using " << kept;
    Warn(out.str());
    value = kept;
}

GameConfig::AIStageTuning GameConfig::AIStage(int stage, int lastStage) const {
    // Share of the climb from the first stage (0) to the last (1).
    float t = 0.0f;
    // A ladder of one stage or fewer keeps t at 0, so the first-stage values apply and nothing is
    // divided by zero. Stage 3 of 5 gives 2 / 4 = 0.5; stage 9 of 5 gives 2 and is clamped to 1.
    if (lastStage > 1)
        t = std::clamp(static_cast<float>(stage - 1) / static_cast<float>(lastStage - 1), 0.0f, 1.0f);
    AIStageTuning tuning;
    // Straight-line blend: from 0.8 to 1.2 at t = 0.5 the factor is 1.0. Equal first and last
    // values give the same result on each stage.
    tuning.speedFactor = AIStageSpeedFirst + (AIStageSpeedLast - AIStageSpeedFirst) * t;
    tuning.buffChanceBonus = AIStageBuffFirst + (AIStageBuffLast - AIStageBuffFirst) * t;
    return tuning;
}

void GameConfig::SetSensitivity(float sensitivity) {
    // The setting is a 0..1 slider; a damaged stored value must not produce a wild steering gain.
    if (!(sensitivity >= 0.0f)) sensitivity = 0.0f;
    // NaN was already turned into 0 by the negated test above, so only values over 1 are left to
    // cut.
    if (sensitivity > 1.0f) sensitivity = 1.0f;
    // With limits 0.1 and 0.3, a slider at 0.5 gives 0.2.
    lateralSpeed = lateralSpeedMin + sensitivity * (lateralSpeedMax - lateralSpeedMin);
}

void GameConfig::Warn(const std::string& message) const {
    // A default-constructed object has no log, so its warnings are dropped.
    if (log_) log_->Warning(message);
}

// Uses the member's own spelling as the JSON key, so renaming a member renames its key too. It
// expects a local variable called `j`.
#define FR_CONFIG_FIELD(name) j[#name] = name
// A snapshot of the current values, including changes made after loading. The default nlohmann
// object sorts its keys, so the order of these lines doesn't show in the output.
nlohmann::json GameConfig::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    FR_CONFIG_FIELD(offTouchSpinSpeed);
    FR_CONFIG_FIELD(touchSpinSpeed);
    // The blended value from SetSensitivity, not a table entry; its two limits follow.
    FR_CONFIG_FIELD(lateralSpeed);
    FR_CONFIG_FIELD(lateralSpeedMax);
    FR_CONFIG_FIELD(lateralSpeedMin);
    FR_CONFIG_FIELD(offTouchRideSpeed);
    FR_CONFIG_FIELD(touchRideSpeed);
    FR_CONFIG_FIELD(airDragRate);
    FR_CONFIG_FIELD(normalLandAngle);
    FR_CONFIG_FIELD(perfectLandAngle);
    FR_CONFIG_FIELD(perfectDashFactor);
    FR_CONFIG_FIELD(normalDashFactor);
    FR_CONFIG_FIELD(flipCharge);
    FR_CONFIG_FIELD(speedPadFuel);
    FR_CONFIG_FIELD(speedPadBoost);
    FR_CONFIG_FIELD(speedPadDashBoost);
    FR_CONFIG_FIELD(riderHitForce);
    FR_CONFIG_FIELD(boxSlowFactor);
    // Load doesn't assign this value, the next three or lateralSpeedLimit, so they show their
    // initial values unless other code has set them.
    FR_CONFIG_FIELD(spinCoins);
    FR_CONFIG_FIELD(spinCoinBonus);
    FR_CONFIG_FIELD(finishBaseCoins);
    FR_CONFIG_FIELD(knockoutCoins);
    FR_CONFIG_FIELD(lateralSpeedLimit);
    FR_CONFIG_FIELD(gravityPerFrame);
    FR_CONFIG_FIELD(FirstRateLimit);
    FR_CONFIG_FIELD(OtherRateLimit);
    FR_CONFIG_FIELD(newUserPlayLimit);
    FR_CONFIG_FIELD(newUserPlayCount);
    FR_CONFIG_FIELD(oldUserPlayLimit);
    FR_CONFIG_FIELD(oldUserPlayCount);
    FR_CONFIG_FIELD(newToOldPlayCount);
    FR_CONFIG_FIELD(jumpFactor);
    FR_CONFIG_FIELD(magnetRange);
    FR_CONFIG_FIELD(fallSpeedLimit);
    FR_CONFIG_FIELD(correctionAngle);
    FR_CONFIG_FIELD(correctionSpinSpeed);
    FR_CONFIG_FIELD(levelCount);
    FR_CONFIG_FIELD(coinsInRow);
    FR_CONFIG_FIELD(farForCoins);
    FR_CONFIG_FIELD(howManyCoins);
    FR_CONFIG_FIELD(coinValue);
    FR_CONFIG_FIELD(rewardCoinValue);
    FR_CONFIG_FIELD(rateSwitch);
    FR_CONFIG_FIELD(keySpawnChance);
    FR_CONFIG_FIELD(chestSpawnChance);
    FR_CONFIG_FIELD(topThreeProtectTrigger);
    FR_CONFIG_FIELD(topThreeProtectRaces);
    FR_CONFIG_FIELD(firstPlaceProtectTrigger);
    FR_CONFIG_FIELD(questRefreshSeconds);
    FR_CONFIG_FIELD(questCount);
    FR_CONFIG_FIELD(dailyQuestRefreshes);
    FR_CONFIG_FIELD(staminaMax);
    FR_CONFIG_FIELD(staminaPerRace);
    FR_CONFIG_FIELD(staminaExchangeCost);
    FR_CONFIG_FIELD(staminaExchangeGain);
    FR_CONFIG_FIELD(staminaPerAd);
    FR_CONFIG_FIELD(staminaRecoverSeconds);
    FR_CONFIG_FIELD(staminaExchangesPerDay);
    FR_CONFIG_FIELD(mapSampleScale);
    FR_CONFIG_FIELD(rainbowRampChance);
    FR_CONFIG_FIELD(rainbowRewardLength);
    FR_CONFIG_FIELD(channelRatio);
    FR_CONFIG_FIELD(questBoxOpenWait);
    FR_CONFIG_FIELD(tutorialTrialSkinId);
    FR_CONFIG_FIELD(firstStageTrialSkinId);
    FR_CONFIG_FIELD(discount_Id1);
    FR_CONFIG_FIELD(discount_Id2);
    FR_CONFIG_FIELD(discount_E_Date);
    FR_CONFIG_FIELD(discount_Rate);
    FR_CONFIG_FIELD(FestivaIActivitySW);
    // The fixed-size array becomes a JSON array of three numbers, first place first.
    FR_CONFIG_FIELD(AIRankingCoins);
    FR_CONFIG_FIELD(AIMaxCoins);
    FR_CONFIG_FIELD(AIMinCoins);
    FR_CONFIG_FIELD(AIRankingDiamonds);
    FR_CONFIG_FIELD(AIMaxDiamonds);
    FR_CONFIG_FIELD(AIMinDiamonds);
    FR_CONFIG_FIELD(ad_goldReward);
    FR_CONFIG_FIELD(ad_diamondReward);
    FR_CONFIG_FIELD(AISpeedSlow);
    FR_CONFIG_FIELD(AISpeedQuick);
    FR_CONFIG_FIELD(AIChanceToEludeSpeedBarrier);
    FR_CONFIG_FIELD(AIChanceToEludeDeathBarrier);
    FR_CONFIG_FIELD(AIChanceToGetJump);
    FR_CONFIG_FIELD(AIChanceToGetSpeedUp);
    FR_CONFIG_FIELD(AIChanceToFallPerfect);
    FR_CONFIG_FIELD(AIChanceToFallNormal);
    FR_CONFIG_FIELD(AIChanceToFallFailed);
    FR_CONFIG_FIELD(AIChanceToResistPlayer);
    FR_CONFIG_FIELD(AITimesToResistPlayer);
    FR_CONFIG_FIELD(AIIntervalTimeToResistPlayer);
    FR_CONFIG_FIELD(AISpeedMoveHorizon);
    FR_CONFIG_FIELD(AIHitDistance);
    FR_CONFIG_FIELD(AIHitSpeed);
    FR_CONFIG_FIELD(PlayerHitDistance);
    FR_CONFIG_FIELD(PlayerHitSpeed);
    FR_CONFIG_FIELD(PlayerHitSpeedVertical);
    FR_CONFIG_FIELD(PlayerHitDistanceVertical);
    FR_CONFIG_FIELD(MaxTimeDistanceFromAIToPlayer);
    FR_CONFIG_FIELD(AIDashToPlayerTime);
    FR_CONFIG_FIELD(AIStageSpeedFirst);
    FR_CONFIG_FIELD(AIStageSpeedLast);
    FR_CONFIG_FIELD(AIStageBuffFirst);
    FR_CONFIG_FIELD(AIStageBuffLast);
    FR_CONFIG_FIELD(MaxDistanceFromAIToPlayer);
    FR_CONFIG_FIELD(AIJudegOperationDistance);
    FR_CONFIG_FIELD(AIInitDistance);
    FR_CONFIG_FIELD(AIFallDownTime);
    // Stays 0 until ComputeDerived has run, as do GravityAbs and FramesPerRotation.
    FR_CONFIG_FIELD(TimeCostToRotation360);
    FR_CONFIG_FIELD(GravityAbs);
    FR_CONFIG_FIELD(FramePerSeconds);
    FR_CONFIG_FIELD(FramesPerRotation);
    return j;
}
#undef FR_CONFIG_FIELD

}  // namespace fr
