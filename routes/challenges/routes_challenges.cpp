// The challenge copies against their east-flow bases: each build() runs the
// base table and then replaces or extends only the rows listed here.
#include "routes/challenges/routes_challenges.h"

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_challenges.h"
#include "aircraft/airfield.h"

using namespace route;

namespace {

// Null on any shift that is not a challenge; callers test for it and then leave the challenge
// state alone.
ChallengeField* challengeOf(RouteScript& s) {
    return dynamic_cast<ChallengeField*>(s.gp);
}

// Runs `fn` with the challenge shift; nothing on any other shift.
Op onShift(std::function<void(ChallengeField&, Aircraft&)> fn) {
    return op([fn = std::move(fn)](RouteScript& s) {
        if (ChallengeField* g = challengeOf(s)) fn(*g, *s.p);
    });
}

// --- runway segments ---

// A landed arrival past the crossing: it gives up the full length and
// blocks only the stretch beyond the crossing.
Op passCrossing(int runway) {
    return onShift([runway](ChallengeField& g, Aircraft& a) {
        // Any runway number other than 6 is treated as 12, here and in the helpers below.
        if (runway == 6) {
            ChallengeField::freeIfOwn(g.s06FullLengthInUse, a);
            g.s06EastOf12InUse = a.arrayPos;
        } else {
            ChallengeField::freeIfOwn(g.s12FullLengthInUse, a);
            g.s12EastOf06InUse = a.arrayPos;
        }
    });
}

// The runway exit; the full length too, for an aborted take-off.
Op leaveRunway(int runway) {
    return onShift([runway](ChallengeField& g, Aircraft& a) {
        ChallengeField::freeIfOwn(runway == 6 ? g.s06EastOf12InUse : g.s12EastOf06InUse, a);
        ChallengeField::freeIfOwn(runway == 6 ? g.s06FullLengthInUse : g.s12FullLengthInUse, a);
    });
}

// Gives up the full length only; the stretch beyond the crossing, which leaveRunway also handles,
// is not touched.
Op liftOffFrees(int runway) {
    return onShift([runway](ChallengeField& g, Aircraft& a) {
        ChallengeField::freeIfOwn(runway == 6 ? g.s06FullLengthInUse : g.s12FullLengthInUse, a);
    });
}

// After lineUpPoint: a roll starting here is tested.
Op rollTest(int runway) {
    return onShift([runway](ChallengeField& g, Aircraft& a) {
        // An aircraft that lines up without take-off clearance is not tested at this point.
        if (a.takeoffClearanceGiven) g.occupancyTest(a, runway, false);
    });
}

// --- ground stop ---

// Stand-1 turn of the south apron: one that found the apron full stops here.
Op southStandOneTurn() {
    // An aircraft that finds apron1full clear sets it and rolls on. The next one to reach the turn
    // during a ground stop gets speed 0 and heading 240. Outside a ground stop the flag is still
    // set, but nobody is stopped by it.
    return onShift([](ChallengeField& g, Aircraft& a) {
        if (g.groundStop && g.apron1full) {
            a.implementFlightPlan(std::nullopt, std::nullopt, std::nullopt, 0.0, 240.0,
                                  std::nullopt);
        }
        // Set after the test; the other way round, the first aircraft would stop itself during a
        // ground stop.
        g.apron1full = true;
    });
}

// The west counterpart, stopping at heading 350. Each aircraft that makes this turn, stopped or
// not, also resets the overflow count, which lets overflowOpen() admit aircraft again during the
// ground stop.
Op westStandOneTurn() {
    return onShift([](ChallengeField& g, Aircraft& a) {
        if (g.groundStop && g.apron2full) {
            a.implementFlightPlan(std::nullopt, std::nullopt, std::nullopt, 0.0, 350.0,
                                  std::nullopt);
        }
        g.apron2full = true;
        g.apron2overflow = 0;
    });
}

// Counts of 0 and 1 leave the spot open and 2 closes it. A null field, meaning no challenge shift,
// reads as closed, so callers may pass the result of challengeOf() unchecked.
bool overflowOpen(const ChallengeField* g) {
    return g && g->apron2overflow < 2 && g->groundStop;
}

}  // namespace

