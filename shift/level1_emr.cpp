/*
 * Drives an emergency shift from a counter of main ticks. The first time the shift is put on
 * stage, one of four orders is drawn, which gives each emergency its tick. activate0612arr()
 * counts the ticks and handles the tornado and the end, then leaves the choice of aircraft to
 * spawnForTick(). What happens to those flights later comes back through calls such as
 * startCrashProof(), callFireRescue() and activateDamagedRunway(), which set closure flags, start
 * timers and place graphics. endLevel() takes down the running checks and timers before the base
 * shift ends.
 */
#include "shift/level1_emr.h"

#include "aircraft/aircraft_emr.h"
#include "panel/control_panel_emr.h"
#include "routes/emr/routes_emr.h"
#include "shift/effects.h"
#include "shift/info_bar.h"
#include "shift/overlays.h"
#include "shift/run_state.h"

namespace {

// Changes a copy, so the table behind level1Table() stays as it is for the shift that uses it.
ShiftTable makeLevel1EmrTable() {
    ShiftTable t = level1Table();
    t.makeAircraft = makeAircraftOf<Aircraft_Emr>;
    t.makeRoute = makeEmrRoute;
    t.makePanel = makePanelFor<ControlPanel_Emr>;
    t.background = "Level1_Emr_bg";
    // A small-aircraft arrival opens the shift instead of a runway-06 arrival.
    t.initialFlights = {{6, "", 0},
                        {2, "", 0},
                        {3, "apron1stand3", 1},
                        {5, "apron2stand2", 2},
                        {7, "apron3stand2", 3}};
    // The copied stages would bring their own timeline. This shift goes by tick numbers, so they
    // are emptied along with the two texts.
    t.stages.clear();
    t.slowJetText.clear();
    t.lightTrafficWarning.clear();
    return t;
}

// Main ticks of the wipeout, engine fire, student pilot and medical
// emergency, by emergency order.
struct Order {
    int wipeOut, engineFire, studentPilot, medevac;
};
// Row n - 1 holds order n. Within a row the four ticks differ, and none is 44 or 58, so no
// emergency hides another in spawnForTick() or falls on the tornado or the end. Wipeout and engine
// fire swap 2 and 22, student pilot and medical flight swap 14 and 35. Order 3, for example, gives
// wipeout 22, fire 2, student 35, medical 14.
constexpr Order kOrders[] = {
    {22, 2, 14, 35},
    {2, 22, 14, 35},
    {22, 2, 35, 14},
    {2, 22, 35, 14},
};

}  // namespace

const ShiftTable& level1EmrTable() {
    static const ShiftTable table = makeLevel1EmrTable();
    return table;
}

// The table is handed over directly because table() does not yet dispatch to this class while the
// Level1 constructor runs.
Level1_Emr::Level1_Emr(const RunState& run) : Level1(run, level1EmrTable()) {
    name = "Level1_Emr";
    // Always mode 10, whatever it is given; it runs its own timeline.
    this->timerInstance = 10;
    smallJetsTurnedOn = true;
    bothRunwaysTurnedOn = true;
}

void Level1_Emr::onAddedToStage() {
    // randomEmergency is 0 until an order is drawn, so it doubles as the first-time mark. A later
    // return to the stage keeps the order and the guard timer.
    const bool first = randomEmergency == 0;
    Level1::onAddedToStage();
    if (!first) return;
    resetLevelRestartTimer = makeTimer(kGuardMs, 1);
    resetLevelRestartTimer->onComplete = [this] { levelRestartHasBeenCalled = false; };
    // The cast cuts off the fraction: a draw of 0.6 gives 2.4, then 2, then order 3.
    setEmergencyOrder(1 + static_cast<int>(plat::random() * 4));
}

// Out-of-range orders are clamped before they index kOrders: 0 becomes 1 and 9 becomes 4. If this
// is called during a shift, an emergency whose new tick has already passed does not come.
void Level1_Emr::setEmergencyOrder(int order) {
    if (order < 1) order = 1;
    if (order > 4) order = 4;
    randomEmergency = order;
    const Order& o = kOrders[order - 1];
    wipeOut = o.wipeOut;
    engineFire = o.engineFire;
    studentPilot = o.studentPilot;
    medevac = o.medevac;
}

// One fixed main timer instead of a schedule: 60 ticks of 21 s, no stages.
void Level1_Emr::nextTimer() {
    // An existing timer is kept, so repeated calls cannot restart the timeline.
    if (timer0612) return;
    makeMainTimer(kMainTickMs, kMainTicks);
    // Nothing follows when the 60 ticks run out. The shift is closed by tick 58 in
    // activate0612arr().
    timer0612->onComplete = nullptr;
}

void Level1_Emr::activate36arr() {
    if (ended() || paused) return;
    spawn(6);
}

