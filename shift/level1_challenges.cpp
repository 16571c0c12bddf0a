#include "shift/level1_challenges.h"

#include <cmath>

#include "aircraft/aircraft_challenges.h"
#include "panel/control_panel.h"
#include "routes/challenges/routes_challenges.h"
#include "shift/info_bar.h"
#include "shift/run_state.h"

namespace {

struct Stage {
    double delayMs;
    int ticks;
};

// Main arrival timers of the how-long challenge's timed stages 1 to 5.
constexpr Stage kHowLongStages[] = {{12000, 6}, {11000, 6}, {10000, 6}, {9000, 7}, {8000, 24}};
constexpr Stage kHowManyStage{12000, 30};
constexpr Stage kGroundStopStage{10000, 60};
constexpr Stage kSeparationStage{30000, 1000};

const char* const kHowLongText =
    "\nHow long can you last without a mishap?  No go-arounds allowed!";
const char* const kHowManyText =
    "\nHow many planes can you move in just five minutes?  \n\nNo mishaps allowed.";
const char* const kGroundStopText =
    "There is a nation-wide ground stop.  How many planes can you park?";
const char* const kSeparationText =
    "Don't be in a hurry to move traffic.  Just stick to the rules and you will be fine.";

ShiftTable makeTable(bool groundStop) {
    ShiftTable t;
    t.makeAircraft = makeAircraftOf<Aircraft_Challenges>;
    t.makeRoute = makeChallengesRoute;
    t.makePanel = makePanelFor<ControlPanel_Challenges>;
    t.background = "Level1_Challenges_bg";
    if (groundStop)
        t.initialFlights = {{1, "", 0}, {2, "", 0}};
    else
        t.initialFlights = {{1, "", 0},
                            {2, "", 0},
                            {3, "apron1stand3", 1},
                            {5, "apron2stand2", 2},
                            {7, "apron3stand2", 3}};
    // No tick-numbered events: both runways and slow jets are on from the start.
    t.bothRunwaysTick = -1;
    t.slowJetTick = -1;
    t.giveWayDistance = 21;
    return t;
}

// Shown in the info bar for the salary and the level, which a challenge has not.
const std::string kNoValue = "-";

plat::TextField* makeClockText(plat::ArtItem* clock) {
    auto* f = clock->make<plat::TextField>("00:00", 26, plat::Color{0xFFFFFF, 1},
                                           plat::Font::SansBold, plat::Align::Center);
    f->width = 120;
    f->height = 34;
    f->x = -60;
    f->y = -17;
    f->mouseEnabled = false;
    return f;
}

}  // namespace

std::string challengeClockText(double ms) {
    long long s = static_cast<long long>(std::floor(ms / 1000));
    if (s < 0) s = 0;
    const long long m = s / 60;
    s %= 60;
    auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(m) + ":" + two(s);
}

// --- CountupTimer ---

CountupTimer::CountupTimer() : plat::ArtItem("CountupTimer") {
    name = "countupTimer";
    mouseEnabled = false;
    mouseChildren = false;
    time_txt = makeClockText(this);
}

void CountupTimer::onAddedToStage() {
    if (started_) return;
    started_ = true;
    timeElapsed = 0;
    unPause();
}

void CountupTimer::update() {
    timeElapsed = static_cast<double>(plat::now()) - startTime;
    counter = challengeClockText(timeElapsed);
    time_txt->text = counter;
}

void CountupTimer::pause() {
    if (!running_) return;
    running_ = false;
    removeEnterFrame(listener_);
}

void CountupTimer::unPause() {
    if (running_ || stopped_ || !started_) return;
    running_ = true;
    startTime = static_cast<double>(plat::now()) - timeElapsed;
    listener_ = onEnterFrame([this] { update(); });
}

void CountupTimer::stopForGood() {
    pause();
    stopped_ = true;
}

// --- CountdownTimer ---

CountdownTimer::CountdownTimer(Level1_Challenges* shift)
    : plat::ArtItem("CountdownTimer"), shift_(shift) {
    name = "countdownTimer";
    mouseEnabled = false;
    mouseChildren = false;
    time_txt = makeClockText(this);
    time_txt->text = challengeClockText(kDurationMs);
}

