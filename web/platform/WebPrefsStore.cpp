#include "web/platform/WebPrefsStore.hpp"

#include <emscripten.h>

#include <cstdlib>

#include "engine/core/Log.hpp"
#include "web/platform/PrefsDocument.hpp"

namespace fr {
namespace {

// The browser side, in JavaScript (kept as written: the formatter does not know the language).
// clang-format off
// The stored text under `key` (malloc'd, the caller frees it), or null when there is none or
// storage is unavailable (a private window that refuses it).
EM_JS(char*, fr_storage_read, (const char* key), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        if (text == null) return 0;
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

// 1 when the text was stored; 0 when the browser refused it (quota, storage switched off).
EM_JS(int, fr_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

std::optional<std::string> Read(const char* key) {
    char* text = fr_storage_read(key);
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace

std::unique_ptr<WebPrefsStore> WebPrefsStore::Open(Log& log) {
    std::unique_ptr<WebPrefsStore> store(new WebPrefsStore(log));
    const std::optional<std::string> text = Read(kStorageKey);
    if (!text) return store;
    prefs_document::Decoded decoded = prefs_document::Decode(*text);
    if (!decoded.error.empty()) {
        log.Error(std::string("prefs: local storage \"") + kStorageKey + "\": " + decoded.error +
                  "; the text is kept under \"" + kDamagedKey + "\"");
        if (!fr_storage_write(kDamagedKey, text->c_str()))
            log.Error("prefs: the damaged profile could not be kept aside");
    }
    for (auto& [key, value] : decoded.values) store->Load(key, std::move(value));
    return store;
}

bool WebPrefsStore::Persist(bool, const std::map<std::string, std::optional<PrefValue>, std::less<>>&) {
    // The cache already holds every change: the whole profile is written as one text.
    const std::string text = prefs_document::Encode(Snapshot());
    if (fr_storage_write(kStorageKey, text.c_str())) return true;
    if (log()) log()->Error("prefs: local storage refused the profile; trying again at the next commit");
    return false;
}

}  // namespace fr
