// Every arrival of every airport flow and shift family parks on every stand
// it can reach and its departure leaves by the edge, replayed headless on a
// quiet shift: one case per flow, arrival, apron and stand. Each case checks
// where it parks, that it is counted and paid once, that it stands still
// until cleared, that its departure leaves, is counted and paid and frees its
// stand, and that a jet starts one landing sound on final and one take-off
// sound on the runway (small aircraft none). A runway-06 departure held at
// its hold line by the threshold lock starts its roll and its one take-off
// sound at the line-up point; a departure held short too late waits lined up
// at its line-up point until cleared for take-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft/aircraft3.h"
#include "aircraft/aircraft_emr.h"
#include "platform/sound.h"
#include "routes/challenges/routes_challenges.h"
#include "routes/scripts.h"
#include "shift/level1.h"
#include "shift/level1_challenges.h"
#include "shift/level1_emr.h"
#include "shift/level2.h"
#include "shift/level3.h"
#include "tests/shift_fixture.h"
#include "tools/routemap/replay.h"

namespace {

using plat::Engine;

// --- a quiet shift of any flow ---

class ReplayField {
  public:
    virtual ~ReplayField() = default;
    virtual Level1* shift() = 0;
    virtual Main* main() = 0;
    virtual const std::vector<double>& pays() = 0;
};

template <class S>
class ReplayFieldOf : public ReplayField {
  public:
    ReplayFieldOf() { f_.shift->_soundOn = true; }  // the aircraft sounds start
    Level1* shift() override { return f_.shift; }
    Main* main() override { return f_.main.get(); }
    const std::vector<double>& pays() override { return f_.shift->pays; }

