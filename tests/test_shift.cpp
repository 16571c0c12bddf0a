// The east-flow shift on a real Main, headless on the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "aircraft/aircraft.h"
#include "common/sounds.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/sound.h"
#include "routes/route_script.h"
#include "shell/main.h"
#include "shell/results.h"
#include "shell/screens.h"
#include "shift/alert.h"
#include "shift/effects.h"
#include "shift/flows.h"
#include "shift/info_bar.h"
#include "shift/level1.h"
#include "shift/overlays.h"
#include "tests/shift_fixture.h"

namespace {

using namespace shift_fixture;
using plat::Engine;

// Reads message, the text a Supervisor was given when made, and not supervisorText, which stays
// blank for its first nine frames. A text therefore counts here from the moment it is raised until
// its Supervisor leaves the stage.
std::vector<std::string> supervisorTexts(const Level1* shift) {
    std::vector<std::string> out;
    for (Supervisor* s : childrenOf<Supervisor>(shift))
        out.push_back(s->message);
    return out;
}

// A route script that only records the unloading-wait calls.
class WaitProbe : public RouteScript {
  public:
    // Counts rather than flags, so a test can tell one call from a repeated one.
    int deleted = 0, restarted = 0;
    void deleteTimer() override { ++deleted; }
    void restartTimer() override { ++restarted; }
};

// Shared base of the shift tests: a fresh Main for each test, a way to start a shift on it, and
// two helpers that set up a pair of aircraft by hand.
class ShiftTest : public MainOnStage {
  protected:
    void SetUp() override { putMainOnStage(5); }

    // The instance chooses the mode and the stage to begin with: 1 is the start of the campaign,
    // while the tests use 10 and 12 for continuous play. The Held that comes back throws
    // std::logic_error when it is used after the shift has ended.
    Held<Level1> start(int timerInstance) {
        return startShift<Level1>(screen::kLevel1, timerInstance);
    }

