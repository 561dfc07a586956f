// One table file as the loader reads it: parse, then every record kind over the same container.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/data/Records.hpp"
#include "game/data/TableLoader.hpp"

// Input that fails to parse ends early; the rest is read as each record kind in turn, whatever
// kind it resembles. Rows that suit one kind therefore also test how the others take missing or
// mistyped fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fr;
    std::vector<TableProblem> problems;
    const TableRef where{"fuzz.json", "fuzz"};
    const auto json = TableLoader::ParseJson({reinterpret_cast<const char*>(data), size}, where, problems);
    if (!json) return 0;
    TableLoader::ReadRows<mapEntity>(*json, where, problems);
    TableLoader::ReadRows<StageEntity>(*json, where, problems);
    TableLoader::ReadRows<ItemEntity>(*json, where, problems);
    TableLoader::ReadRows<SuitDataEntity>(*json, where, problems);
    TableLoader::ReadRows<BasicsEntity>(*json, where, problems);
    TableLoader::ReadRows<AIEntity>(*json, where, problems);
    TableLoader::ReadRows<SignDataEntity>(*json, where, problems);
    TableLoader::ReadRows<TimeLimitedActivityDataEntity>(*json, where, problems);
    // Turning the problems into text runs the message building too, on whatever the rows above
    // reported.
    for (const auto& p : problems) (void)p.ToString();
    return 0;
}
