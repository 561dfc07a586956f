/*
 * Builds a table of palettes keyed by art set name from compiled-in looks, then lays a JSON
 * document over it field by field. A file passes from LoadFile through Load to ReadPalette, whose
 * readers write a field once its value parses and otherwise leave it as it was and append an error
 * line with the key path. Lookups go through Find, which falls back to the default art set. One
 * process-wide instance serves the race; installing a new set overwrites that object in place.
 */
#include "game/world/StagePalettes.hpp"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/resources/JsonText.hpp"

namespace fr {

namespace {

using nlohmann::json;

// A literal that FromHtml rejects becomes white instead of failing, so a typo in the built-in
// table shows up on screen and not in the log.
Color Hex(const char* html) {
    return Color::FromHtml(html).value_or(Color::white);
}

// Sets the style, sky and fog; light, ambient, rim and scenery colours hold the struct's defaults
// until Light and Scenery have run on the result.
StagePalette Make(SceneryStyle style, const char* top, const char* horizon, const char* sun, float glow,
                  const char* fog, float fogStart, float fogEnd) {
    StagePalette p;
    p.style = style;
    p.skyTop = Hex(top);
    p.skyHorizon = Hex(horizon);
    p.sunColor = Hex(sun);
    p.sunGlow = glow;
    p.fogColor = Hex(fog);
    p.fogStart = fogStart;
    p.fogEnd = fogEnd;
    return p;
}

// The direction points from the light into the scene and is stored as given, not normalised, so
// its length carries no meaning here.
void Light(StagePalette& p, const char* color, float intensity, Vec3 direction, const char* ambient,
           const char* rim, float rimStrength) {
    p.lightColor = Hex(color);
    p.lightIntensity = intensity;
    p.lightDirection = direction;
    p.ambient = Hex(ambient);
    p.rimColor = Hex(rim);
    p.rimStrength = rimStrength;
}

void Scenery(StagePalette& p, const char* ground, const char* far, const char* mid, const char* near,
             const char* accent, const char* glow) {
    // Filled by position, so the arguments must follow the declaration order in SceneryColors:
    // ground, far, mid, near, accent, glow. Two swapped colours would still compile.
    p.scenery = {Hex(ground), Hex(far), Hex(mid), Hex(near), Hex(accent), Hex(glow)};
}

// The shipped look, also written out in assets/art/palettes.json; the file may change any of it.
std::map<std::string, StagePalette, std::less<>> BuiltIn() {
    std::map<std::string, StagePalette, std::less<>> all;
    // The reference stays valid while further sets are inserted, because map nodes do not move.
    StagePalette& highway = all["Highway 66"] =
        Make(SceneryStyle::desert, "#3d8be0", "#ffdcae", "#fff0c0", 0.5f, "#f3d6ae", 50.0f, 185.0f);
    Light(highway, "#fff2d6", 1.05f, {-0.4f, -1.0f, 0.55f}, "#8c8798", "#ffe3b8", 0.35f);
    Scenery(highway, "#e2b985", "#d2a27e", "#dca770", "#6f8a3a", "#d84a3a", "#ffd36b");

    StagePalette& canyon = all["Red Rock Canyon"] =
        Make(SceneryStyle::canyon, "#2f7fd6", "#ffcba2", "#ffe6b8", 0.45f, "#efbc96", 45.0f, 180.0f);
    Light(canyon, "#ffe2c0", 1.1f, {-0.5f, -1.0f, 0.35f}, "#96766e", "#ffb88a", 0.4f);
    Scenery(canyon, "#d48a5c", "#c0664a", "#c2603a", "#8e4a2e", "#e8c07a", "#ffcf7a");

    StagePalette& city = all["Midnight City"] =
        Make(SceneryStyle::city, "#0b1030", "#3e2c6e", "#ff6fd8", 0.35f, "#2c2552", 35.0f, 175.0f);
    Light(city, "#b8c4ff", 0.8f, {0.3f, -1.0f, 0.4f}, "#444a78", "#ff5fd0", 0.6f);
    Scenery(city, "#1a1c2c", "#22244a", "#2c3058", "#1f2236", "#35e0ff", "#ffd86a");

    StagePalette& candy = all["Candy Valley"] =
        Make(SceneryStyle::candy, "#7fc8ff", "#ffc8e8", "#fff6d0", 0.5f, "#f5c4e4", 45.0f, 185.0f);
    Light(candy, "#fff6f0", 0.95f, {-0.3f, -1.0f, 0.45f}, "#857a9c", "#ffffff", 0.3f);
    Scenery(candy, "#9fe0a6", "#f4a6d6", "#a8e09a", "#ff7fb0", "#ffe066", "#ffffff");

    StagePalette& coast = all["Sunset Coast"] =
        Make(SceneryStyle::coast, "#4a4fa8", "#ffaa6c", "#ffd27a", 0.9f, "#f4a67e", 45.0f, 185.0f);
    // A low light: y is just -0.45 against -1 in the other sets, and z is -0.9, so it shines back
    // towards the start of a track that runs along +z.
    Light(coast, "#ffc890", 1.0f, {-0.25f, -0.45f, -0.9f}, "#9a7a8a", "#ffc070", 0.6f);
    Scenery(coast, "#f0c88e", "#7a4f8a", "#3f86a8", "#7a5236", "#2f8f4f", "#ffd27a");
    // None of these sets is stored under kRainbowArt, so that name finds the default art until a
    // loaded document adds it.
    return all;
}

std::string Child(const std::string& where, std::string_view key) {
    return where + "." + std::string(key);
}

// Returns true just when `out` was written. An absent key gives false silently, a malformed value
// gives false with an error line; in both cases `out` keeps its colour.
bool ReadColor(const json& node, std::string_view key, Color& out, const std::string& where,
               std::vector<std::string>& errors) {
    const auto it = node.find(key);
    if (it == node.end()) return false;
    if (it->is_string()) {
        if (auto c = Color::FromHtml(it->get_ref<const std::string&>())) {
            out = *c;
            return true;
        }
    } else if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        // Alpha starts at 1, so a three-part colour is opaque: [0.2, 0.4, 0.6] becomes {0.2, 0.4,
        // 0.6, 1}.
        float v[4] = {0, 0, 0, 1};
        bool ok = true;
        for (size_t i = 0; i < it->size(); ++i) {
            // Once one component is no number, `ok` stays false and get is not called again, as it
            // would throw on a string. The parts read so far are in `v` and never reach `out`.
            ok = ok && (*it)[i].is_number();
            if (ok) v[i] = (*it)[i].get<float>();
        }
        if (ok) {
            out = Color{v[0], v[1], v[2], v[3]};
            return true;
        }
    }
    errors.push_back(Child(where, key) + ": expected a colour, \"#RRGGBB\" or [r, g, b] from 0 to 1");
    return false;
}

// Whole numbers count too: 50 is read as 50.0f. No range is checked here; the fog section compares
// its two distances itself.
void ReadNumber(const json& node, std::string_view key, float& out, const std::string& where,
                std::vector<std::string>& errors) {
    const auto it = node.find(key);
    if (it == node.end()) return;
    if (it->is_number()) {
        out = it->get<float>();
        return;
    }
    errors.push_back(Child(where, key) + ": expected a number");
}

void ReadDirection(const json& node, std::string_view key, Vec3& out, const std::string& where,
                   std::vector<std::string>& errors) {
    const auto it = node.find(key);
    if (it == node.end()) return;
    if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
        (*it)[2].is_number()) {
        const Vec3 v{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        // Compares the squared length, so vectors up to about 0.001 long are refused: [0, -0.0005,
        // 0] gives 2.5e-7 and fails, [0, -0.01, 0] gives 1e-4 and is kept unscaled.
        if (v.SqrLength() > 1e-6f) {
            out = v;
            return;
        }
    }
    errors.push_back(Child(where, key) + ": expected a non-zero direction [x, y, z]");
}

// The object under `key`, or null (with an error when it is there but not an object).
const json* Section(const json& node, std::string_view key, const std::string& where,
                    std::vector<std::string>& errors) {
    const auto it = node.find(key);
    if (it == node.end()) return nullptr;
    // The pointer leads into `node`, so it must not be used after the document is changed or
    // destroyed.
    if (it->is_object()) return &*it;
    errors.push_back(Child(where, key) + ": expected an object");
    return nullptr;
}

StagePalettes& SharedInstance() {
    // Built on first use, so the built-in palettes are there whichever caller comes first, even
    // during static initialisation.
    static StagePalettes shared;
    return shared;
}

}  // namespace

