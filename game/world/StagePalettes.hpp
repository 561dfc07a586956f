#pragma once
// The art palettes: one StagePalette per stage art set ("Highway 66", "Red Rock Canyon", ...),
// read from assets/art/palettes.json. The built-in palettes stand behind the file: a set or field
// the file lacks keeps its built-in value, a broken file or field is reported (file, key, fault) and
// skipped, and an art set nobody knows gets the first stage's palette, so a race always has a look.
//
// File format:
//   { "palettes": { "<art set>": {
//       "style": "desert|canyon|city|candy|coast|sky",
//       "sky":  { "top": C, "horizon": C, "sun": C, "sunGlow": 0..1 },
//       "fog":  { "color": C, "start": units, "end": units },   // color omitted: the sky's horizon
//       "light": { "color": C, "intensity": k, "direction": [x, y, z] },
//       "ambient": C,
//       "rim":  { "color": C, "strength": 0..1 },
//       "scenery": { "ground": C, "far": C, "mid": C, "near": C, "accent": C, "glow": C } } },
//     "shop": "<art set>" }
// where C is "#RRGGBB" or [r, g, b] with 0..1 components.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/world/StagePalette.hpp"

namespace fr {

class Log;

class StagePalettes {
  public:
    // The art set of the first stage: the look of anything unknown.
    static constexpr std::string_view kDefaultArt = "Highway 66";
    static constexpr std::string_view kRainbowArt = "SkyRainBowRoads";

    // The built-in palettes only.
    StagePalettes();

    // Reads `file` over the built-in palettes. Every fault is appended to `errors` as one line
    // "<file name>: <key path>: <fault>"; returns false when there was any.
    bool LoadFile(const std::filesystem::path& file, std::vector<std::string>& errors);
    // The same for a parsed document; `source` names it in the error lines.
    bool Load(const nlohmann::json& document, std::string_view source, std::vector<std::string>& errors);

    // The art set's palette, or the default art's when the set is unknown.
    const StagePalette& Find(std::string_view artSet) const;
    bool Has(std::string_view artSet) const;
    // The shop's showroom look.
    const StagePalette& Shop() const { return Find(shopArt_); }
    size_t size() const { return palettes_.size(); }

    // The palettes the race's art controller reads; the built-in ones until InstallShared.
    static const StagePalettes& Shared();
    static void InstallShared(StagePalettes palettes);
    // Loads `file` (logging each fault as a warning) and installs the result.
    static void LoadShared(const std::filesystem::path& file, Log& log);

  private:
    void ReadPalette(const nlohmann::json& node, StagePalette& palette, const std::string& where,
                     std::vector<std::string>& errors) const;

    std::map<std::string, StagePalette, std::less<>> palettes_;
    std::string shopArt_ = "Candy Valley";
};

}  // namespace fr