// A call while paused returns before the counter moves, so a pause does not skip an emergency's
// tick. The end tick returns early and brings no aircraft.
void Level1_Emr::activate0612arr() {
    if (ended() || paused) return;
    ++timerActionCounter;
    const int tick = timerActionCounter;
    const bool poolEmpty = nextAvailableAircraft.empty();

    // The tornado and the end of the shift come whatever the pool holds; an
    // empty pool only costs the tick its aircraft.
    if (tick == kEndTick) {
        showSupervisor("happy", "\n\nYour shift is over.");
        make<LevelCompleteIndicator>("A JOB WELL DONE");
        startEndTimer();
        levelRestartHasBeenCalled = false;
        return;
    }
    if (tick == kTornadoTick) {
        showSupervisor("neutral",
                       "Yikes!  There's a tornado on it's way in from the north.  Let's hope it "
                       "misses us!");
        tornadoStart();
    }
    // spawnForTick() writes through the pointer it gets from spawn(), so it must not run on an
    // empty pool. An emergency due on such a tick is dropped with its message, since the counter
    // does not return to that number.
    if (poolEmpty) return;
    spawnForTick(tick);
    levelRestartHasBeenCalled = false;
}

// Each emergency comes on its own tick, most of them announced by the
// supervisor; the tornado's tick and every other bring a regular arrival.
void Level1_Emr::spawnForTick(int tick) {
    const int regular = plat::random() < 0.5 ? 1 : 2;
    Aircraft* spawned = nullptr;
    if (tick == kTornadoTick) {
        spawn(regular);
    } else if (tick == wipeOut) {
        // The casts to Aircraft_Emr hold because this shift's table sets
        // makeAircraftOf<Aircraft_Emr> as its factory. Type and flags are set after spawn(), so
        // they replace what the new aircraft started with.
        spawned = spawn(9);
        spawned->aircraftType = &AircraftType::jet;
        static_cast<Aircraft_Emr*>(spawned)->emergency = true;
    } else if (tick == engineFire) {
        showSupervisor("neutral",
                       "\nWake up!  We have a 737 arriving with an engine fire!  Keep everyone "
                       "clear.");
        spawned = spawn(8);
        spawned->aircraftType = &AircraftType::jet;
        static_cast<Aircraft_Emr*>(spawned)->emergency = true;
    } else if (tick == studentPilot) {
        showSupervisor("neutral",
                       "We have a confused student pilot inbound.  Watch him very closely.  Be "
                       "ready for anything!");
        spawned = spawn(10);
        static_cast<Aircraft_Emr*>(spawned)->emergency = true;
    } else if (tick == medevac) {
        showSupervisor("neutral",
                       "There is a flight with a medical emergency inbound for runway 12.  Try "
                       "not to delay this traffic.");
        spawned = spawn(11);
        static_cast<Aircraft_Emr*>(spawned)->dontStopMe = true;
    } else {
        spawned = spawn(regular);
        // Only regular arrivals are redirected to apron 2. A closure of 180 s spans eight or nine
        // ticks of 21 s.
        if (southTerminalClosed) spawned->apron = 2;
    }
}

// --- crashes and mishaps ---

void Level1_Emr::collide(Aircraft* a, Aircraft* b) {
    if (static_cast<Aircraft_Emr*>(a)->veeringOff || static_cast<Aircraft_Emr*>(b)->veeringOff)
        return;
    Level1::collide(a, b);
}

// One crash may be reported several times in a row. The first report closes the guard, and the 100
// ms timer or the next spawning tick opens it again: two reports 40 ms apart cost 10000 once.
// Nothing is charged during the crash-proof window either.
void Level1_Emr::collision() {
    if (ended() || crashProof || levelRestartHasBeenCalled) return;
    levelRestartHasBeenCalled = true;
    if (resetLevelRestartTimer) resetLevelRestartTimer->start();
    updateSalary(-10000);
    incrementMishaps();
}

// --- end ---

int Level1_Emr::endScreen() const {
    return screen::kOptions;
}

// The emergencies are taken down before the base call, and the test at the top lets this happen
// once.
void Level1_Emr::endLevel(int code) {
    if (ended()) return;
    // Nothing of the emergencies may act on a shift that has ended.
    if (damagedCheck_) removeEnterFrame(damagedCheck_);
    damagedCheck_ = 0;
    // Each timer is created on demand, so any of them may still be null.
    for (plat::Timer* t : {crashProofTimer, smashedTerminalTimer, resetLevelRestartTimer})
        if (t) t->stop();
    for (Aircraft* a : aircraftArray) {
        auto* e = static_cast<Aircraft_Emr*>(a);
        if (!e->onFire) continue;
        e->stopSmoke();
        // A burning aircraft may be on another kind of flight. The cast then gives null and only
        // its smoke is stopped.
        if (auto* fire = dynamic_cast<Arrival06_Emr_Fire*>(e->flight)) fire->rescueCancelled();
    }
    waitingForTaxiArray.clear();
    Level1::endLevel(code);
}

// --- crash-proof window and the south apron ---

void Level1_Emr::startCrashProof() {
    crashProof = true;
    // Dropping the old timer gives a second call its full 10 s. Called again after 4 s, the window
    // closes at 14 s, not at 10.
    if (crashProofTimer) dropTimer(crashProofTimer);
    crashProofTimer = makeTimer(kCrashProofMs, 1);
    crashProofTimer->onComplete = [this] { stopCrashProof(); };
    crashProofTimer->start();
}

