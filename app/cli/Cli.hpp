#pragma once
namespace fr {
// Parses the command line and runs the chosen command. Returns the process exit code:
// 0 success, 1 a command found problems, 2 a usage error (the usage is printed).
int RunCli(int argc, char** argv);
}  // namespace fr
