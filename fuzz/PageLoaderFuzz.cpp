// A page prefab as the page stack builds it.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.hpp"
#include "engine/resources/JsonText.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fr;
    static Log log;
    log.SetEchoEnabled(false);
    std::string error;
    const auto page = JsonText::Parse({reinterpret_cast<const char*>(data), size}, error);
    // Input that isn't JSON stops here, so Build gets parsed documents only. Its result is
    // dropped: the run only has to come through the call.
    if (!page) return 0;
    (void)UiPages::Build(*page, "fuzz.json", log);
    return 0;
}
