#pragma once
// Prefab loading: a prefab is a JSON tree of nodes in assets/prefabs/<path>.json, for example
// Load("PlayerChoose/bike_02") reads assets/prefabs/PlayerChoose/bike_02.json.
//
// Node object fields (all optional):
//   "name", "active", "position":[x,y,z], "rotation":[ex,ey,ez] (Euler degrees), "scale":[x,y,z],
//   "visuals":[{"shape":"box","size":[..],"offset":[..],"rotation":[..],"color":[r,g,b,a] or "#RRGGBB",
//               "emissive":false}],
//   "collider":{"shape":"box"|"wedge","center":[..],"size":[..],"trigger":true} (null removes one),
//   "layer", "tag", "roadItemType", "extra":{...}, "children":[...],
//   "prefab":"Other/Path" — start from that prefab; the fields given here override its root:
//     "visuals" and "collider" replace, "extra" is merged key by key, "children" are appended.
//
// Each prefab is parsed once into a template; Load hands out deep copies. A missing or broken
// prefab logs one line naming the file and the fault, and Load returns nullptr.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.hpp"

namespace fr {

class Log;

class Resources {
  public:
    Resources(std::filesystem::path assetsRoot, Log& log);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // A fresh copy of the prefab, or nullptr when it is missing or broken.
    std::unique_ptr<Node> Load(std::string_view path);
    // The prefab's parsed template (parsed on first use, with its errors logged once), to copy from
    // without a copy of its own in between; nullptr when missing or broken. Valid until
    // RegisterPrefab or ClearCache.
    const Node* Find(std::string_view path);
    // True when the prefab is registered in memory or its file exists (it may still be broken).
    bool Exists(std::string_view path) const;
    // Adds or replaces a prefab held in memory; it wins over a file of the same path.
    void RegisterPrefab(std::string_view path, nlohmann::json prefab);
    // Forgets parsed templates so files are read again on the next Load.
    void ClearCache();

    const std::filesystem::path& assetsRoot() const { return assetsRoot_; }
    // "prefabs/<path>.json", relative to the assets folder.
    static std::string PrefabFileName(std::string_view path);
    // Asset paths are relative, '/'-separated and never step outside the assets folder.
    static bool IsValidPath(std::string_view path);

  private:
    const Node* Template(const std::string& path);
    std::unique_ptr<Node> Build(const std::string& path);

    std::filesystem::path assetsRoot_;
    Log& log_;
    std::map<std::string, nlohmann::json, std::less<>> registered_;
    std::map<std::string, std::unique_ptr<Node>, std::less<>> templates_;  // nullptr: known broken
    std::vector<std::string> building_;                                    // nesting chain being parsed
};

}  // namespace fr
