/*
 * Runs a challenge shift from the record of its mode, with two clocks that measure it. nextTimer
 * steps through the record's stages, and an opening stage calls the record's own function, which
 * can put a clock up through showCountup or showCountdown. A collision or a completed countdown
 * sets the score and starts the end timer; endLevel then asks the record for its result again,
 * clears the rules and hands the next screen to the base shift. Both clocks read plat::now() from
 * a frame listener and survive a pause by shifting their start or target time.
 */
#include "shift/level1_challenges.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "aircraft/aircraft_challenges.h"
#include "panel/control_panel.h"
#include "routes/challenges/routes_challenges.h"
#include "shift/challenge_modes.h"
#include "shift/info_bar.h"
#include "shift/run_state.h"

namespace {

// Sets just what differs from ShiftTable's defaults. The stages stay empty because nextTimer takes
// them from the mode's record instead.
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

// The box runs from -60 to 60 across and -17 to 17 down, so the clock's own x and y give the
// middle of its text.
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

// Whole seconds are rounded down: 754900 ms is 754 s, which reads 12:34.
std::string challengeClockText(double ms) {
    // A clock never reads below zero, nor past the longest time a result (an
    // int of milliseconds) can hold; not a number reads 00:00.
    if (!(ms > 0)) ms = 0;
    // Capped before the cast, since converting a double too large for long long is undefined.
    ms = std::min(ms, static_cast<double>(std::numeric_limits<int>::max()));
    long long s = static_cast<long long>(std::floor(ms / 1000));
    const long long m = s / 60;
    s %= 60;
    // Pads to at least two digits and cuts nothing: 7 gives 07, 125 stays 125.
    auto two = [](long long v) {
        std::string t = std::to_string(v);
        if (v < 10) t.insert(t.begin(), '0');
        return t;
    };
    return two(m).append(":").append(two(s));
}

// --- CountupTimer ---

CountupTimer::CountupTimer() : plat::ArtItem("CountupTimer") {
    name = "countupTimer";
    mouseEnabled = false;
    mouseChildren = false;
    time_txt = makeClockText(this);
}

// A second adding to the stage must not reset the time. started_ is set before unPause, which does
// nothing while it is false.
void CountupTimer::onAddedToStage() {
    if (started_) return;
    started_ = true;
    timeElapsed = 0;
    unPause();
}

// Time comes from the clock, not from counting frames, so slow frames lose nothing.
// incrementMishaps copies the text and time left here.
void CountupTimer::update() {
    timeElapsed = static_cast<double>(plat::now()) - startTime;
    counter = challengeClockText(timeElapsed);
    time_txt->text = counter;
}

// timeElapsed keeps the value of the last frame, and unPause continues from it.
void CountupTimer::pause() {
    if (!running_) return;
    running_ = false;
    removeEnterFrame(listener_);
}

void CountupTimer::unPause() {
    if (running_ || stopped_ || !started_) return;
    running_ = true;
    // Moves the start forward by the length of the pause: with 12000 ms elapsed and a resume at
    // 50000, the start becomes 38000, and an update at 50016 gives 12016.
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
    // Reads 05:00 until the first frame update.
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
    // With 1001 ms left the text is still drawn, as 00:01; at 1000 ms or less the countdown
    // completes and the text stays as it was.
    if (timeLeft <= 1000) {
        // The state is settled before the shift is told, so a later unPause finds complete_ set
        // and cannot start the clock again.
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
    // As of the last frame; a pause before the first one remembers the full five minutes.
    rememberTimeLeft = timeLeft;
}

void CountdownTimer::unPause() {
    if (running_ || complete_ || !started_) return;
    running_ = true;
    // With 200000 ms remembered and a resume at 900000, the new target is 1100000.
    targetTime = static_cast<double>(plat::now()) + rememberTimeLeft;
    listener_ = onEnterFrame([this] { update(); });
}

// --- the shift ---

Level1_Challenges::Level1_Challenges(const RunState& run)
    : Level1_Challenges(run, challengeModeOf(run.timerInstance)) {}

// The base is built before record_ is set, so its table is chosen from the parameter and not
// through table(). Both choices must use the same condition. A null record keeps the run's own
// number as the mode.
Level1_Challenges::Level1_Challenges(const RunState& run, const ChallengeMode* record)
    : Level1(run, level1ChallengesTable(record && record->arrivalsOnly)),
      record_(record),
      mode_(record ? record->number : run.timerInstance),
      pendingCountup_(std::make_unique<CountupTimer>()),
      pendingCountdown_(std::make_unique<CountdownTimer>(this)) {
    name = "Level1_Challenges";
    if (record_) numPlanesAtStart = record_->pool;
    bothRunwaysTurnedOn = true;
    smallJetsTurnedOn = true;
}

// Both tables are built on the first call and last for the rest of the program, so the returned
// reference stays valid.
const ShiftTable& level1ChallengesTable(bool groundStop) {
    static const ShiftTable normal = makeTable(false);
    static const ShiftTable stopped = makeTable(true);
    return groundStop ? stopped : normal;
}

const ShiftTable& Level1_Challenges::table() const {
    return level1ChallengesTable(record_ && record_->arrivalsOnly);
}

void Level1_Challenges::onAddedToStage() {
    // Read before the base call, so that the dashes are written just on the call during which the
    // info bar appears.
    const bool first = infoBar == nullptr;
    Level1::onAddedToStage();
    if (!first || !infoBar) return;
    infoBar->salaryText->text = kNoValue;
    infoBar->levelText->text = kNoValue;
}

// Each main timer that runs out brings the mode's next stage; its last
// stage runs again whenever its own timer runs out.
void Level1_Challenges::nextTimer() {
    if (ended() || !record_) return;  // an unknown mode runs no stage
    // With three stages, successive calls give 1, 2, 3, 3. stage_ counts from 1, hence the - 1 in
    // the index and in timerInstance.
    if (stage_ < static_cast<int>(record_->stages.size())) ++stage_;
    timerInstance = record_->number + stage_ - 1;
    const ChallengeStage& stage = record_->stages[stage_ - 1];
    // A stage without ticks starts no main timer here.
    if (stage.ticks > 0) makeMainTimer(stage.delayMs, stage.ticks);
    if (!stage.opens) return;
    if (record_->open) record_->open(*this);
    showSupervisor(record_->openingMood, record_->openingText);
}

// The display takes ownership and countupTimer keeps a plain pointer. pendingCountup_ is empty
// afterwards, so a second call must return early.
void Level1_Challenges::showCountup() {
    if (countupTimer) return;
    countupTimer = addChild(std::move(pendingCountup_));
    countupTimer->x = 550;
    countupTimer->y = 100;
}

// A repeated call leaves the remaining time alone.
void Level1_Challenges::showCountdown() {
    if (countdownTimer) {
        bringToFront(countdownTimer);
        return;
    }
    countdownTimer = addChild(std::move(pendingCountdown_));
    countdownTimer->x = 500;
    countdownTimer->y = 150;
}

// Recounted from the run on each call, and 0 without a run: 12 departures and 9 landings give 21.
int Level1_Challenges::countMoved() {
    totalPlanesMoved = p ? p->departures + p->landings : 0;
    return totalPlanesMoved;
}

void Level1_Challenges::activate36arr() {
    if (ended() || paused || separationRules) return;
    Level1::activate36arr();
}

void Level1_Challenges::updateSalary(double amount) {
    // The base goes first, so the dash replaces whatever salary it may have written.
    Level1::updateSalary(amount);
    if (infoBar) infoBar->salaryText->text = kNoValue;
}

void Level1_Challenges::collision() {
    // The flag lets one collision through; later ones during the end countdown change neither
    // score nor recorded time.
    if (ended() || levelRestartHasBeenCalled) return;
    levelRestartHasBeenCalled = true;
    incrementMishaps();
    // Stopped for good, because a pause and resume during the end countdown would otherwise set
    // the clock going again.
    if (countupTimer) countupTimer->stopForGood();
}

// Hides the base's function of the same name, which is not virtual, so calls made in the base do
// not come here. A running end timer is left alone and its wait is not extended.
void Level1_Challenges::startEndTimer() {
    if (!endLevelTimer->running()) endLevelTimer->start();
}

void Level1_Challenges::incrementMishaps() {
    // The duration is stored before the record's functions run, as they are given this shift and
    // can read it through gameDurationText.
    if (countupTimer) {
        gameDuration = countupTimer->counter;
        // Holds milliseconds, the unit of timeElapsed.
        gameDurationInSeconds = countupTimer->timeElapsed;
    }
    if (record_) {
        if (record_->mishapText) showSupervisor("neutral", record_->mishapText(*this));
        if (record_->result) _score = record_->result(*this);
    }
    startEndTimer();
}

void Level1_Challenges::countdownTimerComplete() {
    if (ended()) return;
    // countMoved also refreshes totalPlanesMoved, which the message below uses.
    _score = countMoved();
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
    // Once the shift has ended, a resume must not restart its timers or clocks.
    if (ended()) return;
    Level1::unPauseTimers();
    if (countupTimer) countupTimer->unPause();
    if (countdownTimer) countdownTimer->unPause();
}

void Level1_Challenges::endLevel(int /*code*/) {
    if (ended()) return;
    // A mode without a record goes to the options screen; the code passed in is ignored.
    int next = screen::kOptions;
    if (record_) {
        if (record_->result) _score = record_->result(*this);
        // The result screen tells the modes that share it apart by this.
        if (p && record_->result) p->challenge = record_->number;
        next = record_->resultScreen;
    }
    groundStop = separationRules = noPullups = false;
    // -1 marks a runway segment as free; other values are the arrayPos of the aircraft holding it.
    s06FullLengthInUse = s06EastOf12InUse = s12FullLengthInUse = s12EastOf06InUse = -1;
    if (countupTimer) countupTimer->pause();
    if (countdownTimer) countdownTimer->pause();
    Level1::endLevel(next);
}

// --- separation rules ---

void Level1_Challenges::occupancyTest(const Aircraft& a, int runway, bool landing) {
    if (!separationRules || (runway != 6 && runway != 12)) return;
    // A reference, because the last line writes the new holder through it; the other two segments
    // are just read.
    int& own = runway == 6 ? s06FullLengthInUse : s12FullLengthInUse;
    const int beyond = runway == 6 ? s06EastOf12InUse : s12EastOf06InUse;
    const int crossing = runway == 6 ? s12FullLengthInUse : s06FullLengthInUse;
    // A segment the aircraft owns itself counts as free.
    auto busy = [&](int segment) { return segment != -1 && segment != a.arrayPos; };
    const std::string verb = landing ? "landing" : "departing";
    // At most one charge per call, with the aircraft's own runway tested first. If aircraft 7
    // holds the full length of 06 and aircraft 4 uses 12 while both 12 segments are free, the
    // crossing message and one charge follow.
    if (busy(own) || busy(beyond)) {
        showSupervisor("neutral", "You cannot have an aircraft " + verb +
                                      " while another aircraft is still on the runway.");
        updateSalary(kBreachCharge);
    } else if (busy(crossing)) {
        showSupervisor("neutral", "You cannot have an aircraft " + verb +
                                      " while the crossing runway is in use.");
        updateSalary(kBreachCharge);
    }
    // Done after a breach too: the newcomer replaces the earlier holder, so later tests compare
    // against the newcomer.
    own = a.arrayPos;
}
