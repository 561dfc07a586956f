/*
 * Turns prefab paths into node trees. Load and Find check the path and look for a cached template;
 * on a miss, Template calls Build, which takes the JSON from the registered prefabs or else from a
 * file and hands it to a PrefabParser. The parser calls back into Template for nested prefabs, so
 * one load can build and cache several templates. Meanwhile building_ holds the chain of prefabs
 * being parsed, which stops a cycle. Faults in the fields travel as PrefabError up to Build, which
 * logs them and returns null, and that null is cached too.
 */
#include "engine/resources/Resources.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.hpp"
#include "engine/resources/JsonText.hpp"

namespace fr {
namespace {

// A fault in one prefab; caught in Resources::Build and logged with the file name.
struct PrefabError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Json = nlohmann::json;
using Resolver = std::function<const Node*(const std::string&)>;

// Turns one prefab's JSON into a node tree, naming the node and field of any fault.
class PrefabParser {
  public:
    PrefabParser(Log& log, std::string file, Resolver resolve)
        : log_(log), file_(std::move(file)), resolve_(std::move(resolve)) {}

    // StartNode runs first, so the fields given here land on top of the nested prefab's clone,
    // whatever order the keys come in. `where` is the path used in messages and is empty only for
    // the root, whose name at that point (before its "name" field is applied) is used instead. In
    // "PlayerChoose/bike_02" without a nested base, a fault in child "wheel" is reported for node
    // 'bike_02/wheel'.
    std::unique_ptr<Node> ParseNode(const Json& j, const std::string& where, const std::string& defaultName) {
        if (!j.is_object()) throw PrefabError(At(where) + " must be an object");
        std::unique_ptr<Node> node = StartNode(j, where, defaultName);
        const std::string here = where.empty() ? node->name : where;
        for (const auto& [key, value] : j.items()) ApplyField(*node, key, value, here);
        return node;
    }

  private:
    std::unique_ptr<Node> StartNode(const Json& j, const std::string& where, const std::string& defaultName) {
        if (auto it = j.find("prefab"); it != j.end()) {
            if (!it->is_string()) throw PrefabError(At(where) + " field 'prefab' must be a string");
            const std::string other = it->get<std::string>();
            const Node* base = resolve_(other);
            if (!base)
                throw PrefabError(At(where) + " nests prefab '" + other + "', which could not be loaded");
            // The template is cached and shared by later loads, so the overrides must go to a
            // clone and never to the template.
            return base->Clone();
        }
        return std::make_unique<Node>(defaultName);
    }

    void ApplyField(Node& node, const std::string& key, const Json& v, const std::string& where) {
        // StartNode has already used this key; without the return it would be logged as unknown.
        if (key == "prefab") return;
        if (key == "name") {
            node.name = String(v, where, key);
        } else if (key == "active") {
            node.SetActive(Bool(v, where, key));
        } else if (key == "position") {
            node.SetLocalPosition(Vector(v, where, key));
        } else if (key == "rotation") {
            node.SetLocalEulerAngles(Vector(v, where, key));
        } else if (key == "scale") {
            node.SetLocalScale(Vector(v, where, key));
        } else if (key == "visuals") {
            node.visuals = Visuals(v, where);
        } else if (key == "collider") {
            // An explicit null drops a collider inherited from a nested prefab. An object builds a
            // new ColliderDesc, so keys left out take that type's defaults and not the inherited
            // values.
            node.collider = v.is_null() ? std::nullopt : std::optional<ColliderDesc>(Collider(v, where));
        } else if (key == "layer") {
            node.layer = String(v, where, key);
        } else if (key == "tag") {
            node.tag = String(v, where, key);
        } else if (key == "roadItemType") {
            node.roadItemType = Int(v, where, key);
        } else if (key == "extra") {
            ApplyExtra(node, v, where);
        } else if (key == "children") {
            AddChildren(node, v, where);
        } else {
            // An unknown key costs only a warning, while a known key with a wrong value throws and
            // fails the whole prefab.
            log_.Warning(file_ + ": " + At(where) + " has unknown field '" + key + "' (ignored)");
        }
    }

    // Merges into what the nested prefab brought along, where a null deletes a key: {"a":1,"b":2}
    // patched with {"b":null,"c":3} becomes {"a":1,"c":3}.
    void ApplyExtra(Node& node, const Json& v, const std::string& where) {
        if (!v.is_object()) throw PrefabError(At(where) + " field 'extra' must be an object");
        if (!node.extra.is_object()) node.extra = Json::object();
        node.extra.merge_patch(v);
    }

