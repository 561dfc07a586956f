/*
 * Turns JSON page and part descriptions into trees of Widget objects, styled by a UiTheme. A name
 * is checked, mapped to a file path that also serves as the cache key, parsed or found in the
 * cache, and handed to a PageReader, which builds the tree by recursing through "children". Faults
 * inside a tree are logged with their JSON path and cost the bad value or block, while a refused
 * name, an unreadable file or a root that is not an object gives a null result. Components that
 * refer to children by path are read after those children exist, so the reading order matters.
 */
#include "ui/UiPages.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <utility>

#include "engine/core/Log.hpp"
#include "ui/UiTheme.hpp"

namespace fr {

namespace {

using nlohmann::json;

// Reads one page, reporting each fault with the source file and the JSON path of the value.
class PageReader {
  public:
    // Copies the source label but keeps references to the log and the theme, so both must outlive
    // the reader. Build makes one on the stack for a single tree.
    PageReader(std::string_view source, Log& log, const UiTheme& theme)
        : source_(source), log_(log), theme_(theme) {}

    // Builds one widget and, through ReadChildren, everything below it. Returns null only when `j`
    // is not an object; other faults are logged and the widget is still made. `path` is the JSON
    // path of `j`, empty for the root.
    std::unique_ptr<Widget> ReadWidget(const json& j, const std::string& path) {
        if (!j.is_object()) {
            Error(path, "a widget must be an object; left out");
            return nullptr;
        }
        // A known style is merged with this object first and the result is read from the start
        // under the same path, so the code below sees one plain object. An unknown style name or a
        // value that is not a string is reported, and the widget is built from its own keys alone.
        // The `contains` test must come first, because `[]` on a const json object requires the
        // key to exist.
        if (j.contains("style")) {
            const json& name = j["style"];
            const json* style = name.is_string() ? theme_.FindStyle(name.get<std::string>()) : nullptr;
            if (style) return ReadWidget(theme_.ApplyStyle(j, *style), path);
            Error(path + "/style", name.is_string()
                                       ? "no style \"" + name.get<std::string>() + "\" in the theme; ignored"
                                       : std::string("expected a style name"));
        }
        auto w = std::make_unique<Widget>("Widget");
        // Taken ahead of the loop, which skips it, so the name is in place before a later message
        // quotes it. Without a usable "name" the widget stays "Widget".
        if (j.contains("name")) ReadString(j["name"], path + "/name", w->name);
        // For blocks passed as `w->AddImage()` and the like, the component is added before its
        // reader checks the value. `"image": 5` therefore reports an error and still leaves an
        // image with its defaults. The readers that take the widget itself, such as ReadMask,
        // check the form first and add nothing when it is wrong.
        for (const auto& [key, value] : j.items()) {
            const std::string at = path + "/" + key;
            if (key == "name" || key == "style") continue;
            if (key == "active") {
                // Goes through a local because the state is set by a method; a value of the wrong
                // form leaves the widget's own state alone.
                bool active = true;
                if (ReadBool(value, at, active)) w->SetActive(active);
            } else if (key == "alpha") {
                ReadFloat(value, at, w->alpha);
            } else if (key == "blocksRaycasts") {
                ReadBool(value, at, w->blocksRaycasts);
            } else if (key == "safeArea") {
                ReadBool(value, at, w->fitSafeArea);
            } else if (key == "rect") {
                ReadRect(value, at, w->rect);
            } else if (key == "image") {
                ReadImage(value, at, w->AddImage());
            } else if (key == "text") {
                ReadText(value, at, w->AddText());
            } else if (key == "button") {
                ReadButton(value, at, w->AddButton());
            } else if (key == "mask") {
                ReadMask(value, at, *w);
            } else if (key == "modal") {
                ReadBool(value, at, w->modal);
            } else if (key == "layout") {
                ReadLayout(value, at, w->AddLayoutGroup());
            } else if (key == "fitter") {
                ReadFitter(value, at, w->AddSizeFitter());
            } else if (key == "toggleGroup") {
                ReadToggleGroup(value, at, *w);
            } else if (key == "sceneView") {
                ReadSceneView(value, at, w->AddSceneView());
            } else if (key == "children" || key == "toggle" || key == "slider" || key == "input" ||
                       key == "scroll") {
                // Still listed here so that these keys do not fall through to the unknown-key
                // warning.
                continue;  // after the children exist: these point at them
            } else {
                Warning(at, "unknown key; ignored");
            }
        }
        // Must come before the toggle, slider, input and scroll blocks below, whose child paths
        // are looked up with `Find` while they are read.
        if (j.contains("children")) ReadChildren(j["children"], path + "/children", *w);
        // Keeps at most the first "on" toggle of the group. With members 1 and 3 on, `onIndex()`
        // is 1, so the loop starts at 2 and switches off 2 and 3. When none is on, an index of -1
        // makes `i` start at 0, and the `i > 0` test ends the loop at once.
        if (const ToggleGroup* group = w->toggleGroup()) {
            // Tabs are built before they join the group: the first one marked on wins.
            for (int i = group->onIndex() + 1; i > 0 && i < group->memberCount(); ++i)
                group->member(i)->SetIsOn(false, false);
        }
        // These four run in this fixed order whatever the order of the keys in the JSON.
        if (j.contains("toggle")) ReadToggle(j["toggle"], path + "/toggle", *w);
        if (j.contains("slider")) ReadSlider(j["slider"], path + "/slider", *w);
        if (j.contains("input")) ReadInput(j["input"], path + "/input", *w);
        if (j.contains("scroll")) ReadScroll(j["scroll"], path + "/scroll", *w);
        return w;
    }