// The match is exact and case-sensitive. On failure `out` is untouched, which lets ReadPalette
// pass the palette's own style and keep it when the name is unknown.
bool ParseSceneryStyle(const std::string& name, SceneryStyle& out) {
    static const std::pair<const char*, SceneryStyle> kNames[] = {
        {"desert", SceneryStyle::desert}, {"canyon", SceneryStyle::canyon}, {"city", SceneryStyle::city},
        {"candy", SceneryStyle::candy},   {"coast", SceneryStyle::coast},   {"sky", SceneryStyle::sky}};
    for (const auto& [text, style] : kNames) {
        if (name != text) continue;
        out = style;
        return true;
    }
    return false;
}

StagePalettes::StagePalettes() : palettes_(BuiltIn()) {}

bool StagePalettes::LoadFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
    const std::string name = file.filename().string();
    // The shared reader refuses pipes, folders, huge files and absurd nesting instead of hanging.
    std::string problem;
    const std::optional<std::string> text = JsonText::ReadFile(file, problem);
    if (!text) {
        errors.push_back(name + ": cannot be opened (" + problem + "); using the built-in palettes");
        return false;
    }
    std::optional<json> document = JsonText::Parse(*text, problem);
    if (!document) {
        errors.push_back(name + ": is not valid JSON (" + problem + "); using the built-in palettes");
        return false;
    }
    return Load(*document, name, errors);
}

