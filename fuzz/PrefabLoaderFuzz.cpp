// A prefab file as Resources reads it from the assets folder.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fr;
    // The process id in the folder name keeps parallel fuzzing processes from overwriting each
    // other's file.
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("flipride_prefab_fuzz_" + std::to_string(getpid()));
    static Log log;
    log.SetEchoEnabled(false);
    const std::filesystem::path file = root / Resources::PrefabFileName("Fuzz/thing");
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before Load opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Built anew so that no state carries over between inputs.
    Resources resources(root, log);
    (void)resources.Load("Fuzz/thing");
    return 0;
}
