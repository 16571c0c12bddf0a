// The local store on disk: damaged and hostile files, two games saving at
// once, and where the file lives.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
        // Read once: a file put back in the old place later is left alone.
        fs::create_directories(oldFile.parent_path());
        writeFile(oldFile, "{\"highScore1\": 1}");
        EXPECT_EQ(raiseBest("highScore1", 2), 61000);
        EXPECT_TRUE(fs::exists(oldFile));
    }
}

}  // namespace
