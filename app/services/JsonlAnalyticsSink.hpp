#pragma once
// Analytics written to the data folder, one JSON object per line, when no analytics service is
// configured: <data folder>/analytics/events.jsonl, rotated to events.1.jsonl … when it grows large.
// Losing analytics must never cost the player anything, so a failing disk is logged once and the
// game goes on.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/time/Clock.hpp"
#include "game/services/AnalyticsSink.hpp"

namespace fr {

struct JsonlAnalyticsOptions {
    size_t maxFileBytes = 10 * 1024 * 1024;
    int keepOldFiles = 3;  // events.1.jsonl (newest) … events.N.jsonl
    // User-property records carry the same reporting zone as the events' explicit times.
    int userRecordUtcOffsetHours = 8;
};

class JsonlAnalyticsSink : public AnalyticsSink {
  public:
    JsonlAnalyticsSink(const std::filesystem::path& dataFolder, const Clock& clock, Log& log,
                       JsonlAnalyticsOptions options = {});
    ~JsonlAnalyticsSink() override;
    JsonlAnalyticsSink(const JsonlAnalyticsSink&) = delete;
    JsonlAnalyticsSink& operator=(const JsonlAnalyticsSink&) = delete;

    void Track(const std::string& event, DateTime eventTime, const nlohmann::ordered_json& properties,
               const nlohmann::json& superProperties) override;
    void UserSet(const nlohmann::json& userProperties) override;
    void UserSetOnce(const nlohmann::json& userProperties) override;
    void UserAdd(const nlohmann::json& userProperties) override;
    void UserUnset(const nlohmann::json& propertyNames) override;

    const std::filesystem::path& path() const { return path_; }

  private:
    void WriteUserRecord(const char* kind, const nlohmann::json& payload);
    void WriteLine(const std::string& line);
    bool EnsureOpen();
    void Rotate();
    void Close();
    void ReportFailure(const std::string& what);
    std::filesystem::path OldFile(int index) const;

    std::filesystem::path folder_;
    std::filesystem::path path_;
    const Clock& clock_;
    Log& log_;
    JsonlAnalyticsOptions options_;
    std::FILE* file_ = nullptr;
    size_t size_ = 0;
    bool failureReported_ = false;
};

}  // namespace fr
