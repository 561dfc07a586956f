// A downloaded or cached table bundle: parse, version gate, and the check the loader runs before it
// accepts one (laid over the shipped tables when they are found).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Log.hpp"
#include "game/data/Catalogue.hpp"
#include "game/data/TableBundle.hpp"
#include "game/data/TableChecker.hpp"

namespace {
const fr::Catalogue& ShippedTables() {
    static const fr::Catalogue shipped = [] {
        fr::Log quiet;
        quiet.SetEchoEnabled(false);
        const char* assets = std::getenv("FLIPRIDE_ASSETS");
        return fr::Catalogue::LoadBuiltIn(std::filesystem::path(assets ? assets : "assets") / "tables",
                                          quiet);
    }();
    return shipped;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fr;
    std::vector<TableProblem> problems;
    auto bundle = TableBundle::Parse({reinterpret_cast<const char*>(data), size}, "fuzz.bundle", problems);
    if (!bundle) return 0;
    (void)bundle->MinimumVersion();
    for (const auto& p : TableChecker::CheckBundle(*bundle, ShippedTables())) (void)p.IsHarmless();
    return 0;
}
