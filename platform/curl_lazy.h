// libcurl as the HTTP code uses it, through typed calls, opening libcurl on
// the first of them. Linked at launch, libcurl and the libraries it pulls in
// (TLS, Kerberos, LDAP, ...) cost about 8 ms of every start-up, for a score
// board that most sessions open late or never. Only libcurl's header is used
// here, for its types and option numbers; without libcurl on the machine
// every call fails like a network error.
#pragma once

#include <curl/curl.h>

namespace plat::detail {

// Opens libcurl and runs its global set-up, the first time only; false when
// it is missing. Call it on the main thread before any transfer starts.
bool curlReady();

// libcurl's text for a result code.
const char* curlErrorText(CURLcode code);

// One transfer handle. Each setter takes only the options whose argument is
// of its kind and refuses any other with CURLE_BAD_FUNCTION_ARGUMENT.
class CurlEasy {
  public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    // False when libcurl is missing or could not make a handle.
    bool ok() const { return handle_ != nullptr; }

    CURLcode set(CURLoption option, long value);
    CURLcode set(CURLoption option, const char* text);
    // The reply body, handed to `fn` with `user` piece by piece.
    CURLcode onBody(curl_write_callback fn, void* user);
    // Called with `user` as the transfer goes on; a non-zero return aborts it.
    CURLcode onProgress(curl_xferinfo_callback fn, void* user);

    CURLcode perform();
    // The last reply's HTTP status, 0 when none was received.
    long responseCode() const;

  private:
    CURL* handle_ = nullptr;
};

}  // namespace plat::detail
