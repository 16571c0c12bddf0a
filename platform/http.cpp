/*
 * Runs web requests on detached threads and hands the results to the main thread through a locked
 * queue. httpGet files the callback under an id and starts a worker, which fills a shared Transfer
 * and queues it; pollHttp later looks up the id and runs the callback. Callbacks, the live map and
 * the owner watches stay on the main thread, so only the queue needs the lock. Cancelling removes
 * the live entry, and a result that arrives without one is dropped.
 */
#include "platform/http.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/curl_lazy.h"
#include "platform/display.h"

namespace plat {
namespace {

// What a worker thread shares with the main thread. The worker never touches
// the game's callback, so nothing of the game is destroyed off the main thread.
struct Transfer {
    int id = 0;
    std::string url;
    // Set by the main thread while the worker reads it, hence atomic.
    std::atomic<bool> cancelled{false};
    // Belongs to the worker until deliver() queues the Transfer. The mutex taken there and in
    // pollHttp is what makes these plain writes visible to the main thread.
    HttpResult result;
    bool overflow = false;
};

// Invisible child of a request's owner: when the owner goes, so do its requests.
class OwnerWatch : public DisplayObject {
  public:
    OwnerWatch() {
        visible = false;
        mouseEnabled = false;
        mouseChildren = false;
    }
    ~OwnerWatch() override;
    std::vector<int> ids;
};

struct Pending {
    std::shared_ptr<Transfer> transfer;
    std::function<void(HttpResult)> done;
    // Null for a request without an owner. Not owned; the watch cancels its requests when it dies,
    // so the pointer does not outlast it.
    OwnerWatch* watch = nullptr;
};

struct Hub {
    std::mutex mutex;
    std::deque<std::shared_ptr<Transfer>> finished;  // guarded by mutex
    std::map<int, Pending> live;                     // main thread only
    int nextId = 1;
    // Set while callbacks run, so a pollHttp called from inside one returns at once.
    bool polling = false;
};

// Workers still inside curl, and the flag that makes them give up when the
// app ends (so none is left using the TLS library while it is torn down).
std::atomic<int> activeWorkers{0};
std::atomic<bool> shuttingDown{false};

// Workers notice the flag in onProgress. The wait checks every 5 ms and gives up after 2 seconds,
// so a stuck transfer cannot hold up the exit for longer.
void stopWorkersAtExit() {
    shuttingDown = true;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (activeWorkers.load() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Never destroyed: detached workers may still finish after main() returns.
Hub& hub() {
    static Hub* h = new Hub;
    return *h;
}

OwnerWatch::~OwnerWatch() {
    // cancelHttp erases from ids through the watch pointer, which would break a loop over ids
    // itself.
    std::vector<int> mine;
    mine.swap(ids);
    for (int id : mine)
        cancelHttp(id);
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // A body of exactly the limit, 1048576 bytes, is still accepted; one byte more is not.
    if (t->result.body.size() + n > kHttpMaxBody) {
        t->overflow = true;
        return 0;  // aborts the transfer
    }
    t->result.body.append(data, n);
    return n;
}

// A nonzero return makes curl abort the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancelled.load() || shuttingDown.load() ? 1 : 0;
}

void deliver(const std::shared_ptr<Transfer>& t) {
    Hub& h = hub();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.finished.push_back(t);
}

// One transfer, start to end; fills in the status and the body.
CURLcode fetch(Transfer* t) {
    detail::CurlEasy c;
    if (!c.ok()) return CURLE_FAILED_INIT;
    c.set(CURLOPT_URL, t->url.c_str());
    // Keeps curl from using signals for its timeouts, which does not work with several threads.
    c.set(CURLOPT_NOSIGNAL, 1L);
    c.set(CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    c.set(CURLOPT_TIMEOUT_MS, 30000L);
    c.set(CURLOPT_FOLLOWLOCATION, 1L);
    c.set(CURLOPT_MAXREDIRS, 5L);
    c.set(CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets have a list of their own, which in curl includes ftp by default.
    c.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    c.set(CURLOPT_USERAGENT, "NUVO");
    c.onBody(onBody, t);
    c.onProgress(onProgress, t);
    CURLcode rc = c.perform();
    t->result.status = c.responseCode();
    return rc;
}

void runTransfer(std::shared_ptr<Transfer> t) {
    // Destroyed after the other locals, so the count drops on every way out and only once fetch()
    // has released its curl handle.
    struct Done {
        ~Done() { --activeWorkers; }  // counted up by httpGet
    } done;
    HttpResult& r = t->result;
    CURLcode rc = fetch(t.get());
    // Checked first, because the abort in onBody also makes curl report an error, which would hide
    // the real reason.
    if (t->overflow) {
        r.error = "reply larger than " + std::to_string(kHttpMaxBody) + " bytes";
    } else if (rc != CURLE_OK) {
        r.error = detail::curlErrorText(rc);
    } else if (r.status < 200 || r.status >= 300) {
        r.error = "HTTP status " + std::to_string(r.status);
    } else {
        r.ok = true;
    }
    // The page sent with a 404, or a partly received body, is not passed on.
    if (!r.ok) r.body.clear();
    deliver(t);
}

bool httpUrl(const std::string& url) {
    auto starts = [&](const char* p) {
        std::string s(p);
        if (url.size() <= s.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

int httpGet(const std::string& url, std::function<void(HttpResult)> done, DisplayObject* owner) {
    static std::once_flag started;
    std::call_once(started, [] {
        detail::curlReady();
        // Registered after the TLS library's own exit handler, so it runs first.
        std::atexit(stopWorkersAtExit);
    });

    Hub& h = hub();
    auto t = std::make_shared<Transfer>();
    t->id = h.nextId++;
    t->url = url;

    Pending p;
    p.transfer = t;
    p.done = std::move(done);
    if (owner) {
        // Reuses the watch from an earlier request, so several requests of one owner share a
        // single hidden child.
        for (int i = 0; i < owner->numChildren() && !p.watch; ++i)
            p.watch = dynamic_cast<OwnerWatch*>(owner->childAt(i));
        if (!p.watch) p.watch = owner->make<OwnerWatch>();
        p.watch->ids.push_back(t->id);
    }
    h.live.emplace(t->id, std::move(p));

    // A bad address goes through the same queue as a finished transfer, so pollHttp treats both
    // alike.
    if (!httpUrl(url)) {
        t->result.error = url.empty() ? "no address" : "not an http address: " + url;
        deliver(t);
    } else {
        // Counted before the thread starts, so the exit handler cannot miss a worker that has yet
        // to run.
        ++activeWorkers;
        std::thread(runTransfer, t).detach();
    }
    return t->id;
}

// An id that is unknown or already delivered does nothing. A running worker stops at its next
// progress call and still queues its result, which pollHttp then skips.
void cancelHttp(int id) {
    Hub& h = hub();
    auto it = h.live.find(id);
    if (it == h.live.end()) return;
    it->second.transfer->cancelled = true;
    if (OwnerWatch* w = it->second.watch) std::erase(w->ids, id);
    h.live.erase(it);
}

void pollHttp() {
    Hub& h = hub();
    if (h.polling) return;
    std::deque<std::shared_ptr<Transfer>> batch;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        // Swapping frees the lock before callbacks run. One that calls httpGet with a bad address
        // locks the same mutex and would otherwise deadlock; its result waits for the next poll.
        batch.swap(h.finished);
    }
    h.polling = true;
    for (auto& t : batch) {
        auto it = h.live.find(t->id);
        if (it == h.live.end()) continue;  // abandoned
        Pending p = std::move(it->second);
        // Removed before the callback, so a cancelHttp of this id from inside it finds nothing and
        // httpPending no longer counts it.
        h.live.erase(it);
        if (p.watch) {
            std::erase(p.watch->ids, t->id);
            DisplayObject* owner = p.watch->parent();
            // An owner can be marked destroyed while it and its watch still exist in memory.
            if (!owner || owner->destroyed()) continue;
        }
        if (p.done) p.done(std::move(t->result));
        // If the callback removed the owner of a later reply, freeing it here destroys its watch,
        // which cancels that request before the loop reaches it.
        Engine::get().collectGarbage();
    }
    h.polling = false;
}

// Includes results that are queued but not yet polled.
int httpPending() {
    return static_cast<int>(hub().live.size());
}

std::string urlEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    // Unsigned, so bytes above 127 give valid indexes into hex: 0xC3 splits into 12 and 3 and
    // becomes %C3.
    for (unsigned char ch : value) {
        bool keep = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                    (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_' || ch == '~';
        if (keep) {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

// Can jump when the system time is changed, so it does not suit measuring intervals.
std::int64_t epochMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace plat
