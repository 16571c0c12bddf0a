/*
 * Runs one shift from its table: a pool of aircraft, a timed schedule of stages, the weather and
 * the final hand-over to the next screen. Being added to the stage builds the timers, pool and
 * bar. After that the frame tick moves the active aircraft and checks conflicts, while the main
 * timer's ticks spawn traffic and its completion starts the next stage. Subclasses reuse this by
 * passing another table. Once endLevel has set ended_, timer and frame handlers that still run
 * return at once.
 */
#include "shift/level1.h"

#include <array>
#include <cmath>
#include <limits>

#include "aircraft/aircraft.h"
#include "common/sounds.h"
#include "panel/control_panel.h"
#include "routes/level_1/routes_level1.h"
#include "shift/alert.h"
#include "shift/effects.h"
#include "shift/info_bar.h"
#include "shift/overlays.h"
#include "shift/run_state.h"

namespace {

constexpr double kMaskX = -342;
// Used only when Main holds no continuous-play interval.
constexpr double kFallbackIntensityMs = 24000;

// Each stage is a delay, a tick count and actions run as the stage begins. The first ticks 8
// times, 30000 ms apart, so it lasts 240 seconds, and the second stage's actions come after that.
// The last has no ticks and so starts no timer: its end timer closes the shift.
ShiftTable makeLevel1Table() {
    using A = StageAction;
    ShiftTable t;
    t.makeAircraft = makeAircraftOf<Aircraft>;
    t.makeRoute = makeLevel1Route;
    t.makePanel = makePanelFor<ControlPanel>;
    t.initialFlights = {{1, "", 0},
                        {2, "", 0},
                        {3, "apron1stand3", 1},
                        {5, "apron2stand2", 2},
                        {7, "apron3stand2", 3}};
    t.stages = {
        {30000,
         8,
         {A::say("happy",
                 "\nThis job is easy.  Keep the airplanes apart by clicking on them to give "
                 "commands.")}},
        {25000,
         10,
         {A::say("happy", "\nSince you are doing so well, let's turn up the traffic rate!",
                 "\nHang in there.  Things are about to get busier for you.")}},
        {30000, 6, {A::change(Weather::AddSnow), A::levelUp(), A::banner("LEVEL 1 COMPLETE")}},
        {20000, 10, {A::change(Weather::RemoveSnow), A::levelUp(), A::banner("LEVEL 2 COMPLETE")}},
        {40000, 4, {A::change(Weather::AddNight), A::levelUp(), A::banner("LEVEL 3 COMPLETE")}},
        {15000, 15, {A::change(Weather::RemoveNight), A::levelUp(), A::banner("LEVEL 4 COMPLETE")}},
        {0,
         0,
         {A::levelUp(), A::banner("LEVEL 5 COMPLETE"), A::endTimer(),
          A::say("happy", "\nA good start.  Go take a coffee break!",
                 "\nA reasonable start.  Go take a coffee break!")}},
    };
    t.slowJetText = "\nI'm going to toss in the occasional slow jet to see how you manage.";
    t.lightTrafficWarning =
        "Watch out for the light traffic entering at the top-right corner.  Departures WILL "
        "conflict.";
    return t;
}

}  // namespace

const ShiftTable& level1Table() {
    // Made on first use and shared by every shift that runs on it, so references into it stay
    // valid.
    static const ShiftTable table = makeLevel1Table();
    return table;
}

Level1::Level1(const RunState& run) : Level1(run, level1Table()) {}

// The airfield base needs the stands while it is being built, so the table comes in as an
// argument, and its stands pointer must be set. The info bar is made here but joins the display
// only in onAddedToStage.
Level1::Level1(const RunState& run, const ShiftTable& table)
    : Airfield(*table.stands),
      p(run.main),
      _musicOn(run.musicOn),
      _voiceOn(run.voiceOn),
      _score(run.score),
      _lives(run.lives),
      timerInstance(run.timerInstance),
      pendingInfoBar_(std::make_unique<InfoBar>()) {
    sounds = run.sounds;
    _soundOn = run.soundOn;
    name = "Level1";
    pendingInfoBar_->pauseButton->gotoAndStop(1);
}