void CountdownTimer::onAddedToStage() {
    if (started_) return;
    started_ = true;
    targetTime = static_cast<double>(plat::now()) + kDurationMs;
    running_ = true;
    listener_ = onEnterFrame([this] { update(); });
}

void CountdownTimer::update() {
    if (!running_) return;
    timeLeft = targetTime - static_cast<double>(plat::now());
    if (timeLeft <= 1000) {
        complete_ = true;
        running_ = false;
        removeEnterFrame(listener_);
        if (shift_) shift_->countdownTimerComplete();
        return;
    }
    time_txt->text = challengeClockText(timeLeft);
}

void CountdownTimer::pause() {
    if (!running_) return;
    running_ = false;
    removeEnterFrame(listener_);
    rememberTimeLeft = timeLeft;
}

void CountdownTimer::unPause() {
    if (running_ || complete_ || !started_) return;
    running_ = true;
    targetTime = static_cast<double>(plat::now()) + rememberTimeLeft;
    listener_ = onEnterFrame([this] { update(); });
}

// --- the shift ---

Level1_Challenges::Level1_Challenges(const RunState& run)
    : Level1(run, level1ChallengesTable(run.timerInstance == kGroundStop)),
      mode_(run.timerInstance >= 1 && run.timerInstance <= kHowLongLastStage ? kHowLong
                                                                             : run.timerInstance),
      pendingCountup_(std::make_unique<CountupTimer>()),
      pendingCountdown_(std::make_unique<CountdownTimer>(this)) {
    name = "Level1_Challenges";
    numPlanesAtStart = mode_ == kGroundStop ? 60 : 30;
    bothRunwaysTurnedOn = true;
    smallJetsTurnedOn = true;
}

const ShiftTable& level1ChallengesTable(bool groundStop) {
    static const ShiftTable normal = makeTable(false);
    static const ShiftTable stopped = makeTable(true);
    return groundStop ? stopped : normal;
}

const ShiftTable& Level1_Challenges::table() const {
    return level1ChallengesTable(mode_ == kGroundStop);
}

void Level1_Challenges::onAddedToStage() {
    const bool first = infoBar == nullptr;
    Level1::onAddedToStage();
    if (!first || !infoBar) return;
    infoBar->salaryText->text = kNoValue;
    infoBar->levelText->text = kNoValue;
}

// The how-long challenge grows busier stage by stage; each other challenge
// keeps the timings of its one stage.
void Level1_Challenges::nextTimer() {
    if (ended()) return;
    switch (mode_) {
        case kHowLong:
            nextHowLongStage();
            break;
        case kHowMany:
            makeMainTimer(kHowManyStage.delayMs, kHowManyStage.ticks);
            if (!countdownTimer) {
                countdownTimer = addChild(std::move(pendingCountdown_));
                countdownTimer->x = 500;
                countdownTimer->y = 150;
            } else {
                bringToFront(countdownTimer);
            }
            showSupervisor("happy", kHowManyText);
            break;
        case kGroundStop:
            makeMainTimer(kGroundStopStage.delayMs, kGroundStopStage.ticks);
            groundStop = true;
            showSupervisor("happy", kGroundStopText);
            break;
        case kSeparation:
            makeMainTimer(kSeparationStage.delayMs, kSeparationStage.ticks);
            separationRules = true;
            showSupervisor("neutral", kSeparationText);
            break;
        default:
            break;  // an unknown mode runs no stage
    }
}

void Level1_Challenges::nextHowLongStage() {
    if (stage_ >= kHowLongLastStage) return;
    const int stage = ++stage_;
    timerInstance = stage;
    if (stage <= 5)
        makeMainTimer(kHowLongStages[stage - 1].delayMs, kHowLongStages[stage - 1].ticks);
    if (stage == 1) {
        noPullups = true;
        countupTimer = addChild(std::move(pendingCountup_));
        countupTimer->x = 550;
        countupTimer->y = 100;
        showSupervisor("happy", kHowLongText);
    }
    // Stage 6 brings no main timer: the main arrivals end there.
}

void Level1_Challenges::activate36arr() {
    if (ended() || paused || separationRules) return;
    Level1::activate36arr();
}

void Level1_Challenges::updateSalary(double amount) {
    Level1::updateSalary(amount);
    if (infoBar) infoBar->salaryText->text = kNoValue;
}