  private:
    // Writes "source: path: message", for example "ui/pages/shop.json: /children/0/rect: expected
    // an object; block ignored". The root has an empty path, which is shown as "/".
    void Error(const std::string& path, std::string_view what) {
        log_.Error(source_ + ": " + (path.empty() ? "/" : path) + ": " + std::string(what));
    }
    // Same form as Error, used where reading goes on with the value or simply skips a key: unknown
    // keys, child paths that find nothing, oversized texture borders and a reversed slider range.
    void Warning(const std::string& path, std::string_view what) {
        log_.Warning(source_ + ": " + (path.empty() ? "/" : path) + ": " + std::string(what));
    }

    // Each reader leaves `out` unchanged and reports when the value has the wrong form.
    bool ReadBool(const json& v, const std::string& at, bool& out) {
        // No conversion is made: 0, 1 and "true" are refused, and only JSON true and false pass.
        if (!v.is_boolean()) return Fail(at, "expected true or false");
        out = v.get<bool>();
        return true;
    }
    bool ReadFloat(const json& v, const std::string& at, float& out) {
        // Whole numbers are accepted as well. The finite test matters for trees registered from
        // code, which can hold NaN or infinity even though JSON text has no way to write them.
        if (!v.is_number() || !std::isfinite(v.get<double>())) return Fail(at, "expected a number");
        out = v.get<float>();
        return true;
    }
    bool ReadInt(const json& v, const std::string& at, int& out) {
        // Goes by how the number is stored, so 3 passes while 3.0, which parses as a
        // floating-point value, is refused.
        if (!v.is_number_integer()) return Fail(at, "expected a whole number");
        out = v.get<int>();
        return true;
    }
    bool ReadString(const json& v, const std::string& at, std::string& out) {
        if (!v.is_string()) return Fail(at, "expected a string");
        out = v.get<std::string>();
        return true;
    }
    bool ReadVec2(const json& v, const std::string& at, Vec2& out) {
        // The array test comes first because the size and element checks only make sense for an
        // array. Both elements are checked before `out` is written, so a pair like [5, "a"] does
        // not leave half a vector behind.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return Fail(at, "expected [x, y]");
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    bool ReadScale(const json& v, const std::string& at, Vec3& out) {
        // A single number scales x and y alike and leaves z at 1: 2 becomes (2, 2, 1). An array of
        // two also gets z = 1, so [2, 3] becomes (2, 3, 1).
        if (v.is_number()) {
            out = {v.get<float>(), v.get<float>(), 1.0f};
            return true;
        }
        const bool ok = v.is_array() && (v.size() == 2 || v.size() == 3) &&
                        std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
        if (!ok) return Fail(at, "expected a number, [x, y] or [x, y, z]");
        out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 1.0f};
        return true;
    }
    bool ReadColor(const json& v, const std::string& at, Color& out) {
        // `rfind` with position 0 can match only at the start, so this is a "starts with @" test.
        // The rest is a palette name: "@accent" looks up "accent". An unknown name fails here with
        // its own message and is not tried as an HTML colour.
        if (v.is_string() && v.get<std::string>().rfind('@', 0) == 0) {
            const std::string name = v.get<std::string>().substr(1);
            if (const Color* c = theme_.FindColor(name)) {
                out = *c;
                return true;
            }
            return Fail(at, "no colour \"" + name + "\" in the theme's palette");
        }
        // A string that FromHtml cannot read falls out of this branch to the common failure
        // message at the end, as does an array of the wrong length or with a member that is not a
        // number.
        if (v.is_string()) {
            if (auto c = Color::FromHtml(v.get<std::string>())) {
                out = *c;
                return true;
            }
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
                   std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
            // Components are taken as written, with no rescaling from 0-255. Three of them give an
            // opaque colour, since alpha becomes 1.
            out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                   v.size() == 4 ? v[3].get<float>() : 1.0f};
            return true;
        }
        return Fail(at, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
    }
    // Logs and returns false, so a reader can report a fault and leave in one `return` statement.
    bool Fail(const std::string& at, std::string_view what) {
        Error(at, what);
        return false;
    }
    // Guard for the block readers. After a false result they return without touching the
    // component's fields, and the fault is already logged.
    bool IsObject(const json& v, const std::string& at) {
        if (v.is_object()) return true;
        Error(at, "expected an object; block ignored");
        return false;
    }

    // Calls `field(key, value, path)` for each member; unknown keys (field returns false) are reported.
    void Fields(const json& v, const std::string& at,
                const std::function<bool(const std::string&, const json&, const std::string&)>& field) {
        // The callback's result says whether the key is known, not whether its value was good.
        // That is why callers write `|| true` or `, true` after a reader: a bad value has been
        // reported by then, and a plain false would add a misleading "unknown key" warning.
        for (const auto& [key, value] : v.items()) {
            if (!field(key, value, at + "/" + key)) Warning(at + "/" + key, "unknown key; ignored");
        }
    }

