// nuvo_scoreserver: a local stand-in for the online score server.
//
//   nuvo_scoreserver [--port 8080] [--bind 127.0.0.1] [--file scores.json]
//   NUVO_SCORE_SERVER=http://127.0.0.1:8080 ./play
//
// Submissions ("receiveData.php") are kept in memory and, with --file, in a
// JSON file that survives restarts. List requests ("sendData.php") answer the
// board's best 25 results of the last `days` days, best first.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// One submitted result. A player who submits twice gets two entries, as nothing here merges or
// replaces by name.
struct Entry {
    int levelmode = 0;
    std::string username;
    long long score = 0;
    long long date = 0;  // ms since the epoch
};

// Grows in order of arrival, and the list request relies on that order to settle ties. No lock
// guards it, because main finishes one connection before it accepts the next.
std::vector<Entry> entries;
// Empty means memory only: load and save then return at once.
std::string storeFile;

// Wall-clock time rather than a steady clock, because the values go into the file and are compared
// again after a restart.
long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Returns -1 for a non-digit, since 0 is a valid digit; decode therefore tests for >= 0.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes URL form encoding, so "a%20b+c" becomes "a b c". A malformed escape such as "%zz" or a
// cut-off "%4" is copied through unchanged; "%41" gives 4 * 16 + 1 = 65, the letter A.
std::string decode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
                   hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits on '&' and '=' before decoding, so an encoded "%26" or "%3D" inside a value can't break
// it apart. A key without '=' maps to an empty string, and a repeated key keeps its last value.
std::map<std::string, std::string> parseQuery(const std::string& q) {
    std::map<std::string, std::string> out;
    std::size_t pos = 0;
    // pos may equal the size after a trailing '&' or for an empty query; that pass yields an empty
    // pair, which is skipped, and then pos moves past the end and stops the loop.
    while (pos <= q.size()) {
        std::size_t amp = q.find('&', pos);
        if (amp == std::string::npos) amp = q.size();
        std::string pair = q.substr(pos, amp - pos);
        std::size_t eq = pair.find('=');
        if (!pair.empty())
            out[decode(pair.substr(0, eq))] =
                eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
        pos = amp + 1;
    }
    return out;
}

