// The control panel of the east-flow shift, on a real Main and Level1 on the
// stage, headless on the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "common/sounds.h"
#include "panel/control_panel.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "shell/main.h"
#include "shift/level1.h"
#include "tests/shift_fixture.h"

namespace {

using namespace shift_fixture;
using plat::Engine;

// Each test starts from the state SetUp leaves: main_ on the stage, a Level1 as its current
// screen, an empty field and a held voice queue. A test then spawns its own aircraft, sets the
// fields the panel reads, opens a panel and compares both the aircraft's fields and the queued
// clips.
class PanelTest : public MainOnStage {
  protected:
    // The order matters: main_ must be on the stage before it can switch to kLevel1, and shift
    // must be checked before quiet() uses it. A failed ASSERT here ends SetUp, and gtest then
    // skips the test body, so no test runs on a null shift.
    void SetUp() override {
        putMainOnStage(3);
        main_->nextEvent(screen::kLevel1, 1);
        shift = dynamic_cast<Level1*>(main_->current());
        ASSERT_NE(shift, nullptr);
        quiet();
        sounds = main_->sounds;
        ASSERT_NE(sounds, nullptr);
        // Tests that compare clips call this again just before the instruction they examine, so
        // that clips() can be matched against exactly one read-back.
        holdVoiceQueue();
    }

    // No timed arrivals and no initial flights: only what a test spawns.
    void quiet() {
        // The ten frames are needed because clearing the field starts animations that still hold
        // objects on the stage. Without them a test's child counts and clicks could meet
        // leftovers.
        clearField(shift);
        Engine::get().stepFrames(10);  // closing animations run out
    }
    // The read-back of `a`: its call sign, then `rest`, all in its pilot's
    // voice, then the gap.
    static std::vector<std::string> readBack(const Aircraft* a, std::vector<std::string> rest) {
        // For {"S_lineUp", "S_runway06"} the result is the call sign's clip, the two clips passed
        // through inVoice for this ident, then "S_gap". The gap is not voiced. An empty `rest`
        // leaves call sign and gap, which is what the cases with `{}` as their clips expect.
        std::vector<std::string> out;
        // An ident without a call-sign clip adds nothing, so the expected list holds no empty
        // string.
        if (std::string cs = Sounds::callSignClip(a->ident); !cs.empty()) out.push_back(cs);
        for (const std::string& clip : rest)
            out.push_back(Sounds::inVoice(clip, Sounds::pilotVoice(a->ident)));
        out.push_back("S_gap");
        return out;
    }

    // Uses EXPECT because gtest's ASSERT macros compile only in functions returning void. A null
    // is therefore reported here but still handed to the caller.
    Aircraft* spawn(int code) {
        Aircraft* a = shift->spawn(code);
        EXPECT_NE(a, nullptr);
        return a;
    }
    // Goes straight to showPanel, without a click on the marker, and steps no frames. The panel
    // returned is still at the start of its opening animation, so tests that click its widgets
    // through the stage step about five frames first.
    ControlPanel* open(Aircraft* a) {
        a->showPanel();
        EXPECT_TRUE(a->panelIsOpen());
        return panelOf(a);
    }
    // Clicks the middle of a panel widget through the stage.
    static void press(const plat::DisplayObject* widget) {
        // Bounds relative to nullptr are stage coordinates, which is what click() takes. They are
        // read at the moment of the press, so a panel that is scaling, moved or rebuilt is hit
        // where it is now. The click goes through the stage's own hit test, unlike calls such as
        // button3Clicked().
        plat::Rect r = widget->getBounds(nullptr);
        plat::Stage::get().click(r.x + r.w / 2, r.y + r.h / 2);
    }