Level1::~Level1() = default;

std::unique_ptr<FlightRoute> Level1::makeRoute(int code) {
    const ShiftTable& t = table();
    return t.makeRoute ? t.makeRoute(code) : nullptr;
}

std::unique_ptr<FlightPanel> Level1::makePanel(const Aircraft& aircraft) {
    const ShiftTable& t = table();
    return t.makePanel ? t.makePanel(aircraft) : nullptr;
}

int& Level1::taxiRequestsShown() {
    // Callers get a reference, so that they can count up in place.
    static int countWithoutRun = 0;  // a shift built without a run (tools)
    return p ? p->numTimesTaxiSymbolShown : countWithoutRun;
}

std::unique_ptr<Aircraft> Level1::createAircraft() {
    const ShiftTable& t = table();
    return t.makeAircraft ? t.makeAircraft(sounds) : std::make_unique<Aircraft>(sounds);
}

// --- set-up ---

void Level1::onAddedToStage() {
    // A second adding to the stage must not build another pool and another set of timers.
    if (setUpDone_) return;
    setUpDone_ = true;
    const ShiftTable& t = table();

    // Kept so that endLevel can remove the handler.
    frameListener_ = onEnterFrame([this] { updateTraffic(); });

    // Continuous play runs until the player quits: its timers never run out.
    timer36 = makeTimer(t.lightTrafficDelayMs, continuousPlay() ? 0 : 1000);
    timer36->onTick = [this] { activate36arr(); };
    endLevelTimer = makeTimer(5500, 1);
    endLevelTimer->onComplete = [this] { endLevelTimerFunction(); };
    popupTimer = makeTimer(3500, 1);
    popupTimer->onComplete = [this] { runPendingWeather(); };
    timer36->start();

    bg = make<plat::ArtItem>(t.background);
    bg->gotoAndStop(t.dayFrame);
    bg->onClick = [this](plat::MouseEvent&) { clickBg(); };

    // An aircraft's slot is its index in aircraftArray, which holds the whole pool. The queue
    // nextAvailableAircraft holds the free ones, at first all of them.
    for (int slot = 0; slot < numPlanesAtStart; ++slot) {
        std::unique_ptr<Aircraft> a = createAircraft();
        a->arrayPos = slot;
        Aircraft* raw = addChild(std::move(a));
        raw->arrayPos = slot;
        aircraftArray.push_back(raw);
        nextAvailableAircraft.push_back(raw);
    }

    mask2 = makeMask();

    // Has to come after the timers, background and pool: a first stage may start the end timer,
    // and continuous play by night changes the background and every aircraft. The info bar is not
    // up yet, so showLevel does nothing in here and is called again below.
    nextTimer();

    for (const InitialFlight& f : t.initialFlights) {
        // With more initial flights than aircraft, the remaining flights are left out.
        if (nextAvailableAircraft.empty()) break;
        Aircraft* a = nextAvailableAircraft.front();
        a->setFlightPlan(f.code);
        a->active = true;
        // A flight without a stand keeps the place its flight plan gave it.
        if (!f.stand.empty()) {
            a->bookStand(f.stand);
            a->apron = f.apron;
        }
        if (f.livery >= 0) a->wearLivery(f.livery);
        nextAvailableAircraft.pop_front();
    }

    // Gives up pendingInfoBar_. Until here infoBar is null, which the methods that write its texts
    // test for.
    infoBar = addChild(std::move(pendingInfoBar_));
    infoBar->x = 331;
    infoBar->y = 24.5;
    if (p) {
        infoBar->landingsText->text = std::to_string(p->landings);
        infoBar->takeoffsText->text = std::to_string(p->departures);
    }
    infoBar->livesText->text = InfoBar::number(_lives);
    showSalary();
    showLevel();
}

void Level1::showSalary() {
    if (!infoBar) return;
    infoBar->salaryText->text = hidesSalaryAndStage() ? "-" : std::to_string(_score);
}

void Level1::showLevel() {
    if (!infoBar) return;
    infoBar->levelText->text = hidesSalaryAndStage() || !p ? "-" : std::to_string(p->level);
}