    // Leaves exactly two active aircraft on a still field, for pair rules.
    std::pair<Aircraft*, Aircraft*> pair(Level1* shift) {
        // The initial flights must go inactive too, or they could take part in the conflict checks
        // and disturb the result.
        for (Aircraft* a : shift->aircraftArray)
            a->active = false;
        Aircraft* a = shift->aircraftArray[10];
        Aircraft* b = shift->aircraftArray[11];
        for (Aircraft* c : {a, b}) {
            // Clears whatever an earlier case left on the same two slots, so that a loop can call
            // pair() again without a stop or an explosion carrying over. Equal altitudes leave
            // distance as the deciding factor unless a test sets one.
            c->active = true;
            c->exploding = false;
            c->stopForTraffic = -1;
            c->storingHeadingAssignedBeforeGivingWay = false;
            c->altitude = 0;
        }
        return {a, b};
    }
    static void place(Aircraft* a, double x, double y, double heading, double speed) {
        // The position is kept twice, in the aircraft and in its drawn body, and both must agree
        // here because no frame needs to run before a check.
        a->posX = a->body->x = x;
        a->posY = a->body->y = y;
        // With the assigned heading equal to the current one no turn is pending. A test that wants
        // a pending turn sets headingAssigned after this call.
        a->heading = a->headingAssigned = heading;
        a->speed = speed;
    }
};

// --- set-up ---

TEST_F(ShiftTest, CampaignSetUpPlacesTheInitialFlightsAndTheInfoBar) {
    // Must be set before the shift starts, since the info bar is expected to show these totals, 4
    // and 7, straight after set-up.
    main_->landings = 4;
    main_->departures = 7;
    auto shift = start(1);
    ASSERT_EQ(shift->aircraftArray.size(), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(shift->aircraftArray[i]->arrayPos, i);

    // Listed by slot: aircraft 0 and 1 are arrivals, 2 to 4 are departures.
    const Plan plans[] = {Plan::k06arrival, Plan::k12arrival, Plan::k06departure,
                          Plan::k12departure, Plan::k36departure};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(shift->aircraftArray[i]->active) << i;
        EXPECT_EQ(shift->aircraftArray[i]->flightPlan, plans[i]) << i;
    }
    for (int i = 5; i < 30; ++i)
        EXPECT_FALSE(shift->aircraftArray[i]->active) << i;
    // 30 aircraft less the 5 in play leaves 25 waiting, in slot order, so slot 5 is the next to be
    // used.
    EXPECT_EQ(shift->nextAvailableAircraft.size(), 25u);
    EXPECT_EQ(shift->nextAvailableAircraft.front()->arrayPos, 5);

    // The three departures begin parked, and each must have its stand booked, or a later arrival
    // could be sent to an occupied one.
    EXPECT_EQ(shift->aircraftArray[2]->parkingSpot, "apron1stand3");
    EXPECT_EQ(shift->aircraftArray[3]->parkingSpot, "apron2stand2");
    EXPECT_EQ(shift->aircraftArray[4]->parkingSpot, "apron3stand2");
    EXPECT_EQ(shift->aircraftArray[4]->apron, 3);
    EXPECT_TRUE(shift->stands.booked("apron1stand3") && shift->stands.booked("apron2stand2") &&
                shift->stands.booked("apron3stand2"));
    // Looks at neighbouring stands as well, so a set-up that books more than it uses is noticed.
    EXPECT_FALSE(shift->stands.booked("apron1stand1") || shift->stands.booked("apron2stand1") ||
                 shift->stands.booked("apron3stand1"));

    // Stacking: background, pool, mask, then the overlays and the info bar on top.
    EXPECT_EQ(shift->childIndex(shift->bg), 0);
    // Slot 29 is the last of the pool, which makes it the strictest single check against the mask.
    EXPECT_LT(shift->childIndex(shift->aircraftArray[29]), shift->childIndex(shift->mask2));
    EXPECT_EQ(shift->childIndex(shift->infoBar), shift->numChildren() - 1);
    EXPECT_EQ(shift->infoBar->x, 331);
    EXPECT_EQ(shift->infoBar->y, 24.5);

    // The livesText field shows mishaps so far, counting up from 0. It is not a number of lives
    // left.
    EXPECT_EQ(shift->infoBar->levelText->text, "1");
    EXPECT_EQ(shift->infoBar->salaryText->text, "30000");
    EXPECT_EQ(shift->infoBar->livesText->text, "0");
    EXPECT_EQ(shift->infoBar->landingsText->text, "4");
    EXPECT_EQ(shift->infoBar->takeoffsText->text, "7");
    EXPECT_TRUE(shows(shift,
                      "\nThis job is easy.  Keep the airplanes apart by clicking on them to give "
                      "commands."));
}

TEST_F(ShiftTest, ContinuousPlayShowsDashesAndAtNightStartsDark) {
    auto shift = start(12);
    EXPECT_EQ(shift->infoBar->levelText->text, "-");
    EXPECT_EQ(shift->infoBar->salaryText->text, "-");
    EXPECT_TRUE(shift->night);
    EXPECT_FALSE(shift->shadows);
    EXPECT_TRUE(shift->bothRunwaysTurnedOn);
    EXPECT_TRUE(shift->smallJetsTurnedOn);
    // Starting at instance 12 also carries out that stage's change to night, which moves the
    // counter on to 13.
    EXPECT_EQ(shift->timerInstance, 13);
    EXPECT_EQ(shift->bg->currentFrame(), 4);
    // Night came before the initial aircraft, without a text.
    EXPECT_TRUE(supervisorTexts(shift).empty());
    // At night the body frame is the type code plus 5, so a type with code 9 would show frame 14.
    // This only holds if night was set before these aircraft were made ready.
    for (int i = 0; i < 5; ++i) {
        Aircraft* a = shift->aircraftArray[i];
        EXPECT_EQ(a->body->currentFrame(), a->aircraftType->code + 5) << i;
    }
    // The score still moves, 30000 + 2500 = 32500, while the bar keeps its dash.
    shift->updateSalary(2500);
    EXPECT_EQ(shift->_score, 32500);
    EXPECT_EQ(shift->infoBar->salaryText->text, "-");
    // Mishaps count, with no text and no end.
    main_->paused = true;
    // collision() counts once until a main tick clears levelRestartHasBeenCalled. No tick comes
    // between these calls, so the flag is cleared by hand; otherwise the count would stop at 1.
    for (int i = 0; i < 3; ++i) {
        shift->collision();
        shift->levelRestartHasBeenCalled = false;
    }
    EXPECT_EQ(shift->infoBar->livesText->text, "3");
    EXPECT_TRUE(supervisorTexts(shift).empty());
    // Well past the 5.5 s after which a third mishap ends a campaign shift, so an end timer
    // started by mistake would have fired by now.
    at(20000);
    EXPECT_EQ(main_->current(), shift);
}

TEST_F(ShiftTest, ContinuousPlayMainTimerUsesTheChosenInterval) {
    // Set before the start, because the main timer takes its interval when the shift is set up.
    main_->continuousPlayIntensity = 12000;
    auto shift = start(10);
    main_->paused = true;  // timers run on, nothing moves
    // One millisecond short of the interval, then exactly on it, pins the tick to 12000 ms from
    // both sides.
    at(11999);
    EXPECT_EQ(shift->timerActionCounter, 0);
    at(12000);
    EXPECT_EQ(shift->timerActionCounter, 1);
    EXPECT_EQ(shift->timer0612->repeatCount(), 0);  // until the player quits
}

// --- schedule ---

TEST_F(ShiftTest, CampaignScheduleRunsItsStagesAndEndsInTheIntermission) {
    auto shift = start(1);
    main_->paused = true;  // the app-level pause: timers and spawns go on, nothing moves

    struct Stage {
        plat::Ms startMs;
        int ticksBefore;
        int level;
    };
    // Each row holds a stage's start, the main ticks counted by then and the level shown. The
    // differences give the intervals: 8 ticks of 30 s reach 240 s, then 10 of 25 s reach 490 s, 6
    // of 30 s reach 670 s, 10 of 20 s reach 870 s, 4 of 40 s reach 1030 s and 15 of 15 s reach
    // 1255 s. The stage at 240 s is still level 1.
    const Stage stages[] = {{240000, 8, 1},  {490000, 18, 2},  {670000, 24, 3},
                            {870000, 34, 4}, {1030000, 38, 5}, {1255000, 53, 6}};
    for (const Stage& s : stages) {
        at(s.startMs - 1);
        // The last tick of a stage falls on the same millisecond as the start of the next one: at
        // 239999 the counter is 7, at 240000 it is 8.
        EXPECT_EQ(shift->timerActionCounter, s.ticksBefore - 1) << s.startMs;
        at(s.startMs);
        EXPECT_EQ(shift->timerActionCounter, s.ticksBefore) << s.startMs;
        EXPECT_EQ(main_->level, s.level) << s.startMs;
        EXPECT_EQ(shift->infoBar->levelText->text, std::to_string(s.level));
        if (s.startMs == 240000) {
            EXPECT_TRUE(
                shows(shift, "\nSince you are doing so well, let's turn up the traffic rate!"));
        }
        if (s.startMs == 490000) {
            EXPECT_TRUE(
                shows(shift, "Get your chair in the upright position.  A blizzard is rolling in!"));
            // The level has already gone up to 2 here, while the banner names the level just
            // finished.
            auto banners = childrenOf<LevelCompleteIndicator>(shift);
            ASSERT_EQ(banners.size(), 1u);
            EXPECT_EQ(banners[0]->levelCompleteMessage->text, "LEVEL 1 COMPLETE");
            // The banner lies above the blizzard message.
            EXPECT_GT(shift->childIndex(banners[0]),
                      shift->childIndex(childrenOf<Supervisor>(shift).back()));
            // The message comes first and the weather follows 3.5 s later, so just before that
            // moment the field must still be clear.
            at(s.startMs + 3499);
            EXPECT_FALSE(shift->snowing);
            at(s.startMs + 3500);
            EXPECT_TRUE(shift->snowing);
            ASSERT_NE(shift->snow, nullptr);
            EXPECT_EQ(shift->snow->x, 360);
            EXPECT_EQ(shift->bg->currentFrame(), 3);
            EXPECT_FALSE(shift->shadows);
            EXPECT_EQ(shift->aircraftArray[0]->shadow->currentFrame(),
                      shift->aircraftArray[0]->shadow->frameOfLabel("noShadow"));
            // The mask1 layer belongs to the snow: it is there while it snows and null again once
            // the blizzard has passed.
            EXPECT_NE(shift->mask1, nullptr);
        }
        if (s.startMs == 670000) {
            at(s.startMs + 3500);
            EXPECT_FALSE(shift->snowing);
            EXPECT_EQ(shift->snow, nullptr);
            EXPECT_EQ(shift->mask1, nullptr);
            EXPECT_EQ(shift->bg->currentFrame(), 1);
        }
        if (s.startMs == 870000) {
            // Night follows its stage start by the same 3.5 s as the snow did.
            at(s.startMs + 3500);
            EXPECT_TRUE(shift->night);
            EXPECT_EQ(shift->bg->currentFrame(), 4);
        }
        if (s.startMs == 1030000) {
            EXPECT_TRUE(shows(shift, "Wake up!  Here comes the morning rush hour."));
            at(s.startMs + 3500);
            EXPECT_FALSE(shift->night);
            EXPECT_TRUE(shift->shadows);
        }
    }
    // Stage 7 came right after the last tick: banner 5, level 6, the closing text.
    EXPECT_TRUE(shows(shift, "\nA good start.  Go take a coffee break!"));
    EXPECT_EQ(childrenOf<LevelCompleteIndicator>(shift).back()->text, "LEVEL 5 COMPLETE");
    // The closing text stays up for 5.5 s before the screen changes, so the shift must still be
    // current at 1260499 and gone at 1260500.
    at(1255000 + 5499);
    EXPECT_EQ(main_->current(), shift);
    at(1255000 + 5500);
    EXPECT_NE(dynamic_cast<Intermission*>(main_->current()), nullptr);
    // No mishap and no charge in this run, so Main gets back the starting 30000 and a count of 0.
    EXPECT_EQ(main_->score, 30000);
    EXPECT_EQ(main_->lives, 0);
    // Nothing of the shift runs on.
    at(1400000);
    EXPECT_NE(dynamic_cast<Intermission*>(main_->current()), nullptr);
}

TEST_F(ShiftTest, StageTextsFollowTheMishapCountAndALateThirdMishapEndsTheRun) {
    auto shift = start(1);
    main_->paused = true;
    // Written directly instead of through collision(), so that the count alone changes and no
    // charge or mishap text gets in the way.
    shift->_lives = 1;
    at(240000);
    EXPECT_TRUE(shows(shift, "\nHang in there.  Things are about to get busier for you."));
    at(1255000);
    EXPECT_TRUE(shows(shift, "\nA reasonable start.  Go take a coffee break!"));
    // A third mishap inside the last 5.5 s: the end keeps its time, now to game over.
    shift->_lives = 2;
    // Two seconds into the closing wait. A timer started afresh by this mishap would end at
    // 1262500; the one already running ends at 1260500, and only the screen it leads to changes.
    at(1257000);
    shift->collision();
    at(1260499);
    EXPECT_EQ(main_->current(), shift);
    at(1260500);
    EXPECT_NE(dynamic_cast<GameOver*>(main_->current()), nullptr);
    EXPECT_EQ(main_->lives, 3);
}

TEST_F(ShiftTest, ArrivalsComeOnTimeOnTheRightRunways) {
    auto shift = start(1);
    main_->paused = true;  // nothing moves, so nothing leaves play
    // Remembers by slot which aircraft were reported. A slot is marked once and stays marked,
    // which works because nothing leaves play during this test and no slot is used twice.
    std::vector<bool> seen(30, false);
    // The flight plans of the aircraft that became active since the last call.
    auto newcomers = [&] {
        std::vector<Plan> plans;
        for (Aircraft* a : shift->aircraftArray) {
            if (a->active && !seen[a->arrayPos]) plans.push_back(a->flightPlan);
            if (a->active) seen[a->arrayPos] = true;
        }
        return plans;
    };
    // The first call throws away the five initial flights, so that later calls report only what
    // the ticks add.
    newcomers();
    using Plans = std::vector<Plan>;
    for (int tick = 1; tick <= 8; ++tick) {
        at(tick * 30000 - 1);
        EXPECT_EQ(newcomers(), Plans{}) << tick;
        EXPECT_EQ(shift->timerActionCounter, tick - 1);
        at(tick * 30000);
        // Every 90 s the light traffic comes as well, just before the main tick.
        Plans expected = tick % 3 == 0 ? Plans{Plan::k36arrival} : Plans{};
        // The first five ticks have a fixed plan, so the exact list is compared. Newcomers are
        // listed by slot, and at tick 3 the light aircraft comes first because it took the earlier
        // slot.
        if (tick <= 5) {
            expected.push_back(Plan::k06arrival);
            EXPECT_EQ(newcomers(), expected) << tick;
        } else {
            // From tick 6 the runway is drawn at random, so only the number of newcomers is
            // certain: two at tick 6, one at ticks 7 and 8.
            EXPECT_EQ(newcomers().size(), expected.size() + 1) << tick;
        }
    }
    EXPECT_TRUE(shift->bothRunwaysTurnedOn);
    EXPECT_FALSE(shift->smallJetsTurnedOn);
    // Later ticks draw both runways, and no slow jet before tick 23.
    at(620000);
    // These counts take in the set-up flights, one arrival on each runway.
    int on06 = 0, on12 = 0;
    for (Aircraft* a : shift->aircraftArray) {
        on06 += a->flightPlan == Plan::k06arrival;
        on12 += a->flightPlan == Plan::k12arrival;
        EXPECT_NE(a->aircraftType->code, 9);
    }
    EXPECT_GT(on12, 2);
    // The set-up flight and ticks 1 to 5 account for six arrivals here, so more than six means the
    // later draws still use this runway too.
    EXPECT_GT(on06, 6);
}

TEST_F(ShiftTest, LightTrafficWarningComesWithTheFirstSmallAircraftAt90s) {
    auto shift = start(1);
    main_->paused = true;
    const std::string warning =
        "Watch out for the light traffic entering at the top-right corner.  Departures WILL "
        "conflict.";
    at(89999);
    EXPECT_FALSE(shows(shift, warning));
    // Noted beforehand, because the tick takes the front aircraft out of the queue. It must be
    // this very one that becomes the light flight.
    Aircraft* head = shift->nextAvailableAircraft.front();
    at(90000);
    EXPECT_TRUE(shows(shift, warning));
    EXPECT_EQ(head->flightPlan, Plan::k36arrival);
    EXPECT_TRUE(head->active);
}

TEST_F(ShiftTest, SlowJetTextAtTick23AndLightTrafficIsLostOnAnEmptyPool) {
    auto shift = start(1);
    main_->paused = true;
    // 8 x 30 s + 10 x 25 s + 5 x 30 s = tick 23 at 640 s.
    at(639999);
    // Tick 23 falls on 640000, so one millisecond earlier the slow jets must still be off.
    EXPECT_FALSE(shift->smallJetsTurnedOn);
    at(640000);
    EXPECT_EQ(shift->timerActionCounter, 23);
    EXPECT_TRUE(shift->smallJetsTurnedOn);
    EXPECT_TRUE(
        shows(shift, "\nI'm going to toss in the occasional slow jet to see how you manage."));
    // By now the pool ran dry; ticks still count and clear the guard.
    EXPECT_TRUE(shift->nextAvailableAircraft.empty());
    // Raised by hand to show that a tick clears it even when there is no aircraft left to send. If
    // an empty pool cut the tick short, no later mishap would count.
    shift->levelRestartHasBeenCalled = true;
    at(670000);
    EXPECT_EQ(shift->timerActionCounter, 24);
    EXPECT_FALSE(shift->levelRestartHasBeenCalled);
}

// --- conflicts ---

TEST_F(ShiftTest, GiveWayRuleAtAndAroundItsDistance) {
    // Continuous play keeps the stage and mishap texts out, and with Main paused the checks run
    // only when the test calls them.
    auto shift = start(10);
    main_->paused = true;
    struct Case {
        double gap;
        bool givesWay;
    };
    // The limit itself is outside: 21.9 gives way and 22 does not. The gap of 15 is below the
    // collision distance of 16, yet at these low speeds it still leads to a stop and not to an
    // explosion.
    for (const Case c : {Case{21.9, true}, Case{22, false}, Case{15, true}}) {
        auto [a, b] = pair(shift);
        // B straight ahead of A, both heading east: A has B dead ahead and stops.
        place(a, 400, 300, 90, 0.006);
        place(b, 400 + c.gap, 300, 90, 0.006);
        // A pending turn to 120, which the stop has to remember for later while the aircraft holds
        // its present 90.
        a->headingAssigned = 120;
        shift->checkForConflicts();
        // stopForTraffic holds the slot of the aircraft being waited for, and -1 stands for
        // nobody. It is not a yes or no flag.
        EXPECT_EQ(a->stopForTraffic, c.givesWay ? b->arrayPos : -1) << c.gap;
        EXPECT_EQ(b->stopForTraffic, -1) << c.gap;
        EXPECT_FALSE(a->exploding || b->exploding) << c.gap;
        if (c.givesWay) {
            EXPECT_TRUE(a->storingHeadingAssignedBeforeGivingWay);
            EXPECT_EQ(a->headingAssignedBeforeGivingWay, 120);
            EXPECT_EQ(a->headingAssigned, 90);
        }
    }
    // Head-on with equal bearings: neither stops, and slow aircraft never collide.
    auto [a, b] = pair(shift);
    // Five pixels apart and facing each other, far inside the give-way distance, so the result
    // comes from the equal bearings and not from the gap.
    place(a, 400, 300, 180, 0.006);
    place(b, 400, 305, 360, 0.006);
    shift->checkForConflicts();
    EXPECT_EQ(a->stopForTraffic, -1);
    EXPECT_EQ(b->stopForTraffic, -1);
    EXPECT_FALSE(a->exploding || b->exploding);
    // Two standing aircraft are never looked at.
    place(a, 400, 300, 90, 0);
    place(b, 401, 300, 270, 0);
    // A stop set up by hand, so that a change made by the check would show.
    a->storingHeadingAssignedBeforeGivingWay = true;
    a->stopForTraffic = b->arrayPos;
    shift->checkForConflicts();
    EXPECT_EQ(a->stopForTraffic, b->arrayPos);
}

TEST_F(ShiftTest, ReleaseOnlyBeyond24PixelsAndOnlyByThePartner) {
    auto shift = start(10);
    main_->paused = true;
    // Giving way starts below 22 and ends above 24. The band between leaves the state alone, so a
    // pair hovering around one distance does not stop and start by turns.
    for (double gap : {24.0, 24.1}) {
        auto [a, b] = pair(shift);
        place(a, 400, 300, 90, 0);
        // B has to move, since a pair in which both stand still is skipped and could never be
        // released.
        place(b, 400 + gap, 300, 90, 0.006);
        a->stopForTraffic = b->arrayPos;
        a->storingHeadingAssignedBeforeGivingWay = true;
        a->headingAssignedBeforeGivingWay = 45;
        shift->checkForConflicts();
        if (gap > 24) {
            EXPECT_EQ(a->stopForTraffic, -1);
            EXPECT_FALSE(a->storingHeadingAssignedBeforeGivingWay);
            // On release the heading saved before the stop comes back as the assigned one, so the
            // interrupted turn to 45 goes on.
            EXPECT_EQ(a->headingAssigned, 45);
        } else {
            EXPECT_EQ(a->stopForTraffic, b->arrayPos);
        }
    }
    // Giving way to a third aircraft: B moving off does not release A.
    auto [a, b] = pair(shift);
    place(a, 400, 300, 90, 0);
    place(b, 430, 300, 90, 0.006);
    // Slot 3 is neither of the pair. B is 30 away, beyond the release distance, but A waits for
    // another aircraft and must keep waiting.
    a->stopForTraffic = 3;
    a->storingHeadingAssignedBeforeGivingWay = true;
    shift->checkForConflicts();
    EXPECT_EQ(a->stopForTraffic, 3);
}

TEST_F(ShiftTest, CollisionDistanceAltitudeAndBox) {
    auto shift = start(10);
    main_->paused = true;
    struct Case {
        const char* what;
        // A bx of 0 means that B stands gap pixels to the right of A. The box rows give bx
        // themselves, and their gap only repeats the 10 between the two positions.
        double ax, bx, y, gap, altB;
        bool explodes;
    };
    // Distance must be below 16, while an altitude difference of exactly 80 still counts as a
    // collision. Only the position of A is held against the box, and it must lie beyond x 25: with
    // B on the edge and A at 35 both explode, with the places swapped neither does.
    const Case cases[] = {
        {"15.9 apart", 400, 0, 300, 15.9, 0, true},
        {"16 apart", 400, 0, 300, 16, 0, false},
        {"altitudes 80 apart", 400, 0, 300, 10, 80, true},
        {"altitudes 80.1 apart", 400, 0, 300, 10, 80.1, false},
        {"A on the box edge x 25", 25, 35, 300, 10, 0, false},
        {"A at x 26", 26, 36, 300, 10, 0, true},
        {"B on the box edge x 25", 35, 25, 300, 10, 0, true},
        {"A at x 20", 20, 30, 300, 10, 0, false},
    };
    for (const Case& c : cases) {
        auto [a, b] = pair(shift);
        const double bx = c.bx ? c.bx : c.ax + c.gap;
        // One aircraft at 0.02 is enough for the collision rule to apply, even though the other
        // moves at 0.006.
        place(a, c.ax, c.y, 90, 0.02);
        place(b, bx, c.y, 270, 0.006);
        b->altitude = c.altB;
        // Filled again for each case. A collision empties the queue of voice lines, and a near
        // miss must leave it alone.
        shift->sounds->voiceArray = {"S_stb734_v1", "S_lineUp_v1"};
        shift->checkForConflicts();
        EXPECT_EQ(a->exploding, c.explodes) << c.what;
        EXPECT_EQ(b->exploding, c.explodes) << c.what;
        EXPECT_EQ(shift->sounds->voiceArray.empty(), c.explodes) << c.what;
        // Even the pair 16 apart, inside the give-way distance of 22, does not stop for each other
        // here.
        EXPECT_EQ(a->stopForTraffic, -1) << c.what;
    }
}

TEST_F(ShiftTest, ExplosionEndChargesOncePerMainTick) {
    auto shift = start(1);
    auto [a, b] = pair(shift);
    // Real frames run in this test, so altitude changes are switched off to keep the pair level
    // until they meet.
    for (Aircraft* c : {a, b})
        c->altitudeChangeEnabled = false;
    place(a, 400, 300, 90, 0.0);
    place(b, 400, 310, 90, 0.02);
    // Let the frame update find them: both explode on the next frame.
    Engine::get().stepFrames(1);
    ASSERT_TRUE(a->exploding && b->exploding);
    // Bounded at 80 frames, so an explosion that never finished would fail the check below instead
    // of hanging the test.
    for (int i = 0; i < 80 && (a->active || b->active); ++i)
        Engine::get().stepFrames(1);
    EXPECT_FALSE(a->active || b->active);
    // One charge of 10000 from 30000, although two aircraft blew up: the first explosion to end
    // sets the guard and the second finds it set.
    EXPECT_EQ(shift->_score, 20000);
    EXPECT_EQ(shift->_lives, 1);
    EXPECT_EQ(shift->infoBar->salaryText->text, "20000");
    EXPECT_TRUE(shows(shift,
                      "Be more careful.  I am paying you to prevent collisions, not to cause "
                      "collisions!"));
    // Back in the pool, at its tail.
    EXPECT_EQ(shift->nextAvailableAircraft.back(), b);

    // A second collision before the next main tick costs nothing...
    shift->collision();
    EXPECT_EQ(shift->_lives, 1);
    // ...one after it does.
    main_->paused = true;
    // The main timer ticks at 30 s and lifts the guard, so the next collision is charged again,
    // from 20000 down to 10000.
    at(30000);
    shift->collision();
    EXPECT_EQ(shift->_lives, 2);
    EXPECT_EQ(shift->_score, 10000);
}

// --- mishaps and the end of the shift ---

TEST_F(ShiftTest, ThirdMishapEndsInGameOverAfter5500msEvenWhilePaused) {
    auto shift = start(1);
    main_->paused = true;
    // Two mishaps already on the count make the next one the third.
    shift->_lives = 2;
    at(1000);
    shift->collision();
    EXPECT_TRUE(shows(shift, "That's three strikes, and you are out!  Gotta keep 'em separated!"));
    // The shift's own pause stops the schedule timers but not the end timer, which still fires
    // 5500 ms after the collision, at 6500.
    shift->infoBar->pauseFunction();
    at(6499);
    EXPECT_EQ(main_->current(), shift);
    at(6500);
    EXPECT_NE(dynamic_cast<GameOver*>(main_->current()), nullptr);
    EXPECT_EQ(main_->lives, 3);
    EXPECT_EQ(main_->score, 20000);
}

TEST_F(ShiftTest, QuitHandsBackTheRunAndLeadsToTheIntro) {
    auto shift = start(1);
    shift->infoBar->soundFunction();
    shift->infoBar->voiceFunction();
    shift->infoBar->musicFunction();
    // 30000 - 40000.7 is -10000.7, and the score drops the fraction to give -10000. Rounding would
    // have given -10001.
    shift->updateSalary(-40000.7);
    EXPECT_EQ(shift->_score, -10000);
    EXPECT_EQ(shift->infoBar->salaryText->text, "-10000");
    // Two alerts; quitting from either ends the shift.
    shift->infoBar->menuButtonDown();
    // Pressing only changes the picture; the alert opens on release. Two releases therefore make
    // two alerts, with nothing to stop the second.
    EXPECT_EQ(shift->infoBar->menuButton->currentFrame(), 2);
    shift->infoBar->menuButtonUp();
    shift->infoBar->menuButtonUp();
    auto alerts = childrenOf<Alert>(shift);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0]->popupText->text, "Are you sure you want to quit?");
    EXPECT_EQ(alerts[0]->x, 500);
    EXPECT_EQ(alerts[0]->y, 363);
    // Quits from the later alert while the first is still open, so the shift has to end cleanly
    // with another alert among its children.
    alerts[1]->quit();
    // Frees the ended shift now, so that the steps below run without it.
    Engine::get().collectGarbage();
    EXPECT_NE(dynamic_cast<Intro*>(main_->current()), nullptr);
    EXPECT_FALSE(main_->soundOn);
    EXPECT_FALSE(main_->voiceOn);
    EXPECT_FALSE(main_->musicOn);
    EXPECT_EQ(main_->score, -10000);
    EXPECT_EQ(childrenOf<Level1>(main_).size(), 0u);
    // Nothing of the shift acts any more.
    Engine::get().advance(200000);
}