    void ReadRect(const json& v, const std::string& at, RectTransform& rt) {
        if (!IsObject(v, at)) return;
        // The preset goes in first so that an explicit "anchorMin" or "anchorMax" in the same
        // block overrides it. Inside the loop "anchor" is merely accepted, since reading it there
        // would make the result depend on key order.
        if (v.contains("anchor")) ReadAnchorPreset(v["anchor"], at + "/anchor", rt);
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "anchor") return true;
            if (key == "anchorMin") return ReadVec2(value, path, rt.anchorMin) || true;
            if (key == "anchorMax") return ReadVec2(value, path, rt.anchorMax) || true;
            if (key == "pivot") return ReadVec2(value, path, rt.pivot) || true;
            if (key == "pos") return ReadVec2(value, path, rt.anchoredPosition) || true;
            if (key == "size") return ReadVec2(value, path, rt.sizeDelta) || true;
            if (key == "scale") return ReadScale(value, path, rt.localScale) || true;
            if (key == "rotation") return ReadFloat(value, path, rt.rotation) || true;
            return false;
        });
        // A stretched axis without a given size fills the span between its anchors exactly.
        if (!v.contains("size")) {
            if (rt.anchorMin.x != rt.anchorMax.x) rt.sizeDelta.x = 0;
            if (rt.anchorMin.y != rt.anchorMax.y) rt.sizeDelta.y = 0;
        }
    }

    // Sets both anchors from a named preset and leaves pivot, position and size alone. An unknown
    // name is reported and the anchors stay as they were.
    void ReadAnchorPreset(const json& v, const std::string& at, RectTransform& rt) {
        struct Preset {
            const char* name;
            Vec2 min, max;
        };
        // Equal `min` and `max` pin the widget to a point; a difference on one axis stretches it
        // along that axis. Values are y-up, so y = 1 is the parent's top edge.
        static const Preset presets[] = {
            {"center", {0.5f, 0.5f}, {0.5f, 0.5f}}, {"top", {0.5f, 1}, {0.5f, 1}},
            {"bottom", {0.5f, 0}, {0.5f, 0}},       {"left", {0, 0.5f}, {0, 0.5f}},
            {"right", {1, 0.5f}, {1, 0.5f}},        {"topLeft", {0, 1}, {0, 1}},
            {"topRight", {1, 1}, {1, 1}},           {"bottomLeft", {0, 0}, {0, 0}},
            {"bottomRight", {1, 0}, {1, 0}},        {"stretch", {0, 0}, {1, 1}},
            {"stretchTop", {0, 1}, {1, 1}},         {"stretchBottom", {0, 0}, {1, 0}},
            {"stretchH", {0, 0.5f}, {1, 0.5f}},     {"stretchV", {0.5f, 0}, {0.5f, 1}},
        };
        std::string name;
        if (!ReadString(v, at, name)) return;
        for (const auto& p : presets) {
            if (name == p.name) {
                rt.anchorMin = p.min;
                rt.anchorMax = p.max;
                return;
            }
        }
        Error(at, "unknown anchor preset \"" + name + "\"");
    }

    void ReadImage(const json& v, const std::string& at, Image& image) {
        if (!IsObject(v, at)) return;
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "color") return ReadColor(value, path, image.color) || true;
            if (key == "sprite") return ReadString(value, path, image.sprite) || true;
            if (key == "raycastTarget") return ReadBool(value, path, image.raycastTarget) || true;
            if (key == "fill") {
                // Horizontal filling is switched on only by a usable number; a bad "fill" leaves
                // the image as it was. The amount is not limited to 0-1 here.
                if (ReadFloat(value, path, image.fillAmount)) image.fillHorizontal = true;
                return true;
            }
            if (key == "slice") return ReadSlice(value, path, image), true;
            return false;
        });
    }

    // Reads the nine-slice borders: "uv" in fractions of the texture and "border" as sizes on the
    // widget. Each is optional and keeps its former value when missing or malformed.
    void ReadSlice(const json& v, const std::string& at, Image& image) {
        if (!IsObject(v, at)) return;
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "uv") {
                // The `&&` keeps the size check from judging old borders when the new ones were
                // refused. The largest of the four sides decides, so [0.2, 0.6, 0.1, 0.1] gives
                // one warning because of 0.6.
                if (ReadBorder(value, path, image.sliceUv) &&
                    std::max({image.sliceUv.left, image.sliceUv.right, image.sliceUv.top,
                              image.sliceUv.bottom}) > 0.5f)
                    Warning(path, "texture borders above 0.5 overlap; clamped to 0.5");
                return true;
            }
            if (key == "border") return ReadBorder(value, path, image.sliceBorder) || true;
            return false;
        });
    }

    // A number for all four sides or [left, right, top, bottom]; none may be negative.
    bool ReadBorder(const json& v, const std::string& at, UiBorder& out) {
        // Collected in a local array so that `out` changes only once all four sides have passed. 8
        // becomes {8, 8, 8, 8}; [10, 10, 4, 4] means left and right 10, top and bottom 4.
        float sides[4];
        if (v.is_number()) {
            sides[0] = sides[1] = sides[2] = sides[3] = v.get<float>();
        } else if (v.is_array() && v.size() == 4 &&
                   std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
            for (int i = 0; i < 4; ++i) sides[i] = v[static_cast<std::size_t>(i)].get<float>();
        } else {
            return Fail(at, "expected a number or [left, right, top, bottom]");
        }
        for (float side : sides) {
            // Needs the finite test as well as the sign test, because NaN is not below 0 and would
            // slip past the comparison.
            if (!std::isfinite(side) || side < 0) return Fail(at, "sides must be numbers of 0 or more");
        }
        out = {sides[0], sides[1], sides[2], sides[3]};
        return true;
    }

    // Matches a string against a table of names; reports the choices when it is none of them.
    template <typename T, std::size_t N>
    bool ReadChoice(const json& v, const std::string& at, const std::pair<const char*, T> (&choices)[N],
                    T& out) {
        // `T` is deduced from both the table and `out`, so the two must agree on the enum, and `N`
        // follows the table's length. Adding a row is enough to accept a new name and to list it
        // in the message.
        std::string name;
        if (!ReadString(v, at, name)) return false;
        std::string names;
        for (const auto& [label, value] : choices) {
            if (name == label) {
                out = value;
                return true;
            }
            // Collects the labels passed over. If no row matches, the loop has seen them all and
            // `names` holds the full list, such as "vertical, horizontal, grid".
            names += names.empty() ? label : std::string(", ") + label;
        }
        return Fail(at, "expected one of " + names);
    }

    void ReadLayout(const json& v, const std::string& at, LayoutGroup& group) {
        if (!IsObject(v, at)) return;
        static const std::pair<const char*, LayoutKind> kinds[] = {{"vertical", LayoutKind::Vertical},
                                                                   {"horizontal", LayoutKind::Horizontal},
                                                                   {"grid", LayoutKind::Grid}};
        static const std::pair<const char*, ChildAlignment> aligns[] = {
            {"upperLeft", ChildAlignment::UpperLeft},       {"upperCenter", ChildAlignment::UpperCenter},
            {"upperRight", ChildAlignment::UpperRight},     {"middleLeft", ChildAlignment::MiddleLeft},
            {"middleCenter", ChildAlignment::MiddleCenter}, {"middleRight", ChildAlignment::MiddleRight},
            {"lowerLeft", ChildAlignment::LowerLeft},       {"lowerCenter", ChildAlignment::LowerCenter},
            {"lowerRight", ChildAlignment::LowerRight}};
        static const std::pair<const char*, GridConstraint> constraints[] = {
            {"flexible", GridConstraint::Flexible},
            {"fixedColumnCount", GridConstraint::FixedColumnCount},
            {"fixedRowCount", GridConstraint::FixedRowCount}};
        // Has to be read before the other keys, because ReadSpacing picks an axis by `group.kind`.
        // Objects of the default json type iterate in sorted key order, where "spacing" comes
        // before "type".
        if (v.contains("type")) ReadChoice(v["type"], at + "/type", kinds, group.kind);
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "type") return true;
            if (key == "spacing") return ReadSpacing(value, path, group), true;
            if (key == "padding") {
                UiBorder p;
                // Passes through a UiBorder to reuse ReadBorder's forms and its refusal of
                // negative sides. The order left, right, top, bottom must match the padding's own
                // fields.
                if (ReadBorder(value, path, p)) group.padding = {p.left, p.right, p.top, p.bottom};
                return true;
            }
            if (key == "align") return ReadChoice(value, path, aligns, group.childAlignment), true;
            if (key == "childForceExpandWidth")
                return ReadBool(value, path, group.childForceExpandWidth) || true;
            if (key == "childForceExpandHeight")
                return ReadBool(value, path, group.childForceExpandHeight) || true;
            if (key == "cellSize") return ReadVec2(value, path, group.cellSize) || true;
            if (key == "constraint") return ReadChoice(value, path, constraints, group.constraint), true;
            if (key == "constraintCount") {
                // ReadInt writes directly into the group, so a count such as 0 is already stored
                // when it is found too small and has to be replaced by 1. A value that is not a
                // whole number leaves the former count.
                if (ReadInt(value, path, group.constraintCount) && group.constraintCount < 1) {
                    Error(path, "must be 1 or more; using 1");
                    group.constraintCount = 1;
                }
                return true;
            }
            return false;
        });
    }

    // A number (both axes) or [x, y] (grids; a line of children uses its stacking axis).
    void ReadSpacing(const json& v, const std::string& at, LayoutGroup& group) {
        // One number sets both the line gap and the grid gaps, so it works for any layout kind. It
        // still goes through ReadFloat for the finite test.
        if (v.is_number()) {
            float gap = 0;
            if (!ReadFloat(v, at, gap)) return;
            group.spacing = gap;
            group.cellSpacing = {gap, gap};
            return;
        }
        Vec2 gaps;
        if (!ReadVec2(v, at, gaps)) return;
        group.cellSpacing = gaps;
        // The single `spacing` value follows the stacking axis: [10, 20] gives 10 for a horizontal
        // group and 20 otherwise. `cellSpacing` keeps both numbers. This relies on `group.kind`
        // being set already.
        group.spacing = group.kind == LayoutKind::Horizontal ? gaps.x : gaps.y;
    }

    void ReadFitter(const json& v, const std::string& at, ContentSizeFitter& fitter) {
        if (!IsObject(v, at)) return;
        static const std::pair<const char*, FitMode> modes[] = {{"unconstrained", FitMode::Unconstrained},
                                                                {"preferred", FitMode::PreferredSize}};
        // The two axes are independent; an axis that is not named keeps the mode the fitter was
        // created with.
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "horizontal") return ReadChoice(value, path, modes, fitter.horizontal), true;
            if (key == "vertical") return ReadChoice(value, path, modes, fitter.vertical), true;
            return false;
        });
    }

    void ReadToggleGroup(const json& v, const std::string& at, Widget& w) {
        // true adds a group with its defaults and false adds none. An object adds one too, even
        // when it is empty.
        if (v.is_boolean()) {
            if (v.get<bool>()) w.AddToggleGroup();
            return;
        }
        if (!IsObject(v, at)) return;
        ToggleGroup& group = w.AddToggleGroup();
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "allowSwitchOff") return ReadBool(value, path, group.allowSwitchOff) || true;
            return false;
        });
    }

    // Reads the view's camera angles, distance and field of view, the point it looks at, its
    // ambient colour and its clear flag. Keys left out keep the component's own values.
    void ReadSceneView(const json& v, const std::string& at, SceneView& view) {
        if (!IsObject(v, at)) return;
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "yaw") return ReadFloat(value, path, view.yawDeg) || true;
            if (key == "pitch") return ReadFloat(value, path, view.pitchDeg) || true;
            if (key == "distance") return ReadPositive(value, path, view.distance), true;
            if (key == "fov") return ReadPositive(value, path, view.fovDeg), true;
            if (key == "ambient") return ReadColor(value, path, view.ambient) || true;
            if (key == "clear") return ReadBool(value, path, view.clearBackground) || true;
            if (key == "target") {
                const bool ok =
                    value.is_array() && value.size() == 3 &&
                    std::all_of(value.begin(), value.end(), [](const json& e) { return e.is_number(); });
                // The comma discards Fail's false and returns true, since "target" is a known key
                // even when its value is wrong.
                if (!ok) return Fail(path, "expected [x, y, z]"), true;
                view.target = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
                return true;
            }
            return false;
        });
    }

    void ReadPositive(const json& v, const std::string& at, float& out) {
        // Read into a local first, because ReadFloat would store 0 or a negative number before the
        // sign could be checked. When the value is refused, `out` keeps its former value.
        float value = out;
        if (!ReadFloat(v, at, value)) return;
        if (value > 0) {
            out = value;
        } else {
            Error(at, "must be above 0");
        }
    }

    // Fills a Text component key by key. The keys do not depend on one another, so their order
    // does not matter, and a bad value leaves that one property as it was.
    void ReadText(const json& v, const std::string& at, Text& text) {
        if (!IsObject(v, at)) return;
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "text") return ReadString(value, path, text.text) || true;
            if (key == "term") return ReadString(value, path, text.term) || true;
            if (key == "size") {
                // The local copy keeps a size of 0 or less out of the component. The test covers
                // sizes from the theme too, as both forms arrive through ReadFontSize.
                float size = text.fontSize;
                if (ReadFontSize(value, path, size)) {
                    if (size > 0) {
                        text.fontSize = size;
                    } else {
                        Error(path, "font size must be above 0");
                    }
                }
                return true;
            }
            if (key == "color") return ReadColor(value, path, text.color) || true;
            if (key == "outline") return ReadOutline(value, path, text), true;
            if (key == "shadow") return ReadShadow(value, path, text), true;
            if (key == "rich") return ReadBool(value, path, text.richText) || true;
            if (key == "raycastTarget") return ReadBool(value, path, text.raycastTarget) || true;
            if (key == "align") {
                std::string a;
                // Returns true although the read failed: the wrong type is already reported and
                // the key itself is known.
                if (!ReadString(value, path, a)) return true;
                if (a == "left")
                    text.align = TextAlign::Left;
                else if (a == "center")
                    text.align = TextAlign::Center;
                else if (a == "right")
                    text.align = TextAlign::Right;
                else
                    Error(path, "expected left, center or right");
                return true;
            }
            if (key == "wrap") {
                static const std::pair<const char*, TextWrap> wraps[] = {{"none", TextWrap::None},
                                                                         {"word", TextWrap::Word},
                                                                         {"char", TextWrap::Char},
                                                                         {"auto", TextWrap::Auto}};
                return ReadChoice(value, path, wraps, text.wrap), true;
            }
            if (key == "bestFit") return ReadBestFit(value, path, text), true;
            if (key == "valign") {
                std::string a;
                if (!ReadString(value, path, a)) return true;
                if (a == "top")
                    text.valign = TextVAlign::Top;
                else if (a == "middle")
                    text.valign = TextVAlign::Middle;
                else if (a == "bottom")
                    text.valign = TextVAlign::Bottom;
                else
                    Error(path, "expected top, middle or bottom");
                return true;
            }
            return false;
        });
    }

    // A number, or "@name" for a size of the theme's font scale.
    bool ReadFontSize(const json& v, const std::string& at, float& out) {
        // Same "@" rule as for colours: "@title" looks up "title" in the theme's font scale. An
        // unknown name fails with its own message; any other string goes on to ReadFloat, which
        // refuses it.
        if (v.is_string() && v.get<std::string>().rfind('@', 0) == 0) {
            const std::string name = v.get<std::string>().substr(1);
            if (const std::optional<float> size = theme_.FindFontSize(name)) {
                out = *size;
                return true;
            }
            return Fail(at, "no font size \"" + name + "\" in the theme");
        }
        return ReadFloat(v, at, out);
    }

    // A colour (three units wide), or {"color": c, "width": units}; false or 0 wide turns it off.
    void ReadOutline(const json& v, const std::string& at, Text& text) {
        if (v.is_boolean() && !v.get<bool>()) {
            text.outlineWidth = 0;
            return;
        }
        // Handles the short form, a bare colour. The width of 3 is set only if the colour was
        // read, so a bad value, including a plain true, leaves the outline unchanged.
        if (!v.is_object()) {
            if (ReadColor(v, at, text.outlineColor)) text.outlineWidth = 3;
            return;
        }
        // Starting at 3 makes {"color": c} match the short form. A width outside 0 to 40 is
        // reported and reset, so 50 ends up as 3, while 0 is in range and turns the outline off.
        float width = 3;
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "color") return ReadColor(value, path, text.outlineColor) || true;
            if (key == "width") {
                if (ReadFloat(value, path, width) && (width < 0 || width > 40)) {
                    Error(path, "outline width must be from 0 to 40");
                    width = 3;
                }
                return true;
            }
            return false;
        });
        // Applied whenever the value is an object, even if its colour was refused; the outline is
        // then drawn in the colour the text already had.
        text.outlineWidth = width;
    }

    // {"color": c, "offset": [x, y]} (canvas units, y up); false turns it off.
    void ReadShadow(const json& v, const std::string& at, Text& text) {
        if (v.is_boolean() && !v.get<bool>()) {
            text.shadow = false;
            return;
        }
        if (!IsObject(v, at)) return;
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "color") return ReadColor(value, path, text.shadowColor) || true;
            if (key == "offset") return ReadVec2(value, path, text.shadowOffset) || true;
            return false;
        });
        // Any object turns the shadow on, even an empty one, which keeps the present colour and
        // offset. A plain true is refused by IsObject.
        text.shadow = true;
    }

    // [min, max] turns best fit on; false turns it off.
    void ReadBestFit(const json& v, const std::string& at, Text& text) {
        if (v.is_boolean() && !v.get<bool>()) {
            text.bestFit = false;
            return;
        }
        Vec2 range;
        if (!ReadVec2(v, at, range)) return;
        // Both limits are checked before the text changes. [20, 20] is accepted, while [0, 30] and
        // [40, 20] are refused and leave best fit as it was. The limits are not swapped.
        if (!(range.x > 0) || range.y < range.x) {
            Error(at, "expected [min, max] with 0 < min <= max");
            return;
        }
        text.bestFit = true;
        text.minSize = range.x;
        text.maxSize = range.y;
    }

    void ReadButton(const json& v, const std::string& at, Button& button) {
        if (!IsObject(v, at)) return;
        // Each state has its own colour, and a state left out keeps the button's default.
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "interactable") return ReadBool(value, path, button.interactable) || true;
            if (key == "normal") return ReadColor(value, path, button.normalColor) || true;
            if (key == "pressed") return ReadColor(value, path, button.pressedColor) || true;
            if (key == "disabled") return ReadColor(value, path, button.disabledColor) || true;
            return false;
        });
    }

    void ReadMask(const json& v, const std::string& at, Widget& w) {
        if (v.is_boolean()) {
            // Same forms as a toggle group: true adds a mask with its defaults, false adds none,
            // and an object adds one and may set its fields.
            if (v.get<bool>()) w.AddMask();
            return;
        }
        if (!IsObject(v, at)) return;
        Mask& mask = w.AddMask();
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "showGraphic") return ReadBool(value, path, mask.showGraphic) || true;
            return false;
        });
    }

    void ReadChildren(const json& v, const std::string& at, Widget& parent) {
        if (!v.is_array()) {
            Error(at, "expected an array of widgets");
            return;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            // A child that cannot be built is dropped and the rest are still added. The path uses
            // the position in the JSON array, so "/children/2" stays right even if child 1 was
            // left out. Children are added in array order, and `parent` takes ownership of each.
            if (auto child = ReadWidget(v[i], at + "/" + std::to_string(i)))
                parent.AddChild(std::move(child));
        }
    }

    // A child path a component points at; reported when nothing answers to it.
    void ReadChildPath(const json& value, const std::string& path, const Widget& w, std::string& out) {
        // The path is stored even when no such child is found; that case gets only a warning. An
        // empty path is kept without a lookup. `w` must already have its children, or good paths
        // would be reported as missing.
        if (!ReadString(value, path, out)) return;
        if (!out.empty() && !w.Find(out)) Warning(path, "no child \"" + out + "\" below \"" + w.name + "\"");
    }

    void ReadToggle(const json& v, const std::string& at, Widget& w) {
        if (!IsObject(v, at)) return;
        Toggle& toggle = w.AddToggle();
        // Held back until all keys are read, so that the graphic's path and `interactable` are set
        // before the state is applied. A toggle without "isOn" starts off.
        bool isOn = false;
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "isOn") return ReadBool(value, path, isOn) || true;
            if (key == "interactable") return ReadBool(value, path, toggle.interactable) || true;
            if (key == "graphic") return ReadChildPath(value, path, w, toggle.graphic), true;
            return false;
        });
        toggle.SetIsOn(isOn, false);
        // Called whether or not the state differs from the one the toggle was created with.
        toggle.Refresh();
    }

    void ReadSlider(const json& v, const std::string& at, Widget& w) {
        if (!IsObject(v, at)) return;
        Slider& slider = w.AddSlider();
        // Gathered first because the three numbers belong together: applying each as it is read
        // would set the value against a half-finished range. A slider without these keys runs from
        // 0 to 1 and starts at 0.
        float lo = 0, hi = 1, value = 0;
        Fields(v, at, [&](const std::string& key, const json& item, const std::string& path) {
            if (key == "min") return ReadFloat(item, path, lo) || true;
            if (key == "max") return ReadFloat(item, path, hi) || true;
            if (key == "value") return ReadFloat(item, path, value) || true;
            if (key == "whole") return ReadBool(item, path, slider.wholeNumbers) || true;
            if (key == "interactable") return ReadBool(item, path, slider.interactable) || true;
            if (key == "fill") return ReadChildPath(item, path, w, slider.fill), true;
            if (key == "handle") return ReadChildPath(item, path, w, slider.handle), true;
            return false;
        });
        if (hi < lo) Warning(at, "max below min; swapped");
        // The range goes in before the value, and both after "whole", "fill" and "handle" have
        // been read. For min 10, max 50 and value 20, the slider has its 10-50 range by the time
        // it gets 20.
        slider.SetRange(lo, hi);
        slider.SetValue(value, false);
        slider.Refresh();
    }

    void ReadInput(const json& v, const std::string& at, Widget& w) {
        if (!IsObject(v, at)) return;
        InputField& field = w.AddInput();
        // Kept aside until the end so that the character limit and both child paths are set before
        // the text goes in, whatever the order of the keys.
        std::string text;
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "text") return ReadString(value, path, text) || true;
            if (key == "limit") return ReadInt(value, path, field.characterLimit) || true;
            if (key == "interactable") return ReadBool(value, path, field.interactable) || true;
            if (key == "textChild") return ReadChildPath(value, path, w, field.textChild), true;
            if (key == "placeholderChild") return ReadChildPath(value, path, w, field.placeholderChild), true;
            return false;
        });
        field.SetText(text, false);
    }

    void ReadScroll(const json& v, const std::string& at, Widget& w) {
        if (!IsObject(v, at)) return;
        ScrollView& scroll = w.AddScrollView();
        Fields(v, at, [&](const std::string& key, const json& value, const std::string& path) {
            if (key == "content") return ReadChildPath(value, path, w, scroll.content), true;
            if (key == "vertical") return ReadBool(value, path, scroll.vertical) || true;
            if (key == "horizontal") return ReadBool(value, path, scroll.horizontal) || true;
            if (key == "wheelStep") return ReadFloat(value, path, scroll.wheelStep) || true;
            return false;
        });
        // Covers only the case where "content" is left out and the component's default name finds
        // no child. A "content" that is given has been checked by ReadChildPath, so a wrong one is
        // not reported twice.
        if (!v.contains("content") && !scroll.contentWidget())
            Warning(at, "no content child \"" + scroll.content + "\"; set \"content\"");
    }

    std::string source_;
    // References, not copies: the reader owns neither object.
    Log& log_;
    const UiTheme& theme_;
};

}  // namespace

