#pragma once
// Runs a shell command (the real binary, usually) and collects its standard output and exit code.
#include <string>

namespace fr::test {

struct CommandResult {
    int exitCode = -1;  // -1: it could not start or did not exit normally
    std::string out;
};

CommandResult RunCommand(const std::string& command);

}  // namespace fr::test