// A test that goes on using its shift after the shift ended fails at that
// use instead of reading the freed shift.
TEST_F(ShiftTest, AHeldShiftFailsItsUseOnceItHasEnded) {
    auto shift = start(1);
    // A copy made while the shift runs. It has to notice the end just as the original does.
    const auto later = shift;
    shift->endLevel(0);
    // Already false before the shift is freed: ending counts, not the release of its memory.
    EXPECT_FALSE(shift.running());
    EXPECT_THROW((void)shift->timerActionCounter, std::logic_error);
    Engine::get().collectGarbage();  // now freed
    EXPECT_FALSE(later.running());
    EXPECT_THROW((void)later->aircraftArray.size(), std::logic_error);
    EXPECT_THROW(shows(later, "any"), std::logic_error);
    EXPECT_NE(dynamic_cast<Intro*>(main_->current()), nullptr);
}

TEST_F(ShiftTest, CancelRemovesTheAlertAfter800ms) {
    auto shift = start(1);
    shift->showAlert("Are you sure you want to quit?");
    Alert* alert = childrenOf<Alert>(shift).at(0);
    // The alert stays among the children for another 800 ms after it is closed, so code that
    // counts alerts must wait for that.
    alert->closePopup();
    Engine::get().advance(799);
    EXPECT_EQ(childrenOf<Alert>(shift).size(), 1u);
    Engine::get().advance(1);
    EXPECT_EQ(childrenOf<Alert>(shift).size(), 0u);
    EXPECT_EQ(main_->current(), shift);
}