// Starts with a default UiTheme and loads the theme file over it if there is one. A project
// without that file is normal, so nothing is logged then. The error_code form of `is_regular_file`
// keeps a file system fault from throwing out of the constructor; it just counts as no file.
UiPages::UiPages(std::filesystem::path assetsRoot, Log& log)
    : assetsRoot_(std::move(assetsRoot)), log_(log), theme_(std::make_unique<UiTheme>()) {
    std::error_code ec;
    const std::filesystem::path file = assetsRoot_ / UiTheme::kFileName;
    if (std::filesystem::is_regular_file(file, ec)) theme_->LoadFile(file, UiTheme::kFileName, log_);
}

// Defined here, where UiTheme.hpp is included, because the unique_ptr needs the complete type to
// delete the theme.
UiPages::~UiPages() = default;

// Copies the theme into the object this class already owns. The cache can stay, since it holds
// unstyled JSON and styles are applied during each build. Widgets built earlier are not changed by
// this call.
void UiPages::SetTheme(const UiTheme& theme) {
    *theme_ = theme;
}

// Accepts 1 to 64 characters from letters, digits, "_", "-" and ".", with no dot in front and no
// "..". As slashes are refused too, a name remains a single file name inside its folder:
// "shop_1.2" passes, while "a/b", ".hidden" and "a..b" do not.
bool UiPages::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return name.find("..") == std::string_view::npos;
}