// The end of the window is also the start of the closure: the apron shuts for 180 s here, not at
// the moment of the crash.
void Level1_Emr::stopCrashProof() {
    if (ended()) return;
    crashProof = false;
    showSupervisor("neutral",
                   "An aircraft has crashed into the south terminal.  The south apron is closed.");
    // The old graphic and timer go first, so a repeated closure leaves one of each and counts its
    // time from the start.
    if (smashedTerminalGraphic) smashedTerminalGraphic->destroy();
    smashedTerminalGraphic = make<plat::ArtItem>("SmashedTerminalGraphic");
    smashedTerminalGraphic->x = 502;
    smashedTerminalGraphic->y = 384;
    smashedTerminalGraphic->mouseEnabled = false;
    smashedTerminalGraphic->mouseChildren = false;
    if (smashedTerminalTimer) dropTimer(smashedTerminalTimer);
    smashedTerminalTimer = makeTimer(kSouthClosureMs, 1);
    smashedTerminalTimer->onComplete = [this] { fixSmashedTerminal(); };
    smashedTerminalTimer->start();
    southTerminalClosed = true;
}

void Level1_Emr::fixSmashedTerminal() {
    if (ended()) return;
    if (smashedTerminalGraphic) smashedTerminalGraphic->destroy();
    smashedTerminalGraphic = nullptr;
    showSupervisor("happy", "\nThe south apron has been reopened.");
    southTerminalClosed = false;
    // Only those still waiting on their stand get their symbol: one cleared
    // to taxi meanwhile, or gone, has nothing left to ask.
    while (!waitingForTaxiArray.empty()) {
        // Queue order is kept, and each entry is popped before it is tested, so the loop empties
        // the queue whatever state the aircraft are in. Entries must still point to live objects,
        // as their fields are read.
        Aircraft_Emr* a = waitingForTaxiArray.front();
        waitingForTaxiArray.pop_front();
        if (a->active && a->flightPhase == Phase::requestingTaxi)
            a->showRequestingTaxiSymbol("right");
    }
}

// --- fire rescue and smoke ---

void Level1_Emr::smoke(double x, double y) {
    if (ended() || paused) return;
    Smoke* puff = make<Smoke>();
    puff->x = x - 3;
    puff->y = y + 9;
    puff->mouseEnabled = false;
    puff->mouseChildren = false;
}

void Level1_Emr::callFireRescue() {
    // Replacing the old item keeps at most one rescue on the field. The two methods below null the
    // pointer so that it is not destroyed twice.
    if (rescue) rescue->destroy();
    rescue = make<plat::ArtItem>("Rescue");
    rescue->mouseEnabled = false;
    rescue->mouseChildren = false;
}

void Level1_Emr::rescueComplete() {
    if (rescue) rescue->destroy();
    rescue = nullptr;
    showSupervisor("happy", "\nThe emergency is over.  Both runways are now available for use.");
}

void Level1_Emr::rescueCancelled() {
    if (rescue) rescue->destroy();
    rescue = nullptr;
}

// --- tornado ---

void Level1_Emr::tornadoStart() {
    // The pointer doubles as the mark that the tornado has come, so a second call does nothing.
    if (tornadoDamage) return;
    tornadoDamage = make<TornadoDamage>();
    // The tornado passes under the aircraft and the info bar.
    for (Aircraft* a : aircraftArray)
        bringToFront(a);
    if (infoBar) bringToFront(infoBar);
}

void Level1_Emr::activateDamagedRunway() {
    // A nonzero handle means the check is already running. A second registration would overwrite
    // it, and endLevel() could then remove only the newer one.
    if (ended() || damagedCheck_) return;
    damagedCheck_ = onEnterFrame([this] { checkForDamagedRunway(); });
    showSupervisor("neutral", "Runway 12 is closed...\n\n...and so is the west apron!");
    westTerminalClosed = true;
}

void Level1_Emr::checkForDamagedRunway() {
    if (ended() || !tornadoDamage) return;
    // Both rectangles are measured in the shift's own coordinates, otherwise they could not be
    // compared with each other or with kDamagedPoint.
    const plat::Rect target = tornadoDamage->twister->target->getBounds(this);
    for (Aircraft* a : aircraftArray) {
        auto* e = static_cast<Aircraft_Emr*>(a);
        const plat::Rect body = a->body->getBounds(this);
        if (a->active && body.intersects(target)) {
            a->deletePlane();
            continue;
        }
        if (!body.contains(kDamagedPoint.x, kDamagedPoint.y)) continue;
        if (e->hitDamagedArea) continue;
        // The mark is set before the altitude test, so the first frame over the point decides. An
        // aircraft at altitude 200 is marked and flies on, one at 0 is set off.
        e->hitDamagedArea = true;
        if (a->altitude > 0 || a->exploding) continue;
        a->setOff();
    }
}