// Changes the palettes already held, so a second call builds on the first. False means that some
// fault was found, not that nothing was applied: good fields before and after the fault are kept.
bool StagePalettes::Load(const json& document, std::string_view source, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    std::vector<std::string> found;
    const std::string root(source);
    if (!document.is_object()) {
        errors.push_back(root + ": expected an object with \"palettes\"");
        return false;
    }
    if (const json* sets = Section(document, "palettes", root, found)) {
        for (const auto& [art, node] : sets->items()) {
            const std::string where = root + ": palettes.\"" + art + "\"";
            if (!node.is_object()) {
                found.push_back(where + ": expected an object");
                continue;
            }
            // A new art set starts from the default art's look.
            auto it = palettes_.find(art);
            // The copy is of the default art as it stands now. JSON objects iterate in key order,
            // so a new "Ice Cave" inherits this document's edits to "Highway 66", while a new
            // "Alpine" is copied before they are applied.
            if (it == palettes_.end()) it = palettes_.emplace(art, Find(kDefaultArt)).first;
            ReadPalette(node, it->second, where, found);
        }
    } else if (!document.contains("palettes")) {
        // Section returns null for a wrong type as well but has reported that itself, so just the
        // absent key is added here.
        found.push_back(root + ": palettes: missing");
    }
    if (const auto shop = document.find("shop"); shop != document.end()) {
        // Checked after the palettes, so the shop may name a set that this same document adds. A
        // refused name leaves the earlier shop art in place.
        if (shop->is_string() && Has(shop->get_ref<const std::string&>()))
            shopArt_ = shop->get<std::string>();
        else
            found.push_back(root + ": shop: expected the name of a palette");
    }
    errors.insert(errors.end(), found.begin(), found.end());
    return errors.size() == before;
}