// The result is both the path below the assets root and the key in `cache_` and `broken_`. It does
// not check the name; callers do that with IsValidName before using the path.
std::string UiPages::FileName(std::string_view name) {
    return "ui/pages/" + std::string(name) + ".json";
}

// A separate folder gives parts their own keys, so a page and a part may share a name without
// meeting in the cache.
std::string UiPages::PartFileName(std::string_view name) {
    return "ui/parts/" + std::string(name) + ".json";
}

bool UiPages::Exists(std::string_view name) const {
    return Known(FileName(name), name);
}

bool UiPages::PartExists(std::string_view name) const {
    return Known(PartFileName(name), name);
}

// Looks in the cache first, so a tree registered from code counts as existing without a file on
// disk. It tells only whether there is something to load; the file is not opened or parsed.
bool UiPages::Known(const std::string& file, std::string_view name) const {
    if (!IsValidName(name)) return false;
    if (cache_.count(file)) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(assetsRoot_ / file, ec);
}

void UiPages::RegisterPage(std::string_view name, nlohmann::json page) {
    Register(FileName(name), name, std::move(page));
}

void UiPages::RegisterPart(std::string_view name, nlohmann::json part) {
    Register(PartFileName(name), name, std::move(part));
}

// Stores a tree under the key its file would have. Parsed checks the cache first, so the
// registered tree takes the place of a file of that name until ClearCache, and a second
// registration replaces the first. A refused name is logged and changes nothing.
void UiPages::Register(const std::string& file, std::string_view name, nlohmann::json tree) {
    if (!IsValidName(name)) {
        log_.Error("UiPages: refused name \"" + std::string(name) + "\" (plain names only)");
        return;
    }
    // Drops the mark of an earlier failed read, so the key is not listed as both broken and
    // available.
    broken_.erase(file);
    cache_[file] = std::move(tree);
}