// --- pause ---

TEST_F(ShiftTest, PauseStopsTimersAndUnloadingWaitsAndMovesFlightClocks) {
    auto shift = start(1);
    // Slot 7 is not in play at the start, so swapping its route disturbs no flight.
    Aircraft* parked = shift->aircraftArray[7];
    // The aircraft owns the probe as a child, while flight only points at it. The real route is
    // kept in own and has to be put back before the probe goes.
    auto* probe = parked->addChild(std::make_unique<WaitProbe>());
    FlightRoute* own = parked->flight;
    parked->flight = probe;
    // Marks the probe as having a wait under way, so that pausing and resuming have something to
    // stop and restart.
    probe->timerCalled = true;
    const double before = shift->aircraftArray[0]->startTime;
    // Slot 20 is idle, yet its clock must move as well: the correction covers the whole pool and
    // not only the flights in play.
    const double idleBefore = shift->aircraftArray[20]->startTime;

    at(15000);  // halfway through the first 30 s interval
    shift->infoBar->pauseFunction();
    EXPECT_TRUE(shift->paused);
    EXPECT_EQ(shift->infoBar->pauseButton->currentFrame(), 2);
    EXPECT_FALSE(shift->timer0612->running());
    EXPECT_FALSE(shift->timer36->running());
    EXPECT_EQ(probe->deleted, 1);
    const double x0 = shift->aircraftArray[0]->posX;
    at(35000);
    EXPECT_EQ(shift->timerActionCounter, 0);
    EXPECT_EQ(shift->aircraftArray[0]->posX, x0);  // nothing moves

    shift->infoBar->pauseFunction();
    EXPECT_FALSE(shift->paused);
    EXPECT_EQ(probe->restarted, 1);
    // Paused at 15000 and resumed at 35000, so start times move on by 20000. Otherwise the pause
    // would count as flying time.
    EXPECT_EQ(shift->aircraftArray[0]->startTime, before + 20000);
    EXPECT_EQ(shift->aircraftArray[20]->startTime, idleBefore + 20000);
    // A fresh full interval: the first main tick 30 s after the resume.
    at(64999);
    EXPECT_EQ(shift->timerActionCounter, 0);
    // 35000 + 30000. The 15 s that had run before the pause are lost; carrying them over would
    // have put the tick at 50000.
    at(65000);
    EXPECT_EQ(shift->timerActionCounter, 1);
    // Put back before the probe is destroyed, or the aircraft would keep a pointer to a freed
    // route.
    parked->flight = own;
    probe->destroy();
}