void Level1_Challenges::collision() {
    if (ended() || levelRestartHasBeenCalled) return;
    levelRestartHasBeenCalled = true;
    incrementMishaps();
    if (mode_ == kHowLong && countupTimer) countupTimer->stopForGood();
}

void Level1_Challenges::startEndTimer() {
    if (!endLevelTimer->running()) endLevelTimer->start();
}

void Level1_Challenges::incrementMishaps() {
    switch (mode_) {
        case kHowLong:
            if (countupTimer) {
                gameDuration = countupTimer->counter;
                gameDurationInSeconds = countupTimer->timeElapsed;
            }
            showSupervisor("neutral",
                           "\nYour shift lasted exactly " + gameDuration + ".  Can you beat that?");
            _score = static_cast<int>(std::floor(gameDurationInSeconds));
            break;
        case kHowMany:
            showSupervisor("neutral", "\nYou might want to give it another try.");
            totalPlanesMoved = p ? p->departures + p->landings : 0;
            _score = totalPlanesMoved;
            break;
        case kGroundStop: {
            const int landings = p ? p->landings : 0;
            showSupervisor("neutral", "\nYou successfully parked " + std::to_string(landings) +
                                          " aircraft before inevitably running out of room.");
            _score = landings;
            break;
        }
        case kSeparation:
            showSupervisor("neutral", "\nTsk, tsk.  Now that's just plain unfortunate.");
            break;
        default:
            break;
    }
    startEndTimer();
}

void Level1_Challenges::countdownTimerComplete() {
    if (ended()) return;
    totalPlanesMoved = p ? p->departures + p->landings : 0;
    _score = totalPlanesMoved;
    showSupervisor("happy", "\nGreat work!  You moved a total of " +
                                std::to_string(totalPlanesMoved) + " aircraft in five minutes.");
    startEndTimer();
}

void Level1_Challenges::pauseTimers() {
    Level1::pauseTimers();
    if (countupTimer) countupTimer->pause();
    if (countdownTimer) countdownTimer->pause();
}

void Level1_Challenges::unPauseTimers() {
    if (ended()) return;
    Level1::unPauseTimers();
    if (countupTimer) countupTimer->unPause();
    if (countdownTimer) countdownTimer->unPause();
}

void Level1_Challenges::endLevel(int /*code*/) {
    if (ended()) return;
    int next = screen::kOptions;
    switch (mode_) {
        case kHowLong:
            _score = countupTimer ? static_cast<int>(std::floor(countupTimer->timeElapsed)) : 0;
            next = screen::kChallengeTime;
            break;
        case kHowMany:
            totalPlanesMoved = p ? p->departures + p->landings : 0;
            _score = totalPlanesMoved;
            if (p) p->challenge = kHowMany;
            next = screen::kChallengeCount;
            break;
        case kGroundStop:
            _score = p ? p->landings : 0;
            if (p) p->challenge = kGroundStop;
            next = screen::kChallengeCount;
            break;
        default:
            break;
    }
    groundStop = separationRules = noPullups = false;
    s06FullLengthInUse = s06EastOf12InUse = s12FullLengthInUse = s12EastOf06InUse = -1;
    if (countupTimer) countupTimer->pause();
    if (countdownTimer) countdownTimer->pause();
    Level1::endLevel(next);
}

// --- separation rules ---

void Level1_Challenges::occupancyTest(const Aircraft& a, int runway, bool landing) {
    if (!separationRules || (runway != 6 && runway != 12)) return;
    int& own = runway == 6 ? s06FullLengthInUse : s12FullLengthInUse;
    const int beyond = runway == 6 ? s06EastOf12InUse : s12EastOf06InUse;
    const int crossing = runway == 6 ? s12FullLengthInUse : s06FullLengthInUse;
    // A segment the aircraft owns itself counts as free.
    auto busy = [&](int segment) { return segment != -1 && segment != a.arrayPos; };
    const std::string verb = landing ? "landing" : "departing";
    if (busy(own) || busy(beyond)) {
        showSupervisor("neutral", "You cannot have an aircraft " + verb +
                                      " while another aircraft is still on the runway.");
        updateSalary(kBreachCharge);
    } else if (busy(crossing)) {
        showSupervisor("neutral", "You cannot have an aircraft " + verb +
                                      " while the crossing runway is in use.");
        updateSalary(kBreachCharge);
    }
    own = a.arrayPos;
}
