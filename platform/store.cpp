#include "platform/store.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine.h"
#include "platform/json_depth.h"

namespace plat {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string& folderOverride() {
    static auto* dir = new std::string;
    return *dir;
}

// Each problem with a file is reported once, until the file reads or saves
// well again.
void reportOnce(const std::string& path, const std::string& why) {
    static auto* told = new std::map<std::string, std::string>;
    if (why.empty()) {
        told->erase(path);
        return;
    }
    auto [it, fresh] = told->try_emplace(path, why);
    if (!fresh && it->second == why) return;
    it->second = why;
    trace("store: " + path + ": " + why);
}

void recovered(const std::string& path) {
    reportOnce(path, "");
}

// One folder named for the game in the per-user data folder: on Linux
// $XDG_DATA_HOME/nuvo/, or ~/.local/share/nuvo/ when that is unset, empty or
// not an absolute path (which the XDG rules say to ignore).
std::string defaultFolder() {
#if defined(__linux__)
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "nuvo").string() + "/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (fs::path(home) / ".local/share/nuvo").string() + "/";
#endif
    if (char* p = SDL_GetPrefPath("", "nuvo")) {
        std::string dir = p;
        SDL_free(p);
        return dir;
    }
    static bool told = false;
    if (!told)
        warn(std::string("store: no per-user data folder (") + SDL_GetError() +
             "); best results are kept in the current folder");
    told = true;
    return ".";
}

// An advisory lock on <store>.lock for one read-edit-write; released when the
// lock file is closed. Without a lock (an odd file system) the change still
// goes ahead.
class StoreLock {
  public:
    explicit StoreLock(const std::string& path) {
        const std::string name = path + ".lock";
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) {
            reportOnce(name, std::string("cannot lock (") + std::strerror(errno) + ")");
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            reportOnce(name, std::string("cannot lock (") + std::strerror(errno) + ")");
            break;
        }
    }
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

  private:
    int fd_ = -1;
};

struct Contents {
    json data = json::object();
    bool corrupt = false;  // there, but not a store
};

Contents readStore(const std::string& path) {
    Contents c;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (fs::exists(path, ec)) {
            reportOnce(path, "cannot be read; counts as empty");
            c.corrupt = true;
        } else {
            reportOnce(path, "not there yet; counts as empty");
        }
        return c;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    if (jsonTooDeep(text)) {
        reportOnce(path, "nested too deeply; counts as empty, kept aside at the next save");
        c.corrupt = true;
        return c;
    }
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        reportOnce(path, "unreadable contents; counts as empty, kept aside at the next save");
        c.corrupt = true;
        return c;
    }
    recovered(path);
    c.data = std::move(j);
    return c;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A fresh temporary file of our own (never one that is there already, nor
// a link), flushed to disk, then renamed over the store.
void writeStore(const std::string& path, const json& j) {
    std::string tmp = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        warn("store: cannot save " + path + " (" + std::strerror(errno) + ")");
        return;
    }
    const std::string text = j.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        warn("store: cannot save " + path + " (" + std::strerror(err) + ")");
        return;
    }
    // The rename itself reaches the disk with the folder.
    const std::string dir = fs::path(path).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    recovered(path);
}

// Reads, edits and saves the store under its lock. `edit` returns false when
// it changed nothing; an unreadable file is kept aside before it is replaced.
void changeStore(const std::string& path, const std::function<bool(json&)>& edit) {
    StoreLock lock(path);
    Contents c = readStore(path);
    if (!edit(c.data)) return;
    if (c.corrupt) {
        std::error_code ec;
        fs::rename(path, path + ".corrupt", ec);
        if (ec) warn("store: cannot keep " + path + " aside: " + ec.message());
    }
    writeStore(path, c.data);
}

std::optional<double> numberIn(const json& j, const std::string& key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Earlier versions kept the store one folder deeper (<data>/nuvo/nuvo/): a
// file left there moves into the game's folder, once, so no best is lost.
void moveFromOldFolder(const fs::path& dir, const std::string& file) {
    const fs::path old = dir / "nuvo" / file;
    std::error_code ec;
    if (!fs::is_regular_file(old, ec)) return;
    const std::string path = (dir / file).string();
    StoreLock lock(path);
    if (fs::exists(path, ec)) {
        reportOnce(old.string(), "left in the old folder; " + path + " holds the store");
        return;
    }
    fs::rename(old, path, ec);
    if (ec) {
        warn("store: cannot move " + old.string() + " to " + path + ": " + ec.message());
        return;
    }
    trace("store: moved " + old.string() + " to " + path);
    fs::remove(old.parent_path(), ec);  // the old folder, when nothing else is left in it
}

}  // namespace

void LocalStore::setFolder(const std::string& dir) {
    folderOverride() = dir;
}

LocalStore::LocalStore(std::string name) {
    const bool own = folderOverride().empty();
    const fs::path dir = own ? fs::path(defaultFolder()) : fs::path(folderOverride());
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (own) moveFromOldFolder(dir, name + ".json");
    path_ = (dir / (name + ".json")).string();
}

std::optional<double> LocalStore::getNumber(const std::string& key) const {
    return numberIn(readStore(path_).data, key);
}

std::optional<std::string> LocalStore::getString(const std::string& key) const {
    json j = readStore(path_).data;
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

void LocalStore::setNumber(const std::string& key, double value) {
    changeStore(path_, [&](json& j) {
        j[key] = value;
        return true;
    });
}

void LocalStore::setString(const std::string& key, const std::string& value) {
    changeStore(path_, [&](json& j) {
        j[key] = value;
        return true;
    });
}

double LocalStore::updateNumber(const std::string& key,
                                const std::function<double(std::optional<double>)>& next) {
    double kept = 0;
    changeStore(path_, [&](json& j) {
        const std::optional<double> now = numberIn(j, key);
        kept = next(now);
        if (now && *now == kept) return false;
        j[key] = kept;
        return true;
    });
    return kept;
}

}  // namespace plat
