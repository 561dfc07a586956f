/*
 * Turns JSON table text into vectors of typed records and back again. Text goes through ParseJson,
 * then ReadRows checks the container and hands each element to ReadRow, which looks fields up by
 * name and converts each with the ReadValue overload for its type. The Describe overloads list the
 * fields of each record, and reading, the unknown-key test and ToJson all go through them, so the
 * three agree on names. Problems found in the data are appended to the caller's list, and the only
 * state kept between calls is the cached set of field names per record type.
 */
#include "game/data/TableLoader.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <type_traits>

#include "engine/resources/JsonText.hpp"
#include "game/data/Records.hpp"

namespace fr {
namespace {

using nlohmann::json;

// ---- The fields of every record, in declaration order; the first one is the row's id ----

template <class F>
void Describe(mapEntity& r, F&& f) {
    // The texts are the exact JSON keys. If one differs from the key in a table, that field
    // silently keeps its default and the table's key is reported as unknown. A field left out of
    // the list is neither read nor written.
    f("ID", r.ID);
    f("Fragment", r.Fragment);
    f("col1", r.col1);
    f("col2", r.col2);
    f("col3", r.col3);
    f("col4", r.col4);
    f("col5", r.col5);
    f("str", r.str);
    f("FragmentType", r.FragmentType);
}

template <class F>
void Describe(StageEntity& r, F&& f) {
    f("mapId", r.mapId);
    f("mapName", r.mapName);
    f("mapIcon", r.mapIcon);
    f("mapWinCount", r.mapWinCount);
    f("mapLength", r.mapLength);
    f("mapRewardID", r.mapRewardID);
}

template <class F>
void Describe(ItemEntity& r, F&& f) {
    f("itemID", r.itemID);
    f("itemName", r.itemName);
    f("itemType", r.itemType);
    f("itemQuality", r.itemQuality);
    f("itemModel", r.itemModel);
    f("itemModel1", r.itemModel1);
    f("itemRewardType", r.itemRewardType);
    f("itemBuyPrice", r.itemBuyPrice);
    f("trial", r.trial);
    f("order", r.order);
    f("chestOpen", r.chestOpen);
    f("itemFX", r.itemFX);
    f("offset", r.offset);
}

template <class F>
void Describe(SuitDataEntity& r, F&& f) {
    f("id", r.id);
    f("name", r.name);
    f("bikeID", r.bikeID);
    f("riderID", r.riderID);
    f("markID", r.markID);
    f("turboID", r.turboID);
    f("addTypeA", r.addTypeA);
    f("addTypeAValue", r.addTypeAValue);
    f("addTypeB", r.addTypeB);
    f("addTypeBValue", r.addTypeBValue);
}

template <class F>
void Describe(SignDataEntity& r, F&& f) {
    f("id", r.id);
    f("type", r.type);
    f("date", r.date);
    f("isItem", r.isItem);
    f("itemID", r.itemID);
    f("isDiamond", r.isDiamond);
    f("diamondAmount", r.diamondAmount);
}

template <class F>
void Describe(QuestDataEntity& r, F&& f) {
    f("id", r.id);
    f("questName", r.questName);
    f("description", r.description);
    f("descriptionEng", r.descriptionEng);
    f("count", r.count);
    f("rewardAmount", r.rewardAmount);
}

template <class F>
void Describe(QuestRewardBoxEntity& r, F&& f) {
    f("id", r.id);
    f("type", r.type);
    f("args", r.args);
    f("discountType", r.discountType);
    f("discountAmount", r.discountAmount);
}

template <class F>
void Describe(ActivityEntity& r, F&& f) {
    f("activityId", r.activityId);
    // Fields are looked up by name, so only the first entry's place matters to ReadRow; the rest
    // may stand in any order.
    f("endTime", r.endTime);
    f("startTime", r.startTime);
    f("version", r.version);
    f("order", r.order);
}

template <class F>
void Describe(FestivaIActivityEntity& r, F&& f) {
    f("activityId", r.activityId);
    f("activityTitle", r.activityTitle);
    f("activeDocument", r.activeDocument);
    f("activityTitleEng", r.activityTitleEng);
    f("activeDocumentEng", r.activeDocumentEng);
    f("itemId", r.itemId);
    f("redirect", r.redirect);
    f("url", r.url);
    f("adViews", r.adViews);
    f("redirectItemId", r.redirectItemId);
}

template <class F>
void Describe(BasicsEntity& r, F&& f) {
    f("id", r.id);
    f("key", r.key);
    f("value", r.value);
}

template <class F>
void Describe(AIEntity& r, F&& f) {
    // Key lookup is case sensitive: a row of this table spelled with "id" would keep the default
    // ID and get an "unknown field" report, while other tables do use "id".
    f("ID", r.ID);
    f("key", r.key);
    f("value", r.value);
}

template <class F>
void Describe(AINameEntity& r, F&& f) {
    f("id", r.id);
    f("name", r.name);
    f("nameCN", r.nameCN);
    f("countryId", r.countryId);
}

template <class F>
void Describe(TimeLimitedActivityDataEntity& r, F&& f) {
    f("id", r.id);
    f("name", r.name);
    f("description", r.description);
    f("nameEng", r.nameEng);
    f("descriptionEng", r.descriptionEng);
    // The six groups are read as independent fields. A row that gives rewardType3 but no item3Id
    // still loads, with item3Id at its default.
    f("rewardType1", r.rewardType1);
    f("item1Id", r.item1Id);
    f("item1LookAdTimes", r.item1LookAdTimes);
    f("rewardType2", r.rewardType2);
    f("item2Id", r.item2Id);
    f("item2LookAdTimes", r.item2LookAdTimes);
    f("rewardType3", r.rewardType3);
    f("item3Id", r.item3Id);
    f("item3LookAdTimes", r.item3LookAdTimes);
    f("rewardType4", r.rewardType4);
    f("item4Id", r.item4Id);
    f("item4LookAdTimes", r.item4LookAdTimes);
    f("rewardType5", r.rewardType5);
    f("item5Id", r.item5Id);
    f("item5LookAdTimes", r.item5LookAdTimes);
    f("rewardType6", r.rewardType6);
    f("item6Id", r.item6Id);
    f("item6LookAdTimes", r.item6LookAdTimes);
    f("tipsOfSelecting", r.tipsOfSelecting);
    f("tipsOfSelectingEng", r.tipsOfSelectingEng);
    f("tipsOfPreSelected", r.tipsOfPreSelected);
    f("tipsOfPreSelectedEng", r.tipsOfPreSelectedEng);
}

// ---- Reading one value; an error text when the JSON value does not fit the field ----

std::string Shown(const json& v) {
    // Keeps messages short: text over 40 bytes is cut to 37 plus three dots, so the result is at
    // most 40 bytes.
    std::string text = v.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::optional<std::string> ReadValue(const json& v, int& out) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // The unsigned test has to come first, because is_number_integer is also true for unsigned
    // values, and reading a huge one as int64 would wrap it to a negative number.
    if (v.is_number_unsigned()) {
        const auto x = v.get<std::uint64_t>();
        // For example, 2147483647 is accepted and 2147483648 is refused. The output is assigned
        // only after the check, so a refused value leaves the field as it was.
        if (x > static_cast<std::uint64_t>(hi)) return "value " + Shown(v) + " does not fit a 32-bit integer";
        out = static_cast<int>(x);
        return std::nullopt;
    }
    if (v.is_number_integer()) {
        const auto x = v.get<std::int64_t>();
        // Parsed negative numbers arrive here; -2147483648 still fits and -2147483649 does not.
        if (x < lo || x > hi) return "value " + Shown(v) + " does not fit a 32-bit integer";
        out = static_cast<int>(x);
        return std::nullopt;
    }
    // A fraction in an integer column is a typo more often than not: say so rather than truncate.
    if (v.is_number_float()) return "expected an integer, got " + Shown(v);
    return std::string("expected an integer, got ") + v.type_name() + " " + Shown(v);
}

std::optional<std::string> ReadValue(const json& v, float& out) {
    if (!v.is_number()) return std::string("expected a number, got ") + v.type_name() + " " + Shown(v);
    const double x = v.get<double>();
    // The range is tested as a double, before narrowing, since converting a double beyond the
    // float range is undefined. Whole numbers such as 3 are accepted for float fields, and
    // ordinary rounding is not reported.
    if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max())
        return "value " + Shown(v) + " does not fit a 32-bit float";
    out = static_cast<float>(x);
    return std::nullopt;
}

// Names, icons, lane lists and descriptions are short; a huge text is damage, not data.
constexpr size_t kMaxTextBytes = 4096;

std::optional<std::string> ReadValue(const json& v, std::string& out) {
    if (!v.is_string()) return std::string("expected a text, got ") + v.type_name() + " " + Shown(v);
    const auto& text = v.get_ref<const std::string&>();
    // The limit counts bytes, not characters, so text outside ASCII reaches it sooner. Exactly
    // 4096 bytes pass. The text is held by reference until here, so an oversized one is never
    // copied.
    if (text.size() > kMaxTextBytes)
        return "a text of " + std::to_string(text.size()) + " bytes, more than " +
               std::to_string(kMaxTextBytes);
    out = text;
    return std::nullopt;
}

std::optional<std::string> ReadValue(const json& v, bool& out) {
    // Numbers are not converted: 0 or 1 in a boolean column is an error and costs the row.
    if (!v.is_boolean()) return std::string("expected true or false, got ") + v.type_name() + " " + Shown(v);
    out = v.get<bool>();
    return std::nullopt;
}

template <class E>
requires std::is_enum_v<E> std::optional<std::string> ReadValue(const json& v, E& out) {
    int raw = 0;
    // Goes through the int overload first, so fractions, texts and numbers beyond 32 bits get the
    // same messages as in an integer column.
    if (auto error = ReadValue(v, raw)) return error;
    // Only the two ends of the range are checked. If an enum has unused numbers between 0 and its
    // maximum, they pass and reach the record as they are.
    if (raw < 0 || raw > EnumMax<E>())
        return "value " + std::to_string(raw) + " is outside 0.." + std::to_string(EnumMax<E>());
    out = static_cast<E>(raw);
    return std::nullopt;
}

template <class Row>
const std::set<std::string, std::less<>>& FieldNames() {
    // Built on the first call for each Row type and shared afterwards. A default row is described
    // just to collect the names; its values are not looked at.
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> result;
        Row row;
        Describe(row, [&](const char* name, auto&) { result.insert(name); });
        return result;
    }();
    return names;
}