// --- frame update and pool ---

void Level1::updateTraffic() {
    if (ended_ || paused || (p && p->paused)) return;
    // The first check of a frame looks at every aircraft (anything may have
    // changed between frames); each later one follows one aircraft's step.
    bool first = true;
    // Each aircraft makes its whole step and is judged before the next one moves, so the result
    // depends on slot order.
    for (std::size_t i = 0; i < aircraftArray.size(); ++i) {
        Aircraft* a = aircraftArray[i];
        if (!a->active) continue;
        a->altitudeChange();
        a->headingChange();
        a->moveAircraft();
        // Must follow the step and come before the check, because it names the one aircraft whose
        // change the check will look for. Inactive slots are skipped without a step, so they need
        // no word.
        if (!first) conflicts_.afterStepOf(i);
        first = false;
        checkForConflicts();
        // endLevel empties aircraftArray, so the walk stops here.
        if (ended_) return;
    }
}

// Takes the aircraft that has been free longest at the front of the queue. It gets its flight plan
// before it becomes active, so that updateTraffic never moves it without one. Returns nullptr when
// none is free, and the flight is then simply not made.
Aircraft* Level1::spawn(int code) {
    if (nextAvailableAircraft.empty()) return nullptr;
    Aircraft* a = nextAvailableAircraft.front();
    a->setFlightPlan(code);
    a->active = true;
    nextAvailableAircraft.pop_front();
    return a;
}

void Level1::clickBg() {
    openPanel.close();
}

// --- conflicts ---

void Level1::checkForConflicts() {
    // Aprons count from 1 and the array from 0, so apron 1 fills entry 0. The entries are read
    // afresh for each check, since a step may have released a waiting aircraft.
    std::array<Aircraft*, StandBoardSpec::kAprons> held{};
    for (int apron = 1; apron <= StandBoardSpec::kAprons; ++apron)
        held[static_cast<std::size_t>(apron - 1)] = *stands.holdingSlot(apron);
    conflicts_.run(aircraftArray, held, table().giveWayDistance,
                   [this](Aircraft* a, Aircraft* b) { collide(a, b); });
}

void Level1::collide(Aircraft* a, Aircraft* b) {
    // One crash is heard for the pair.
    if (!a->exploding) a->setOff();
    // An aircraft already exploding is not set off again, so a wreck hit by a third aircraft sets
    // off only the newcomer.
    if (!b->exploding) b->setOff({.crashSound = false});
    if (sounds) sounds->voiceArray.clear();
}

// --- salary, mishaps, end ---

void Level1::updateSalary(double amount) {
    // Added as doubles, so the sum cannot overflow before it is clamped. The fraction is cut
    // towards zero: 100 less 0.5 gives 99, and -100 plus 0.5 gives -99.
    double sum = std::trunc(static_cast<double>(_score) + amount);
    // The salary is a 32-bit number; keep it from wrapping.
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (sum < lo) sum = lo;
    if (sum > hi) sum = hi;
    _score = static_cast<int>(sum);
    showSalary();
}

// The count lives in the run, not in the shift, so a shift built without a run counts nothing.
void Level1::incrementLandings() {
    if (!p) return;
    ++p->landings;
    if (infoBar) infoBar->landingsText->text = std::to_string(p->landings);
}

void Level1::incrementTakeoffs() {
    if (!p) return;
    ++p->departures;
    if (infoBar) infoBar->takeoffsText->text = std::to_string(p->departures);
}

void Level1::incrementMishaps() {
    // Despite its name, _lives counts mishaps upwards. It starts from the run's value, so a shift
    // entered with one mishap goes straight to the second warning. The texts test for exact
    // values, so a fourth mishap says nothing more.
    _lives += 1;
    if (infoBar) infoBar->livesText->text = InfoBar::number(_lives);
    if (!warnsOnMishaps()) return;
    if (_lives == 1) {
        showSupervisor("angry",
                       "Be more careful.  I am paying you to prevent collisions, not to cause "
                       "collisions!");
    } else if (_lives == 2) {
        showSupervisor("angry",
                       "That's crash number two.  This is unacceptable.  One more and you are "
                       "fired.");
    } else if (_lives == 3) {
        showSupervisor("angry", thirdStrikeText());
        startEndTimer();
    }
}