// The whole string has to be a number: "12x" fails the length check, while empty or out-of-range
// text makes stoll throw. Each case gives the fallback, which is also how absent query keys get
// their defaults.
long long toNumber(const std::string& s, long long fallback) {
    try {
        std::size_t used = 0;
        long long v = std::stoll(s, &used);
        return used == s.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

// Names are kept as valid-looking UTF-8 of bounded length; the game cleans
// them again for display.
std::string boundedName(std::string name) {
    if (name.size() > 64) {
        std::size_t cut = 64;
        // A byte of the form 10xxxxxx continues a character, so cutting in front of it would split
        // that character. With a two-byte character at positions 63 and 64, cut steps back to 63
        // and the character is dropped whole.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name;
}

void load() {
    if (storeFile.empty()) return;
    std::ifstream in(storeFile);
    // No file yet is the normal first run, so it passes without a message.
    if (!in) return;
    // With exceptions off, broken JSON gives a discarded value, which is not an array and so takes
    // the same branch as valid JSON of the wrong shape.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_array()) {
        std::cerr << "scoreserver: " << storeFile << " is not a score list; starting empty\n";
        return;
    }
    for (const auto& e : j) {
        if (!e.is_object()) continue;
        try {
            Entry x;
            x.levelmode = e.value("levelmode", 0);
            x.username = e.value("username", std::string());
            x.score = e.value("score", 0LL);
            x.date = e.value("date", 0LL);
            // Added only after all four fields have been read, so a throw part way leaves no
            // half-filled entry.
            entries.push_back(x);
        } catch (const nlohmann::json::exception&) {
            // a hand-edited entry of the wrong shape is skipped
        }
    }
}

// Rewrites the complete list on each call; answer calls it once per submission.
void save() {
    if (storeFile.empty()) return;
    nlohmann::json j = nlohmann::json::array();
    for (const auto& e : entries)
        j.push_back({{"levelmode", e.levelmode},
                     {"username", e.username},
                     {"score", e.score},
                     {"date", e.date}});
    std::string tmp = storeFile + ".tmp";
    {
        // The new list goes to a side file first, and this scope closes the stream before the
        // rename, so the buffered text has been handed over by then.
        std::ofstream out(tmp, std::ios::trunc);
        // Names come from decoded bytes and may not be valid UTF-8; the replace handler
        // substitutes such bytes where dump would otherwise throw.
        out << j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        if (!out) {
            std::cerr << "scoreserver: cannot write " << tmp << "\n";
            return;
        }
    }
    // On POSIX this swaps the file in one step, so a reader finds either the old list or the new
    // one.
    std::rename(tmp.c_str(), storeFile.c_str());
}

// Routes one request target and returns the reply body, with the HTTP status in `status`. The
// query is parsed even for unknown paths, which end in 404.
std::string answer(const std::string& target, int& status) {
    std::size_t qm = target.find('?');
    std::string path = target.substr(0, qm);
    auto q = parseQuery(qm == std::string::npos ? "" : target.substr(qm + 1));
    status = 200;
    if (path == "/assets/nuvo_scores/receiveData.php") {
        Entry e;
        // The list branch uses the same fallback, so a submission without a board number appears
        // in a list request without one.
        e.levelmode = static_cast<int>(toNumber(q["levelmode"], 101));
        e.username = boundedName(q["username"]);
        e.score = toNumber(q["score"], 0);
        e.date = nowMs();
        entries.push_back(e);
        save();
        std::cout << "board " << e.levelmode << ": \"" << e.username << "\" " << e.score
                  << std::endl;
        return "ok";
    }
    if (path == "/assets/nuvo_scores/sendData.php") {
        int board = static_cast<int>(toNumber(q["levelmode"], 101));
        // The upper bound keeps the multiplication below far inside 64 bits: 36500 * 86400000 is
        // about 3.2e12.
        long long days = std::clamp(toNumber(q["days"], 1), 0LL, 36500LL);
        // A sliding window rather than calendar days: days=7 reaches back exactly 604800000 ms
        // from now.
        long long since = nowMs() - days * 86400000LL;
        std::vector<Entry> list;
        for (const auto& e : entries)
            if (e.levelmode == board && e.date >= since) list.push_back(e);
        // Sorting must come before the cut to 25, or better results could be dropped. Being
        // stable, it lists the earlier of two equal scores first.
        std::stable_sort(list.begin(), list.end(),
                         [](const Entry& a, const Entry& b) { return a.score > b.score; });
        if (list.size() > 25) list.resize(25);
        nlohmann::json j = nlohmann::json::array();
        for (const auto& e : list)
            j.push_back({{"username", e.username}, {"score", e.score}});
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    status = 404;
    return "not found";
}

// Handles one request on `fd` from reading to closing; the caller must not use the descriptor
// afterwards.
void serve(int fd) {
    // Other clients wait while this one is served, so a silent connection may block each recv for
    // at most 5 seconds.
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string request;
    char buf[4096];
    // The header can arrive in several pieces, so reading goes on until its blank line, or until
    // about 64 KiB have come in.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
    }
    std::string target;
    std::size_t sp1 = request.find(' ');
    // The target lies between the first two spaces: in "GET /x HTTP/1.1" they are at 3 and 6,
    // which leaves "/x".
    std::size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    int status = 400;
    std::string body = "bad request";
    if (request.rfind("GET ", 0) == 0 && sp2 != std::string::npos) {
        target = request.substr(sp1 + 1, sp2 - sp1 - 1);
        body = answer(target, status);
    }
    std::string reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
                        "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                        std::to_string(body.size()) +
                        "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
    std::size_t sent = 0;
    // send may accept only part of the reply, so the rest is offered again from `sent` onwards.
    while (sent < reply.size()) {
        ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8080;
    std::string bindAddr = "127.0.0.1";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last without its value fails this test and ends in the usage message.
        if (a == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (a == "--bind" && i + 1 < argc) {
            bindAddr = argv[++i];
        } else if (a == "--file" && i + 1 < argc) {
            storeFile = argv[++i];
        } else {
            std::cerr << "usage: nuvo_scoreserver [--port N] [--bind ADDR] [--file scores.json]\n";
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    load();

    int ls = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    // Allows a quick restart on the same port while old connections are still in TIME_WAIT.
    setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    // Takes numeric IPv4 only; a host name such as "localhost" is refused here.
    if (inet_pton(AF_INET, bindAddr.c_str(), &addr.sin_addr) != 1) {
        std::cerr << "scoreserver: bad address " << bindAddr << "\n";
        return 2;
    }
    if (bind(ls, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(ls, 16) != 0) {
        std::perror("scoreserver: cannot listen");
        return 1;
    }
    std::cout << "NUVO score server on http://" << bindAddr << ":" << port << " (" << entries.size()
              << " scores)\n"
              << "play with: NUVO_SCORE_SERVER=http://" << bindAddr << ":" << port << " ./play"
              << std::endl;
    for (;;) {
        int fd = accept(ls, nullptr, nullptr);
        if (fd >= 0) serve(fd);
    }
}
