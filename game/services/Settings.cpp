/*
 * Builds the settings in layers: built-in values, the defaults file from the assets folder, the
 * player's file from the data folder, and finally the overrides given to ApplyOverrides. A later
 * layer replaces only the values it supplies in valid form, so a rejected one leaves the earlier
 * layer's value standing. serverUsable_ travels beside contentServer and records whether the
 * latest address given was acceptable. File values and overrides pass through the same server and
 * channel checks, which TableBundleUrl relies on when it joins the two into an address.
 */
#include "game/services/Settings.hpp"

#include <cmath>
#include <system_error>

#include "engine/resources/JsonText.hpp"

namespace fr {

namespace {

constexpr const char* kRedacted = "<redacted>";

// exists with an empty json means the file is there but could not be used. Load needs that
// difference to decide whether it may create a player file.
struct ParsedFile {
    bool exists = false;
    std::optional<nlohmann::json> json;  // empty when the file is missing or broken
};

ParsedFile ParseFile(const std::filesystem::path& path, Log& log) {
    ParsedFile result;
    std::error_code error;
    // The error_code form does not throw for a file system error; a failed check returns false and
    // is treated as a missing file.
    if (!std::filesystem::exists(path, error)) return result;
    result.exists = true;
    std::string problem;
    auto text = JsonText::ReadFile(path, problem);
    if (!text) {
        log.Error("settings: cannot read " + path.string() + " (" + problem + "); using the defaults");
        return result;
    }
    // Comments are allowed so a designer can note why a value is set.
    JsonLimits limits;
    limits.allowComments = true;
    result.json = JsonText::Parse(*text, problem, limits);
    if (!result.json)
        log.Error("settings: " + path.string() + " is broken (" + problem + "); using the defaults");
    return result;
}

bool ReadString(const nlohmann::json& value, std::string& target) {
    // target stays untouched when the value is not a text, so callers can pass a live setting
    // directly.
    if (!value.is_string()) return false;
    target = value.get<std::string>();
    return true;
}

void CopyDefaults(const std::filesystem::path& from, const std::filesystem::path& to, Log& log) {
    std::error_code error;
    std::filesystem::create_directories(to.parent_path(), error);
    // skip_existing leaves a file that is already there alone without raising an error. The shared
    // error code means a failed folder creation skips the copy and gives one warning.
    if (!error) std::filesystem::copy_file(from, to, std::filesystem::copy_options::skip_existing, error);
    if (error) log.Warning("settings: cannot create " + to.string() + ": " + error.message());
}

}  // namespace

Settings Settings::Load(const std::filesystem::path& dataFolder, const std::filesystem::path& assetsFolder,
                        Log& log) {
    // Loading has no failure result: with both files missing or broken, the caller still gets the
    // built-in values.
    Settings settings;
    const auto defaultsPath = assetsFolder / DefaultFileName;
    const ParsedFile defaults = ParseFile(defaultsPath, log);
    if (!defaults.exists)
        log.Warning("settings: " + defaultsPath.string() + " is missing; using built-in values");
    if (defaults.json) settings.ReadFrom(*defaults.json, defaultsPath.string(), log);

    const auto userPath = dataFolder / FileName;
    const ParsedFile user = ParseFile(userPath, log);
    // The player's file is read second so that its keys win. The copy below also requires defaults
    // that parsed, so a broken defaults file is not handed to the player.
    if (user.json) {
        settings.ReadFrom(*user.json, userPath.string(), log);
    } else if (!user.exists && defaults.json) {
        // First run: give the player a file to edit. A broken one is never overwritten.
        CopyDefaults(defaultsPath, userPath, log);
    }
    return settings;
}

void Settings::ReadFrom(const nlohmann::json& values, const std::string& where, Log& log) {
    if (!values.is_object()) {
        log.Error("settings: " + where + " must hold one JSON object; ignored");
        return;
    }
    // Values are never quoted in these lines: some of them are secrets.
    auto reject = [&](const std::string& key, const std::string& expected) {
        log.Error("settings: \"" + key + "\" in " + where + " must be " + expected + "; keeping the default");
    };
    for (const auto& [key, value] : values.items()) {
        std::string text;
        if (key == "contentServer") {
            // Rewritten each time the key appears. If the defaults hold a good address and the
            // player's file a bad one, contentServer keeps the good text but serverUsable_ becomes
            // false.
            serverUsable_ = ReadString(value, text) && IsValidServer(text);
            if (serverUsable_)
                contentServer = text;
            else
                log.Error("settings: \"contentServer\" in " + where +
                          " must be an http:// or https:// address; no table download until it is fixed");
        } else if (key == "channel") {
            if (ReadString(value, text) && IsValidChannel(text))
                channel = text;
            else
                reject(key, "a plain name (letters, digits, '-', '_', '.')");
        } else if (key == "rewardedVideoOutcome") {
            // A value that is not a text becomes nullopt, so it is rejected the same way as an
            // unknown name.
            const auto outcome = ReadString(value, text) ? ParseOutcome(text) : std::nullopt;
            if (outcome)
                rewardedVideoOutcome = *outcome;
            else
                reject(key, "\"complete\", \"skip\" or \"fail\"");
        } else if (key == "rewardedVideoSeconds") {
            // The type test must come first, because get<double> throws on a value such as a text.
            // Whole numbers and 0 are accepted; -1 is not.
            if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0)
                rewardedVideoSeconds = value.get<float>();
            else
                reject(key, "a number of seconds, 0 or more");
        } else if (std::string* field = key == "adAppId"                  ? &adAppId
                                        : key == "adAppKey"               ? &adAppKey
                                        : key == "attributionKey"         ? &attributionKey
                                        : key == "crashReporterAndroidId" ? &crashReporterAndroidId
                                        : key == "crashReporterIosId"     ? &crashReporterIosId
                                                                          : nullptr) {
            // The pointer chosen in the condition lets five plain text settings share one check.
            // Their content is not examined, so an empty text is accepted.
            if (!ReadString(value, *field)) reject(key, "a text");
        } else {
            // Makes a misspelt key visible in the log; reading goes on with the next key.
            log.Warning("settings: unknown setting \"" + key + "\" in " + where + " (ignored)");
        }
    }
}

