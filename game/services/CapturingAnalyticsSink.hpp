#pragma once
// Records every analytics report in memory so tests can check what the game sent.
#include <cstddef>
#include <string>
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

    const std::vector<CapturedEvent>& events() const { return events_; }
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
    std::vector<CapturedEvent> events_;
    std::vector<CapturedUserRecord> userRecords_;
};

}  // namespace fr
