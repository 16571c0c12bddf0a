/*
 * Wraps libcurl without linking to it: the library is opened at the first use, its functions are
 * looked up by name, and CurlEasy calls them through the resulting table. If loading fails, no
 * handle is made and the methods return CURLE_FAILED_INIT or a status of 0. Options and callbacks
 * are set first, then perform() runs the transfer, then responseCode() has an answer.
 */
#include "platform/curl_lazy.h"

#include <dlfcn.h>

namespace plat::detail {
namespace {

// libcurl's own entry points, found by name in the library opened at run time.
struct Curl {
    // The pointers may be called only when ok is true; after a partial load some are null.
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
    // A static local is set up once, even with several threads asking. The library is not closed
    // again, so the pointers stay valid.
    static const Curl c = [] {
        Curl c;
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
        // Stops at the first missing name, so globalInit runs only once every function has been
        // found.
        c.ok = lib && find(lib, "curl_global_init", c.globalInit) &&
               find(lib, "curl_easy_init", c.easyInit) &&
               find(lib, "curl_easy_setopt", c.easySetopt) &&
               find(lib, "curl_easy_perform", c.easyPerform) &&
               find(lib, "curl_easy_getinfo", c.easyGetinfo) &&
               find(lib, "curl_easy_strerror", c.easyStrerror) &&
               find(lib, "curl_easy_cleanup", c.easyCleanup) &&
               c.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return c;
    }();
    return c;
}

// libcurl numbers its options by the kind of their argument, in blocks of 10000.
bool optionOfKind(CURLoption option, int kind) {
    return option >= kind && option < kind + 10000;
}

}  // namespace

bool curlReady() {
    return curl().ok;
}

const char* curlErrorText(CURLcode code) {
    return curl().ok ? curl().easyStrerror(code) : "libcurl could not be loaded";
}

CurlEasy::CurlEasy() {
    if (curl().ok) handle_ = curl().easyInit();
}

CurlEasy::~CurlEasy() {
    if (handle_) curl().easyCleanup(handle_);
}

CURLcode CurlEasy::set(CURLoption option, long value) {
    // easySetopt is variadic and cannot check its argument. An option of another kind would read
    // the long as something else, so it is refused here.
    if (!optionOfKind(option, CURLOPTTYPE_LONG)) return CURLE_BAD_FUNCTION_ARGUMENT;
    return handle_ ? curl().easySetopt(handle_, option, value) : CURLE_FAILED_INIT;
}

CURLcode CurlEasy::set(CURLoption option, const char* text) {
    if (!optionOfKind(option, CURLOPTTYPE_STRINGPOINT)) return CURLE_BAD_FUNCTION_ARGUMENT;
    return handle_ ? curl().easySetopt(handle_, option, text) : CURLE_FAILED_INIT;
}

CURLcode CurlEasy::onBody(curl_write_callback fn, void* user) {
    if (!handle_) return CURLE_FAILED_INIT;
    CURLcode r = curl().easySetopt(handle_, CURLOPT_WRITEFUNCTION, fn);
    return r == CURLE_OK ? curl().easySetopt(handle_, CURLOPT_WRITEDATA, user) : r;
}

CURLcode CurlEasy::onProgress(curl_xferinfo_callback fn, void* user) {
    if (!handle_) return CURLE_FAILED_INIT;
    CURLcode r = curl().easySetopt(handle_, CURLOPT_XFERINFOFUNCTION, fn);
    if (r == CURLE_OK) r = curl().easySetopt(handle_, CURLOPT_XFERINFODATA, user);
    // libcurl leaves progress calls off by default. The 0 must be a long, as the variadic call
    // reads one.
    return r == CURLE_OK ? curl().easySetopt(handle_, CURLOPT_NOPROGRESS, 0L) : r;
}

CURLcode CurlEasy::perform() {
    return handle_ ? curl().easyPerform(handle_) : CURLE_FAILED_INIT;
}

long CurlEasy::responseCode() const {
    // Stays 0 without a handle or when the query fails.
    long status = 0;
    if (handle_ && curl().easyGetinfo(handle_, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        status = 0;
    return status;
}

}  // namespace plat::detail
