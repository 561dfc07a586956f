/*
 * Carries the shared flags to the commands; an empty optional leaves the choice to whoever reads
 * it.
 */
#pragma once
#include <optional>
#include <string>

namespace fr {
// Flags every command takes.
struct CommonOptions {
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    std::optional<std::string> contentServer;
    std::optional<std::string> channel;
    std::optional<unsigned long long> seed;
    const char* argv0 = nullptr;
};
}  // namespace fr
