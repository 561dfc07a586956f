#include "app/cli/Cli.hpp"
#include "app/platform/MallocTuning.hpp"

int main(int argc, char** argv) {
    fr::MallocTuning::Apply();  // before any thread starts
    return fr::RunCli(argc, argv);
}