TableProblem MakeProblem(const TableRef& where, int row, std::string field, std::string message) {
    TableProblem p;
    p.source = where.source;
    p.table = where.table;
    p.row = row;
    p.field = std::move(field);
    p.message = std::move(message);
    return p;
}

// Reads one record; false when a field is unusable (the row is then left out).
template <class Row>
bool ReadRow(const json& object, int index, const TableRef& where, Row& row,
             std::vector<TableProblem>& problems) {
    // A bad field clears this flag but does not stop the walk, so one pass reports every unusable
    // field of the row.
    bool ok = true;
    bool first = true;
    bool hasId = false;
    int id = 0;
    // Adds the row's id as known at that moment. Because the id is described first, problems in
    // later fields carry it, while a problem in the id field itself does not.
    auto stamp = [&](TableProblem p) {
        p.hasRowId = hasId;
        p.rowId = id;
        problems.push_back(std::move(p));
    };
    Describe(row, [&](const char* name, auto& field) {
        const bool isIdField = first;
        // Cleared before any early return; otherwise a missing or bad id would let the second
        // field be taken for the id.
        first = false;
        auto it = object.find(name);
        if (it == object.end()) return;  // missing: keep the default
        if (it->is_null()) {
            // Written out but empty: a broken export rather than a field left to its default.
            ok = false;
            stamp(MakeProblem(where, index, name, "is null; row skipped"));
            return;
        }
        // Tested before ReadValue so that the report quotes the number as written, cut to 40
        // characters, rather than judging the mark that stands in its place.
        if (auto literal = JsonText::OverflowLiteral(*it)) {
            ok = false;
            stamp(MakeProblem(where, index, name,
                              "number " + literal->substr(0, 40) + " is out of range; row skipped"));
            return;
        }
        if (auto error = ReadValue(*it, field)) {
            ok = false;
            stamp(MakeProblem(where, index, name, *error + "; row skipped"));
            return;
        }
        // Only an int can be stored in rowId. The compile-time test keeps the assignment from
        // being compiled for texts, enums and other field types.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, int>) {
            if (isIdField) {
                hasId = true;
                id = field;
            }
        }
    });
    const auto& names = FieldNames<Row>();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An unknown key leaves the row usable. TableProblem::IsHarmless recognises this message
        // by its ", ignored" ending, so the wording must keep it.
        if (!names.contains(it.key())) stamp(MakeProblem(where, index, it.key(), "unknown field, ignored"));
    }
    return ok;
}

}  // namespace

