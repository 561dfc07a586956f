#pragma once
// The game's log: every feature writes diagnostics here instead of throwing across features.
// One Log per Game; tests read the captured lines.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fr {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
  public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Write(LogLevel level, std::string_view message);
    void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }

    // Lines at or above this level are echoed to standard error (default: warnings).
    void SetEchoLevel(LogLevel level) { echoLevel_ = level; }
    // No echo at all (a side computation whose findings the real one reports).
    void SetEchoEnabled(bool enabled) { echo_ = enabled; }
    // Appends every line to a file as well (the data folder's log).
    bool OpenFile(const std::filesystem::path& path);
    // Keeps every line in memory; tests look at them.
    void SetCapture(bool capture) { capture_ = capture; }
    const std::vector<std::string>& Captured() const { return captured_; }
    bool Contains(std::string_view fragment) const;
    void ClearCaptured() { captured_.clear(); }

  private:
    LogLevel echoLevel_ = LogLevel::Warning;
    bool echo_ = true;
    bool capture_ = false;
    std::vector<std::string> captured_;
    std::ofstream file_;
};

}  // namespace fr
