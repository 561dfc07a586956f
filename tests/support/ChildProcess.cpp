/*
 * Reads the child's standard output to its end before pclose waits for it, since closing the pipe
 * early could kill a child that is still writing.
 */
#include "support/ChildProcess.hpp"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace fr::test {

CommandResult RunCommand(const std::string& command) {
    CommandResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace fr::test