std::string Settings::ApplyOverrides(const SettingsOverrides& overrides) {
    // Both overrides are checked before either is applied, so a good server next to a bad channel
    // changes nothing. The returned text is the error for the user, and an empty one means
    // success.
    if (overrides.contentServer && !IsValidServer(*overrides.contentServer))
        return "--content-server must be an http:// or https:// address, not \"" + *overrides.contentServer +
               "\"";
    if (overrides.channel && !IsValidChannel(*overrides.channel))
        return "--channel must be a plain name (letters, digits, '-', '_', '.'), not \"" +
               *overrides.channel + "\"";
    if (overrides.contentServer) {
        contentServer = *overrides.contentServer;
        // An accepted override makes the server usable again even if a settings file had given a
        // bad address.
        serverUsable_ = true;
    }
    if (overrides.channel) channel = *overrides.channel;
    return {};
}

nlohmann::json Settings::ToJson(bool redactSecrets) const {
    auto secret = [redactSecrets](const std::string& value) {
        // An empty secret is shown as empty, so the output still tells whether a key was set at
        // all.
        return redactSecrets && !value.empty() ? std::string(kRedacted) : value;
    };
    // These are the same nine key names that ReadFrom accepts; a renamed or added setting has to
    // change in both places.
    return nlohmann::json{{"contentServer", contentServer},
                          {"channel", channel},
                          {"adAppId", adAppId},
                          {"adAppKey", secret(adAppKey)},
                          {"attributionKey", secret(attributionKey)},
                          {"crashReporterAndroidId", crashReporterAndroidId},
                          {"crashReporterIosId", crashReporterIosId},
                          {"rewardedVideoOutcome", OutcomeName(rewardedVideoOutcome)},
                          {"rewardedVideoSeconds", rewardedVideoSeconds}};
}

std::string Settings::TableBundleUrl() const {
    std::string base = contentServer;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Trailing slashes are gone by now, so a base ending in "//" with channel "beta" still
    // continues as "/new/beta/tablebundle". serverUsable_ is not consulted here.
    return base + "/new/" + channel + "/tablebundle";
}

bool Settings::IsValidChannel(const std::string& channel) {
    // The channel becomes one path segment of the bundle address, where "." and ".." would point
    // to a different folder. Dots inside a longer name, as in "v1.2", are fine.
    if (channel.empty() || channel == "." || channel == "..") return false;
    for (char c : channel) {
        // Explicit ASCII ranges keep the result independent of the locale; a slash fails here, so
        // a channel cannot add path levels.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

bool Settings::IsValidServer(const std::string& address) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix(scheme);
        // The strict size test refuses a bare scheme with nothing after it, and the match is
        // case-sensitive. The loop reads unsigned char because bytes from 0x80 up could be
        // negative as plain char and would be refused as control characters.
        if (address.size() > prefix.size() && address.compare(0, prefix.size(), prefix) == 0) {
            // No spaces or control characters: the address goes straight into a request line.
            for (unsigned char c : address)
                if (c <= ' ' || c == 0x7f) return false;
            return true;
        }
    }
    return false;
}

const char* Settings::OutcomeName(RewardedVideoOutcome outcome) {
    switch (outcome) {
        case RewardedVideoOutcome::Complete:
            return "complete";
        case RewardedVideoOutcome::Skip:
            return "skip";
        case RewardedVideoOutcome::Fail:
            return "fail";
    }
    // Reached only by a value outside the enumerators, which is then written as "complete".
    return "complete";
}

std::optional<RewardedVideoOutcome> Settings::ParseOutcome(const std::string& name) {
    // These spellings must match OutcomeName, or a value written by ToJson would be rejected when
    // read back.
    if (name == "complete") return RewardedVideoOutcome::Complete;
    if (name == "skip") return RewardedVideoOutcome::Skip;
    if (name == "fail") return RewardedVideoOutcome::Fail;
    return std::nullopt;
}

}  // namespace fr
