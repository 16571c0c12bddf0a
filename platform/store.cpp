#include "platform/store.h"

#include <SDL.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine.h"
#include "platform/json_depth.h"

namespace plat {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Far above any store the game writes (a few hundred bytes); a larger file
// is not one of ours and is not read.
constexpr std::size_t kMaxStoreBytes = 1 << 20;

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

// The per-user data folder as the XDG rules give it: $XDG_DATA_HOME when it
// is an absolute path (a relative one is ignored), else ~/.local/share, the
// home being $HOME or, without one, the user database's. Empty: none.
std::string dataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else {
        passwd pw{};
        passwd* found = nullptr;
        std::vector<char> buf(16384);
        if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    return home.empty() ? "" : (fs::path(home) / ".local/share").string();
}

// One folder named for the game in the per-user data folder; empty when
// there is none, and then nothing is kept.
std::string defaultFolder() {
#if defined(__linux__)
    const std::string data = dataHome();
    if (!data.empty()) return (fs::path(data) / "nuvo").string() + "/";
    const char* why = "no home folder";
#else
    if (char* p = SDL_GetPrefPath("", "nuvo")) {
        std::string dir = p;
        SDL_free(p);
        return dir;
    }
    const char* why = SDL_GetError();
#endif
    static bool told = false;
    if (!told) warn(std::string("store: ") + why + "; best results are not kept");
    told = true;
    return "";
}

// An advisory lock on <store>.lock for one read-edit-write, released when
// the lock file is closed. Only a plain file of that name is locked: a link
// or anything else planted there is refused, and nothing is saved.
class StoreLock {
  public:
    explicit StoreLock(const std::string& path) : name_(path + ".lock") {
        fd_ = ::open(name_.c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        struct stat st {};
        if (fd_ < 0) {
            fault_ = errno == ELOOP ? "a link" : std::strerror(errno);
        } else if (::fstat(fd_, &st) != 0) {
            fault_ = std::strerror(errno);
        } else if (!S_ISREG(st.st_mode)) {
            fault_ = "not a plain file";
        } else {
            while (::flock(fd_, LOCK_EX) != 0) {
                if (errno == EINTR) continue;
                fault_ = std::strerror(errno);
                break;
            }
        }
        if (!fault_.empty()) reportOnce(name_, "cannot lock (" + fault_ + ")");
    }
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool held() const { return fault_.empty(); }
    // Why the lock is not held, for the player.
    std::string fault() const { return "cannot lock " + name_ + " (" + fault_ + ")"; }

  private:
    std::string name_;
    std::string fault_;
    int fd_ = -1;
};

struct Contents {
    json data = json::object();
    bool corrupt = false;  // there, but not a store
};

// Reads at most `bound` bytes; false on an error or when there is more.
bool readBounded(int fd, std::string& text, std::size_t bound) {
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (text.size() + static_cast<std::size_t>(n) > bound) return false;
        text.append(buf, static_cast<std::size_t>(n));
    }
}

// Only a plain file is read, and only up to a bound: a link, a pipe, a device
// or a folder at the store's name, or a file too large, counts as damaged.
// Opening never waits (a pipe with no writer), and no link is followed.
Contents readStore(const std::string& path) {
    Contents c;
    if (path.empty()) return c;
    auto damaged = [&](const std::string& why) {
        reportOnce(path, why + "; counts as empty, kept aside at the next save");
        c.corrupt = true;
        return c;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            reportOnce(path, "not there yet; counts as empty");
            return c;
        }
        return damaged(errno == ELOOP
                           ? "a link, not a file"
                           : std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    std::string text;
    std::string fault;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fault = std::string("cannot be read (") + std::strerror(errno) + ")";
    else if (!S_ISREG(st.st_mode))
        fault = "not a plain file";
    else if (static_cast<std::uintmax_t>(st.st_size) > kMaxStoreBytes ||
             !readBounded(fd, text, kMaxStoreBytes))
        fault = "too large or unreadable";
    ::close(fd);
    if (!fault.empty()) return damaged(fault);
    if (jsonTooDeep(text)) return damaged("nested too deeply");
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return damaged("unreadable contents");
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

// The temporary files of saves: <store>.tmp- and six letters or digits.
bool isTemporaryOf(const std::string& name, const std::string& store) {
    const std::string prefix = store + ".tmp-";
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char ch) { return std::isalnum(ch) != 0; });
}

// A save killed before its rename leaves its temporary file behind. Every
// save holds the lock while its file exists, so under the lock any file of
// that pattern is such a leftover.
void removeLeftovers(const std::string& path) {
    const fs::path store(path);
    const std::string own = store.filename().string();
    std::error_code ec;
    std::vector<fs::path> left;
    for (fs::directory_iterator it(store.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code kind;
        if (isTemporaryOf(it->path().filename().string(), own) &&
            it->symlink_status(kind).type() == fs::file_type::regular)
            left.push_back(it->path());
    }
    for (const fs::path& p : left)
        if (fs::remove(p, ec))
            trace("store: removed " + p.string() + ", left by an unfinished save");
}

// A fresh temporary file of our own (never one that is there already, nor
// a link), flushed to disk, then renamed over the store.
bool writeStore(const std::string& path, const json& j) {
    std::string tmp = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        warn("store: cannot save " + path + " (" + std::strerror(errno) +
             "); the old file is kept");
        return false;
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
        warn("store: cannot save " + path + " (" + std::strerror(err) + "); the old file is kept");
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::string dir = fs::path(path).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    recovered(path);
    return true;
}

// Moves a damaged file aside as <store>.corrupt, or .corrupt.2, .corrupt.3
// and on when earlier ones are kept there, so none is overwritten.
void keepAside(const fs::path& damaged, const std::string& store) {
    std::error_code ec;
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = store + ".corrupt";
        if (n > 1) aside.append(".").append(std::to_string(n));
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
        fs::rename(damaged, aside, ec);
        if (ec) warn("store: cannot keep " + damaged.string() + " aside: " + ec.message());
        return;
    }
    warn("store: cannot keep " + damaged.string() + " aside: too many kept already");
}

// Reads, edits and saves the store under the lock held. `edit` returns false
// when it changed nothing; an unreadable file is kept aside before it is
// replaced. Returns whether the store holds the edit: false when it had to be
// saved and could not be, and then the old file stays as it was.
bool changeLocked(const std::string& path, const StoreLock& lock,
                  const std::function<bool(json&)>& edit) {
    Contents c = readStore(path);
    if (!edit(c.data)) return true;
    if (!lock.held()) {
        warn("store: cannot save " + path + ": " + lock.fault() + "; the old file is kept");
        return false;
    }
    removeLeftovers(path);
    if (c.corrupt) keepAside(path, path);
    return writeStore(path, c.data);
}

bool changeStore(const std::string& path, const std::function<bool(json&)>& edit) {
    if (path.empty()) {  // no store (told once already): nothing can be kept
        json j = json::object();
        return !edit(j);
    }
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const StoreLock lock(path);
    return changeLocked(path, lock, edit);
}

std::optional<double> numberIn(const json& j, const std::string& key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Earlier versions kept the store one folder deeper (<data>/nuvo/nuvo/). A
// file left there joins the store, keeping the higher of each number (they
// are bests), and then goes, with its folder when nothing else is left in it;
// a damaged one is kept aside beside the store.
void mergeOldFolder(const fs::path& dir, const std::string& file) {
    const fs::path old = dir / "nuvo" / file;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(old, ec))) return;
    const std::string path = (dir / file).string();
    fs::create_directories(dir, ec);
    const StoreLock lock(path);
    if (!lock.held()) return;  // tried again with the next store opened
    const Contents from = readStore(old.string());
    auto merge = [&](json& j) {
        bool changed = false;
        for (const auto& [key, value] : from.data.items()) {
            const std::optional<double> theirs = numberIn(from.data, key);
            const std::optional<double> ours = numberIn(j, key);
            // Ours stays, unless it is missing or theirs is the higher number.
            if (j.contains(key) && !(theirs && (!ours || *theirs > *ours))) continue;
            j[key] = value;
            changed = true;
        }
        return changed;
    };
    if (from.corrupt) {
        keepAside(old, path);
    } else {
        if (!changeLocked(path, lock, merge)) return;  // kept for the next try
        fs::remove(old, ec);
        trace("store: " + old.string() + " merged into " + path);
    }
    fs::remove(old.parent_path(), ec);  // the old folder, when nothing else is left in it
}

}  // namespace

void LocalStore::setFolder(const std::string& dir) {
    folderOverride() = dir;
}

LocalStore::LocalStore(std::string name) {
    const bool own = folderOverride().empty();
    const std::string dir = own ? defaultFolder() : folderOverride();
    if (dir.empty()) return;  // nowhere to keep it
    if (own) mergeOldFolder(dir, name + ".json");
    path_ = (fs::path(dir) / (name + ".json")).string();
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

bool LocalStore::setNumber(const std::string& key, double value) {
    return changeStore(path_, [&](json& j) {
        j[key] = value;
        return true;
    });
}

bool LocalStore::setString(const std::string& key, const std::string& value) {
    return changeStore(path_, [&](json& j) {
        j[key] = value;
        return true;
    });
}

std::optional<double> LocalStore::updateNumber(
    const std::string& key, const std::function<double(std::optional<double>)>& next) {
    double kept = 0;
    const bool saved = changeStore(path_, [&](json& j) {
        const std::optional<double> now = numberIn(j, key);
        kept = next(now);
        if (now && *now == kept) return false;
        j[key] = kept;
        return true;
    });
    if (!saved) return std::nullopt;
    return kept;
}

}  // namespace plat