TEST_F(ShiftTest, SnowStandsStillWhilePaused) {
    auto shift = start(1);
    main_->paused = true;
    // Called directly, which brings the snow at once instead of at its place in the schedule.
    shift->aSnow();
    ASSERT_NE(shift->snow, nullptr);
    ASSERT_EQ(shift->snow->flakes.size(), 30u);
    shift->infoBar->pauseFunction();
    EXPECT_TRUE(shift->snow->pause);
    const double x = shift->snow->flakes[0]->x;
    Engine::get().stepFrames(5);
    EXPECT_EQ(shift->snow->flakes[0]->x, x);
    shift->infoBar->pauseFunction();
    EXPECT_FALSE(shift->snow->pause);
    Engine::get().stepFrames(1);
    EXPECT_NE(shift->snow->flakes[0]->x, x);
}

// The blizzard's snow arrives 3.5 s after its message, whatever the player
// does: a layer that arrives during the pause stands still until the resume.
TEST_F(ShiftTest, SnowArrivingDuringThePauseStandsStillUntilTheResume) {
    auto shift = start(1);
    main_->paused = true;  // the airport stands still; the schedule runs on
    at(490000);
    ASSERT_TRUE(shows(shift, "Get your chair in the upright position.  A blizzard is rolling in!"));
    shift->infoBar->pauseFunction();
    // The snow's delay of 3.5 s runs on through the pause, so the layer is created while the shift
    // stands still and must pick up that state as it arrives.
    at(493500);
    ASSERT_TRUE(shift->snowing);
    ASSERT_NE(shift->snow, nullptr);
    std::vector<plat::Point> before;
    for (plat::ArtItem* f : shift->snow->flakes)
        before.push_back({f->x, f->y});
    ASSERT_EQ(before.size(), 30u);
    Engine::get().stepFrames(40);
    // Counts the flakes that moved, so a failure tells whether one flake or the whole layer went
    // on.
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        moved +=
            shift->snow->flakes[i]->x != before[i].x || shift->snow->flakes[i]->y != before[i].y;
    EXPECT_EQ(moved, 0);
    shift->infoBar->pauseFunction();
    Engine::get().stepFrames(1);
    EXPECT_NE(shift->snow->flakes[0]->x, before[0].x);
}

