// The local store on disk: damaged and hostile files, two games saving at
// once, and where the file lives.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/store.h"
#include "shell/results.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// An object whose one value nests `depth` levels in all.
std::string nested(int depth) {
    return "{\"highScore1\": 5, \"deep\": " + std::string(depth - 1, '[') +
           std::string(depth - 1, ']') + "}";
}

// Runs `body` in a child process and returns its exit code, or -1 when it
// had to be stopped: a store that blocks (on a pipe, say) fails the test
// instead of hanging the suite.
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);  // far beyond a read of a small file, however loaded the machine
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("nuvo-store-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        plat::LocalStore::setFolder(dir_.string());
        plat::setTraceHook([this](const std::string& line) { traces.push_back(line); });
    }
    void TearDown() override {
        plat::setTraceHook({});
        plat::LocalStore::setFolder(testStoreFolder());
        fs::remove_all(dir_);
    }
    std::string storePath() const { return (dir_ / "userData.json").string(); }

    fs::path dir_;
    std::vector<std::string> traces;
};

TEST_F(StoreTest, AFileNestedDeeperThanTheBoundIsCorruptAndKeptAside) {
    // At the bound the file reads as usual.
    writeFile(storePath(), nested(32));
    EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore1"), 5);
    EXPECT_TRUE(traces.empty());

    // One level deeper, and far deeper, it counts as empty: one trace line,
    // and the next save starts afresh while the file is kept aside untouched.
    for (int depth : {33, 20000}) {
        SCOPED_TRACE(depth);
        traces.clear();
        fs::remove(storePath() + ".corrupt");
        const std::string deep = nested(depth);
        writeFile(storePath(), deep);
        plat::LocalStore store("userData");
        EXPECT_FALSE(store.getNumber("highScore1"));
        EXPECT_FALSE(store.getNumber("highScore2"));
        EXPECT_EQ(traces.size(), 1u);
        EXPECT_EQ(raiseBest("highScore2", 7), 7);
        EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore2"), 7);
        EXPECT_FALSE(plat::LocalStore("userData").getNumber("highScore1"));
        EXPECT_LT(fs::file_size(storePath()), 200u);
        EXPECT_EQ(readFile(storePath() + ".corrupt"), deep);
    }
}

TEST_F(StoreTest, ALinkPlantedAtATemporaryNameIsNotWrittenThrough) {
    const fs::path victim = dir_ / "victim.txt";
    writeFile(victim, "keep me");
    raiseBest("highScore1", 1);
    // The names a save could pick for its temporary file, next to the store.
    for (const char* suffix : {".tmp", ".new", "~"})
        fs::create_symlink(victim, storePath() + suffix);
    EXPECT_EQ(raiseBest("highScore1", 2), 2);
    EXPECT_EQ(raiseBest("highScore2", 3), 3);
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(storePath()));
    EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore1"), 2);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_))
        files += e.path().filename().string().find("tmp") != std::string::npos && !e.is_symlink();
    EXPECT_EQ(files, 0);
}

// Several games raise their bests at once, each its own key and one shared
// key: no save is lost, none lowers a best, the file is never unreadable.
TEST_F(StoreTest, GamesSavingAtOnceNeverLoseOrLowerABest) {
    constexpr int kGames = 4;
    constexpr int kRounds = 100;
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            plat::setTraceHook([](const std::string&) {});
            int faults = 0;
            const std::string own = "game" + std::to_string(g);
            for (int r = 1; r <= kRounds; ++r) {
                raiseBest(own, r);
                const double shared = r * kGames + g;
                raiseBest("shared", shared);
                const plat::LocalStore store("userData");
                const std::optional<double> mine = store.getNumber(own);
                const std::optional<double> all = store.getNumber("shared");
                faults += !mine || *mine < r || !all || *all < shared;
            }
            ::_exit(faults == 0 ? 0 : 1);
        }
        games.push_back(pid);
    }
    for (pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a game saw a lost, lowered or unreadable best";
    }
    const nlohmann::json j = nlohmann::json::parse(readFile(storePath()), nullptr, false);
    ASSERT_TRUE(j.is_object()) << readFile(storePath());
    for (int g = 0; g < kGames; ++g)
        EXPECT_EQ(j.value("game" + std::to_string(g), -1.0), kRounds) << g;
    EXPECT_EQ(j.value("shared", -1.0), kRounds * kGames + kGames - 1);
}

