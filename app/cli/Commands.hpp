#pragma once
// The commands of the flipride binary; each returns the process exit code.
#include <optional>
#include <string>

#include "app/cli/CommonOptions.hpp"

namespace fr {

struct BundleServeArgs {
    std::string source;
    int port = 8080;
    std::string host = "127.0.0.1";
    std::string channel = "test";
};

// The headless race the window falls back to when there is no display.
int Play(const CommonOptions& common);
int ProfileShow(const CommonOptions& common);
int ConfigShow(const CommonOptions& common);
int TablesCheck(const CommonOptions& common, const std::optional<std::string>& path);
int BundleBuild(const std::string& dir, const std::string& output);
int BundleServe(const CommonOptions& common, const BundleServeArgs& args);

}  // namespace fr