TEST_F(ShiftTest, BackgroundClickWithNoPanelDoesNothing) {
    auto shift = start(1);
    shift->clickBg();
    EXPECT_FALSE(shift->openControlPanel());
    EXPECT_EQ(main_->current(), shift);
}

// --- overlays and effects ---

TEST_F(ShiftTest, SupervisorAndBannerLiveTheirFrames) {
    auto shift = start(10);
    main_->paused = true;
    shift->showSupervisor("angry", "first");
    // Puts the first supervisor 50 frames ahead, so the two must keep separate clocks.
    Engine::get().stepFrames(50);
    shift->showSupervisor("happy", "second");
    auto sups = childrenOf<Supervisor>(shift);
    ASSERT_EQ(sups.size(), 2u);
    EXPECT_EQ(sups[0]->supervisorImage->currentFrame(), 3);
    EXPECT_EQ(sups[1]->supervisorImage->currentFrame(), 1);
    EXPECT_EQ(sups[1]->x, 300);
    EXPECT_EQ(sups[1]->y, 580);
    EXPECT_EQ(sups[1]->supervisorText->text, "");
    // A supervisor starts on frame 1, so eight steps bring the second to frame 9, the last one
    // without text.
    Engine::get().stepFrames(8);
    EXPECT_EQ(sups[1]->supervisorText->text, "");
    Engine::get().stepFrames(1);  // frame 10
    EXPECT_EQ(sups[1]->supervisorText->text, "second");
    // 59 steps have run so far. Another 62 make 121, which puts the first on frame 122, its last.
    Engine::get().stepFrames(121 - 59);  // the first at frame 122
    EXPECT_EQ(childrenOf<Supervisor>(shift).size(), 2u);
    Engine::get().stepFrames(1);  // its frame 123
    EXPECT_EQ(supervisorTexts(shift), std::vector<std::string>{"second"});
    // The second started 50 frames later, so the same lifetime ends it 50 steps after the first.
    Engine::get().stepFrames(50);
    EXPECT_TRUE(childrenOf<Supervisor>(shift).empty());

    auto* banner = shift->make<LevelCompleteIndicator>("LEVEL 2 COMPLETE");
    EXPECT_EQ(banner->levelCompleteMessage->text, "LEVEL 2 COMPLETE");
    EXPECT_EQ(banner->x, 500);
    EXPECT_EQ(banner->y, 150);
    // Counted from frame 1, 28 steps reach frame 29, the last on which the banner is still there.
    Engine::get().stepFrames(28);
    EXPECT_EQ(childrenOf<LevelCompleteIndicator>(shift).size(), 1u);
    Engine::get().stepFrames(1);
    EXPECT_TRUE(childrenOf<LevelCompleteIndicator>(shift).empty());
}

