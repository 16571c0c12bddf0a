// The typed libcurl calls behind the score board (platform/curl_lazy.h).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/curl_lazy.h"

namespace {

// Taken before any test runs: libcurl is opened by the first transfer only.
const bool kCurlLoadedAtStart = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr;

TEST(Curl, IsOpenedOnFirstUseNotAtStart) {
    EXPECT_FALSE(kCurlLoadedAtStart);
    ASSERT_TRUE(plat::detail::curlReady());
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(lib, nullptr);
    if (lib) dlclose(lib);
}

struct Setting {
    const char* what;
    CURLoption option;
    bool asText;  // else as a number
    CURLcode expected;
};

// No value reaches libcurl as another type than its option takes.
TEST(Curl, SettersTakeOnlyOptionsOfTheirKind) {
    const Setting cases[] = {
        {"number option, number", CURLOPT_TIMEOUT_MS, false, CURLE_OK},
        {"text option, text", CURLOPT_USERAGENT, true, CURLE_OK},
        {"text option, number", CURLOPT_URL, false, CURLE_BAD_FUNCTION_ARGUMENT},
        {"number option, text", CURLOPT_MAXREDIRS, true, CURLE_BAD_FUNCTION_ARGUMENT},
        {"callback option, number", CURLOPT_WRITEFUNCTION, false, CURLE_BAD_FUNCTION_ARGUMENT},
        {"callback option, text", CURLOPT_XFERINFOFUNCTION, true, CURLE_BAD_FUNCTION_ARGUMENT},
        {"64-bit option, number", CURLOPT_MAX_RECV_SPEED_LARGE, false, CURLE_BAD_FUNCTION_ARGUMENT},
        {"blob option, text", CURLOPT_SSLCERT_BLOB, true, CURLE_BAD_FUNCTION_ARGUMENT},
    };
    plat::detail::CurlEasy c;
    ASSERT_TRUE(c.ok());
    for (const Setting& s : cases) {
        CURLcode r = s.asText ? c.set(s.option, "1") : c.set(s.option, 1L);
        EXPECT_EQ(r, s.expected) << s.what;
    }
}

}  // namespace