void StagePalettes::ReadPalette(const json& node, StagePalette& p, const std::string& where,
                                std::vector<std::string>& errors) const {
    if (const auto style = node.find("style"); style != node.end()) {
        // The type test must come first, since get<std::string> throws on any other type.
        if (!style->is_string() || !ParseSceneryStyle(style->get<std::string>(), p.style))
            errors.push_back(where + ".style: expected one of desert, canyon, city, candy, coast, sky");
    }
    // Stays false for a missing fog colour and for a malformed one. A node with a "sky" key then
    // takes the horizon as its fog colour, which is why the sky is read first; a node without
    // "sky" keeps the fog colour it had.
    bool fogColorGiven = false;
    if (const json* sky = Section(node, "sky", where, errors)) {
        const std::string at = Child(where, "sky");
        ReadColor(*sky, "top", p.skyTop, at, errors);
        ReadColor(*sky, "horizon", p.skyHorizon, at, errors);
        ReadColor(*sky, "sun", p.sunColor, at, errors);
        ReadNumber(*sky, "sunGlow", p.sunGlow, at, errors);
    }
    if (const json* fog = Section(node, "fog", where, errors)) {
        const std::string at = Child(where, "fog");
        fogColorGiven = ReadColor(*fog, "color", p.fogColor, at, errors);
        ReadNumber(*fog, "start", p.fogStart, at, errors);
        ReadNumber(*fog, "end", p.fogEnd, at, errors);
        // Tests the merged values, so a file that gives one distance can clash with the kept one:
        // "Highway 66" ends at 185, and "start": 200 alone moves the end to 201.
        if (p.fogEnd <= p.fogStart) {
            errors.push_back(at + ": end must lie beyond start; using start + 1");
            p.fogEnd = p.fogStart + 1.0f;
        }
    }
    // Fog without its own colour melts into the sky's horizon.
    if (!fogColorGiven && node.contains("sky")) p.fogColor = p.skyHorizon;
    if (const json* light = Section(node, "light", where, errors)) {
        const std::string at = Child(where, "light");
        ReadColor(*light, "color", p.lightColor, at, errors);
        ReadNumber(*light, "intensity", p.lightIntensity, at, errors);
        ReadDirection(*light, "direction", p.lightDirection, at, errors);
    }
    ReadColor(node, "ambient", p.ambient, where, errors);
    if (const json* rim = Section(node, "rim", where, errors)) {
        const std::string at = Child(where, "rim");
        ReadColor(*rim, "color", p.rimColor, at, errors);
        ReadNumber(*rim, "strength", p.rimStrength, at, errors);
    }
    if (const json* scenery = Section(node, "scenery", where, errors)) {
        const std::string at = Child(where, "scenery");
        ReadColor(*scenery, "ground", p.scenery.ground, at, errors);
        ReadColor(*scenery, "far", p.scenery.far, at, errors);
        ReadColor(*scenery, "mid", p.scenery.mid, at, errors);
        ReadColor(*scenery, "near", p.scenery.near, at, errors);
        ReadColor(*scenery, "accent", p.scenery.accent, at, errors);
        ReadColor(*scenery, "glow", p.scenery.glow, at, errors);
    }
}

// Never returns a copy: the reference points into the map and lasts as long as this object's
// palettes do. The last resort, begin(), needs a non-empty map; the constructor fills it and
// nothing here erases from it.
const StagePalette& StagePalettes::Find(std::string_view artSet) const {
    const auto it = palettes_.find(artSet);
    if (it != palettes_.end()) return it->second;
    const auto fallback = palettes_.find(kDefaultArt);
    return fallback != palettes_.end() ? fallback->second : palettes_.begin()->second;
}

bool StagePalettes::Has(std::string_view artSet) const {
    return palettes_.find(artSet) != palettes_.end();
}

const StagePalettes& StagePalettes::Shared() {
    return SharedInstance();
}

// The shared object keeps its address but its old palettes go, so a StagePalette reference taken
// from it earlier must be fetched again.
void StagePalettes::InstallShared(StagePalettes palettes) {
    SharedInstance() = std::move(palettes);
}

void StagePalettes::LoadShared(const std::filesystem::path& file, Log& log) {
    // Starts from the built-in looks and not from the shared set, so nothing from an earlier load
    // lingers when the file is read again.
    StagePalettes palettes;
    std::vector<std::string> errors;
    // The result is not needed: each fault is logged below, and the palettes are installed even
    // after a failed read, then holding the built-in values plus whatever was valid.
    palettes.LoadFile(file, errors);
    for (const std::string& e : errors) log.Warning("Art palettes: " + e);
    InstallShared(std::move(palettes));
}

}  // namespace fr