std::optional<json> TableLoader::ParseJson(std::string_view text, const TableRef& where,
                                           std::vector<TableProblem>& problems) {
    // Overflowing numbers are kept as marks so that only the row holding one is lost.
    JsonLimits limits;
    limits.markOverflowingNumbers = true;
    std::string error;
    auto parsed = JsonText::Parse(text, error, limits);
    // Row -1 means the problem concerns the whole text and not one record.
    if (!parsed) problems.push_back(MakeProblem(where, -1, "", "not valid JSON: " + error));
    return parsed;
}

std::optional<json> TableLoader::ReadJsonFile(const std::filesystem::path& path, const TableRef& where,
                                              std::vector<TableProblem>& problems) {
    std::string error;
    auto text = JsonText::ReadFile(path, error);
    if (!text) {
        problems.push_back(MakeProblem(where, -1, "", error));
        return std::nullopt;
    }
    return ParseJson(*text, where, problems);
}

bool TableLoader::IsTableContainer(const json& container, const TableRef& where,
                                   std::vector<TableProblem>& problems) {
    if (!container.is_object()) {
        problems.push_back(
            MakeProblem(where, -1, "",
                        std::string("expected an object with \"Entities\", got ") + container.type_name()));
        return false;
    }
    auto it = container.find("Entities");
    if (it == container.end()) {
        problems.push_back(MakeProblem(where, -1, "Entities", "missing"));
        return false;
    }
    if (!it->is_array()) {
        problems.push_back(
            MakeProblem(where, -1, "Entities", std::string("expected a list, got ") + it->type_name()));
        return false;
    }
    return true;
}