    Level1* shift = nullptr;
};

// What a panel shows: "status[ v]" (v: lowered), then each visible button
// with its label, wide buttons with their key, "^" when button3 is raised.
std::string shown(const ControlPanel* cp) {
    // A phase without rules gives an empty status and no buttons, hence "" in the table.
    // Plan::none on final has an empty status but visible buttons, hence the expected text that
    // begins with " | ". The lowered mark needs exact equality with kStatusLoweredY.
    std::string s = cp->lastInstructionGivenText->text;
    if (cp->lastInstructionGivenText->y == ControlPanel::kStatusLoweredY) s += " v";
    // Ties a wide button's drawing to its label and to the key it would send, so a test sees a
    // wrong key behind a right label.
    struct Wide {
        const plat::ArtItem* b;
        const plat::TextField* t;
        InstructionKey key;
        const char* tag;
    };
    // The order here, then that of `pairs`, fixes the order of the parts in every expected string.
    // Changing either means rewriting the tables.
    const Wide wides[] = {{cp->button1, cp->button1text, cp->instruction1, "1"},
                          {cp->button2, cp->button2text, cp->instruction2, "2"},
                          {cp->button3, cp->button3text, cp->instruction3, "3"}};
    for (const Wide& w : wides) {
        // A hidden button is skipped together with its key, because a rebuild may leave an old key
        // on a button that is no longer shown.
        if (!w.b->visible) continue;
        s += std::string(" | ") + w.tag + ":" + w.t->text + "=" + name(w.key);
        if (w.b == cp->button3 && cp->button3->y == ControlPanel::kButton3RaisedY) s += "^";
    }
    // These buttons have click methods of their own instead of an InstructionKey, so only the
    // label is printed. On final the first pair reads SLOWER and FASTER; the departure pair reads
    // LEFT and RIGHT.
    const std::pair<const plat::ArtItem*, const plat::TextField*> pairs[] = {
        {cp->buttonLeft, cp->buttonLefttext},
        {cp->buttonRight, cp->buttonRighttext},
        {cp->button360Left, cp->button360Lefttext},
        {cp->button360Right, cp->button360Righttext},
        {cp->buttonDepartureLeft, cp->buttonDepartureLefttext},
        {cp->buttonDepartureRight, cp->buttonDepartureRighttext}};
    for (auto [b, t] : pairs)
        if (b->visible) s += " | [" + t->text + "]";
    return s;
}

// Plan, phase and apron go to the panel's constructor, while `state` writes to the aircraft, whose
// fields the constructor reads for itself. Both halves together decide what is shown.
struct StateCase {
    Plan plan;
    Phase phase;
    int apron;
    std::function<void(Aircraft&)> state;  // the aircraft's live fields
    const char* expected;
};

// For rows that need nothing beyond the values the loop resets before each case.
void none(Aircraft&) {}

// Panels are built directly rather than through showPanel, so plan, phase and apron can be
// combined freely without the aircraft itself being in that state. One aircraft serves all rows. A
// mismatch is reported with its plan, phase and expected text, and the loop goes on.
TEST_F(PanelTest, StatusAndButtonsFollowPlanPhaseAndState) {
    // The loop's reset value -1 means the aircraft is not giving way. Other values, 7 here and 2
    // in a later row, bring up CONTINUE TAXIING in the taxi phases.
    const auto giveWay = [](Aircraft& a) { a.stopForTraffic = 7; };
    // A counter of 2 is still before the approach gate, so changing runways is on offer. The speed
    // factor decides the speed buttons: at 1 both show, at 1.25 FASTER is gone, and at 0.8 SLOWER
    // is gone.
    const auto final2 = [](double speedAdjusted) {
        return [=](Aircraft& a) {
            a.hitTestCounter = 2;
            a.speedAdjusted = speedAdjusted;
        };
    };
    // The state picks the label and key of button3: canExtend, canShorten and canTurnBase each
    // give their own instruction, and null leaves the button hidden.
    const auto downwind = [](DownwindState state) {
        return [=](Aircraft& a) {
            a.hitTestCounter = 2;
            a.downwindState = state;
        };
    };
    const auto at = [](double altitude) { return [=](Aircraft& a) { a.altitude = altitude; }; };
    // At apron 2 the stand outranks the plan: k12departure from apron2stand3 is offered runway 06
    // with commenceTaxi06, while the same plan from apron2stand1 is offered runway 12.
    const auto stand = [](const char* s) { return [=](Aircraft& a) { a.parkingSpot = s; }; };
    // Past the hold line HOLD SHORT OF RUNWAY disappears, both while lining up and once cleared
    // for takeoff, but the other instruction stays on its own button.
    const auto pastHold = [](Aircraft& a) { a.cantHoldShort = true; };
    // The apron tells whether an arrival has to cross. In taxiAndHold a k12arrival bound for apron
    // 2 is offered CROSS RUNWAY 06, while one for apron 1 shows just TAXIING TO GATE. A k06arrival
    // is offered the crossing of 12 with either apron.
    const StateCase cases[] = {
        // Rule A.
        {Plan::k06arrival, Phase::finalApproach, 1, final2(1),
         "LANDING RUNWAY 06 | 3:CHANGE RUNWAYS=changeRunways | [SLOWER] | [FASTER] | [360 LEFT] | "
         "[360 RIGHT]"},
        {Plan::k12arrival, Phase::finalApproach, 2, final2(1.25),
         "LANDING RUNWAY 12 | 3:CHANGE RUNWAYS=changeRunways | [SLOWER] | [360 LEFT] | [360 "
         "RIGHT]"},
        {Plan::k12arrival, Phase::finalApproach, 2,
         [](Aircraft& a) {
             // Two limits at once: a counter of 3 removes CHANGE RUNWAYS and 0.8 removes SLOWER,
             // which leaves FASTER and the two circles.
             a.hitTestCounter = 3;  // past the approach gate
             a.speedAdjusted = 0.8;
         },
         "LANDING RUNWAY 12 | [FASTER] | [360 LEFT] | [360 RIGHT]"},
        {Plan::k06arrival, Phase::finalApproach, 1,
         [](Aircraft& a) {
             // The counter alone would allow a change of runway, but one is already under way. The
             // status says so and button3 stays hidden.
             a.hitTestCounter = 2;
             a.changingRunwayStatus = RunwayChangeStatus::breakOffFrom06;
         },
         "CHANGING RUNWAYS | [SLOWER] | [FASTER] | [360 LEFT] | [360 RIGHT]"},
        {Plan::k36arrival, Phase::finalApproach, 3, downwind(DownwindState::canExtend),
         "LANDING RUNWAY 36 | 3:EXTEND DOWNWIND LEG=extendDownwindLeg | [SLOWER] | [FASTER] | [360 "
         "LEFT] | [360 RIGHT]"},
        {Plan::k36arrival, Phase::finalApproach, 3, downwind(DownwindState::canShorten),
         "LANDING RUNWAY 36 | 3:SHORTEN DOWNWIND LEG=shortenDownwindLeg | [SLOWER] | [FASTER] | "
         "[360 LEFT] | [360 RIGHT]"},
        {Plan::k36arrival, Phase::finalApproach, 3, downwind(DownwindState::canTurnBase),
         "LANDING RUNWAY 36 | 3:TURN BASE LEG=turnBaseLeg | [SLOWER] | [FASTER] | [360 LEFT] | "
         "[360 RIGHT]"},
        {Plan::k36arrival, Phase::finalApproach, 3, downwind(DownwindState::null),
         "LANDING RUNWAY 36 | [SLOWER] | [FASTER] | [360 LEFT] | [360 RIGHT]"},
        {Plan::none, Phase::finalApproach, 1, none,
         " | [SLOWER] | [FASTER] | [360 LEFT] | [360 RIGHT]"},
        // Rule B.
        {Plan::k06arrival, Phase::committedToLand, 1, at(100),
         "LANDING RUNWAY 06 | 2:GO AROUND!=goAround | [SLOWER] | [FASTER]"},
        {Plan::k12arrival, Phase::committedToLand, 1,
         [](Aircraft& a) {
             // Any height above 0 still allows a go-around, even 3. Once committed, the status
             // names the runway again although the change of runway has not returned to normal.
             a.altitude = 3;
             a.changingRunwayStatus = RunwayChangeStatus::establishingFinal12;
         },
         "LANDING RUNWAY 12 | 2:GO AROUND!=goAround | [SLOWER] | [FASTER]"},
        {Plan::k12arrival, Phase::committedToLand, 1, at(0), "LANDING RUNWAY 12 v"},
        {Plan::k06arrival, Phase::committedToLand, 1,
         [](Aircraft& a) {
             // On the ground GO AROUND! and the speed buttons go and the status line drops. Giving
             // way then adds the raised button3.
             a.altitude = 0;
             a.stopForTraffic = 2;
         },
         "LANDING RUNWAY 06 v | 3:CONTINUE TAXIING=continueTaxiing^"},
        // Rule C.
        {Plan::k06departure, Phase::requestingTaxi, 1, stand("apron1stand2"),
         "REQUESTING TAXI | 1:TAXI TO RUNWAY 06=commenceTaxi"},
        {Plan::k36departure, Phase::requestingTaxi, 3, stand("apron3stand1"),
         "REQUESTING TAXI | 1:TAXI TO RUNWAY 36=commenceTaxi36"},
        {Plan::k12departure, Phase::requestingTaxi, 2, stand("apron2stand3"),
         "REQUESTING TAXI | 1:TAXI TO RUNWAY 06=commenceTaxi06"},
        {Plan::k06departureApron2, Phase::requestingTaxi, 2, stand("apron2stand4"),
         "REQUESTING TAXI | 1:TAXI TO RUNWAY 06=commenceTaxi06"},
        {Plan::k12departure, Phase::requestingTaxi, 2, stand("apron2stand1"),
         "REQUESTING TAXI | 1:TAXI TO RUNWAY 12=commenceTaxi12"},
        // Departures.
        {Plan::k06departure, Phase::taxiing, 1, none,
         "TAXIING TO RUNWAY | 1:CLEARED FOR TAKEOFF=clearedForTakeoff | 2:LINE UP ON "
         "RUNWAY=lineUp"},
        {Plan::k12departure, Phase::liningUp, 2, none,
         "WILL LINE UP ON RUNWAY | 1:CLEARED FOR TAKEOFF=clearedForTakeoff | 2:HOLD SHORT OF "
         "RUNWAY=holdShort"},
        {Plan::k12departure, Phase::liningUp, 2, pastHold,
         "WILL LINE UP ON RUNWAY | 1:CLEARED FOR TAKEOFF=clearedForTakeoff"},
        {Plan::k06departure, Phase::clearedForTakeoff, 1, none,
         "TAKEOFF CLEARANCE GIVEN | 1:HOLD SHORT OF RUNWAY=holdShort | 2:LINE UP ON "
         "RUNWAY=lineUp"},
        {Plan::k06departure, Phase::clearedForTakeoff, 1, pastHold,
         "TAKEOFF CLEARANCE GIVEN | 2:LINE UP ON RUNWAY=lineUp"},
        {Plan::k06departure, Phase::rolling, 1, none,
         "ON TAKEOFF ROLL v | 1:ABORT TAKEOFF=abortTakeOff"},
        {Plan::k36departure, Phase::departed, 3, none, "DEPARTING | [LEFT] | [RIGHT]"},
        // Rule D.
        {Plan::k06arrival, Phase::taxiAndHold, 2, none,
         "HOLDING SHORT OF 12 | 1:CROSS RUNWAY 12=crossRunway"},
        {Plan::k12arrival, Phase::taxiAndHold, 2, none,
         "HOLDING SHORT OF 06 | 1:CROSS RUNWAY 06=crossRunway"},
        {Plan::k12arrival, Phase::taxiAndHold, 1, none, "TAXIING TO GATE"},
        {Plan::k06departure, Phase::taxiAndHold, 1, none,
         "TAXIING TO RUNWAY | 1:LINE UP ON RUNWAY=lineUp | 2:CLEARED FOR "
         "TAKEOFF=clearedForTakeoff"},
        {Plan::k06arrival, Phase::taxiAndHold, 1, giveWay,
         "HOLDING SHORT OF 12 | 1:CROSS RUNWAY 12=crossRunway | 3:CONTINUE "
         "TAXIING=continueTaxiing^"},
        // Rule E.
        {Plan::k06arrival, Phase::taxiIn, 1, none,
         "TAXIING TO GATE v | 1:HOLD SHORT RUNWAY 12=holdShort"},
        {Plan::k12arrival, Phase::taxiIn, 2, none,
         "TAXIING TO GATE v | 1:HOLD SHORT RUNWAY 06=holdShort"},
        {Plan::k12arrival, Phase::taxiIn, 1, none, "TAXIING TO GATE v"},
        {Plan::k36arrival, Phase::taxiIn, 3, none, "TAXIING TO GATE v"},
        {Plan::k12arrival, Phase::taxiIn, 1, giveWay,
         "TAXIING TO GATE v | 3:CONTINUE TAXIING=continueTaxiing"},
        {Plan::k12arrival, Phase::taxiInCrossed, 1, none, "TAXIING TO GATE v"},
        {Plan::k12arrival, Phase::taxiInCrossed, 1, giveWay,
         "TAXIING TO GATE v | 3:CONTINUE TAXIING=continueTaxiing^"},
        {Plan::k06arrival, Phase::loading, 1, none, "LOADING PASSENGERS... v"},
        // Full circles and go-arounds show their plan's status whatever the phase.
        {Plan::threeSixty, Phase::finalApproach, 1, final2(1), "MAKING 360 DEGREE TURN v"},
        {Plan::threeSixty, Phase::taxiAndHold, 1, giveWay,
         "MAKING 360 DEGREE TURN v | 3:CONTINUE TAXIING=continueTaxiing^"},
        {Plan::goAround, Phase::committedToLand, 1, at(300),
         "AIRCRAFT IS GOING AROUND v | [LEFT] | [RIGHT]"},
        // A phase the rules do not know.
        {Plan::k06arrival, Phase::taxiOut, 1, none, ""},
    };
    // The aircraft is shared by all rows, so whatever one row's `state` writes would reach the
    // next without the resets at the top of the loop. A field that a new row changes must be reset
    // there too.
    Aircraft* a = spawn(1);
    for (const StateCase& c : cases) {
        SCOPED_TRACE(std::string(name(c.plan)) + " / " + name(c.phase) + " / " + c.expected);
        a->stopForTraffic = -1;
        a->changingRunwayStatus = RunwayChangeStatus::normal;
        a->speedAdjusted = 1;
        // 5 is past the approach gate, so a row that wants CHANGE RUNWAYS has to lower the counter
        // itself.
        a->hitTestCounter = 5;
        a->altitude = 500;
        a->cantHoldShort = false;
        a->downwindState = DownwindState::canExtend;
        a->parkingSpot = "";
        // Must come after the resets, which would overwrite it, and before the panel is built,
        // since the constructor reads these fields.
        c.state(*a);
        // The unique_ptr hands the panel to the aircraft as its child; `cp` is a plain pointer
        // that is good until destroy().
        auto* cp = a->addChild(
            std::make_unique<ControlPanel>(c.plan, c.phase, c.apron, a->ident, "12", sounds));
        EXPECT_EQ(shown(cp), c.expected);
        // Removes the panel at once, with no shrink, so the next row's panel does not pile up on
        // this one.
        cp->destroy();
    }
    // The challenge shift's panel has the same rules.
    a->stopForTraffic = -1;
    a->parkingSpot = "apron2stand3";
    // Repeats one row whose answer depends on plan, apron and stand together: k12departure at
    // apron2stand3 must still be sent to runway 06.
    auto* ch = a->addChild(std::make_unique<ControlPanel_Challenges>(
        Plan::k12departure, Phase::requestingTaxi, 2, a->ident, "12", sounds));
    EXPECT_EQ(shown(ch), "REQUESTING TAXI | 1:TAXI TO RUNWAY 06=commenceTaxi06");
}

TEST_F(PanelTest, LabelsAndStatusAreCentredWhiteSansAndTakeNoClicks) {
    Aircraft* a = spawn(1);
    // A counter below 3 makes CHANGE RUNWAYS available, so button3text carries a real label to
    // measure.
    a->hitTestCounter = 2;
    ControlPanel* cp = open(a);
    for (const plat::TextField* t :
         {cp->button3text, cp->buttonLefttext, cp->buttonRighttext, cp->lastInstructionGivenText}) {
        EXPECT_EQ(t->font, plat::Font::Sans);
        EXPECT_EQ(t->size, 14);
        EXPECT_EQ(t->color.rgb, 0xFFFFFFu);
        // A label lies over its button. If it took the mouse, a click in the middle of the button
        // would land on the text instead.
        EXPECT_FALSE(t->mouseEnabled);
        const plat::Rect box = t->contentBounds();
        EXPECT_NEAR(box.x + box.w / 2, 0, 1e-9);  // centred on its x
        EXPECT_GE(box.y, 0);                      // its top at its y
    }
    EXPECT_EQ(cp->lastInstructionGivenText->x, 0);  // centred on the panel
    EXPECT_EQ(cp->buttonRighttext->x, -5);
    // The drawing holds every row and the status line.
    const plat::Rect all = cp->getBounds(cp);
    EXPECT_LE(cp->width, all.w + 1e-9);
    EXPECT_GT(cp->width, 200);
    EXPECT_GT(cp->height, 120);
}

// The steps run in the order of the fields: `before` prepares the aircraft, the panel opens,
// `choose` gives the instruction, `check` looks at the aircraft. An empty `before` is allowed and
// skipped. Empty clips still mean call sign and gap, while {"-"} means silence.
struct ChoiceCase {
    const char* name;
    int code;
    std::function<void(Aircraft&)> before;
    std::function<void(ControlPanel&)> choose;
    std::function<void(Aircraft&)> check;
    std::vector<std::string> clips;  // between the call sign and the gap; {"-"}: none at all
};

// Whatever the choice does to the aircraft, it must end the same way: the panel closed, the shift
// holding no open panel and the marker's alpha at 0. This holds even for the key that belongs to
// another flow, which changes nothing and says nothing.
TEST_F(PanelTest, EachChoiceCallsTheAircraftQueuesItsReadBackAndCloses) {
    // Sends the key straight to the panel without pressing a button, so a row does not depend on
    // that key being on a visible button.
    const auto key = [](InstructionKey k) {
        return [=](ControlPanel& cp) { cp.setInstructionToButton(k); };
    };
    const auto phase = [](Phase ph) { return [=](Aircraft& a) { EXPECT_EQ(a.flightPhase, ph); }; };
    const auto setPhase = [](Phase ph) { return [=](Aircraft& a) { a.flightPhase = ph; }; };
    const ChoiceCase cases[] = {
        {"taxi 06",
         3,
         setPhase(Phase::requestingTaxi),
         key(InstructionKey::commenceTaxi),
         [](Aircraft& a) {
             EXPECT_EQ(a.flightPlan, Plan::k06departure);
             EXPECT_EQ(a.flightPhase, Phase::taxiing);
         },
         {"S_taxiingTo", "S_runway06"}},
        {"taxi 12",
         5,
         setPhase(Phase::requestingTaxi),
         key(InstructionKey::commenceTaxi12),
         [](Aircraft& a) { EXPECT_EQ(a.flightPlan, Plan::k12departure); },
         {"S_taxiingTo", "S_runway12"}},
        {"taxi 06 from the west apron",
         5,
         setPhase(Phase::requestingTaxi),
         key(InstructionKey::commenceTaxi06),
         [](Aircraft& a) { EXPECT_EQ(a.flightPlan, Plan::k06departureApron2); },
         {"S_taxiingTo", "S_runway12"}},
        {"taxi 36",
         7,
         setPhase(Phase::requestingTaxi),
         key(InstructionKey::commenceTaxi36),
         [](Aircraft& a) { EXPECT_EQ(a.flightPlan, Plan::k36departure); },
         {"S_taxiingTo", "S_runway36"}},
        {"line up",
         3,
         setPhase(Phase::taxiing),
         key(InstructionKey::lineUp),
         phase(Phase::liningUp),
         {"S_lineUp", "S_runway06"}},
        {"cleared",
         3,
         setPhase(Phase::taxiing),
         key(InstructionKey::clearedForTakeoff),
         phase(Phase::clearedForTakeoff),
         {"S_clearedForTakeOff", "S_runway06"}},
        {"hold short",
         3,
         setPhase(Phase::liningUp),
         key(InstructionKey::holdShort),
         phase(Phase::taxiAndHold),
         {"S_willHoldShort", "S_runway06"}},
        {"cross",
         1,
         setPhase(Phase::taxiAndHold),
         key(InstructionKey::crossRunway),
         phase(Phase::taxiIn),
         {"S_taxiAcross", "S_runway12"}},
        {"go around",
         1,
         [](Aircraft& a) {
             a.flightPhase = Phase::committedToLand;
             a.altitude = 200;
         },
         key(InstructionKey::goAround),
         [](Aircraft& a) { EXPECT_EQ(a.flightPlan, Plan::goAround); },
         {"S_goingAround"}},
        {"continue taxiing",
         1,
         [](Aircraft& a) { a.stopForTraffic = 4; },
         key(InstructionKey::continueTaxiing),
         [](Aircraft& a) { EXPECT_EQ(a.stopForTraffic, -1); },
         {}},
        {"extend downwind",
         6,
         {},
         key(InstructionKey::extendDownwindLeg),
         [](Aircraft& a) { EXPECT_EQ(a.downwindState, DownwindState::canShorten); },
         {"S_ExtendDownwind"}},
        {"shorten downwind",
         6,
         [](Aircraft& a) { a.downwindState = DownwindState::canShorten; },
         key(InstructionKey::shortenDownwindLeg),
         [](Aircraft& a) { EXPECT_EQ(a.downwindState, DownwindState::canExtend); },
         {"S_ShortenDownwind"}},
        {"turn base",
         6,
         [](Aircraft& a) { a.downwindState = DownwindState::canTurnBase; },
         key(InstructionKey::turnBaseLeg),
         [](Aircraft& a) {
             // Turning base uses up the downwind choices: the state becomes null, so no downwind
             // instruction is offered afterwards, and the heading is set at once.
             EXPECT_EQ(a.downwindState, DownwindState::null);
             EXPECT_EQ(a.headingAssigned, 270);
         },
         {"S_TurnBase"}},
        {"abort",
         3,
         setPhase(Phase::rolling),
         key(InstructionKey::abortTakeOff),
         [](Aircraft& a) {
             // An aborted takeoff turns the departure into an arrival on the same runway, already
             // committed to land, so the landing and taxi-in logic takes over from there.
             EXPECT_EQ(a.flightPlan, Plan::k06arrival);
             EXPECT_EQ(a.flightPhase, Phase::committedToLand);
         },
         {}},
        {"change runways",
         1,
         [](Aircraft& a) { a.hitTestCounter = 2; },
         key(InstructionKey::changeRunways),
         [](Aircraft& a) {
             // The change begins at once: the aircraft is breaking off from 06 while its reference
             // runway is already "12", the runway the read-back names.
             EXPECT_EQ(a.changingRunwayStatus, RunwayChangeStatus::breakOffFrom06);
             EXPECT_EQ(a.referenceToRunway, "12");
         },
         {"S_willLand", "S_runway12"}},
        {"slower",
         1,
         {},
         [](ControlPanel& cp) { cp.buttonLeftClicked(); },
         [](Aircraft& a) { EXPECT_DOUBLE_EQ(a.speedAdjusted, 0.8); },
         {"S_reducingSpeed"}},
        {"faster",
         1,
         {},
         [](ControlPanel& cp) { cp.buttonRightClicked(); },
         [](Aircraft& a) { EXPECT_DOUBLE_EQ(a.speedAdjusted, 1.25); },
         {"S_increasingSpeed"}},
        {"360 left",
         1,
         {},
         [](ControlPanel& cp) { cp.button360LeftClicked(); },
         [](Aircraft& a) { EXPECT_EQ(a.flightPlan, Plan::threeSixty); },
         {"S_threeSixtyLeft"}},
        {"360 right",
         2,
         {},
         [](ControlPanel& cp) { cp.button360RightClicked(); },
         [](Aircraft& a) { EXPECT_EQ(a.flightPlan, Plan::threeSixty); },
         {"S_threeSixtyRight"}},
        {"left turn",
         3,
         [](Aircraft& a) {
             // A turn is 45 degrees, so 60 to the left gives 15.
             a.flightPhase = Phase::departed;
             a.headingAssigned = 60;
         },
         [](ControlPanel& cp) { cp.buttonDepartureLeftClicked(); },
         [](Aircraft& a) { EXPECT_EQ(a.headingAssigned, 15); },
         {"S_leftTurn"}},
        {"right turn",
         3,
         [](Aircraft& a) {
             // Chosen to pass north: 330 + 45 = 375, which must wrap to 15.
             a.flightPhase = Phase::departed;
             a.headingAssigned = 330;
         },
         [](ControlPanel& cp) { cp.buttonDepartureRightClicked(); },
         [](Aircraft& a) { EXPECT_EQ(a.headingAssigned, 15); },
         {"S_rightTurn"}},
        {"key of another flow",
         1,
         {},
         key(InstructionKey::commenceTaxi24),
         [](Aircraft&) {},
         {"-"}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new aircraft for each row, since the choices leave plan, phase and heading changed. It
        // must be prepared before open(), because the panel is built from its fields.
        Aircraft* a = spawn(c.code);
        if (c.before) c.before(*a);
        ControlPanel* cp = open(a);
        // After spawning and opening, so that clips queued by either do not count as part of the
        // read-back.
        holdVoiceQueue();
        c.choose(*cp);
        c.check(*a);
        if (c.clips == std::vector<std::string>{"-"})
            EXPECT_TRUE(clips().empty());
        else
            EXPECT_EQ(clips(), readBack(a, c.clips));
        EXPECT_TRUE(cp->closed());
        EXPECT_FALSE(a->panelIsOpen());
        EXPECT_FALSE(shift->openControlPanel());
        EXPECT_EQ(shift->aircraftWithOpenControlPanel(), nullptr);
        EXPECT_EQ(a->panelIndication->alpha, 0);
        // Takes the aircraft off the field and then gives the closing panel time to finish
        // shrinking, which takes no more than seven frames, before the next row spawns.
        a->deletePlane();
        Engine::get().stepFrames(8);
    }
}

// The panel still shows the choice it was built with, so the instruction has to be judged by the
// aircraft's phase at the moment of the click. A committed aircraft can no longer change runways,
// and the same key sends it around instead.
TEST_F(PanelTest, ChangeRunwaysOnAPanelBuiltBeforeCommittingGoesAround) {
    Aircraft* a = spawn(2);
    a->hitTestCounter = 2;
    a->altitude = 400;
    ControlPanel* cp = open(a);
    ASSERT_EQ(cp->instruction3, InstructionKey::changeRunways);
    a->flightPhase = Phase::committedToLand;  // no rebuild in between
    holdVoiceQueue();
    cp->button3Clicked();
    EXPECT_EQ(a->flightPlan, Plan::goAround);
    // The change of runway must not have begun halfway: status and reference runway stay as they
    // were.
    EXPECT_EQ(a->changingRunwayStatus, RunwayChangeStatus::normal);
    EXPECT_EQ(a->referenceToRunway, "06");
    EXPECT_EQ(clips(), readBack(a, {"S_goingAround"}));
}

// A rebuild replaces the widgets inside the same panel object. Plan and phase are taken anew from
// the aircraft, while apron, ident and reference runway remain those of the panel's creation. The
// test changes values on both sides of that line and checks each.
TEST_F(PanelTest, RebuildWhileOpenTakesNewPlanAndPhaseButKeepsItsCopies) {
    Aircraft* a = spawn(2);  // a 12 arrival, reference "06"
    a->apron = 2;
    a->hitTestCounter = 2;
    ControlPanel* cp = open(a);
    const std::string ident = a->ident;
    // One frame puts the scale strictly between its start and 1.4, so a rebuild that restarted or
    // finished the animation would show up in the saved scale.
    Engine::get().stepFrames(1);  // the opening animation is under way
    const double scale = cp->scaleX;
    EXPECT_GT(scale, 0.2);
    EXPECT_LT(scale, 1.4);
    // Kept for comparing addresses after the rebuild; the widget itself is not touched again.
    plat::ArtItem* oldButton = cp->button1;

    // The aircraft moves on while the panel stays open.
    a->apron = 1;
    // Reference runway and apron change along with the phase, but only the phase may reach the
    // open panel. Had the new apron 1 counted, a 12 arrival would show TAXIING TO GATE with no
    // crossing.
    a->referenceToRunway = "12";
    a->flightPhase = Phase::taxiAndHold;
    // With no new value given, the call still rebuilds the open panel in place.
    a->implementFlightPlan(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt);
    EXPECT_EQ(panelOf(a), cp);
    EXPECT_TRUE(a->panelIsOpen());
    EXPECT_NE(cp->button1, oldButton);
    EXPECT_EQ(cp->flightPhase, Phase::taxiAndHold);
    EXPECT_EQ(cp->scaleX, scale);  // no animation of its own
    // The apron of the panel's creation still decides: this one crosses 06.
    EXPECT_EQ(shown(cp), "HOLDING SHORT OF 06 | 1:CROSS RUNWAY 06=crossRunway");
    // Old keys stay when no button takes them again.
    EXPECT_EQ(cp->instruction3, InstructionKey::changeRunways);
    EXPECT_FALSE(cp->button3->visible);
    Engine::get().stepFrames(10);
    EXPECT_DOUBLE_EQ(cp->scaleX, 1.4);

    holdVoiceQueue();
    press(cp->button1);
    EXPECT_EQ(a->flightPhase, Phase::taxiIn);
    // No frame has passed since the press, so the closing panel still exists and can be read.
    EXPECT_EQ(cp->ident, ident);
    // Call sign and runway of the creation.
    EXPECT_EQ(clips(), readBack(a, {"S_taxiAcross", "S_runway06"}));
}

// The handler runs from a button that the rebuild replaces while the click is still being handled.
// The close that follows has to disarm the new widgets, not the ones the click came from.
TEST_F(PanelTest, RebuildInsideItsOwnClickAndTheCloseAfterIt) {
    Aircraft* a = spawn(6);
    a->downwindState = DownwindState::canTurnBase;
    ControlPanel* cp = open(a);
    Engine::get().stepFrames(5);
    ASSERT_EQ(cp->instruction3, InstructionKey::turnBaseLeg);
    holdVoiceQueue();
    press(cp->button3);  // the base turn rebuilds the panel twice before the close
    EXPECT_EQ(a->downwindState, DownwindState::null);
    EXPECT_TRUE(cp->closed());
    EXPECT_FALSE(a->panelIsOpen());
    EXPECT_EQ(clips(), readBack(a, {"S_TurnBase"}));
    // The rebuilt widgets do not answer either.
    EXPECT_FALSE(cp->button1->onClick);
    EXPECT_FALSE(cp->buttonLeft->onClick);
    Engine::get().stepFrames(10);
}

TEST_F(PanelTest, ADoubleClickOnTheShrinkingPanelActsOnce) {
    Aircraft* a = spawn(3);
    a->flightPhase = Phase::departed;
    a->headingAssigned = 90;
    ControlPanel* cp = open(a);
    Engine::get().stepFrames(5);
    // Counted with the panel as a child, which is why the count must be one lower once it is gone.
    const int children = a->numChildren();
    // Saved before the first press, because the shrinking panel changes the button's bounds. The
    // second click must hit the same spot on the stage, as a player's double click would.
    const plat::Rect r = cp->buttonDepartureLeft->getBounds(nullptr);
    holdVoiceQueue();
    press(cp->buttonDepartureLeft);
    Engine::get().stepFrames(1);
    plat::Stage::get().click(r.x + r.w / 2, r.y + r.h / 2);
    // 90 - 45 = 45. A second turn would have brought it to 0.
    EXPECT_EQ(a->headingAssigned, 45);
    EXPECT_EQ(clips(), readBack(a, {"S_leftTurn"}));
    EXPECT_EQ(panelOf(a), cp);  // until the shrink ends
    EXPECT_TRUE(a->contains(cp));

    // Once shrunk the panel is gone and the aircraft no longer points at it.
    Engine::get().stepFrames(6);
    EXPECT_EQ(panelOf(a), nullptr);
    EXPECT_EQ(a->numChildren(), children - 1);
    plat::Stage::get().click(r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_EQ(a->headingAssigned, 45);
    // The next click on the marker builds a new panel.
    ControlPanel* next = open(a);
    EXPECT_NE(next, nullptr);
    EXPECT_FALSE(next->closed());
}

TEST_F(PanelTest, ANewPanelOutlivesTheShrinkOfTheOneBefore) {
    Aircraft* a = spawn(1);
    Aircraft* b = spawn(2);
    ControlPanel* first = open(a);
    first->buttonCloseClicked();
    // Now two panels hang on the aircraft, one shrinking and one open. When the first finishes, it
    // must not take the second with it or upset the record of which panel is open.
    ControlPanel* second = open(a);  // reopened while the first still shrinks
    ASSERT_NE(first, second);
    open(b);  // closes a's second panel
    EXPECT_TRUE(second->closed());
    EXPECT_EQ(shift->aircraftWithOpenControlPanel(), b);
    Engine::get().stepFrames(10);
    EXPECT_EQ(panelOf(a), nullptr);
    EXPECT_NE(panelOf(b), nullptr);
    // A background click closes b's; the shift's end with a shrinking panel is safe.
    shift->clickBg();
    EXPECT_FALSE(b->panelIsOpen());
    shift->endLevel(1);
    Engine::get().stepFrames(10);
}

// A press on a button can start both a drag and a click. The pointer moves by (+40, -20) and the
// panel follows by the same amount, so the button stays under the pointer and the release still
// counts as its click.
TEST_F(PanelTest, DraggingMovesThePanelAndAClickStillCounts) {
    Aircraft* a = spawn(1);
    ControlPanel* cp = open(a);
    Engine::get().stepFrames(5);
    // Taken after the opening frames, as the reference for both the drag and the check that moves
    // after the release no longer carry the panel.
    const double x0 = cp->x, y0 = cp->y;
    const plat::Rect r = cp->buttonLeft->getBounds(nullptr);
    plat::Stage& stage = plat::Stage::get();
    stage.mouseDown(r.x + 5, r.y + 5);
    stage.mouseMove(r.x + 45, r.y - 15);
    EXPECT_DOUBLE_EQ(cp->x, x0 + 40);
    EXPECT_DOUBLE_EQ(cp->y, y0 - 20);
    holdVoiceQueue();
    stage.mouseUp(r.x + 45, r.y - 15);  // still over the same button
    EXPECT_DOUBLE_EQ(a->speedAdjusted, 0.8);
    stage.mouseMove(r.x + 200, r.y + 200);  // dropped
    EXPECT_DOUBLE_EQ(cp->x, x0 + 40);
}

TEST_F(PanelTest, PlacementBandsSplitAt300AndAt362_5) {
    // The two rows sit on either side of both limits for this aircraft: x 299 opens to the right
    // and 300 to the left, y 362.5 opens below and 362.49 above. The limits themselves thus belong
    // to the left and the lower band.
    struct Case {
        double x, y;
        int sx, sy;  // +1 right or below, -1 left or above
    } cases[] = {{299, 362.5, 1, 1}, {300, 362.49, -1, -1}};
    Aircraft* a = spawn(3);
    for (const Case& c : cases) {
        a->posX = c.x;
        a->posY = c.y;
        ControlPanel* cp = open(a);
        // On the band's side; how far is the field test's (test_layout.cpp), as
        // a panel there may be moved in from the edge.
        EXPECT_GT(c.sx * (cp->x - c.x), 0);
        EXPECT_GT(c.sy * (cp->y - c.y), 0);
        cp->buttonCloseClicked();
    }
}

// Wholly on the window, give or take rounding.
bool onWindow(const plat::DisplayObject* item) {
    // Stage coordinates, so the panel's position and current scale are included. A panel checked
    // in mid-animation would be measured too small.
    const plat::Rect r = item->getBounds(nullptr);
    constexpr double e = 1e-9;
    return r.x >= -e && r.y >= -e && r.x + r.w <= plat::Stage::kWidth + e &&
           r.y + r.h <= plat::Stage::kHeight + e;
}

TEST_F(PanelTest, TheSmallArrivalsPanelNearTheRightEdgeOpensWhollyOnTheWindow) {
    for (double x : {650.0, 675.0, 699.0}) {
        SCOPED_TRACE(x);
        Aircraft* a = spawn(6);  // a small aircraft on its downwind
        // The aircraft must stand still, as the panel's x is compared with this x after frames
        // have run.
        a->speed = 0;
        // The marker is moved by hand together with the aircraft, since the click comes before any
        // frame could bring it along.
        a->posX = a->panelIndication->x = x;
        a->posY = a->panelIndication->y = 300;
        a->hitTestCounter = 2;
        a->downwindState = DownwindState::canExtend;
        plat::Stage::get().click(x, 300);  // its marker
        ASSERT_TRUE(a->panelIsOpen());
        ControlPanel* cp = panelOf(a);
        EXPECT_TRUE(cp->button3->visible);  // the fullest panel it shows
        Engine::get().stepFrames(6);        // opened
        EXPECT_DOUBLE_EQ(cp->scaleX, ControlPanel::kOpenScale);
        EXPECT_TRUE(onWindow(cp));
        EXPECT_TRUE(onWindow(cp->buttonClose));
        // The panel has to fit by being pushed in from the edge, not by switching to the left of
        // the aircraft.
        EXPECT_GT(cp->x, x);  // still on its band's side
        press(cp->buttonClose);
        EXPECT_FALSE(a->panelIsOpen());
        a->deletePlane();
        Engine::get().stepFrames(10);
    }
}

// Growth on a rebuild may push the panel back onto the window, but a drag by the player ends that
// correction for this panel.
TEST_F(PanelTest, APanelThatGrowsOnARebuildStaysOnTheWindowUnlessDraggedOff) {
    Aircraft* a = spawn(1);
    a->speed = 0;
    // Speed and altitude are frozen so that the frames below change nothing about the aircraft,
    // and what moves the panel is the rebuild alone.
    a->altitudeChangeEnabled = false;
    a->posX = 400;
    a->posY = 40;  // the panel opens below
    // A full circle shows just the lowered status line, the small panel this test needs to start
    // from.
    a->flightPlan = Plan::threeSixty;
    ControlPanel* cp = open(a);
    Engine::get().stepFrames(6);
    ASSERT_TRUE(onWindow(cp));
    const double x0 = cp->x, y0 = cp->y;
    // Its status line goes up into the header and three rows of buttons come.
    a->flightPlan = Plan::k06arrival;
    a->flightPhase = Phase::finalApproach;
    a->hitTestCounter = 2;
    cp->refreshPanel();
    EXPECT_TRUE(onWindow(cp)) << "top " << cp->getBounds(nullptr).y;
    EXPECT_TRUE(onWindow(cp->buttonClose));
    EXPECT_DOUBLE_EQ(cp->x, x0);
    // The correction goes downwards from the top edge and leaves x alone.
    EXPECT_GT(cp->y, y0);

    // Dragged partly off the top, it stays where the player put it.
    const plat::Point grip = cp->localToGlobal({-100, -55});  // the header, beside the status
    plat::Stage& stage = plat::Stage::get();
    stage.mouseDown(grip.x, grip.y);
    stage.mouseMove(grip.x, grip.y - 95);
    stage.mouseUp(grip.x, grip.y - 95);
    ASSERT_TRUE(a->panelIsOpen());
    ASSERT_FALSE(onWindow(cp));
    const double dragged = cp->y;
    // A counter of 3 takes CHANGE RUNWAYS away and 2 brings it back, so the second refresh is a
    // real growth of the kind that moved the panel earlier.
    a->hitTestCounter = 3;  // fewer buttons, then the full set again
    cp->refreshPanel();
    a->hitTestCounter = 2;
    cp->refreshPanel();
    EXPECT_DOUBLE_EQ(cp->y, dragged);
}

// Uses the marker and the stage for every instruction and lets the flight run in between, so it
// covers the hand-overs between phases that tests with preset fields skip. Steps that later ones
// depend on are ASSERTs.
TEST_F(PanelTest, AFlightGivenEveryInstructionThroughThePanelFromFinalToLiftOff) {
    Aircraft* a = spawn(1);  // 06 arrival, crossing 12 to its stand
    // Opens the panel by the aircraft's marker and presses the button that
    // shows `label`; false when the panel offers no such button.
    auto give = [&](const std::string& label) {
        Engine::get().stepFrames(7);  // the last panel has shrunk away
        plat::Stage::get().click(a->panelIndication->x, a->panelIndication->y);
        if (!a->panelIsOpen()) return false;
        ControlPanel* cp = panelOf(a);
        Engine::get().stepFrames(5);  // fully open
        for (auto [b, t] : panelButtons(cp)) {
            if (b->visible && t->text == label) {
                holdVoiceQueue();
                press(b);
                // Read back once: the call sign, the phrase, maybe a runway, the gap.
                const auto queued = clips();
                EXPECT_FALSE(queued.empty());
                EXPECT_EQ(std::count(queued.begin(), queued.end(), "S_gap"), 1) << label;
                return !a->panelIsOpen();
            }
        }
        ADD_FAILURE() << "no " << label << " in: " << shown(cp);
        // Closed so that a missing button does not leave a panel open behind the failure.
        cp->buttonCloseClicked();
        return false;
    };
    auto until = [&](Phase ph, int limit) {
        EXPECT_TRUE(stepUntil([&] { return a->flightPhase == ph; }, limit)) << ph;
    };

    Engine::get().stepFrames(60);  // well inside the field
    ASSERT_TRUE(give("SLOWER"));
    EXPECT_DOUBLE_EQ(a->speedAdjusted, 0.8);
    ASSERT_TRUE(give("FASTER"));
    // FASTER steps back from 0.8 to the normal factor 1, not straight to 1.25.
    EXPECT_DOUBLE_EQ(a->speedAdjusted, 1);
    ASSERT_TRUE(give("360 LEFT"));
    EXPECT_EQ(a->flightPlan, Plan::threeSixty);
    EXPECT_TRUE(stepUntil([&] { return a->flightPlan == Plan::k06arrival; }, 400));
    until(Phase::committedToLand, 2000);
    until(Phase::taxiAndHold, 3000);
    // The phase changes to taxiAndHold before the aircraft has come to its hold line, so the test
    // waits for the stop itself before giving the crossing.
    ASSERT_TRUE(stepUntil([&] { return a->stopForAtc; }, 2000));
    ASSERT_TRUE(give("CROSS RUNWAY 12"));
    until(Phase::taxiInCrossed, 2000);
    until(Phase::loading, 3000);
    until(Phase::requestingTaxi, 20 * 120);
    // The next departure is read from the aircraft, as any of three plans is accepted here, and
    // the button's label is chosen from it. Both 06 plans share the label TAXI TO RUNWAY 06.
    const Plan plan = a->flightPlan;
    EXPECT_TRUE(plan == Plan::k06departure || plan == Plan::k12departure ||
                plan == Plan::k06departureApron2)
        << plan;
    const std::string taxiTo =
        plan == Plan::k12departure ? "TAXI TO RUNWAY 12" : "TAXI TO RUNWAY 06";
    // The marker of a departure sits where the aircraft parked.
    ASSERT_TRUE(give(taxiTo));
    EXPECT_EQ(a->flightPhase, Phase::taxiing);
    ASSERT_TRUE(give("LINE UP ON RUNWAY"));
    EXPECT_EQ(a->flightPhase, Phase::liningUp);
    ASSERT_TRUE(stepUntil([&] { return a->stopForAtc; }, 4000));
    ASSERT_TRUE(give("CLEARED FOR TAKEOFF"));
    // The aircraft already stands lined up, so the clearance leads directly to rolling. Given
    // while still taxiing, the same instruction sets clearedForTakeoff first.
    EXPECT_EQ(a->flightPhase, Phase::rolling);
    until(Phase::departed, 2000);
    const double heading = a->headingAssigned;
    ASSERT_TRUE(give("RIGHT"));
    // The heading is whatever the flight ended up with, so the wrap is worked out here: 330 gives
    // 375 - 360 = 15, while 315 gives exactly 360 and is left at that.
    EXPECT_EQ(a->headingAssigned, heading + 45 > 360 ? heading + 45 - 360 : heading + 45);
    Engine::get().stepFrames(10);
    EXPECT_EQ(panelOf(a), nullptr);
}

}  // namespace