void Level1::startEndTimer() {
    // A stage action and the third mishap can both ask for the end; a timer already running is
    // left to finish.
    if (endLevelTimer && !endLevelTimer->running()) endLevelTimer->start();
}

void Level1::collision() {
    // Only the first collision between two ticks of the main timer costs salary and counts as a
    // mishap, since activate0612arr clears the flag. Two crashes 5 seconds apart with no tick
    // between them cost 10000 once.
    if (ended_ || levelRestartHasBeenCalled) return;
    levelRestartHasBeenCalled = true;
    updateSalary(-10000);
    incrementMishaps();
}

// Remembers which timers were running, so that resuming does not start one that had finished. Call
// it once per pause: a second call would find both stopped and forget them. The popup and end
// timers are not stopped here.
void Level1::pauseTimers() {
    mainWasRunning_ = timer0612 && timer0612->running();
    lightWasRunning_ = timer36 && timer36->running();
    if (timer0612) timer0612->stop();
    if (timer36) timer36->stop();
}

void Level1::unPauseTimers() {
    if (ended_) return;
    if (timer0612 && mainWasRunning_) timer0612->start();
    if (timer36 && lightWasRunning_) timer36->start();
    mainWasRunning_ = lightWasRunning_ = false;
}

void Level1::endLevelTimerFunction() {
    if (ended_) return;
    endLevel(endScreen());
}

int Level1::endScreen() const {
    return _lives < 3 ? screen::kIntermission1 : screen::kGameOver;
}

void Level1::endLevel(int code) {
    if (ended_) return;
    // Set before anything else, so that a call back into endLevel from the steps below returns at
    // once.
    ended_ = true;
    plat::trace("shift: ends with screen code " + std::to_string(code));
    if (p) {
        // The run must have the switches, salary and mishaps before nextEvent, so that whatever
        // follows the shift finds them up to date.
        p->soundOn = _soundOn;
        p->musicOn = _musicOn;
        p->voiceOn = _voiceOn;
        p->score = _score;
        p->lives = _lives;
        p->nextEvent(code, 1);
    }
    // The pause silenced the music whatever its switch says; the screens
    // after the shift play it exactly when the switch is on.
    if (sounds && !(p && p->paused)) sounds->musicFollows(_musicOn);
    paused = true;
    for (Aircraft* a : aircraftArray) {
        // The panel is closed while its aircraft still exists.
        if (a->panelIsOpen()) openPanel.close();
        a->cleanup();
        if (a->flight && a->flight->timerCalled) a->flight->deleteTimer();
        a->destroy();
    }
    // Both lists and the holding slots refer to aircraft destroyed just above, so they are emptied
    // before anything can walk them again.
    aircraftArray.clear();
    nextAvailableAircraft.clear();
    stands.clearHolding();
    openPanel.close();
    if (sounds) sounds->voiceArray.clear();

    // Handlers may be running now (the end timer's); stopping is safe, and
    // every handler checks ended_ before it acts.
    removeEnterFrame(frameListener_);
    // Drops a weather change that was announced but has not come yet.
    pendingWeather_ = nullptr;
    if (timer36) timer36->stop();
    if (timer0612) timer0612->stop();
    if (popupTimer) popupTimer->stop();
    if (endLevelTimer) endLevelTimer->stop();
    // Kept last: nothing after it touches the shift.
    destroy();
}

// --- overlays ---

void Level1::showAlert(const std::string& text) {
    Alert* alert = make<Alert>(text);
    alert->x = 500;
    alert->y = 363;
}

void Level1::showSupervisor(const std::string& mood, const std::string& text) {
    Supervisor* s = make<Supervisor>(mood, text);
    s->x = table().supervisorAt.x;
    s->y = table().supervisorAt.y;
}

// --- schedule ---

