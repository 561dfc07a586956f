#include "web/platform/WebDeviceFacts.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace fr {
namespace {

// The browser side, in JavaScript (kept as written: the formatter does not know the language).
// clang-format off
EM_JS(int, fr_device_cores, (), { return (navigator.hardwareConcurrency | 0) || 1; });

// navigator.deviceMemory is in gigabytes, rounded and capped by the browser; 0 when unknown.
EM_JS(int, fr_device_memory_mb, (), { return Math.round((navigator.deviceMemory || 0) * 1024); });

// The unmasked renderer name where the browser offers it, else WebGL's own; malloc'd.
EM_JS(char*, fr_device_gpu_name, (), {
    let name = "";
    try {
        const gl = GLctx;
        const info = gl.getExtension("WEBGL_debug_renderer_info");
        name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
    } catch (e) {
        name = "";
    }
    const size = lengthBytesUTF8(name) + 1;
    const out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
});

EM_JS(char*, fr_device_model, (), {
    const text = navigator.userAgent || "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

std::string Take(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

DeviceFacts WebDeviceFacts::Read(int canvasWidth, int canvasHeight) {
    DeviceFacts facts;
    facts.processorCount = fr_device_cores();
    facts.cpuCoreNum = facts.processorCount;
    facts.systemMemoryMB = fr_device_memory_mb();
    facts.graphicsDeviceName = Take(fr_device_gpu_name());
    facts.deviceModel = Take(fr_device_model());
    facts.screen = {canvasWidth, canvasHeight};
    return facts;
}

}  // namespace fr