  private:
    replay::Field<shift_fixture::PayRecording<S>> f_;
};

template <class S>
std::unique_ptr<ReplayField> fieldOf() {
    return std::make_unique<ReplayFieldOf<S>>();
}

// --- what differs between the flows ---

struct Flow {
    const char* name;
    std::unique_ptr<ReplayField> (*field)();
    // How a hold is cleared one frame after it stopped the aircraft: by the
    // plan (an arrival crosses, a departure takes off) or, where departures
    // also wait to cross, by the phase (waiting to cross: cross).
    bool clearByPhase;
    bool smallFillsStand2First;
    std::optional<int> (*taxiRunway)(Plan plan);
    double jetTopEdge;  // a departing jet leaves above this y
    bool usesLock06;    // the runway-06 threshold lock ends free
    // Checks of the flow's own: at the stand, and at the lift-off point.
    void (*atStand)(ReplayField&, const Aircraft*) = nullptr;
    void (*atLiftOff)(const Aircraft*, Plan plan) = nullptr;
};

std::optional<int> crossingEastTaxi(Plan plan) {
    if (plan == Plan::k06departureApron2) return 6;
    if (plan == Plan::k12departure) return 12;
    if (plan == Plan::k36departure) return 36;
    return std::nullopt;
}

std::optional<int> crossingWestTaxi(Plan plan) {
    return std::stoi(std::string(name(plan)).substr(0, 2));
}

std::optional<int> parallelTaxi(Plan) {
    return std::nullopt;
}

void challengeAtStand(ReplayField& f, const Aircraft* a) {
    EXPECT_TRUE(dynamic_cast<ChallengeArrival<Arrival06>*>(a->flight) ||
                dynamic_cast<ChallengeArrival<Arrival12>*>(a->flight) ||
                dynamic_cast<ChallengeArrival<Arrival36>*>(a->flight));
    // Every segment a landing moved is free again.
    const auto* s = dynamic_cast<const Level1_Challenges*>(f.shift());
    ASSERT_NE(s, nullptr);
    for (int seg :
         {s->s06FullLengthInUse, s->s06EastOf12InUse, s->s12FullLengthInUse, s->s12EastOf06InUse})
        EXPECT_EQ(seg, -1);
}

// The challenge copies lift off earlier: rolling north-east, the point's
// 15 px window opens 15 px short of it.
void challengeAtLiftOff(const Aircraft* a, Plan plan) {
    std::optional<plat::Point> lift;
    if (plan == Plan::k06departure || plan == Plan::k06departureApron2)
        lift = plat::Point{683, 347};
    if (plan == Plan::k12departure) lift = plat::Point{678, 376};
    if (!lift) return;
    EXPECT_NEAR(a->posX, lift->x - 15, 1.5);
    EXPECT_NEAR(a->posY, lift->y, 15);
}

void emergencyAtStand(ReplayField&, const Aircraft* a) {
    EXPECT_FALSE(static_cast<const Aircraft_Emr*>(a)->noticeable);
}

const Flow kCrossingEast{"CrossingEast", fieldOf<Level1>, false, false, crossingEastTaxi, 30, true};
const Flow kCrossingWest{"CrossingWest", fieldOf<Level2>, true, true, crossingWestTaxi, 30, false};
const Flow kParallelEast{"ParallelEast", fieldOf<Level3>, false, true, parallelTaxi, 40, false};
const Flow kParallelWest{"ParallelWest", fieldOf<Level4>, false, true, parallelTaxi, 40, false};
const Flow kChallenge{"Challenge", fieldOf<Level1_Challenges>, false,
                      false,       crossingEastTaxi,           30,
                      true,        challengeAtStand,           challengeAtLiftOff};
const Flow kEmergency{"Emergency", fieldOf<Level1_Emr>, false, false, crossingEastTaxi, 30,
                      true,        emergencyAtStand};

// --- the cases ---

struct Case {
    const Flow* flow;
    int code;
    int apron;  // 0: as spawned
    std::string stand;
    plat::Point at;  // where it parks
    double heading;
    double tolX, tolY;
    Plan planAtStand = Plan::none;    // not checked when none
    Plan departurePlan = Plan::none;  // not checked when none
    int holds = -1;                   // crossing holds on the way in; -1: not checked
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.flow->name << " code " << c.code << " apron " << c.apron << " to " << c.stand;
}

bool mainRunway(const Case& c) {
    return c.code != 6;
}

// The crossing-runway airport in east flow and its challenge copies: jets of
// runway 06 and 12 to both aprons, small aircraft to theirs.
std::vector<Case> crossingEastCases(const Flow& flow) {
    struct Row {
        int code, apron;
        const char* stand;
        Plan plan;
    };
    const Row rows[] = {
        {1, 1, "apron1stand1", Plan::k06arrival}, {1, 1, "apron1stand2", Plan::k06arrival},
        {1, 1, "apron1stand3", Plan::k06arrival}, {1, 1, "apron1stand4", Plan::k06arrival},
        {1, 2, "apron2stand1", Plan::k12arrival}, {1, 2, "apron2stand2", Plan::k12arrival},
        {1, 2, "apron2stand3", Plan::k12arrival}, {1, 2, "apron2stand4", Plan::k12arrival},
        {2, 1, "apron1stand1", Plan::k12arrival}, {2, 1, "apron1stand2", Plan::k12arrival},
        {2, 1, "apron1stand3", Plan::k12arrival}, {2, 1, "apron1stand4", Plan::k12arrival},
        {2, 2, "apron2stand1", Plan::k12arrival}, {2, 2, "apron2stand2", Plan::k12arrival},
        {2, 2, "apron2stand3", Plan::k12arrival}, {2, 2, "apron2stand4", Plan::k12arrival},
        {6, 3, "apron3stand1", Plan::k36arrival}, {6, 3, "apron3stand2", Plan::k36arrival},
    };
    std::vector<Case> out;
    for (const Row& r : rows) {
        const StandSpec& s = shift_fixture::standInfo(r.stand);
        // West stand 4 stops on a bearing line, so the lane it comes along
        // moves the stop: from runway 06 it parks 2.3 px further south.
        const double tolY =
            r.code == 1 && r.apron == 2 && s.name == std::string("apron2stand4") ? 2.5 : 1.0;
        out.push_back({&flow, r.code, r.apron, r.stand, {s.x, s.y}, s.heading, 1.0, tolY, r.plan});
    }
    return out;
}

// The emergency family: also the engine fire (8) to both aprons and the
// medical emergency (11) to the west apron.
std::vector<Case> emergencyCases() {
    std::vector<Case> out;
    auto add = [&](int code, int apron, const char* stand) {
        const StandSpec& s = shift_fixture::standInfo(stand);
        // West stand 4 stops on a bearing line: the lane moves it a little.
        const double tol = std::string(stand) == "apron2stand4" ? 2.5 : 1.0;
        out.push_back({&kEmergency, code, apron, stand, {s.x, s.y}, s.heading, tol, tol});
    };
    for (int code : {1, 2, 8}) {
        for (int n = 0; n < 4; ++n) {
            add(code, 1, crossingEastStands().stands[n].name);
            add(code, 2, crossingEastStands().stands[n + 4].name);
        }
    }
    for (int n = 4; n < 8; ++n)
        add(11, 2, crossingEastStands().stands[n].name);
    add(6, 3, "apron3stand1");
    add(6, 3, "apron3stand2");
    return out;
}

// West flow: runway 24 to the south apron, 30 to the west apron, 18 to the
// small-aircraft apron; the east-flow stands 400 px to the left.
std::vector<Case> crossingWestCases() {
    struct Row {
        int code;
        const char* stand;
        Plan departurePlan;
    };
    const Row rows[] = {
        {1, "apron1stand1", Plan::k30departure}, {1, "apron1stand2", Plan::k30departure},
        {1, "apron1stand3", Plan::k30departure}, {1, "apron1stand4", Plan::k30departure},
        {2, "apron2stand1", Plan::k24departure}, {2, "apron2stand2", Plan::k24departure},
        {2, "apron2stand3", Plan::k24departure}, {2, "apron2stand4", Plan::k24departure},
        {6, "apron3stand1", Plan::k18departure}, {6, "apron3stand2", Plan::k18departure},
    };
    std::vector<Case> out;
    for (const Row& r : rows) {
        const StandSpec& p = shift_fixture::parkedOn(crossingWestStands(), r.stand);
        // The west apron's turn-in points are met as soon as the body's box
        // covers them, so its jets stop about 2.5 px short along the lane.
        const double tol = r.code == 1 ? 1.5 : 3;
        out.push_back({&kCrossingWest,
                       r.code,
                       0,
                       r.stand,
                       {p.x, p.y},
                       p.heading,
                       tol,
                       tol,
                       Plan::none,
                       r.departurePlan});
    }
    return out;
}

// A flight of the parallel-runway airport to `stand`, expected to stop on
// the stand's recorded spot and heading.
Case parallelCase(bool west, int code, int apron, const std::string& stand, Plan plan, int holds) {
    const StandSpec& p = shift_fixture::parkedOn(shift_fixture::parallelStands(west), stand);
    double tol = stand.rfind("apron3", 0) == 0 ? 6.0 : 3.0;
    // The spawn stand of the shift's departure; the west one lies 3 px off
    // the stand's stop line.
    if (stand == (west ? "apron2stand3" : "apron1stand2")) tol = west ? 3.5 : 1.0;
    return {west ? &kParallelWest : &kParallelEast,
            code,
            apron,
            stand,
            {p.x, p.y},
            p.heading,
            tol,
            tol,
            plan,
            Plan::none,
            holds};
}

// The parallel-runway airport: jets of both runways to both jet aprons
// (crossing the other runway where the apron lies beyond it), small
// aircraft to theirs.
std::vector<Case> parallelCases(bool west) {
    std::vector<Case> out;
    const std::string l = west ? "22l" : "04l";
    const std::string r = west ? "22r" : "04r";
    for (int code : {1, 2}) {
        for (int apron : {1, 2}) {
            // East: apron 1 beside L on the apron-1 flags. West: apron 1 beside
            // R on the apron-2 flags, apron 2 beside L on the apron-1 flags.
            const bool besideL = west ? apron == 2 : apron == 1;
            const int flags = west ? 3 - apron : apron;
            const bool crosses = besideL != (code == 1);
            for (int n = 1; n <= 4; ++n)
                out.push_back(
                    parallelCase(west, code, apron,
                                 "apron" + std::to_string(flags) + "stand" + std::to_string(n),
                                 *planNamed((besideL ? l : r) + "arrival"), crosses ? 1 : 0));
        }
    }
    for (const char* stand : {"apron3stand1", "apron3stand2"})
        out.push_back(parallelCase(west, 6, 3, stand,
                                   *planNamed(std::string(west ? "27" : "09") + "arrival"), 0));
    return out;
}

std::vector<Case> allCases() {
    std::vector<Case> out;
    for (auto part : {crossingEastCases(kCrossingEast), crossingWestCases(), parallelCases(false),
                      parallelCases(true), crossingEastCases(kChallenge), emergencyCases()})
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// --- flying ---

// What one leg of a flight did.
struct Leg {
    plat::Point last;  // last position in play
    int holds = 0;     // stops by the tower, each cleared a frame later
    int sounds = 0;    // landing or take-off sounds started
    int frames = 0;
};

// How a hold that stopped the aircraft is cleared, one frame later.
using Clearance = std::function<void(Aircraft*)>;

// The flow's way: by the plan (an arrival crosses, a departure takes off)
// or, where departures also wait to cross, by the phase.
Clearance clearanceOf(const Flow& flow) {
    return [&flow](Aircraft* a) {
        const bool cross =
            flow.clearByPhase ? a->flightPhase == Phase::taxiAndHold : isArrival(a->flightPlan);
        cross ? a->crossRunway() : a->takeoff();
    };
}

// Counts the sound starts of `a` since the last call, frame by frame.
class SoundStarts {
  public:
    explicit SoundStarts(const Aircraft* a) : a_(a), seen_(a->soundChannel) {}
    int take() {
        const int n = a_->soundChannel != seen_ && a_->soundChannel != nullptr;
        seen_ = a_->soundChannel;  // kept, so a new one is never at its address
        return n;
    }

  private:
    const Aircraft* a_;
    plat::Channel seen_;
};

// Steps frames until done() (at most `limit`), clearing each hold a frame
// after it stopped the aircraft.
bool fly(Aircraft* a, const std::function<bool()>& done, int limit, Leg& leg,
         const Clearance& clear) {
    SoundStarts sounds(a);
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        if (a->stopForAtc) {
            ++leg.holds;
            clear(a);
            leg.sounds += sounds.take();
        }
        Engine::get().stepFrames(1);
        ++leg.frames;
        if (a->active) leg.last = {a->posX, a->posY};
        leg.sounds += sounds.take();
    }
    return done();
}

bool fly(const Flow& flow, Aircraft* a, const std::function<bool()>& done, int limit, Leg& leg) {
    return fly(a, done, limit, leg, clearanceOf(flow));
}

bool parked(const Aircraft* a) {
    return a->flightPhase == Phase::loading && a->speed == 0;
}

// Takes every stand of the apron that fills before `stand`, frees the others.
void steerTo(Level1* shift, const Flow& flow, const std::string& stand) {
    const std::string apron = stand.substr(0, 6);
    const bool reversed = apron == "apron3" && flow.smallFillsStand2First;
    for (const StandSpec& s : shift->stands.all()) {
        const std::string name = s.name;
        if (name.substr(0, 6) == apron)
            shift->stands.setBooked(name, reversed ? name > stand : name < stand);
    }
}

// Sound items loaded, so every started sound has a channel to count.
template <class P>
class CountingSounds : public ::testing::TestWithParam<P> {
  protected:
    void SetUp() override { plat::SoundSystem::init(NUVO_SOUND_DIR, false); }
};

using ParkingTest = CountingSounds<Case>;

TEST_P(ParkingTest, ArrivalParksAndItsDepartureLeaves) {
    const Case& c = GetParam();
    const Flow& flow = *c.flow;
    const std::unique_ptr<ReplayField> f = flow.field();
    Level1* shift = f->shift();
    steerTo(shift, flow, c.stand);
    const double startMs = static_cast<double>(plat::now());
    Aircraft* a = shift->spawn(c.code);
    ASSERT_NE(a, nullptr);
    if (c.apron) a->apron = c.apron;

    Leg in;
    ASSERT_TRUE(fly(
        flow, a, [a] { return parked(a); }, 6000, in))
        << "ended at " << a->posX << ", " << a->posY << " checkpoint " << a->hitTestCounter
        << " phase " << a->flightPhase;
    EXPECT_EQ(a->parkingSpot, c.stand);
    EXPECT_NEAR(a->posX, c.at.x, c.tolX);
    EXPECT_NEAR(a->posY, c.at.y, c.tolY);
    EXPECT_EQ(a->heading, c.heading);
    if (c.planAtStand != Plan::none) {
        EXPECT_EQ(a->flightPlan, c.planAtStand);
    }
    if (c.holds >= 0) {
        EXPECT_EQ(in.holds, c.holds);
    }
    EXPECT_TRUE(shift->stands.booked(c.stand));
    EXPECT_EQ(f->main()->landings, 1);
    ASSERT_EQ(f->pays().size(), 1u);
    EXPECT_GE(f->pays()[0], 500);
    EXPECT_DOUBLE_EQ(a->elapsedTime, static_cast<double>(plat::now()) - startMs);
    EXPECT_EQ(in.sounds, mainRunway(c) ? 1 : 0);
    if (flow.atStand) flow.atStand(*f, a);
    // The initial departure of the parallel shifts stands where an arrival parks.
    if (&flow == &kParallelEast || &flow == &kParallelWest) {
        const bool west = &flow == &kParallelWest;
        if (c.stand == (west ? "apron2stand3" : "apron1stand2")) {
            const SpawnRow& spawn = (west ? aircraft4Table() : aircraft3Table()).base.spawns[3];
            EXPECT_NEAR(a->posX, spawn.x, west ? 3.5 : 1.0);
            EXPECT_NEAR(a->posY, spawn.y, west ? 3.5 : 1.0);
            EXPECT_EQ(a->heading, spawn.heading);
        }
    }
    // Stays parked, paid once, while its stop checkpoint stays current.
    const plat::Point stood{a->posX, a->posY};
    Engine::get().stepFrames(20);
    EXPECT_EQ(f->pays().size(), 1u);
    EXPECT_EQ(a->posX, stood.x);
    EXPECT_EQ(a->posY, stood.y);

    Leg wait;
    ASSERT_TRUE(fly(
        flow, a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, wait));
    const Plan plan = a->flightPlan;
    if (c.departurePlan != Plan::none) {
        EXPECT_EQ(plan, c.departurePlan);
    }
    // Nothing moves before the taxi clearance.
    EXPECT_EQ(a->hitTestCounter, 0);
    Engine::get().stepFrames(40);
    EXPECT_EQ(a->hitTestCounter, 0);
    EXPECT_EQ(a->posX, stood.x);
    EXPECT_EQ(a->posY, stood.y);

    a->commenceTaxi(flow.taxiRunway(plan));
    Leg out{{a->posX, a->posY}};
    ASSERT_TRUE(fly(
        flow, a, [a] { return a->flightPhase == Phase::departed; }, 4000, out))
        << "at " << a->posX << ", " << a->posY << " checkpoint " << a->hitTestCounter;
    EXPECT_EQ(f->main()->departures, 1);
    EXPECT_EQ(f->pays().size(), 2u);
    if (flow.atLiftOff) flow.atLiftOff(a, plan);
    // The departure leaves within 4000 frames of its taxi clearance.
    ASSERT_TRUE(fly(
        flow, a, [a] { return !a->active; }, 4000 - out.frames, out))
        << "left at " << out.last.x << ", " << out.last.y;
    EXPECT_EQ(f->main()->departures, 1);
    EXPECT_EQ(f->main()->landings, 1);
    EXPECT_EQ(f->pays().size(), 2u);
    EXPECT_EQ(wait.sounds + out.sounds, mainRunway(c) ? 1 : 0);
    EXPECT_FALSE(shift->stands.booked(c.stand));
    if (flow.usesLock06) {
        EXPECT_EQ(shift->stands.thld06occupied, -1);
    }
    // Left through an edge (its last frame in play is one move short of it),
    // back in the pool.
    const double top = mainRunway(c) ? flow.jetTopEdge : 30;
    EXPECT_LT(std::min({out.last.x, 1000 - out.last.x, out.last.y - top, 725 - out.last.y}), 2);
    EXPECT_EQ(shift->nextAvailableAircraft.back(), a);
}

// A departure cleared to line up waits on the runway; the take-off clearance
// then starts its roll and its take-off sound at once, small aircraft too,
// and nothing starts another.
TEST_P(ParkingTest, LinedUpDepartureStartsOneTakeOffSoundAtItsClearance) {
    const Case& c = GetParam();
    const Flow& flow = *c.flow;
    const std::unique_ptr<ReplayField> f = flow.field();
    steerTo(f->shift(), flow, c.stand);
    Aircraft* a = f->shift()->spawn(c.code);
    ASSERT_NE(a, nullptr);
    if (c.apron) a->apron = c.apron;
    Leg in;
    ASSERT_TRUE(fly(
        flow, a, [a] { return parked(a); }, 6000, in));
    ASSERT_TRUE(fly(
        flow, a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, in));

    a->commenceTaxi(flow.taxiRunway(a->flightPlan));
    int clearances = 0, soundsAtClearance = 0;
    SoundStarts sounds(a);
    const Clearance crossOrCleared = clearanceOf(flow);
    const Clearance lineUpFirst = [&](Aircraft* x) {
        if (x->flightPhase == Phase::liningUp) {
            ++clearances;
            x->takeoff();
            EXPECT_EQ(x->flightPhase, Phase::rolling);
            soundsAtClearance += sounds.take();
        } else if (flow.clearByPhase && x->flightPhase == Phase::taxiAndHold) {
            crossOrCleared(x);
        } else {
            x->lineUp();
        }
    };
    Leg out;
    ASSERT_TRUE(fly(
        a, [a] { return !a->active; }, 4000, out, lineUpFirst))
        << "at " << a->posX << ", " << a->posY << " checkpoint " << a->hitTestCounter;
    EXPECT_EQ(clearances, 1);
    EXPECT_EQ(soundsAtClearance, 1);
    EXPECT_EQ(out.sounds, 1);  // that one: none before the clearance, none after it
    EXPECT_EQ(f->main()->departures, 1);
}

// --- the runway-06 threshold lock ---

// A runway-06 departure cleared to line up, stopped at its hold line by the
// threshold lock, then cleared for take-off: the clearance lets it taxi on,
// and its roll and its one take-off sound start at the line-up point, not at
// the hold line. The lock is held by a west-apron departure that waits in the
// threshold area (the south one lets go of it as it enters).
struct LockCase {
    const Flow* flow;
    int code;  // the departure held by the lock
    const char* stand;
    int apron;
};

void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.flow->name << " code " << c.code;
}