// Codes 6 and 7 patch no rows: 7 runs its base route as it is, and 6 differs from its base only by
// the shared arrival rules below.
std::unique_ptr<RouteScript> makeChallengesRoute(int code) {
    static const route::ByCode kRoutes[] = {
        {1, route::make<Arrival06_Challenges>},   {2, route::make<Arrival12_Challenges>},
        {3, route::make<Departure06_Challenges>}, {4, route::make<Departure062_Challenges>},
        {5, route::make<Departure12_Challenges>}, {6, route::make<Arrival36_Challenges>},
        {7, route::make<Departure36_Challenges>},
    };
    return route::ofCode(kRoutes, code);
}

// --- shared arrival rules ---

template <class Base>
ChallengeField* ChallengeArrival<Base>::challenge() const {
    // The base class depends on the template parameter, so its members have to be reached through
    // this->.
    return dynamic_cast<ChallengeField*>(this->gp);
}

template <class Base>
void ChallengeArrival<Base>::readyForTaxi() {
    // Nothing leaves during the ground stop: the aircraft stays "loading".
    if (ChallengeField* g = challenge(); g && g->groundStop) return;
    Base::readyForTaxi();
}

// Takes over only when the ground stop is on and apron 1 is full; otherwise the base does the
// parking. Only the row counter changes here, so speed and heading stay as they are, and the stop
// itself is left to southStandOneTurn().
template <class Base>
void ChallengeArrival<Base>::parkOnApron1(int firstLeg) {
    ChallengeField* g = challenge();
    if (g && g->groundStop && this->gp->stands.apronFull(1)) {
        // On to the stand-1 turn (already the current row), rolling on.
        this->p->hitTestCounter = firstLeg;
        return;
    }
    Base::parkOnApron1(firstLeg);
}

template <class Base>
void ChallengeArrival<Base>::parkOnApron2(int firstLeg) {
    ChallengeField* g = challenge();
    if (g && g->groundStop && this->gp->stands.apronFull(2)) {
        // Unlike apron 1, the aircraft also needs a new heading, 350, to go on to its first leg.
        // It is given no new speed, so it is westStandOneTurn() that halts it.
        this->p->implementFlightPlan(firstLeg, std::nullopt, std::nullopt, std::nullopt, 350.0,
                                     std::nullopt);
        return;
    }
    Base::parkOnApron2(firstLeg);
}

// The member bodies live in this file, so each base used with ChallengeArrival needs its
// instantiation here; a new one without it would fail to link.
template class ChallengeArrival<Arrival06>;
template class ChallengeArrival<Arrival12>;
template class ChallengeArrival<Arrival36>;

// --- the copies ---

