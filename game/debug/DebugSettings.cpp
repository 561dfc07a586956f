/*
 * Turns the debug settings file into a DebugConfig in stages: find, read with a size limit, parse,
 * then apply key by key. A failure in an early stage returns a default config with the tools off,
 * while a bad single key only costs that key. The boolean switches go through a table of member
 * pointers, and the two numeric settings have their own range checks. CloseDebug is applied last,
 * over whatever the keys have set.
 */
#include "game/debug/DebugSettings.hpp"

#include <cmath>
#include <system_error>

#include "engine/core/Log.hpp"
#include "engine/resources/JsonText.hpp"

namespace fr {

namespace {

// A developer's file is small; anything larger is not one.
constexpr size_t kMaxFileBytes = 256u * 1024u;
constexpr int kMaxRotationTimes = 100;
constexpr double kMaxUpdateInterval = 60.0;

// Ties the key text to a DebugConfig member, so one assignment in Reader::Key serves every boolean
// switch. A new boolean flag needs a row in the table below to be settable from the file.
struct Switch {
    std::string_view name;
    std::string_view chineseName;  // empty: the switch has only its code name
    bool DebugConfig::*field;
};

constexpr Switch kSwitches[] = {
    {"CloseDebug", "", &DebugConfig::CloseDebug},
    {"IsDebugActivityBtn", "", &DebugConfig::IsDebugActivityBtn},
    {"IsDebugTLActivity", "", &DebugConfig::IsDebugTLActivity},
    {"IsStartFirstDayTLActivity", "", &DebugConfig::IsStartFirstDayTLActivity},
    {"MustFlyPerfect", "", &DebugConfig::MustFlyPerfect},
    {"SetFlySpeedYEqualGravity", "", &DebugConfig::SetFlySpeedYEqualGravity},
    {"MustJump", "", &DebugConfig::MustJump},
    {"MustGetBuff", "", &DebugConfig::MustGetBuff},
    {"MustElude", "", &DebugConfig::MustElude},
    {"MustResist", "", &DebugConfig::MustResist},
    {"MustRate", "", &DebugConfig::MustRate},
    {"QuickEnd", "", &DebugConfig::QuickEnd},
    {"PlayerTripleSpeed", "玩家三倍速", &DebugConfig::PlayerTripleSpeed},
    {"SignNoLimit", "无限签到", &DebugConfig::SignNoLimit},
    {"SignFromZero", "从零开始签到", &DebugConfig::SignFromZero},
    {"AtMostOneSpin", "空中最多转一圈", &DebugConfig::AtMostOneSpin},
    {"QuestRefreshInSeconds", "任务刷新按秒显示", &DebugConfig::QuestRefreshInSeconds},
    {"QuestUnlimitedRefresh", "任务无限制刷新", &DebugConfig::QuestUnlimitedRefresh},
    {"debugLuckyBox", "", &DebugConfig::debugLuckyBox},
};

// The empty-name test keeps an empty key in the file from matching the rows that have no Chinese
// name.
const Switch* FindSwitch(std::string_view key) {
    for (const Switch& s : kSwitches)
        if (key == s.name || (!s.chineseName.empty() && key == s.chineseName)) return &s;
    return nullptr;
}

// A whole number within 0..max, written as an integer or as a number with no fraction.
bool ReadCount(const nlohmann::json& value, int max, int& out) {
    if (!value.is_number()) return false;
    const double d = value.get<double>();
    // 3 and 3.0 both pass, 2.5 and -1 do not. The range is checked before the cast because
    // converting a double that does not fit an int is undefined, and out is written only on
    // success, so a rejected value leaves the default in place.
    if (!std::isfinite(d) || d != std::floor(d) || d < 0 || d > max) return false;
    out = static_cast<int>(d);
    return true;
}

// Applies one key at a time to the config it refers to. It also keeps a reference to the file's
// name, so it must not outlive the Read call that creates it.
class Reader {
  public:
    Reader(DebugConfig& config, const std::string& where, Log& log) : c_(config), where_(where), log_(log) {}

    void Key(const std::string& key, const nlohmann::json& value) {
        if (const Switch* s = FindSwitch(key)) {
            if (!value.is_boolean()) return Reject(key, "true or false", value);
            c_.*(s->field) = value.get<bool>();
        } else if (key == "AtLeastFlyRotationTimes") {
            if (!ReadCount(value, kMaxRotationTimes, c_.AtLeastFlyRotationTimes))
                Reject(key, "a whole number from 0 to " + std::to_string(kMaxRotationTimes), value);
        } else if (key == "UpdateInterval") {
            // is_number has to come first: get<double> throws on a string or an object, and the &&
            // stops before reaching it.
            const bool ok = value.is_number() && std::isfinite(value.get<double>()) &&
                            value.get<double>() > 0 && value.get<double>() <= kMaxUpdateInterval;
            if (!ok) return Reject(key, "a number of seconds above 0 and at most 60", value);
            c_.UpdateInterval = value.get<float>();
        } else {
            log_.Warning("debug: unknown switch \"" + key + "\" in " + where_ + " (ignored)");
        }
    }

  private:
    void Reject(const std::string& key, const std::string& expected, const nlohmann::json& value) {
        log_.Warning("debug: \"" + key + "\" in " + where_ + " must be " + expected + ", not " +
                     value.dump() + " (ignored)");
    }

    DebugConfig& c_;
    const std::string& where_;
    Log& log_;
};

}  // namespace

DebugConfig DebugSettings::Load(const std::filesystem::path& dataDir, Log& log) {
    const std::filesystem::path path = dataDir / FileName;
    std::error_code error;
    // With the error code, a failed lookup also returns false instead of throwing, so it counts as
    // an absent file and nothing is logged.
    if (!std::filesystem::exists(path, error)) return {};
    std::string problem;
    const auto text = JsonText::ReadFile(path, problem, kMaxFileBytes);
    if (!text) {
        log.Error("debug: cannot read " + path.string() + " (" + problem + "); every debug switch stays off");
        return {};
    }
    JsonLimits limits;
    limits.allowComments = true;  // developers note why a switch is on
    const auto json = JsonText::Parse(*text, problem, limits);
    if (!json) {
        log.Error("debug: " + path.string() + " is broken (" + problem + "); every debug switch stays off");
        return {};
    }
    return Read(*json, path.string(), log);
}

DebugConfig DebugSettings::Read(const nlohmann::json& values, const std::string& where, Log& log) {
    DebugConfig config;
    if (!values.is_object()) {
        log.Error("debug: " + where + " must hold one JSON object; every debug switch stays off");
        return config;
    }
    // Any JSON object turns the tools on, even an empty one; the keys then only adjust single
    // switches.
    config.DebugOn = true;
    Reader reader(config, where, log);
    for (const auto& [key, value] : values.items()) reader.Key(key, value);
    // Checked after the loop so that the place of CloseDebug among the keys does not matter: a
    // switch that comes after it is cleared too.
    if (config.CloseDebug) {
        ApplyCloseDebug(config);
        log.Info("debug: CloseDebug is on in " + where + "; every debug switch is off");
    } else {
        log.Info("debug: debug tools on (" + where + ")");
    }
    return config;
}

// Starts from a fresh default config rather than clearing flags one by one, so a flag added later
// with an off default is covered as well. DebugOn falls back to false this way; only the readout
// interval is carried over.
void DebugSettings::ApplyCloseDebug(DebugConfig& config) {
    DebugConfig off;
    off.CloseDebug = true;
    off.UpdateInterval = config.UpdateInterval;
    config = off;
}

}  // namespace fr