TEST(ShiftEffects, SnowFlakesWrapAtTheirEdges) {
    Engine::get().resetForTests();
    // A fixed seed makes the random flakes the same on each run, so the counts further down cannot
    // fail by chance.
    plat::seedRandom(3);
    auto* snow = plat::Stage::get().addChild(std::make_unique<Snow>("west"));
    ASSERT_EQ(snow->flakes.size(), 30u);
    for (plat::ArtItem* f : snow->flakes) {
        EXPECT_GE(f->x, 0);
        EXPECT_LT(f->x, 800);
        EXPECT_GE(f->y, 0);
        EXPECT_LT(f->y, 390);
    }
    plat::ArtItem* f = snow->flakes[0];
    // One step of 4 takes this flake from 2 to -2, past the left edge, and it starts again on the
    // right.
    f->x = 2;
    f->y = 200;
    snow->moveSnow();
    EXPECT_GE(f->x, 500);
    EXPECT_LT(f->x, 1000);
    // Drifting 4 px left and at most 1 px up or down.
    for (int i = 0; i < 20; ++i) {
        f->x = 300;
        f->y = 200;
        snow->moveSnow();
        EXPECT_EQ(f->x, 296);
        EXPECT_TRUE(f->y == 199 || f->y == 200 || f->y == 201) << f->y;
    }
    // At y 390 a flake stays until it goes below.
    int stayed = 0, wrapped = 0;
    // From 390 a step leads to 389, 390 or 391, and only 391 wraps. Forty tries give both outcomes
    // room to occur.
    for (int i = 0; i < 40; ++i) {
        f->x = 300;
        f->y = 390;
        snow->moveSnow();
        // A flake that stayed has simply drifted from 300 to 296. One that wrapped is at 500 or
        // beyond, so x tells the two apart.
        if (f->x == 296) {
            ++stayed;
            EXPECT_LE(f->y, 390);
        } else {
            ++wrapped;
            EXPECT_GE(f->x, 500);
        }
    }
    EXPECT_GT(stayed, 0);
    EXPECT_GT(wrapped, 0);
    Engine::get().resetForTests();
}

TEST(ShiftEffects, CloudsDriftAndComeBack) {
    Engine::get().resetForTests();
    Clouds clouds(4);
    ASSERT_EQ(clouds.cumulusArray.size(), 6u);
    for (plat::ArtItem* c : clouds.cumulusArray) {
        EXPECT_GE(c->x, 1000);
        EXPECT_LT(c->x, 2000);
        EXPECT_FALSE(c->mouseEnabled);
    }
    plat::ArtItem* c = clouds.cumulusArray[0];
    // The drift is 0.1 a step, so this cloud goes to -500.05, just past the left limit of -500,
    // and is sent back to the right.
    c->x = -499.95;
    clouds.moveClouds();
    EXPECT_GE(c->x, 1000);
    EXPECT_LT(c->x, 1250);
    c->x = 10;
    clouds.moveClouds();
    EXPECT_NEAR(c->x, 9.9, 1e-9);
}

TEST(ShiftEffects, SmokeAndTornadoRunTheirFrames) {
    Engine::get().resetForTests();
    auto& stage = plat::Stage::get();
    stage.addChild(std::make_unique<Smoke>());
    // The smoke removes itself on step 199, so after 198 it must still be there.
    Engine::get().stepFrames(198);
    EXPECT_EQ(childrenOf<Smoke>(&stage).size(), 1u);
    Engine::get().stepFrames(1);
    EXPECT_TRUE(childrenOf<Smoke>(&stage).empty());

    auto* path = stage.addChild(std::make_unique<TornadoDamage>());
    const double r0 = path->twister->tornado->rotation;
    Engine::get().stepFrames(365);
    EXPECT_EQ(path->frame(), 366);
    EXPECT_NEAR(path->twister->x, 525, 1e-9);
    EXPECT_NEAR(path->twister->y, 288, 1e-9);
    // The twister turns back 108 degrees a frame, 39420 in all, and the angle is never brought
    // back into one turn.
    EXPECT_NEAR(path->twister->tornado->rotation, r0 - 108 * 365, 1e-6);
    // Far more frames than are left. The path stops on frame 899 and stays on the stage, unlike
    // the smoke, which removes itself.
    Engine::get().stepFrames(600);
    EXPECT_EQ(path->frame(), 899);
    EXPECT_EQ(childrenOf<TornadoDamage>(&stage).size(), 1u);
    Engine::get().resetForTests();
}