using Runway06LockTest = CountingSounds<LockCase>;

TEST_P(Runway06LockTest, HeldLinedUpDepartureRollsAndSoundsOnceFromTheLineUpPoint) {
    const LockCase& c = GetParam();
    const Flow& flow = *c.flow;
    const std::unique_ptr<ReplayField> f = flow.field();
    Level1* shift = f->shift();
    auto onStand = [&](int code, const char* stand, int apron) {
        Aircraft* x = shift->spawn(code);
        if (!x) return x;
        x->parkingSpot = stand;
        x->apron = apron;
        shift->stands.setBooked(stand, true);
        return x;
    };
    // The challenge's separation rules claim the runway as a roll starts.
    auto* challenge = dynamic_cast<Level1_Challenges*>(shift);
    if (challenge) challenge->separationRules = true;
    auto runwayClaim = [&] { return challenge ? challenge->s06FullLengthInUse : -1; };
    Aircraft* holder = onStand(4, "apron2stand4", 2);
    ASSERT_NE(holder, nullptr);
    const Clearance none = [](Aircraft*) {};

    // The holder enters the runway from the north and takes the lock.
    holder->commenceTaxi(6);
    holder->lineUp();
    Leg first;
    ASSERT_TRUE(fly(
        holder, [&] { return shift->stands.thld06occupied == holder->arrayPos; }, 3000, first,
        none));
    const double taxiSpeed = holder->speed;
    holder->speed = 0;  // waits in the threshold area for now
    const int lock = shift->stands.thld06occupied;

    // Cleared to line up, the other stops at its hold line for the lock.
    Aircraft* a = onStand(c.code, c.stand, c.apron);
    ASSERT_NE(a, nullptr);
    a->commenceTaxi(flow.taxiRunway(a->flightPlan));
    a->lineUp();
    Leg toHold;
    ASSERT_TRUE(fly(
        a, [a] { return a->stopForAtc; }, 3000, toHold, none))
        << "at " << a->posX << ", " << a->posY << " checkpoint " << a->hitTestCounter;
    EXPECT_EQ(a->flightPhase, Phase::liningUp);
    EXPECT_FALSE(a->cantHoldShort);  // still short of the runway
    EXPECT_EQ(shift->stands.thld06occupied, lock);
    EXPECT_EQ(toHold.sounds, 0);

    // The holder lines up, frees the lock and leaves.
    holder->speed = taxiSpeed;
    ASSERT_TRUE(fly(
        holder, [&] { return holder->stopForAtc; }, 400, first, none));
    EXPECT_EQ(shift->stands.thld06occupied, -1);
    holder->takeoff();
    ASSERT_TRUE(fly(
        holder, [&] { return holder->flightPhase == Phase::departed; }, 400, first, none));
    EXPECT_TRUE(a->stopForAtc);

    // Cleared for take-off at the hold line: no roll, no sound yet.
    SoundStarts sounds(a);
    a->takeoff();
    EXPECT_EQ(sounds.take(), 0);
    EXPECT_NE(a->flightPhase, Phase::rolling);
    EXPECT_EQ(runwayClaim(), -1);

    // It taxis onto the runway and rolls from the line-up point (539, 430),
    // with one take-off sound, started there.
    int started = 0, stops = 0;
    std::optional<plat::Point> rollAt, soundAt;
    for (int i = 0; i < 4000 && a->active; ++i) {
        stops += a->stopForAtc;
        Engine::get().stepFrames(1);
        if (!rollAt && a->flightPhase == Phase::rolling) {
            rollAt = plat::Point{a->posX, a->posY};
            if (challenge) {
                EXPECT_EQ(runwayClaim(), a->arrayPos);
            }
        }
        if (sounds.take()) {
            ++started;
            if (!soundAt) soundAt = plat::Point{a->posX, a->posY};
        }
    }
    EXPECT_FALSE(a->active);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(rollAt && soundAt);
    for (const plat::Point& at : {*rollAt, *soundAt}) {
        EXPECT_NEAR(at.x, 539, 16);
        EXPECT_NEAR(at.y, 430, 16);
    }
    EXPECT_EQ(shift->stands.thld06occupied, -1);
    EXPECT_EQ(f->main()->departures, 2);
}

