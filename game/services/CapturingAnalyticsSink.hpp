#pragma once
// Records every analytics report in memory so tests can check what the game sent.
//
// A headless game keeps this sink for its whole run, so an event is first packed into buffers that
// are reused (its texts in one string, its plain values in a list) and unpacked into a
// CapturedEvent only when a reader asks: tracking costs no allocation once the buffers have grown.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/AnalyticsSink.hpp"

namespace fr {

struct CapturedEvent {
    std::string event;
    DateTime time;
    nlohmann::json properties;
    nlohmann::json superProperties;
    std::vector<std::string> propertyOrder;  // the property names as they were sent
};

enum class UserPropertyOp { Set, SetOnce, Add, Unset };

struct CapturedUserRecord {
    UserPropertyOp op;
    nlohmann::json properties;  // for Unset: the name or names removed
};

class CapturingAnalyticsSink : public AnalyticsSink {
  public:
    void Track(const std::string& event, DateTime eventTime, const nlohmann::ordered_json& properties,
               const nlohmann::json& superProperties) override;
    void UserSet(const nlohmann::json& userProperties) override;
    void UserSetOnce(const nlohmann::json& userProperties) override;
    void UserAdd(const nlohmann::json& userProperties) override;
    void UserUnset(const nlohmann::json& propertyNames) override;

    const std::vector<CapturedEvent>& events() const {
        Unpack();
        return events_;
    }
    const std::vector<CapturedUserRecord>& userRecords() const { return userRecords_; }

    size_t Count(const std::string& event) const;
    // The first / the latest event of that name, or nullptr.
    const CapturedEvent* First(const std::string& event) const;
    const CapturedEvent* Last(const std::string& event) const;
    std::vector<const CapturedEvent*> All(const std::string& event) const;
    // The value a user property would have at the service after every record so far (Set
    // overwrites, SetOnce only fills, Add sums, Unset removes); null when it has none.
    nlohmann::json UserProperty(const std::string& name) const;

    void Clear();

  private:
    struct PackedProperty {
        size_t key = 0, keyLength = 0;  // in text_
        nlohmann::json::value_t type = nlohmann::json::value_t::null;
        int64_t integer = 0;  // booleans, signed and unsigned numbers
        double number = 0;
        size_t text = 0, textLength = 0;  // a string value, in text_
    };
    struct PackedEvent {
        size_t name = 0, nameLength = 0;  // in text_
        DateTime time;
        size_t firstProperty = 0, propertyCount = 0;
        size_t superProperties = 0;   // in supers_
        std::optional<size_t> whole;  // in wholes_, when the properties were not plain values
    };

    bool PackProperties(const nlohmann::ordered_json& properties);
    size_t PackSuperProperties(const nlohmann::json& superProperties);
    std::string_view PackedText(size_t at, size_t length) const { return {text_.data() + at, length}; }
    nlohmann::json PackedValue(const PackedProperty& property) const;
    void Unpack() const;

    mutable std::vector<CapturedEvent> events_;
    std::vector<CapturedUserRecord> userRecords_;
    // The events not unpacked yet, in order; emptied (their room kept) by Unpack.
    mutable std::vector<PackedEvent> packed_;
    mutable std::vector<PackedProperty> packedProperties_;
    mutable std::string text_;
    mutable std::vector<nlohmann::json> supers_;  // consecutive equal super properties kept once
    mutable std::vector<nlohmann::ordered_json> wholes_;
};

}  // namespace fr