// Forgets registered trees along with parsed files, so pages that exist only in code must be
// registered again. Files marked broken get another try at their next load. Pointers returned by
// Parsed into the cache end here.
void UiPages::ClearCache() {
    cache_.clear();
    broken_.clear();
}

// Finds the JSON for a file: cache first, then the list of known failures, then the disk. The
// result points into `cache_` or at `scratch`, or is null on failure, so with `keep` false the
// caller must keep `scratch` alive while using it.
const nlohmann::json* UiPages::Parsed(const std::string& file, bool keep, nlohmann::json& scratch) {
    if (auto it = cache_.find(file); it != cache_.end()) return &it->second;
    // A failure is logged once, when it happens. Later calls return null quietly, without touching
    // the disk, until Register or ClearCache removes the mark.
    if (broken_.count(file)) return nullptr;
    std::ifstream in(assetsRoot_ / file);
    if (!in) {
        log_.Error("UiPages: " + file + ": file not found");
        broken_.insert(file);
        return nullptr;
    }
    try {
        auto parsed = nlohmann::json::parse(in);
        // A tree that is not kept leaves no trace in the cache, so the next load reads the file
        // again and picks up any change to it.
        if (!keep) {
            scratch = std::move(parsed);
            return &scratch;
        }
        // Assignment returns a reference to the stored element, so the pointer is to the cached
        // tree and not to the local `parsed`.
        return &(cache_[file] = std::move(parsed));
    } catch (const nlohmann::json::parse_error& e) {
        log_.Error("UiPages: " + file + ": not valid JSON (" + e.what() + ")");
        broken_.insert(file);
        return nullptr;
    }
}

