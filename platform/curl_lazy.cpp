// The libcurl calls the game makes, opening libcurl on the first of them.
// Linked at launch, libcurl and the two dozen libraries it pulls in (TLS,
// Kerberos, LDAP, ...) cost about 9 ms of every start-up, for a score board
// that most sessions open late or never. Without libcurl on the machine the
// calls fail like a network error.
#define CURL_DISABLE_TYPECHECK  // the checking macros would rename the definitions below
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

namespace {

struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    bool ok = false;
};

template <class F>
bool find(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

const Curl& curl() {
    static const Curl c = [] {
        Curl c;
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
        c.ok = lib && find(lib, "curl_global_init", c.globalInit) &&
               find(lib, "curl_easy_init", c.easyInit) &&
               find(lib, "curl_easy_setopt", c.easySetopt) &&
               find(lib, "curl_easy_perform", c.easyPerform) &&
               find(lib, "curl_easy_getinfo", c.easyGetinfo) &&
               find(lib, "curl_easy_strerror", c.easyStrerror) &&
               find(lib, "curl_easy_cleanup", c.easyCleanup);
        return c;
    }();
    return c;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    return curl().ok ? curl().globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    return curl().ok ? curl().easyInit() : nullptr;
}

// The option's number says the type of its one argument.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    if (!curl().ok) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode r;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        r = curl().easySetopt(handle, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        r = curl().easySetopt(handle, option, va_arg(ap, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        r = curl().easySetopt(handle, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        r = curl().easySetopt(handle, option, va_arg(ap, curl_off_t));
    else
        r = curl().easySetopt(handle, option, va_arg(ap, void*));
    va_end(ap);
    return r;
}

CURLcode curl_easy_perform(CURL* handle) {
    return curl().ok ? curl().easyPerform(handle) : CURLE_FAILED_INIT;
}

// Every info the game asks for is written through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    if (!curl().ok) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    void* out = va_arg(ap, void*);
    va_end(ap);
    return curl().easyGetinfo(handle, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    return curl().ok ? curl().easyStrerror(code) : "libcurl is not installed";
}

void curl_easy_cleanup(CURL* handle) {
    if (curl().ok) curl().easyCleanup(handle);
}

}  // extern "C"