// --- the music after a shift ends ---

// The real sound items, so the music loop has a channel to watch.
class ShiftMusicTest : public ShiftTest {
  protected:
    void SetUp() override {
        // Sound has to be running before the base set-up puts Main on stage, because the music is
        // expected to play from then on.
        ASSERT_TRUE(plat::SoundSystem::init(NUVO_SOUND_DIR, false));
        ASSERT_TRUE(plat::soundExists("MainSong"));
        ShiftTest::SetUp();
    }
    void TearDown() override {
        // The reverse of the set-up: the stage goes first, while the sound system its channels
        // belong to still exists.
        ShiftTest::TearDown();
        plat::SoundSystem::shutdown();
    }
    bool musicPlays() const {
        const Sounds* s = main_->sounds;
        // No channel at all counts as silence, so the null test has to come first.
        return s->mainSongSoundChannel && s->mainSongSoundChannel->playing();
    }
};

// However the shift ends (quit or the end timer) and whatever the pause did,
// the screens after it play the music exactly when its switch is on, one loop.
TEST_F(ShiftMusicTest, AfterAShiftEndsTheMusicPlaysExactlyWhenItsSwitchIsOn) {
    enum class End { Quit, EndTimer };
    struct Case {
        const char* name;
        End end;
        bool musicOffInShift;  // the player switches the music off in the shift
        bool pauseFirst;       // the shift is paused when it ends
        // Off and on again leaves the switch as it was, but makes the shift handle the music while
        // it is paused, where a second loop could start.
        bool switchTwiceInPause;
    };
    const Case cases[] = {
        {"quit while paused", End::Quit, false, true, false},
        {"end timer while paused", End::EndTimer, false, true, false},
        {"quit while paused, music off", End::Quit, true, true, false},
        {"end timer while paused, music off", End::EndTimer, true, true, false},
        {"quit while paused, music off and on in the pause", End::Quit, false, true, true},
        {"end timer while paused, music off and on in the pause", End::EndTimer, false, true, true},
        {"quit while running", End::Quit, false, false, false},
        {"end timer while running, music off", End::EndTimer, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new Main, because the end of the loop resets the engine.
        putMainOnStage(5);
        ASSERT_TRUE(musicPlays());
        auto shift = start(1);
        clearField(shift);  // no aircraft sounds
        // Done before the pause, so these cases enter it with the music already off.
        if (c.musicOffInShift) shift->infoBar->musicFunction();
        if (c.end == End::EndTimer) {
            // The shortest way to the end timer: two mishaps on the count and a third now. It runs
            // before any pause, which must not hold up the 5.5 s.
            shift->_lives = 2;
            shift->collision();
        }
        if (c.pauseFirst) shift->infoBar->pauseFunction();
        if (c.switchTwiceInPause) {
            shift->infoBar->musicFunction();
            shift->infoBar->musicFunction();
        }
        // Read while the shift still runs; after its end the Held would throw.
        const bool on = shift->_musicOn;
        if (c.end == End::Quit) {
            shift->showAlert("Are you sure you want to quit?");
            childrenOf<Alert>(shift).at(0)->quit();
        } else {
            Engine::get().advance(5500);
        }
        Engine::get().collectGarbage();
        ASSERT_EQ(childrenOf<Level1>(main_).size(), 0u);
        EXPECT_EQ(main_->musicOn, on);
        EXPECT_EQ(musicPlays(), on);
        // musicPlays() sees only the channel Sounds holds. The total also catches a second loop
        // that nobody points to any more.
        EXPECT_EQ(plat::playingSounds(), on ? 1u : 0u);  // never two loops
        // A few frames more, in case the next screen starts or stops the music only once it runs.
        Engine::get().stepFrames(3);
        EXPECT_EQ(musicPlays(), on);
        plat::Engine::get().resetForTests();
    }
}

}  // namespace

// Every flow the game plays is started by its own screen, from its own record.
class FlowRecords : public MainOnStage {
  protected:
    void SetUp() override { putMainOnStage(7); }
};

TEST_F(FlowRecords, EachScreenStartsItsFlowFromItsTable) {
    std::set<std::string> names;
    for (const FlowRecord& f : flowRecords()) {
        SCOPED_TRACE(f.name);
        // insert() reports false for a name already in the set, so two records sharing a name fail
        // here.
        EXPECT_TRUE(names.insert(f.name).second);
        EXPECT_EQ(flowNamed(f.name), &f);
        // Compares addresses, so two records claiming the same screen would fail for one of them.
        EXPECT_EQ(flowOfScreen(f.screen), &f);
        const ShiftTable& table = f.table();
        // Checked first and with ASSERT, because the shift cannot be built without these three
        // functions.
        ASSERT_TRUE(table.makeAircraft && table.makeRoute && table.makePanel);

        auto shift = startShift<Level1>(f.screen, 1);
        ASSERT_TRUE(shift.running());
        ASSERT_NE(shift->bg, nullptr);
        EXPECT_EQ(shift->bg->itemName(), table.background);
        // Its stands are the board the table names.
        EXPECT_EQ(&shift->stands.spec(), table.stands);
        // The pool flies the record's aircraft by the record's tables.
        const std::unique_ptr<Aircraft> made = table.makeAircraft(nullptr);
        // typeid gives the real class only for an object, not for a pointer, hence the reference.
        const Aircraft& model = *made;
        for (const Aircraft* a : shift->aircraftArray) {
            EXPECT_EQ(typeid(*a), typeid(model));
            // Same address, not merely equal contents: the aircraft must share one set of tables.
            EXPECT_EQ(&a->tables(), &made->tables());
        }
        shift->destroy();
        // Lets a frame pass after the removal, so the next record starts without the last shift.
        plat::Engine::get().stepFrames(1);
    }
    // An unknown name or a screen without a flow gives null, so callers have to test the result.
    EXPECT_EQ(flowNamed("no-such-flow"), nullptr);
    EXPECT_EQ(flowOfScreen(screen::kOptions), nullptr);
}