    void AddChildren(Node& node, const Json& v, const std::string& where) {
        if (!v.is_array()) throw PrefabError(At(where) + " field 'children' must be an array");
        for (size_t i = 0; i < v.size(); ++i) {
            const Json& c = v[i];
            std::string childName;
            // This name serves only the path in messages; ParseNode names the node itself. An
            // unnamed child goes by its index in this array, so the third one is "#2", not
            // counting children inherited from a nested prefab.
            if (c.is_object() && c.contains("name") && c["name"].is_string()) {
                childName = c["name"].get<std::string>();
            } else {
                // Built in place: GCC 12 warns falsely (-Wrestrict) about "#" + std::to_string(i).
                childName = std::to_string(i);
                childName.insert(childName.begin(), '#');
            }
            node.AddChild(ParseNode(c, where + "/" + childName, "Node"));
        }
    }

    // Builds a complete new list, which ApplyField assigns over the old one. An empty array
    // therefore removes all inherited visuals.
    std::vector<Primitive> Visuals(const Json& v, const std::string& where) {
        if (!v.is_array()) throw PrefabError(At(where) + " field 'visuals' must be an array");
        std::vector<Primitive> out;
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string field = "visuals[" + std::to_string(i) + "]";
            out.push_back(ParsePrimitive(v[i], where, field));
        }
        return out;
    }

    // Keys left out keep the defaults of a new Primitive. `field` carries the index, so a fault
    // reads like 'visuals[1].size'.
    Primitive ParsePrimitive(const Json& v, const std::string& where, const std::string& field) {
        if (!v.is_object()) throw PrefabError(At(where) + " field '" + field + "' must be an object");
        Primitive p;
        for (const auto& [key, value] : v.items()) {
            const std::string sub = field + "." + key;
            if (key == "shape") {
                const std::string name = String(value, where, sub);
                const auto shape = ParsePrimitiveShape(name);
                if (!shape)
                    throw PrefabError(At(where) + " field '" + sub + "' has unknown shape '" + name + "'");
                p.shape = *shape;
            } else if (key == "size") {
                p.size = Vector(value, where, sub);
            } else if (key == "offset") {
                p.offset = Vector(value, where, sub);
            } else if (key == "rotation") {
                p.rotation = Vector(value, where, sub);
            } else if (key == "color") {
                p.color = ParseColor(value, where, sub);
            } else if (key == "emissive") {
                p.emissive = Bool(value, where, sub);
            } else {
                log_.Warning(file_ + ": " + At(where) + " has unknown field '" + sub + "' (ignored)");
            }
        }
        return p;
    }

    ColliderDesc Collider(const Json& v, const std::string& where) {
        if (!v.is_object()) throw PrefabError(At(where) + " field 'collider' must be an object or null");
        ColliderDesc c;
        for (const auto& [key, value] : v.items()) {
            const std::string sub = "collider." + key;
            if (key == "shape") {
                const std::string name = String(value, where, sub);
                const auto shape = ParseColliderShape(name);
                if (!shape)
                    throw PrefabError(At(where) + " field '" + sub + "' has unknown shape '" + name + "'");
                c.shape = *shape;
            } else if (key == "center") {
                c.center = Vector(value, where, sub);
            } else if (key == "size") {
                c.size = Vector(value, where, sub);
            } else if (key == "trigger") {
                c.isTrigger = Bool(value, where, sub);
            } else {
                log_.Warning(file_ + ": " + At(where) + " has unknown field '" + sub + "' (ignored)");
            }
        }
        return c;
    }

    // A string that FromHtml cannot read falls through to the throw at the end, as does an array
    // of the wrong length or with a non-number in it. With three numbers alpha is 1, so [1,0,0]
    // gives (1,0,0,1). Values are not clamped here.
    Color ParseColor(const Json& v, const std::string& where, const std::string& field) {
        if (v.is_string()) {
            if (auto c = Color::FromHtml(v.get<std::string>())) return *c;
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
                   std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_number(); })) {
            return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                    v.size() == 4 ? v[3].get<float>() : 1.0f};
        }
        throw PrefabError(At(where) + " field '" + field + "' must be [r,g,b], [r,g,b,a] or \"#RRGGBB[AA]\"");
    }

    // The types are checked before get<float>(), here and in the helpers below, because Build
    // catches PrefabError and not the JSON library's own exceptions.
    Vec3 Vector(const Json& v, const std::string& where, const std::string& field) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            throw PrefabError(At(where) + " field '" + field + "' must be an array of 3 numbers");
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    std::string String(const Json& v, const std::string& where, const std::string& field) {
        if (!v.is_string()) throw PrefabError(At(where) + " field '" + field + "' must be a string");
        return v.get<std::string>();
    }

    bool Bool(const Json& v, const std::string& where, const std::string& field) {
        if (!v.is_boolean()) throw PrefabError(At(where) + " field '" + field + "' must be true or false");
        return v.get<bool>();
    }

    // A literal such as 3.0 is refused too, as the JSON library holds it as a floating-point
    // number. Reading 64 bits first lets the range check see 3000000000 and refuse it, where a
    // direct cast to int would change its value.
    int Int(const Json& v, const std::string& where, const std::string& field) {
        if (!v.is_number_integer())
            throw PrefabError(At(where) + " field '" + field + "' must be an integer");
        const auto n = v.get<std::int64_t>();
        if (n < INT32_MIN || n > INT32_MAX)
            throw PrefabError(At(where) + " field '" + field + "' is out of range");
        return static_cast<int>(n);
    }

    static std::string At(const std::string& where) {
        return where.empty() ? "root node" : "node '" + where + "'";
    }

    Log& log_;
    std::string file_;
    Resolver resolve_;
};

