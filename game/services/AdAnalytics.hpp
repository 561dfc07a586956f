#pragma once
// The two analytics reports a rewarded ad sends: requested ("click") and paid ("completed"). The
// analytics facade implements this; the defaults report nothing, for runs without analytics.
#include <string>

namespace fr {

class AdAnalytics {
  public:
    virtual ~AdAnalytics() = default;
    // `otherParam` is the extra value some ad types carry (the item id, the activity day), or null.
    virtual void LogADEvent(const std::string& adType, const std::string* otherParam) {
        (void)adType;
        (void)otherParam;
    }
    virtual void LogADCompletedEvent(const std::string& adType, const std::string* otherParam) {
        (void)adType;
        (void)otherParam;
    }
};

}  // namespace fr