void Arrival06_Challenges::build(Table& t) {
    Arrival06::build(t);
    // Runway exit: the point first, so both branches free the segments there.
    const Op exitRunway = {[](RouteScript& s, int) {
                               Aircraft& a = *s.p;
                               a.referenceToRunway = "12";
                               // Apron 2 goes on to row 17 with no new speed, heading or phase.
                               // Any other apron goes to row 6 at speed 0.006 and heading 180, and
                               // has its landing counted here.
                               if (a.apron == 2) {
                                   a.implementFlightPlan(17, std::nullopt, std::nullopt,
                                                         std::nullopt, std::nullopt, std::nullopt);
                                   return;
                               }
                               a.implementFlightPlan(6, std::nullopt, std::nullopt, 0.006, 180.0,
                                                     Phase::taxiAndHold);
                               s.gp->incrementLandings();
                           },
                           true};
    // Picks the way on at row 20: row 21 towards the overflow spot while that is open, otherwise
    // over to the 12-arrival plan with counter 12, from the present position, heading and
    // altitude.
    const Op overflowOrOn = {[](RouteScript& s, int) {
                                 if (overflowOpen(challengeOf(s))) {
                                     s.p->hitTestCounter = 21;
                                     return;
                                 }
                                 Aircraft* a = s.p;
                                 a->changeFlightPlan(2, a->posX, a->posY, 0.006, Plan::k12arrival,
                                                     Phase::taxiInCrossed, a->heading, a->altitude,
                                                     0, 0);
                                 a->hitTestCounter = 12;
                             },
                             true};
    // Counted on reaching row 21, one leg after overflowOrOn made the choice; Arrival12 counts at
    // the moment of choosing.
    const Op countOverflow = onShift([](ChallengeField& g, Aircraft&) { g.apron2overflow += 1; });
    // Row 4 trades the full length of runway 6 for the stretch beyond the crossing, and row 5 then
    // gives that up at the exit. Rows 5 and 20 use kByAction because their last step sets the next
    // row itself.
    t.set({
        {4, point(680, 349), {fly({.speed = 0.7}), passCrossing(6)}, 5},
        {5,
         first({keepRunwayHeading(60)}, point(720, 326)),
         {leaveRunway(6), exitRunway},
         kByAction},
        {20, point(631, 344), {overflowOrOn}, kByAction},
        {21, point(592, 367), {fly({.heading = 300}), countOverflow}, 22},
        {22, point(536, 326), {fly({.speed = 0.0})}, 23},  // the overflow spot, for good
    });
    // Appended to the base row, so the turn's own steps stay in place ahead of the ground-stop
    // check.
    t.at(9).ops.push_back(southStandOneTurn());
}

void Arrival12_Challenges::build(Table& t) {
    Arrival12::build(t);
    // When the spot is closed this does nothing and the row leads on to 9. Otherwise the aircraft
    // is sent to row 30 and counted at once, so the next one sees it: from a count of 0, two
    // aircraft are diverted and the third goes on to row 9.
    const Op overflow = {[](RouteScript& s, int) {
                             ChallengeField* g = challengeOf(s);
                             if (!overflowOpen(g)) return;
                             s.p->hitTestCounter = 30;
                             g->apron2overflow += 1;
                         },
                         true};
    t.set({
        {4, point(673, 373), {fly({.speed = 0.7}), passCrossing(12)}, 5},
        {5,
         first({keepRunwayHeading(120)}, point(714, 397)),
         {fly({.speed = 0.006, .heading = 240}), countLanding(), leaveRunway(12)},
         6},
        {8, point(627, 378), {fly({.phase = Phase::taxiInCrossed}), overflow}, 9},
        // The overflow spot; row 10 (a hold line no path reaches) never passes there.
        {30, point(536, 326), {fly({.speed = 0.0})}, 10},
    });
    // This route passes both stand-1 turns, west at row 13 and south at row 22, so either apron
    // can stop an arrival here.
    t.at(13).ops.push_back(westStandOneTurn());
    t.at(22).ops.push_back(southStandOneTurn());
}

void Departure06_Challenges::build(Table& t) {
    Departure06::build(t);
    // The roll test follows lineUpPoint() in the row, as it relies on the clearance state at that
    // point. Lift-off at row 9 then gives up the full length of runway 6.
    t.set({
        {5, first({releaseLock06Near(539)}, point(539, 430)), {lineUpPoint(), rollTest(6)}, 6},
        {9, point(683, 347), {liftOff(), liftOffFrees(6)}, 10},
    });
}

void Departure062_Challenges::build(Table& t) {
    Departure062::build(t);
    // The same two points and steps as Departure06, but one row earlier in this table: 4 and 8
    // instead of 5 and 9. A change to one usually belongs in both.
    t.set({
        {4, first({releaseLock06Near(539)}, point(539, 430)), {lineUpPoint(), rollTest(6)}, 5},
        {8, point(683, 347), {liftOff(), liftOffFrees(6)}, 9},
    });
}

void Departure12_Challenges::build(Table& t) {
    Departure12::build(t);
    // The runway 12 pair: the roll test at row 4 and the release at row 8 must name the same
    // runway, or the full length taken for one would be given up on the other.
    t.set({
        {4, point(514, 282), {lineUpPoint(), rollTest(12)}, 5},
        {8, point(678, 376), {liftOff(), liftOffFrees(12)}, 9},
    });
}