// Gives "bike_02" for "PlayerChoose/bike_02", and the whole path when it has no slash. Build uses
// it as the root node's default name.
std::string LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

Resources::Resources(std::filesystem::path assetsRoot, Log& log)
    : assetsRoot_(std::move(assetsRoot)), log_(log) {}

Resources::~Resources() = default;

std::string Resources::PrefabFileName(std::string_view path) {
    return "prefabs/" + std::string(path) + ".json";
}

bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // The length is given because the set includes a NUL character, at which a plain literal would
    // end.
    if (path.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    size_t start = 0;
    // The `<=` catches a trailing slash: for "a/" the second round starts at 2, equal to the size,
    // and finds an empty segment. For "a" the start moves to 2, past the size of 1, and the loop
    // ends.
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = slash + 1;
    }
    return true;
}

std::unique_ptr<Node> Resources::Load(std::string_view path) {
    const Node* templ = Find(path);
    return templ ? templ->Clone() : nullptr;
}

const Node* Resources::Find(std::string_view path) {
    if (!IsValidPath(path)) {
        log_.Error("Prefab path '" + std::string(path) + "' is not a valid asset path");
        return nullptr;
    }
    // A hit may hold null for a prefab that failed earlier; it is returned without logging the
    // fault again.
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    return Template(std::string(path));
}

bool Resources::Exists(std::string_view path) const {
    if (!IsValidPath(path)) return false;
    if (registered_.find(path) != registered_.end()) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(assetsRoot_ / PrefabFileName(path), ec);
}

// Clearing the templates also forgets remembered failures, so a prefab that failed because this
// one was missing is tried again on its next use.
void Resources::RegisterPrefab(std::string_view path, nlohmann::json prefab) {
    registered_[std::string(path)] = std::move(prefab);
    // Templates that nest this prefab hold copies of the old one.
    templates_.clear();
}

void Resources::ClearCache() {
    templates_.clear();
}

// Looks in the cache itself because the parser's resolver comes here without going through Find.
// Building may add entries for nested prefabs, but inserting into a std::map leaves the nodes
// behind earlier pointers where they are.
const Node* Resources::Template(const std::string& path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    std::unique_ptr<Node> built = Build(path);
    const Node* raw = built.get();
    templates_[path] = std::move(built);  // a failure is remembered, so it is reported once
    return raw;
}

std::unique_ptr<Node> Resources::Build(const std::string& path) {
    const std::string file = PrefabFileName(path);
    // If A nests B and B nests A, the chain is [A, B] when A comes up again. The message then
    // names A as nesting itself through B, the null makes B fail, and that in turn makes A fail.
    if (std::find(building_.begin(), building_.end(), path) != building_.end()) {
        log_.Error(file + ": prefab nests itself (through '" + building_.back() + "')");
        return nullptr;
    }
    nlohmann::json fromFile;
    // Points at the registered JSON to avoid copying it. Parsing nested prefabs only touches
    // templates_ and building_, so the pointer holds until the end.
    const nlohmann::json* json = &fromFile;
    if (auto it = registered_.find(path); it != registered_.end()) {
        json = &it->second;
    } else {
        std::error_code ec;
        if (!std::filesystem::exists(assetsRoot_ / file, ec)) {
            log_.Error(file + ": prefab not found");
            return nullptr;
        }
        std::string error;
        auto text = JsonText::ReadFile(assetsRoot_ / file, error);
        auto parsed = text ? JsonText::Parse(*text, error) : std::nullopt;
        if (!parsed) {
            // `text` tells the two failures apart: without it the file could not be read, with it
            // the content did not parse.
            log_.Error(file + ": " + (text ? "broken JSON: " : "") + error);
            return nullptr;
        }
        fromFile = std::move(*parsed);
    }
    // Pushed only once the JSON is at hand, so the early returns above have nothing to pop.
    building_.push_back(path);
    std::unique_ptr<Node> root;
    try {
        // Goes to Template and not to Load, which leaves StartNode to make the only copy. A null
        // result becomes a PrefabError there, so a broken inner prefab logs its own fault under
        // its own file name and the outer one then logs that it could not nest it.
        PrefabParser parser(log_, file, [this](const std::string& other) -> const Node* {
            if (!IsValidPath(other)) return nullptr;
            return Template(other);
        });
        root = parser.ParseNode(*json, "", LastSegment(path));
    } catch (const PrefabError& e) {
        log_.Error(file + ": " + e.what());
    }
    // Also reached after a caught PrefabError, in which case root is still null. Leaving the entry
    // in place would make the next build of this path look like a cycle.
    building_.pop_back();
    return root;
}

}  // namespace fr