template <class Row>
std::optional<std::vector<Row>> TableLoader::ReadRows(const json& container, const TableRef& where,
                                                      std::vector<TableProblem>& problems) {
    // Guarantees that "Entities" exists and is a list, which the at() call below relies on. An
    // empty list passes and gives an empty vector, distinct from the nullopt of an unusable
    // container.
    if (!IsTableContainer(container, where, problems)) return std::nullopt;
    const json& entities = container.at("Entities");
    std::vector<Row> rows;
    rows.reserve(entities.size());
    int index = 0;
    for (const json& element : entities) {
        if (!element.is_object()) {
            problems.push_back(MakeProblem(
                where, index, "",
                std::string("expected a record object, got ") + element.type_name() + "; row skipped"));
        } else {
            Row row;
            if (ReadRow(element, index, where, row, problems)) rows.push_back(std::move(row));
        }
        // Advances for skipped elements too, so reports give the position in the file, not in the
        // returned vector. With a bad element at 1, the element at 2 is still reported as row 2
        // though it is stored at index 1.
        ++index;
    }
    return rows;
}

template <class Row>
json TableLoader::ToJson(const std::vector<Row>& rows) {
    json entities = json::array();
    // Copies each row because Describe takes a non-const reference.
    for (Row row : rows) {
        json object = json::object();
        Describe(row, [&](const char* name, auto& field) {
            // Enums are written as plain numbers, the form the enum overload of ReadValue accepts.
            if constexpr (std::is_enum_v<std::remove_cvref_t<decltype(field)>>)
                object[name] = static_cast<int>(field);
            else
                object[name] = field;
        });
        entities.push_back(std::move(object));
    }
    // The inner braces hold a text followed by a value, which the JSON library turns into an
    // object with one key.
    return json{{"Entities", std::move(entities)}};
}

// The template bodies live in this source file, so other files can link only against the record
// types instantiated here. A new record type needs both a Describe overload and a line in this
// list.
#define FR_TABLE_ROW(Row)                                                                             \
    template std::optional<std::vector<Row>> TableLoader::ReadRows<Row>(const json&, const TableRef&, \
                                                                        std::vector<TableProblem>&);  \
    template json TableLoader::ToJson<Row>(const std::vector<Row>&);

FR_TABLE_ROW(mapEntity)
FR_TABLE_ROW(StageEntity)
FR_TABLE_ROW(ItemEntity)
FR_TABLE_ROW(ActivityEntity)
FR_TABLE_ROW(FestivaIActivityEntity)
FR_TABLE_ROW(BasicsEntity)
FR_TABLE_ROW(AIEntity)
FR_TABLE_ROW(SignDataEntity)
FR_TABLE_ROW(QuestDataEntity)
FR_TABLE_ROW(QuestRewardBoxEntity)
FR_TABLE_ROW(SuitDataEntity)
FR_TABLE_ROW(TimeLimitedActivityDataEntity)
FR_TABLE_ROW(AINameEntity)

#undef FR_TABLE_ROW

}  // namespace fr
