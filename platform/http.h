// HTTP GET off the main thread. Each request runs on a worker thread; its
// result is queued and handed back on the main thread by pollHttp(), which
// the engine calls at every advance() (so replies arrive between ticks, one at
// a time, like any other event).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

class DisplayObject;

struct HttpResult {
    bool ok = false;    // transfer completed with a 2xx status
    long status = 0;    // HTTP status, 0 when none was received
    std::string body;   // reply body (empty on failure)
    std::string error;  // why it failed, for the trace
};

// Replies above this size are dropped and count as a failure.
constexpr std::size_t kHttpMaxBody = 1 << 20;

// Starts a GET of `url` (http or https). `done` runs later on the main thread,
// from pollHttp(), never from inside httpGet. If `owner` is destroyed first the
// transfer is abandoned and `done` never runs. An empty or non-http URL fails
// at once (delivered at the next poll). Returns the request's id.
int httpGet(const std::string& url, std::function<void(HttpResult)> done,
            DisplayObject* owner = nullptr);
// Abandons a request: its callback will not run.
void cancelHttp(int id);

// Runs the callbacks of finished requests, in the order they finished.
void pollHttp();
// Requests started whose callback has neither run nor been abandoned.
int httpPending();

// Percent-encodes a query value byte by byte (UTF-8 in, RFC 3986 unreserved
// characters kept).
std::string urlEncode(const std::string& value);

// Milliseconds since the Unix epoch, from the wall clock.
std::int64_t epochMillis();

}  // namespace plat
