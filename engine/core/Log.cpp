/*
 * Formats each message once and offers it to standard error, a file and memory, each with its own
 * switch. The level threshold filters only the echo.
 */
#include "engine/core/Log.hpp"

#include <cstdio>

namespace fr {

namespace {
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    std::string line = std::string("[") + LevelName(level) + "] ";
    line.append(message);
    if (echo_ && level >= echoLevel_) std::fprintf(stderr, "%s\n", line.c_str());
    // Flushed line by line, so earlier lines are already handed over if the game crashes.
    if (file_.is_open()) file_ << line << '\n' << std::flush;
    // Comes last because the move empties the line.
    if (capture_) captured_.push_back(std::move(line));
}

bool Log::OpenFile(const std::filesystem::path& path) {
    // Append mode keeps what earlier runs wrote.
    file_.open(path, std::ios::app);
    return file_.is_open();
}

bool Log::Contains(std::string_view fragment) const {
    for (const auto& line : captured_)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace fr
