// Every shift kind played again, seeded and scripted, must write the log
// committed in tools/replay/logs, line for line. A change of behaviour that
// is meant regenerates the logs in the same commit (see the README).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "tools/replay/replay.h"

namespace {

const std::string kLogDir = std::string(NUVO_SOURCE_DIR) + "/tools/replay/logs/";

std::vector<std::string> everyRun() {
    std::vector<std::string> out;
    for (const replaylog::Run& r : replaylog::runs())
        out.push_back(r.name);
    return out;
}

// The debug trace of a whole shift says nothing the log does not.
class QuietTrace {
  public:
    QuietTrace() {
        plat::setTraceHook([](const std::string&) {});
    }
    ~QuietTrace() { plat::setTraceHook({}); }
};

class Replay : public ::testing::TestWithParam<std::string> {
    QuietTrace quiet_;
};

TEST_P(Replay, WritesTheCommittedLog) {
    const replaylog::Run& run = *replaylog::findRun(GetParam());
    std::vector<std::string> committed;
    ASSERT_TRUE(replaylog::readLog(kLogDir + replaylog::logFile(run), committed))
        << "no committed log for " << run.name;
    const std::vector<std::string> lines = replaylog::play(run);
    const std::string diff = replaylog::firstDifference(committed, lines);
    if (!diff.empty())
        ADD_FAILURE() << run.name << ": the behaviour changed at " << diff
                      << "\nIf that is meant, regenerate the logs with tools/replay (see the "
                         "README); `replay --write DIR --full` on both builds shows every "
                         "aircraft where a digest differs.";
}

INSTANTIATE_TEST_SUITE_P(EveryShiftKind, Replay, ::testing::ValuesIn(everyRun()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// The runs come out of the flow and mode records with the names of the
// committed logs, one run for each log.
TEST(ReplayRuns, AreTheCommittedLogs) {
    std::set<std::string> files, runs;
    for (const auto& entry : std::filesystem::directory_iterator(kLogDir))
        files.insert(entry.path().filename().string());
    for (const replaylog::Run& r : replaylog::runs())
        EXPECT_TRUE(runs.insert(replaylog::logFile(r)).second) << r.name;
    EXPECT_EQ(runs, files);
}

// Nothing of one run leaks into the next one in the same process.
TEST(ReplayRun, IsTheSameWhenPlayedTwice) {
    QuietTrace quiet;
    const replaylog::Run* run = replaylog::findRun("challenge-separation");
    ASSERT_NE(run, nullptr);
    const std::vector<std::string> first = replaylog::play(*run);
    replaylog::play(*replaylog::findRun("emergency"));
    EXPECT_EQ(replaylog::firstDifference(first, replaylog::play(*run)), "");
    EXPECT_GT(first.size(), 100u);
}

}  // namespace