void Level1::makeMainTimer(double delayMs, int ticks) {
    // On the first call there is no timer to replace. Later the old one is stopped and dropped
    // before the new one starts, so a single main timer drives the schedule. A tick count of 0
    // runs without end and so never reaches nextTimer.
    if (timer0612) {
        // Replaced inside its own completion handler: the platform allows that.
        timer0612->stop();
        timer0612->onTick = nullptr;
        dropTimer(timer0612);
    }
    timer0612 = makeTimer(delayMs, ticks);
    timer0612->onTick = [this] { activate0612arr(); };
    timer0612->onComplete = [this] { nextTimer(); };
    timer0612->start();
}

void Level1::nextTimer() {
    if (ended_) return;
    const ShiftTable& t = table();
    // 10 and 12 mean continuous play by day and by night. Other values count the stages from 1, so
    // timerInstance 1 runs stages[0]; a table stage numbered 10 or 12 would not be reached.
    if (timerInstance == 10 || timerInstance == 12) {
        makeMainTimer(
            p && p->continuousPlayIntensity ? *p->continuousPlayIntensity : kFallbackIntensityMs,
            0);
        // The tick counts that switch these on during a campaign are not waited for here.
        bothRunwaysTurnedOn = true;
        smallJetsTurnedOn = true;
        if (timerInstance == 12) aNight();
    } else if (timerInstance >= 1 && timerInstance <= static_cast<int>(t.stages.size())) {
        const ScheduleStage& stage = t.stages[timerInstance - 1];
        // Without ticks no new timer is made, so the schedule stops at this stage.
        if (stage.ticks > 0) makeMainTimer(stage.delayMs, stage.ticks);
        for (const StageAction& action : stage.actions)
            runStageAction(action);
    }
    // Moves on after the actions, ready for the next completion of the main timer.
    ++timerInstance;
}

void Level1::runStageAction(const StageAction& action) {
    switch (action.kind) {
        case StageAction::Say:
            // The second text is used once there has been a mishap, provided the action has one.
            showSupervisor(action.mood, _lives != 0 && !action.textAfterMishap.empty()
                                            ? action.textAfterMishap
                                            : action.text);
            break;
        case StageAction::Weather:
            announceWeather(action.weather);
            break;
        case StageAction::LevelUp:
            if (p) ++p->level;
            showLevel();
            break;
        case StageAction::Banner:
            make<LevelCompleteIndicator>(action.text);
            break;
        case StageAction::EndTimer:
            if (!endLevelTimer->running()) endLevelTimer->start();
            break;
    }
}

// Snow and night are announced first and come when popupTimer runs out; the clouds go straight to
// their own methods.
void Level1::announceWeather(::Weather w) {
    switch (w) {
        case ::Weather::AddSnow:
            addSnow();
            break;
        case ::Weather::RemoveSnow:
            removeSnow();
            break;
        case ::Weather::AddNight:
            addNight();
            break;
        case ::Weather::RemoveNight:
            removeNight();
            break;
        case ::Weather::AddClouds:
            aClouds();
            break;
        case ::Weather::RemoveClouds:
            rClouds();
            break;
        case ::Weather::None:
            break;
    }
}

void Level1::activate36arr() {
    if (ended_) return;
    const ShiftTable& t = table();
    // The warning comes with the first flight of this timer and is not repeated.
    if (!doOnlyOnce) {
        doOnlyOnce = true;
        if (!t.lightTrafficWarning.empty()) showSupervisor("neutral", t.lightTrafficWarning);
    }
    if (paused) return;
    // With no aircraft free this tick brings no flight, and the next tick tries again.
    spawn(6);
}

void Level1::activate0612arr() {
    if (ended_ || paused) return;
    const ShiftTable& t = table();
    // Counts every tick, even one that finds no free aircraft, so the switches below keep to the
    // schedule.
    ++timerActionCounter;
    if (!nextAvailableAircraft.empty()) {
        int code = 1;
        // Until both runways are on the code stays 1 and no random number is drawn; after that
        // codes 1 and 2 are equally likely.
        if (bothRunwaysTurnedOn && plat::random() >= 0.5) code = 2;
        spawn(code);
    }
    levelRestartHasBeenCalled = false;
    // Tested after the spawn, so the second runway gets its first flight on the next tick at the
    // earliest.
    if (timerActionCounter == t.bothRunwaysTick) bothRunwaysTurnedOn = true;
    if (timerActionCounter == t.slowJetTick) {
        smallJetsTurnedOn = true;
        if (!t.slowJetText.empty()) showSupervisor("neutral", t.slowJetText);
    }
}