// A store of exactly `bytes` bytes holding highScore1 5.
std::string storeOfSize(std::size_t bytes) {
    const std::string head = "{\"highScore1\": 5, \"pad\": \"";
    return head + std::string(bytes - head.size() - 2, 'x') + "\"}";
}

bool anyLine(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Only a plain file up to a store's size bound is read. A pipe, a link, a
// folder or a file past the bound counts as damaged: never waited on, never
// read through, kept aside as it is by the next save.
TEST_F(StoreTest, AnythingButAPlainFileOfAStoresSizeIsDamagedAndNeverBlocks) {
    constexpr std::size_t kBound = 1 << 20;
    const fs::path elsewhere = dir_ / "elsewhere.json";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
        fs::file_type keptAside;
    };
    const Case cases[] = {
        {"pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, fs::file_type::fifo},
        {"link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         fs::file_type::symlink},
        {"link to a store", [&](const std::string& p) { fs::create_symlink(elsewhere, p); },
         fs::file_type::symlink},
        {"folder", [](const std::string& p) { fs::create_directories(fs::path(p) / "in"); },
         fs::file_type::directory},
        {"past the bound", [](const std::string& p) { writeFile(p, storeOfSize(kBound + 1)); },
         fs::file_type::regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeFile(elsewhere, "{\"highScore1\": 5}");
        c.plant(storePath());
        const int code = inChild([this] {
            int faults = plat::LocalStore("userData").getNumber("highScore1") ? 1 : 0;
            faults |= anyLine(traces, "counts as empty") ? 0 : 2;
            bool saved = false;
            faults |= raiseBest("highScore1", 7, &saved) == 7 && saved ? 0 : 4;
            return faults;
        });
        if (code != 0) {
            ADD_FAILURE() << (code == -1 ? "the store blocked" : "faults " + std::to_string(code));
            continue;  // reading it here would block too
        }
        EXPECT_EQ(fs::symlink_status(storePath()).type(), fs::file_type::regular);
        EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore1"), 7);
        EXPECT_EQ(fs::symlink_status(storePath() + ".corrupt").type(), c.keptAside);
        EXPECT_EQ(readFile(elsewhere), "{\"highScore1\": 5}");
    }
    // A file of just the bound reads as usual.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    writeFile(storePath(), storeOfSize(kBound));
    EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore1"), 5);
}

// A save killed before its rename leaves its temporary file; the next save
// removes every such file of this store, and nothing else.
TEST_F(StoreTest, ASaveRemovesTheTemporaryFilesEarlierSavesLeftBehind) {
    raiseBest("highScore1", 1);
    const fs::path victim = dir_ / "victim.txt";
    writeFile(victim, "keep me");
    const char* leftovers[] = {"userData.json.tmp-AbC123", "userData.json.tmp-000000"};
    const char* others[] = {"userData.json.tmp-AbC12",  "userData.json.tmp-AbC1234",
                            "userData.json.tmp-AbC12.", "userData.json.tmp-",
                            "other.json.tmp-AbC123",    "userData.json.corrupt"};
    for (const char* name : leftovers)
        writeFile(dir_ / name, "{\"highScore1\": 9}");
    for (const char* name : others)
        writeFile(dir_ / name, "{\"highScore1\": 9}");
    fs::create_symlink(victim, dir_ / "userData.json.tmp-Link01");
    fs::create_directory(dir_ / "userData.json.tmp-Dir001");

    // Reading removes nothing; saving removes only the leftovers.
    EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore1"), 1);
    for (const char* name : leftovers)
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    EXPECT_EQ(raiseBest("highScore1", 2), 2);
    for (const char* name : leftovers)
        EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    for (const char* name : others)
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    EXPECT_TRUE(fs::is_symlink(dir_ / "userData.json.tmp-Link01"));
    EXPECT_TRUE(fs::is_directory(dir_ / "userData.json.tmp-Dir001"));
    EXPECT_EQ(readFile(victim), "keep me");
}

// A save that cannot take its lock (a link, folder or pipe planted at the
// lock's name) or cannot write (a full disk) keeps the old file, says so,
// and the best it reports is the one kept.
TEST_F(StoreTest, ASaveThatCannotLockOrWriteKeepsTheOldBestAndSaysSo) {
    const fs::path victim = dir_ / "victim.txt";
    const std::string lock = storePath() + ".lock";
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool diskFull;
    };
    const Case cases[] = {
        {"lock is a link", [&] { fs::create_symlink(victim, lock); }, false},
        {"lock is a dangling link", [&] { fs::create_symlink(dir_ / "nowhere", lock); }, false},
        {"lock is a folder", [&] { fs::create_directory(lock); }, false},
        {"lock is a pipe", [&] { ::mkfifo(lock.c_str(), 0600); }, false},
        {"disk full", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeFile(victim, "keep me");
        writeFile(storePath(), "{\"highScore1\": 500}");
        c.plant();
        const int code = inChild([&] {
            if (c.diskFull) {
                const rlimit small{8, RLIM_INFINITY};
                std::signal(SIGXFSZ, SIG_IGN);
                if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 64;
            }
            bool saved = true;
            int faults = raiseBest("highScore1", 900, &saved) == 500 ? 0 : 1;
            faults |= saved ? 2 : 0;
            faults |= anyLine(traces, "cannot save") ? 0 : 4;
            // A result below the best needs no save, and that is no failure.
            faults |= raiseBest("highScore1", 400, &saved) == 500 && saved ? 0 : 8;
            return faults;
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(readFile(storePath()), "{\"highScore1\": 500}");
        EXPECT_EQ(readFile(victim), "keep me");
    }
}

TEST_F(StoreTest, EachDamagedFileIsKeptAsideUnderItsOwnNumber) {
    const std::string damaged[] = {"{\"highScore1\": 12, garbage", "[1, 2]", "not a store"};
    for (int i = 0; i < 3; ++i) {
        writeFile(storePath(), damaged[i]);
        EXPECT_EQ(raiseBest("highScore1", 10 + i), 10 + i);
    }
    EXPECT_EQ(readFile(storePath() + ".corrupt"), damaged[0]);
    EXPECT_EQ(readFile(storePath() + ".corrupt.2"), damaged[1]);
    EXPECT_EQ(readFile(storePath() + ".corrupt.3"), damaged[2]);
    EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore1"), 12);
}

// The store's folder from the environment, as the game finds it.
class StoreFolderTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        plat::LocalStore::setFolder("");  // the player's own folder
    }
    void TearDown() override {
        const char* names[] = {"HOME", "XDG_DATA_HOME"};
        for (int i = 0; i < 2; ++i) {
            if (saved_[i])
                ::setenv(names[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(names[i]);
        }
        StoreTest::TearDown();
    }
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(StoreFolderTest, OneFolderNamedForTheGameUnderTheDataHome) {
    ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    EXPECT_EQ(plat::LocalStore("userData").path(), (dir_ / "data/nuvo/userData.json").string());
    // Unset, empty or relative: the data home is ~/.local/share.
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
    for (const char* xdg : {"", "data", "./data"}) {
        SCOPED_TRACE(xdg);
        ::setenv("XDG_DATA_HOME", xdg, 1);
        EXPECT_EQ(plat::LocalStore("userData").path(),
                  (dir_ / "home/.local/share/nuvo/userData.json").string());
    }
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(plat::LocalStore("userData").path(),
              (dir_ / "home/.local/share/nuvo/userData.json").string());
}

TEST_F(StoreFolderTest, AFileInTheOldDoubledFolderMovesOnceToTheNewOne) {
    struct Case {
        const char* name;
        bool xdg;  // XDG_DATA_HOME set, else HOME only
        fs::path base;
    };
    const Case cases[] = {{"data home", true, "data"}, {"home", false, "home/.local/share"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xdg) {
            ::setenv("XDG_DATA_HOME", (dir_ / c.base).c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
            ::setenv("HOME", (dir_ / "home").c_str(), 1);
        }
        const fs::path oldFile = dir_ / c.base / "nuvo/nuvo/userData.json";
        const fs::path newFile = dir_ / c.base / "nuvo/userData.json";
        fs::create_directories(oldFile.parent_path());
        writeFile(oldFile, "{\"highScore1\": 61000, \"highScore2\": 12}");

        EXPECT_EQ(raiseBest("highScore2", 9), 12);
        EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore1"), 61000);
        EXPECT_FALSE(fs::exists(oldFile));
        EXPECT_TRUE(fs::exists(newFile));
        // A file put back in the old place later joins the store too: its
        // lower best changes nothing, and the file goes.
        fs::create_directories(oldFile.parent_path());
        writeFile(oldFile, "{\"highScore1\": 1}");
        EXPECT_EQ(raiseBest("highScore1", 2), 61000);
        EXPECT_FALSE(fs::exists(oldFile));
    }
}

// Both folders hold a file: the better of each best is kept, then the old
// file goes; a damaged old file is kept aside beside the store.
TEST_F(StoreFolderTest, WhenBothFoldersHoldAFileTheBetterOfEachBestIsKept) {
    ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    const fs::path oldFile = dir_ / "data/nuvo/nuvo/userData.json";
    const fs::path newFile = dir_ / "data/nuvo/userData.json";
    fs::create_directories(oldFile.parent_path());
    writeFile(oldFile,
              R"({"highScore1": 61000, "highScore2": 12, "highScore3": 4, "name": "old"})");
    writeFile(newFile,
              R"({"highScore1": 50000, "highScore2": 20, "highScore3": "x", "name": "new"})");
    const plat::LocalStore store("userData");
    EXPECT_EQ(store.getNumber("highScore1"), 61000);
    EXPECT_EQ(store.getNumber("highScore2"), 20);
    EXPECT_EQ(store.getNumber("highScore3"), 4);
    EXPECT_EQ(store.getString("name"), "new");
    EXPECT_FALSE(fs::exists(oldFile.parent_path()));

    fs::create_directories(oldFile.parent_path());
    writeFile(oldFile, "{garbage");
    const std::string before = readFile(newFile);
    EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore1"), 61000);
    EXPECT_EQ(readFile(newFile), before);
    EXPECT_EQ(readFile(newFile.string() + ".corrupt"), "{garbage");
    EXPECT_FALSE(fs::exists(oldFile.parent_path()));
}

// Without HOME, a relative XDG_DATA_HOME is ignored as the XDG rules say: the
// data home is under the home the user database gives, not the current folder.
TEST_F(StoreFolderTest, WithoutAHomeARelativeDataHomeIsIgnored) {
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    ::unsetenv("HOME");
    ::setenv("XDG_DATA_HOME", "data", 1);
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_TRUE(pw && pw->pw_dir);
    EXPECT_EQ(plat::LocalStore("userData").path(),
              (fs::path(pw->pw_dir) / ".local/share/nuvo/userData.json").string());
    EXPECT_FALSE(fs::exists(dir_ / "data"));
    fs::current_path(cwd);
}

// With no home at all (a user the user database does not know) nothing is
// kept, nothing lands in the current folder, and the player is told once.
TEST_F(StoreFolderTest, WithNoHomeAtAllNothingIsKeptAndThePlayerIsToldOnce) {
    if (::getuid() != 0) GTEST_SKIP() << "needs to become a user with no home";
    uid_t stranger = 54321;
    while (::getpwuid(stranger))
        ++stranger;
    const int code = inChild([&] {
        if (::chdir(dir_.c_str()) != 0 || ::setuid(stranger) != 0) return 64;
        ::unsetenv("HOME");
        ::setenv("XDG_DATA_HOME", "data", 1);
        traces.clear();
        int faults = plat::LocalStore("userData").path().empty() ? 0 : 1;
        bool saved = true;
        faults |= raiseBest("highScore1", 7, &saved) == 0 && !saved ? 0 : 2;
        faults |= std::count_if(traces.begin(), traces.end(),
                                [](const std::string& l) {
                                    return l.find("not kept") != std::string::npos;
                                }) == 1
                      ? 0
                      : 4;
        return faults;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

}  // namespace
