/*
 * Keeps analytics reports in two lists in call order: the events from Track, and the user property
 * changes, tagged with their operation. Nothing is merged when a change arrives; UserProperty
 * replays the whole list through ApplyRecord whenever a value is asked for. Event lookups compare
 * the exact name, and the pointers they return lead into the event list, so a later Track or Clear
 * may leave them dangling.
 */
#include "game/services/CapturingAnalyticsSink.hpp"

namespace fr {

namespace {

// Handles both shapes of an Unset record. Array entries that are not text are skipped, and any
// other shape matches nothing.
bool Names(const nlohmann::json& names, const std::string& name) {
    if (names.is_string()) return names.get<std::string>() == name;
    if (!names.is_array()) return false;
    for (const auto& entry : names)
        if (entry.is_string() && entry.get<std::string>() == name) return true;
    return false;
}

// `value` carries the running result from one record to the next. Null stands for unset, so a Set
// to null reads the same as a removed property.
void ApplyRecord(const CapturedUserRecord& record, const std::string& name, nlohmann::json& value) {
    if (record.op == UserPropertyOp::Unset) {
        if (Names(record.properties, name)) value = nullptr;
        return;
    }
    // Checked first because at() throws when the name is absent.
    if (!record.properties.is_object() || !record.properties.contains(name)) return;
    const nlohmann::json& given = record.properties.at(name);
    switch (record.op) {
        case UserPropertyOp::Set:
            value = given;
            break;
        case UserPropertyOp::SetOnce:
            if (value.is_null()) value = given;
            break;
        case UserPropertyOp::Add:
            if (!given.is_number()) break;
            // Two integers stay an integer: Set 10, then Add 5 gives 15. Otherwise the sum is
            // floating point and a value that is not a number counts as zero, so Add 5 on an unset
            // property gives 5.0.
            if (value.is_number_integer() && given.is_number_integer())
                value = value.get<int64_t>() + given.get<int64_t>();
            else
                value = (value.is_number() ? value.get<double>() : 0.0) + given.get<double>();
            break;
        case UserPropertyOp::Unset:
            break;
    }
}

}  // namespace

void CapturingAnalyticsSink::Track(const std::string& event, DateTime eventTime,
                                   const nlohmann::ordered_json& properties,
                                   const nlohmann::json& superProperties) {
    CapturedEvent captured{event, eventTime, nlohmann::json::object(), superProperties, {}};
    if (properties.is_object()) {
        for (const auto& [key, value] : properties.items()) {
            // Plain json sorts its keys by name, so the sent order survives only in propertyOrder.
            captured.properties[key] = nlohmann::json(value);
            captured.propertyOrder.push_back(key);
        }
    }
    events_.push_back(std::move(captured));
}

void CapturingAnalyticsSink::UserSet(const nlohmann::json& userProperties) {
    userRecords_.push_back({UserPropertyOp::Set, userProperties});
}

void CapturingAnalyticsSink::UserSetOnce(const nlohmann::json& userProperties) {
    userRecords_.push_back({UserPropertyOp::SetOnce, userProperties});
}

void CapturingAnalyticsSink::UserAdd(const nlohmann::json& userProperties) {
    userRecords_.push_back({UserPropertyOp::Add, userProperties});
}

void CapturingAnalyticsSink::UserUnset(const nlohmann::json& propertyNames) {
    userRecords_.push_back({UserPropertyOp::Unset, propertyNames});
}

size_t CapturingAnalyticsSink::Count(const std::string& event) const {
    return All(event).size();
}

const CapturedEvent* CapturingAnalyticsSink::First(const std::string& event) const {
    for (const auto& captured : events_)
        if (captured.event == event) return &captured;
    return nullptr;
}

const CapturedEvent* CapturingAnalyticsSink::Last(const std::string& event) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->event == event) return &*it;
    return nullptr;
}

std::vector<const CapturedEvent*> CapturingAnalyticsSink::All(const std::string& event) const {
    std::vector<const CapturedEvent*> found;
    for (const auto& captured : events_)
        if (captured.event == event) found.push_back(&captured);
    return found;
}

nlohmann::json CapturingAnalyticsSink::UserProperty(const std::string& name) const {
    nlohmann::json value = nullptr;
    for (const auto& record : userRecords_) ApplyRecord(record, name, value);
    return value;
}

void CapturingAnalyticsSink::Clear() {
    events_.clear();
    userRecords_.clear();
}

}  // namespace fr