// --- weather ---

void Level1::runPendingWeather() {
    if (ended_) return;
    // Taken out and cleared before it runs, so that the step may set a new pending change without
    // losing it.
    std::function<void()> step = std::move(pendingWeather_);
    pendingWeather_ = nullptr;
    if (step) step();
}

void Level1::addSnow() {
    showSupervisor(table().snowComing.first, table().snowComing.second);
    // There is one pending change at a time: another announcement before the 3500 ms are up
    // replaces this one. The other three announcements work the same way.
    pendingWeather_ = [this] { aSnow(); };
    popupTimer->start();
}

void Level1::removeSnow() {
    showSupervisor(table().snowGoing.first, table().snowGoing.second);
    pendingWeather_ = [this] { rSnow(); };
    popupTimer->start();
}

void Level1::addNight() {
    showSupervisor(table().nightComing.first, table().nightComing.second);
    pendingWeather_ = [this] { aNight(); };
    popupTimer->start();
}

void Level1::removeNight() {
    showSupervisor(table().dayComing.first, table().dayComing.second);
    pendingWeather_ = [this] { rNight(); };
    popupTimer->start();
}

// Follows the shadows flag, so callers must set that first. Aircraft without a shadow are passed
// over.
void Level1::setShadowFrames() {
    for (Aircraft* a : aircraftArray) {
        if (!a->shadow) continue;
        if (shadows)
            a->shadow->gotoAndStop(a->aircraftType->shadowFrame());
        else
            a->shadow->gotoAndStop("noShadow");
    }
}

void Level1::aSnow() {
    const ShiftTable& t = table();
    snowing = true;
    // Snow that is still there is replaced, so two layers never fall together.
    if (snow) snow->destroy();
    snow = make<Snow>(t.snowDirection);
    snow->x = t.snowAt.x;
    snow->y = t.snowAt.y;
    snow->pause = paused;  // snow that arrives during the pause waits for the resume
    // Snow and night share the background's single frame, so the later one wins; the stage table
    // takes the snow away before night falls.
    bg->gotoAndStop(t.snowFrame);
    shadows = false;
    setShadowFrames();
    putMask1();
}

plat::ArtItem* Level1::makeMask() {
    auto* mask = make<plat::ArtItem>("Mask");
    mask->x = kMaskX;
    mask->mouseEnabled = false;
    mask->mouseChildren = false;
    return mask;
}

// Replaces an earlier mask1, so repeated snow does not pile masks up.
void Level1::putMask1() {
    if (mask1) mask1->destroy();
    mask1 = makeMask();
}

void Level1::removeMask1() {
    if (mask1) mask1->destroy();
    mask1 = nullptr;
}

void Level1::rSnow() {
    snowing = false;
    if (snow) snow->destroy();
    // Cleared because the info bar and aSnow test this pointer.
    snow = nullptr;
    bg->gotoAndStop(table().dayFrame);
    shadows = true;
    setShadowFrames();
    removeMask1();
}

void Level1::aNight() {
    bg->gotoAndStop(table().nightFrame);
    shadows = false;
    night = true;
    for (Aircraft* a : aircraftArray) {
        if (a->shadow) a->shadow->gotoAndStop("noShadow");
        // An exploding aircraft keeps the picture it has, by night and again when day returns.
        if (a->body && !a->exploding) a->body->gotoAndStop(a->aircraftType->nightFrame());
    }
}

void Level1::rNight() {
    bg->gotoAndStop(table().dayFrame);
    night = false;
    shadows = true;
    for (Aircraft* a : aircraftArray) {
        // The whole pool is changed, waiting aircraft too. By day the body's frame depends on the
        // aircraft's colour, which the night frame does not.
        if (a->shadow) a->shadow->gotoAndStop(a->aircraftType->shadowFrame());
        if (a->body && !a->exploding)
            a->body->gotoAndStop(a->aircraftType->dayFrame(a->aircraftColor, Bank::level));
    }
}
