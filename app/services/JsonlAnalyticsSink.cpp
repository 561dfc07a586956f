/*
 * Appends analytics records to a file, each as one line of JSON, and moves a full file into a
 * numbered row of older ones. Track and the user calls build a line and pass it to WriteLine,
 * which opens the file on demand, rotates it when the line would not fit, and flushes. size_
 * follows the length of the open file and decides both when to rotate and where to cut after a
 * failed write. A record that cannot be written is dropped, not retried.
 */
#include "app/services/JsonlAnalyticsSink.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace fr {

namespace {

// A stray byte in a player-entered name must not throw out of the analytics call.
std::string Dump(const nlohmann::json& value) {
    // Indent -1 keeps the value on one line, and line breaks inside strings are escaped, so a
    // record cannot spill onto a second line. Invalid UTF-8 is replaced instead of throwing.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

JsonlAnalyticsSink::JsonlAnalyticsSink(const std::filesystem::path& dataFolder, const Clock& clock, Log& log,
                                       JsonlAnalyticsOptions options)
    : folder_(dataFolder / "analytics"),
      path_(folder_ / "events.jsonl"),
      clock_(clock),
      log_(log),
      options_(options) {}

JsonlAnalyticsSink::~JsonlAnalyticsSink() {
    Close();
}

void JsonlAnalyticsSink::Track(const std::string& event, DateTime eventTime,
                               const nlohmann::ordered_json& properties,
                               const nlohmann::json& superProperties) {
    // Written by hand to keep the field order readable in the file.
    const std::string props = properties.is_null()
                                  ? std::string("{}")
                                  : properties.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Null property sets are written as {}, so readers find an object in both places. Dump adds
    // the quotes and escapes for the event name and time.
    WriteLine("{\"event\":" + Dump(event) + ",\"time\":" + Dump(eventTime.ToIsoString()) +
              ",\"properties\":" + props + ",\"super_properties\":" +
              Dump(superProperties.is_null() ? nlohmann::json::object() : superProperties) + "}");
}

void JsonlAnalyticsSink::UserSet(const nlohmann::json& userProperties) {
    WriteUserRecord("user_set", userProperties);
}

void JsonlAnalyticsSink::UserSetOnce(const nlohmann::json& userProperties) {
    WriteUserRecord("user_set_once", userProperties);
}

void JsonlAnalyticsSink::UserAdd(const nlohmann::json& userProperties) {
    WriteUserRecord("user_add", userProperties);
}

void JsonlAnalyticsSink::UserUnset(const nlohmann::json& propertyNames) {
    WriteUserRecord("user_unset", propertyNames);
}

void JsonlAnalyticsSink::WriteUserRecord(const char* kind, const nlohmann::json& payload) {
    // The offset is turned into seconds and added to UTC: with 8 hours, 20:00 UTC is written as
    // 04:00 on the next day.
    const DateTime time = clock_.UtcNow().AddSeconds(options_.userRecordUtcOffsetHours * 3600.0);
    WriteLine(std::string("{\"") + kind + "\":" + Dump(payload) + ",\"time\":" + Dump(time.ToIsoString()) +
              "}");
}

void JsonlAnalyticsSink::WriteLine(const std::string& record) {
    const std::string line = record + "\n";
    if (!EnsureOpen()) return;
    // The test on size_ lets a single record larger than the limit into an empty file instead of
    // rotating for nothing. With a limit of 1000, a file of 950 bytes and a line of 60 rotate
    // first, since 1010 is over.
    if (size_ > 0 && size_ + line.size() > options_.maxFileBytes) {
        Rotate();
        if (!EnsureOpen()) return;
    }
    // Flushed after each record, so a full disk shows up here, while the length before this line
    // is still known.
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        ReportFailure("cannot write to " + path_.string() + ": " + std::strerror(errno));
        // A full disk may have taken part of the line: cut the file back to its last whole line,
        // so that readers never meet half a record. The event itself is dropped.
        const size_t whole = size_;
        // Close sets size_ to 0, hence the copy above. It also comes before the cut, because
        // closing may still write out buffered bytes.
        Close();  // reopened on the next record, which may succeed once the disk has room again
        std::error_code error;
        std::filesystem::resize_file(path_, whole, error);
        return;
    }
    size_ += line.size();
    // Reached only after a successful write, so one outage gives one error and one recovery
    // message.
    if (failureReported_) {
        log_.Info("analytics: writing to " + path_.string() + " again");
        failureReported_ = false;
    }
}

bool JsonlAnalyticsSink::EnsureOpen() {
    if (file_) return true;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // Append mode keeps the records of earlier runs.
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) {
        ReportFailure("cannot open " + path_.string() + ": " + std::strerror(errno));
        return false;
    }
    const auto existing = std::filesystem::file_size(path_, error);
    // Counts what earlier runs wrote, so the limit holds across restarts.
    size_ = error ? 0 : static_cast<size_t>(existing);
    return true;
}

void JsonlAnalyticsSink::Rotate() {
    Close();
    std::error_code error;
    if (options_.keepOldFiles <= 0) {
        std::filesystem::remove(path_, error);
        return;
    }
    // The oldest file goes first, then the others move up from the highest number down, so none
    // lands on a file still to be moved. With 3 kept: 3 is removed, 2 becomes 3, 1 becomes 2, and
    // the current file becomes 1.
    std::filesystem::remove(OldFile(options_.keepOldFiles), error);
    for (int index = options_.keepOldFiles - 1; index >= 1; --index)
        if (std::filesystem::exists(OldFile(index), error))
            std::filesystem::rename(OldFile(index), OldFile(index + 1), error);
    std::filesystem::rename(path_, OldFile(1), error);
    if (error) ReportFailure("cannot rotate " + path_.string() + ": " + error.message());
}

// May be called when nothing is open. Clearing file_ makes the next EnsureOpen open the file again
// and measure it afresh.
void JsonlAnalyticsSink::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
}

void JsonlAnalyticsSink::ReportFailure(const std::string& what) {
    if (failureReported_) return;
    failureReported_ = true;
    log_.Error("analytics: " + what + "; events are dropped until writing works again");
}

std::filesystem::path JsonlAnalyticsSink::OldFile(int index) const {
    return folder_ / ("events." + std::to_string(index) + ".jsonl");
}

}  // namespace fr
