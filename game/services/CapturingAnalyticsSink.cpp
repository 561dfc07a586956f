#include "game/services/CapturingAnalyticsSink.hpp"

namespace fr {

namespace {

bool Names(const nlohmann::json& names, const std::string& name) {
    if (names.is_string()) return names.get<std::string>() == name;
    if (!names.is_array()) return false;
    for (const auto& entry : names)
        if (entry.is_string() && entry.get<std::string>() == name) return true;
    return false;
}

void ApplyRecord(const CapturedUserRecord& record, const std::string& name, nlohmann::json& value) {
    if (record.op == UserPropertyOp::Unset) {
        if (Names(record.properties, name)) value = nullptr;
        return;
    }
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
    PackedEvent packed;
    packed.name = text_.size();
    packed.nameLength = event.size();
    text_ += event;
    packed.time = eventTime;
    packed.firstProperty = packedProperties_.size();
    if (PackProperties(properties)) {
        packed.propertyCount = packedProperties_.size() - packed.firstProperty;
    } else {
        // Nested or null values are kept as given.
        packedProperties_.resize(packed.firstProperty);
        packed.whole = wholes_.size();
        wholes_.push_back(properties);
    }
    packed.superProperties = PackSuperProperties(superProperties);
    packed_.push_back(packed);
}

// Appends the properties' plain values; false when one of them is not plain (nothing is undone).
bool CapturingAnalyticsSink::PackProperties(const nlohmann::ordered_json& properties) {
    using Type = nlohmann::json::value_t;
    if (!properties.is_object()) return true;  // nothing to record, as for an empty object
    for (const auto& [key, value] : properties.items()) {
        PackedProperty property;
        property.key = text_.size();
        property.keyLength = key.size();
        text_ += key;
        property.type = value.type();
        switch (property.type) {
            case Type::boolean:
                property.integer = value.get<bool>() ? 1 : 0;
                break;
            case Type::number_integer:
                property.integer = value.get<int64_t>();
                break;
            case Type::number_unsigned:
                property.integer = static_cast<int64_t>(value.get<uint64_t>());
                break;
            case Type::number_float:
                property.number = value.get<double>();
                break;
            case Type::string: {
                const std::string& text = value.get_ref<const std::string&>();
                property.text = text_.size();
                property.textLength = text.size();
                text_ += text;
                break;
            }
            default:
                return false;
        }
        packedProperties_.push_back(property);
    }
    return true;
}

size_t CapturingAnalyticsSink::PackSuperProperties(const nlohmann::json& superProperties) {
    if (supers_.empty() || supers_.back() != superProperties) supers_.push_back(superProperties);
    return supers_.size() - 1;
}

nlohmann::json CapturingAnalyticsSink::PackedValue(const PackedProperty& property) const {
    using Type = nlohmann::json::value_t;
    switch (property.type) {
        case Type::boolean:
            return property.integer != 0;
        case Type::number_integer:
            return property.integer;
        case Type::number_unsigned:
            return static_cast<uint64_t>(property.integer);
        case Type::number_float:
            return property.number;
        case Type::string:
            return std::string(PackedText(property.text, property.textLength));
        default:
            return nullptr;
    }
}

void CapturingAnalyticsSink::Unpack() const {
    if (packed_.empty()) return;
    for (const PackedEvent& packed : packed_) {
        CapturedEvent captured{std::string(PackedText(packed.name, packed.nameLength)),
                               packed.time,
                               nlohmann::json::object(),
                               supers_[packed.superProperties],
                               {}};
        if (packed.whole) {
            const nlohmann::ordered_json& properties = wholes_[*packed.whole];
            if (properties.is_object()) {
                for (const auto& [key, value] : properties.items()) {
                    captured.properties[key] = nlohmann::json(value);
                    captured.propertyOrder.push_back(key);
                }
            }
        } else {
            for (size_t i = 0; i < packed.propertyCount; ++i) {
                const PackedProperty& property = packedProperties_[packed.firstProperty + i];
                std::string key(PackedText(property.key, property.keyLength));
                captured.properties[key] = PackedValue(property);
                captured.propertyOrder.push_back(std::move(key));
            }
        }
        events_.push_back(std::move(captured));
    }
    packed_.clear();
    packedProperties_.clear();
    text_.clear();
    supers_.clear();
    wholes_.clear();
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
    Unpack();
    for (const auto& captured : events_)
        if (captured.event == event) return &captured;
    return nullptr;
}

const CapturedEvent* CapturingAnalyticsSink::Last(const std::string& event) const {
    Unpack();
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->event == event) return &*it;
    return nullptr;
}

std::vector<const CapturedEvent*> CapturingAnalyticsSink::All(const std::string& event) const {
    Unpack();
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
    Unpack();  // empties the packed buffers
    events_.clear();
    userRecords_.clear();
}

}  // namespace fr
