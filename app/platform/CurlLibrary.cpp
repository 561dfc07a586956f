/*
 * Stands in for libcurl at link time: the extern "C" functions carry curl's own names and pass
 * their arguments through a table of function pointers filled by dlsym. Whichever is called first,
 * one of them or Load() or error(), triggers the single opening under std::call_once; from then on
 * the shared state is only read. The table is published whole or not at all, so either every
 * wrapper forwards or every wrapper takes its fallback.
 */
#include "app/platform/CurlLibrary.hpp"

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace fr {
namespace {

// The real functions, once libcurl is open; all null when it could not be.
struct CurlFunctions {
    CURLcode (*globalInit)(long) = nullptr;
    void (*globalCleanup)() = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    // Keeps the ellipsis of the real function: a variadic function has to be called through a
    // variadic type, or the call is undefined.
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
};

// One per process. Open() alone writes the other members, inside the call guarded by `once`, which
// is why reading them afterwards needs no lock.
struct CurlState {
    std::once_flag once;
    CurlFunctions functions;
    bool loaded = false;
    std::string error;
};

// A function-local static is built on first use, so even a curl call made during static
// initialisation finds it constructed.
CurlState& State() {
    static CurlState state;
    return state;
}

// Function is deduced from the table field, which gives the untyped dlsym address its signature. A
// failed lookup records its name only while `error` is empty, so the first failure is the one
// reported.
template <typename Function>
bool Find(void* library, const char* name, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    if (!out && error.empty()) error = std::string(CurlLibrary::kFileName) + " has no " + name;
    return out != nullptr;
}

// Runs once, so a failed opening is not retried. RTLD_NOW makes an unresolved function fail here
// instead of in the middle of a transfer; RTLD_LOCAL keeps the library's names out of the global
// lookup.
void Open(CurlState& state) {
    // Never closed: transfers and the library's own threads may outlive any one client.
    void* library = dlopen(CurlLibrary::kFileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() may return null, and building a string from null is undefined.
        const char* why = dlerror();
        state.error = why ? why : std::string("cannot open ") + CurlLibrary::kFileName;
        return;
    }
    // Filled locally first, so that an incomplete set never reaches the shared table.
    CurlFunctions f;
    std::string& e = state.error;
    // The single & evaluates every operand, unlike &&; one false is enough to make the result
    // false.
    const bool all = Find(library, "curl_global_init", f.globalInit, e) &
                     Find(library, "curl_global_cleanup", f.globalCleanup, e) &
                     Find(library, "curl_easy_init", f.easyInit, e) &
                     Find(library, "curl_easy_cleanup", f.easyCleanup, e) &
                     Find(library, "curl_easy_setopt", f.easySetopt, e) &
                     Find(library, "curl_easy_getinfo", f.easyGetinfo, e) &
                     Find(library, "curl_easy_strerror", f.easyStrerror, e) &
                     Find(library, "curl_multi_init", f.multiInit, e) &
                     Find(library, "curl_multi_cleanup", f.multiCleanup, e) &
                     Find(library, "curl_multi_add_handle", f.multiAddHandle, e) &
                     Find(library, "curl_multi_remove_handle", f.multiRemoveHandle, e) &
                     Find(library, "curl_multi_perform", f.multiPerform, e) &
                     Find(library, "curl_multi_info_read", f.multiInfoRead, e);
    if (!all) return;  // a library that lacks one is not used at all
    state.functions = f;
    state.loaded = true;
}

// The functions, opening the library on the first call.
const CurlFunctions& Functions() {
    CurlState& state = State();
    // Threads that arrive during the opening wait here until it is finished.
    std::call_once(state.once, [&state] { Open(state); });
    return state.functions;
}

}  // namespace

bool CurlLibrary::Load() {
    Functions();  // after the first call, the state is only read
    return State().loaded;
}

std::string CurlLibrary::error() {
    Functions();  // written only inside the one opening, so read after it
    return State().error;
}

}  // namespace fr

// The curl functions the desktop client calls, each handed on to libcurl's own.
extern "C" {

CURLcode curl_global_init(long flags) {
    const auto& f = fr::Functions();
    return f.globalInit ? f.globalInit(flags) : CURLE_FAILED_INIT;
}

// As with the other wrappers, calling this first opens the library.
void curl_global_cleanup(void) {
    if (const auto& f = fr::Functions(); f.globalCleanup) f.globalCleanup();
}

CURL* curl_easy_init(void) {
    const auto& f = fr::Functions();
    return f.easyInit ? f.easyInit() : nullptr;
}

// Without the library curl_easy_init() gave out no handle, so there is nothing to free.
void curl_easy_cleanup(CURL* curl) {
    if (const auto& f = fr::Functions(); f.easyCleanup) f.easyCleanup(curl);
}

// The option's number tells the type of its one argument.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    const auto& f = fr::Functions();
    if (!f.easySetopt) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode result = CURLE_BAD_FUNCTION_ARGUMENT;
    // The argument must be read with the type it was passed as, and the option ranges start at 0
    // (long), 10000 (object pointer), 20000 (function pointer), 30000 (curl_off_t) and 40000 (blob
    // pointer). CURLOPT_URL is 10002, for example, and takes the second branch. A caller must pass
    // a true long, 1L and not 1.
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = f.easySetopt(curl, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = f.easySetopt(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using Callback = void (*)();
        // Read as a function pointer rather than void*, since C++ keeps the two kinds apart;
        // libcurl converts it back to the callback's real type.
        result = f.easySetopt(curl, option, va_arg(args, Callback));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = f.easySetopt(curl, option, va_arg(args, curl_off_t));
    } else {
        result = f.easySetopt(curl, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

// Every piece of information is written through the one pointer that follows.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    const auto& f = fr::Functions();
    // The caller's variable stays unwritten on this path, so the result must be checked before it
    // is read.
    if (!f.easyGetinfo) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return f.easyGetinfo(curl, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    const auto& f = fr::Functions();
    return f.easyStrerror ? f.easyStrerror(code) : "libcurl could not be opened";
}

CURLM* curl_multi_init(void) {
    const auto& f = fr::Functions();
    return f.multiInit ? f.multiInit() : nullptr;
}

// Without the library curl_multi_init() returned null, so a bad handle is also the accurate answer
// here.
CURLMcode curl_multi_cleanup(CURLM* multi) {
    const auto& f = fr::Functions();
    return f.multiCleanup ? f.multiCleanup(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    const auto& f = fr::Functions();
    return f.multiAddHandle ? f.multiAddHandle(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    const auto& f = fr::Functions();
    return f.multiRemoveHandle ? f.multiRemoveHandle(multi, curl) : CURLM_BAD_HANDLE;
}

// `running` is not written when the library is absent; a loop that waits for it to reach 0 must
// look at the result too.
CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const auto& f = fr::Functions();
    return f.multiPerform ? f.multiPerform(multi, running) : CURLM_BAD_HANDLE;
}

// Null is also curl's answer for an empty queue, so a loop draining messages ends at once.
CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    const auto& f = fr::Functions();
    return f.multiInfoRead ? f.multiInfoRead(multi, queued) : nullptr;
}

}  // extern "C"
