#pragma once
// Where analytics reports go: a service SDK, a local log file, or a test's capture. The analytics
// facade decides names, properties and the event time; a sink only records them.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/time/DateTime.hpp"

namespace fr {

class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;

    // One event with its own properties, in the order the event lists them, and the super
    // properties attached to every event.
    virtual void Track(const std::string& event, DateTime eventTime, const nlohmann::ordered_json& properties,
                       const nlohmann::json& superProperties) = 0;
    // User properties kept by the service: overwrite, set only when still unset, add to a number.
    virtual void UserSet(const nlohmann::json& userProperties) = 0;
    virtual void UserSetOnce(const nlohmann::json& userProperties) = 0;
    virtual void UserAdd(const nlohmann::json& userProperties) = 0;
    // Removes user properties; `propertyNames` is one name or an array of names.
    virtual void UserUnset(const nlohmann::json& propertyNames) = 0;
};

}  // namespace fr