// Pages are not kept after parsing, so each load reads the file again unless the page was
// registered.
std::unique_ptr<Widget> UiPages::Load(std::string_view name) {
    return LoadFile(FileName(name), name, false);
}

// Parts stay in the cache after the first successful load, so building the same one again needs no
// further file access.
std::unique_ptr<Widget> UiPages::LoadPart(std::string_view name) {
    return LoadFile(PartFileName(name), name, true);
}

// Common path of Load and LoadPart. Returns a new tree owned by the caller, or null when the name
// is refused, the file cannot be read or parsed, or its root is not an object. `file` is built
// from `name` beforehand but not used until the name has passed.
std::unique_ptr<Widget> UiPages::LoadFile(const std::string& file, std::string_view name, bool keep) {
    if (!IsValidName(name)) {
        log_.Error("UiPages: refused name \"" + std::string(name) + "\" (plain names only, no folders)");
        return nullptr;
    }
    // Declared here so that it outlives the Build call below, because `tree` may point at it.
    nlohmann::json scratch;
    const nlohmann::json* tree = Parsed(file, keep, scratch);
    if (!tree) return nullptr;
    return Build(*tree, file, log_, *theme_);
}

// For callers without a theme of their own: styles, "@" colours and "@" sizes are looked up in the
// built-in theme.
std::unique_ptr<Widget> UiPages::Build(const nlohmann::json& page, std::string_view source, Log& log) {
    return Build(page, source, log, UiTheme::BuiltIn());
}

// Builds straight from JSON in memory, with no cache or file access; `source` serves only as the
// label in messages. Widgets come from the given tree without changing it, so one cached tree can
// be built many times.
std::unique_ptr<Widget> UiPages::Build(const nlohmann::json& page, std::string_view source, Log& log,
                                       const UiTheme& theme) {
    // Checked ahead of ReadWidget, which would also refuse it, so that the message speaks of a
    // page.
    if (!page.is_object()) {
        log.Error(std::string(source) + ": /: a page must be a JSON object");
        return nullptr;
    }
    PageReader reader(source, log, theme);
    // The empty path marks the root; paths below it then begin with a slash, such as
    // "/children/0/text".
    return reader.ReadWidget(page, "");
}

}  // namespace fr
