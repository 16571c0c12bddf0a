// The replay log: a headless, seeded run of one shift kind with the scripted
// controller, written as one line per event and a digest of every aircraft
// every 20 frames. Two builds that behave the same write the same log.
#pragma once

#include <string>
#include <vector>

namespace replaylog {

struct Run {
    const char* name;  // also the log's file name
    int screen;        // shift code given to Main::nextEvent
    int arg;
    int minutes;  // continuous play stops here; other shifts end on their own before it
};

// Every shift kind the flow and mode records start (shiftStarts): both
// campaigns' shifts, the emergency shift, the challenges and continuous play
// on each airport flow, by day and by night.
const std::vector<Run>& runs();
const Run* findRun(const std::string& name);

// Plays the run from a fresh engine and returns its log, one line each.
// The digest every 20 frames is a hash of the state of every aircraft, with
// the state itself every simulated minute; `everyAircraft` writes the state
// every 20 frames as well (for finding what differs, not for committing).
std::vector<std::string> play(const Run& run, bool everyAircraft = false);

// Reads a log (gzip or plain text); false when the file cannot be read.
bool readLog(const std::string& path, std::vector<std::string>& lines);
bool writeLog(const std::string& path, const std::vector<std::string>& lines);
// The committed log's file name of a run.
std::string logFile(const Run& run);

// The first line where the two logs differ, with both versions; empty when equal.
std::string firstDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual);

}  // namespace replaylog