std::vector<LockCase> lockCases() {
    std::vector<LockCase> out;
    for (const Flow* flow : {&kCrossingEast, &kChallenge, &kEmergency}) {
        out.push_back({flow, 3, "apron1stand1", 1});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryShiftOfTheCrossingEastFlow, Runway06LockTest,
                         ::testing::ValuesIn(lockCases()),
                         [](const ::testing::TestParamInfo<LockCase>& info) {
                             const LockCase& c = info.param;
                             return std::string(c.flow->name) + "_code" + std::to_string(c.code) +
                                    "_holderWaits";
                         });

// Told to hold short just past its hold line, a departure enters the runway
// and stops at its line-up point. There it waits lined up: a line-up
// clearance keeps it there, and the take-off clearance starts its roll and
// its one take-off sound at once, small aircraft too.
TEST_P(ParkingTest, HeldShortTooLateWaitsLinedUpAndRollsAtItsClearance) {
    const Case& c = GetParam();
    const Flow& flow = *c.flow;
    // The departure's first route index past the hold line of its runway,
    // from a flight that waits there; -1 if it never stops there.
    auto toDeparture = [&](ReplayField& f) {
        steerTo(f.shift(), flow, c.stand);
        Aircraft* a = f.shift()->spawn(c.code);
        if (!a) return a;
        if (c.apron) a->apron = c.apron;
        Leg in;
        const bool ok =
            fly(
                flow, a, [a] { return parked(a); }, 6000, in) &&
            fly(
                flow, a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, in);
        if (ok) a->commenceTaxi(flow.taxiRunway(a->flightPlan));
        return ok ? a : nullptr;
    };
    const Clearance crossOnly = [&](Aircraft* x) {
        if (flow.clearByPhase && x->flightPhase == Phase::taxiAndHold) x->crossRunway();
    };
    int pastHoldLine = -1;
    {
        const std::unique_ptr<ReplayField> f = flow.field();
        Aircraft* a = toDeparture(*f);
        ASSERT_NE(a, nullptr);
        Leg out;
        ASSERT_TRUE(fly(
            a,
            [a] {
                return a->stopForAtc && !(a->flightPhase == Phase::taxiAndHold &&
                                          std::string_view(name(a->flightPlan)).starts_with("24"));
            },
            3000, out, crossOnly));
        ASSERT_FALSE(a->cantHoldShort);  // at the hold line
        pastHoldLine = a->hitTestCounter;
    }

    const std::unique_ptr<ReplayField> f = flow.field();
    Aircraft* a = toDeparture(*f);
    ASSERT_NE(a, nullptr);
    bool linedUp = false;
    Leg out;
    ASSERT_TRUE(fly(
        a,
        [&] {
            if (!linedUp && a->flightPhase == Phase::taxiing) {
                a->lineUp();
                linedUp = true;
            }
            if (linedUp && a->hitTestCounter == pastHoldLine && a->lineUpClearanceGiven)
                a->holdShort();
            return a->stopForAtc && a->cantHoldShort;
        },
        3000, out, crossOnly))
        << "at " << a->posX << ", " << a->posY << " checkpoint " << a->hitTestCounter;
    EXPECT_EQ(out.sounds, 0);

    SoundStarts sounds(a);
    a->lineUp();
    const plat::Point at{a->posX, a->posY};
    Engine::get().stepFrames(20);
    EXPECT_EQ(a->flightPhase, Phase::liningUp);
    EXPECT_TRUE(a->stopForAtc);
    EXPECT_EQ(a->posX, at.x);
    EXPECT_EQ(a->posY, at.y);

    a->takeoff();
    EXPECT_EQ(a->flightPhase, Phase::rolling);
    EXPECT_EQ(sounds.take(), 1);
    Leg roll;
    ASSERT_TRUE(fly(
        a, [a] { return !a->active; }, 3000, roll, crossOnly));
    EXPECT_EQ(roll.holds, 0);
    EXPECT_EQ(roll.sounds, 0);
    EXPECT_EQ(f->main()->departures, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryFlow, ParkingTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             const Case& c = info.param;
                             return std::string(c.flow->name) + "_code" + std::to_string(c.code) +
                                    "_apron" + std::to_string(c.apron) + "_" + c.stand;
                         });

// An arrival that touches down still turning, one degree short of the runway
// heading, rolls on with an odd heading; its ground turns must still end on
// the even stand headings its turn-in checkpoints wait for.
using OddHeadingTest = CountingSounds<Case>;

TEST_P(OddHeadingTest, ArrivalTouchingDownMidTurnParks) {
    const Case& c = GetParam();
    const Flow& flow = *c.flow;
    const std::unique_ptr<ReplayField> f = flow.field();
    Level1* shift = f->shift();
    steerTo(shift, flow, c.stand);
    Aircraft* a = shift->spawn(c.code);
    ASSERT_NE(a, nullptr);
    a->apron = c.apron;

    // The frame before touchdown (the glide drops 1.5 a frame to below 10).
    Leg in;
    ASSERT_TRUE(fly(
        flow, a, [a] { return a->altitude > 0 && a->altitude < 11.5; }, 6000, in));
    ASSERT_EQ(static_cast<int>(a->headingAssigned) % 2, 0);
    a->heading = a->headingAssigned - 1;
    Engine::get().stepFrames(1);
    ASSERT_EQ(a->altitude, 0);

    ASSERT_TRUE(fly(
        flow, a, [a] { return parked(a); }, 6000, in))
        << "ended at " << a->posX << ", " << a->posY << " heading " << a->heading << " checkpoint "
        << a->hitTestCounter << " phase " << a->flightPhase;
    EXPECT_EQ(a->parkingSpot, c.stand);
    EXPECT_NEAR(a->posX, c.at.x, c.tolX);
    EXPECT_NEAR(a->posY, c.at.y, c.tolY);
    EXPECT_EQ(a->heading, c.heading);
}

std::vector<Case> parallelWestJetCases() {
    std::vector<Case> out;
    for (const Case& c : parallelCases(true))
        if (c.code != 6) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(ParallelWest, OddHeadingTest, ::testing::ValuesIn(parallelWestJetCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             const Case& c = info.param;
                             return "code" + std::to_string(c.code) + "_apron" +
                                    std::to_string(c.apron) + "_" + c.stand;
                         });

}  // namespace
