#include "app/cli/Cli.hpp"

int main(int argc, char** argv) {
    return fr::RunCli(argc, argv);
}
