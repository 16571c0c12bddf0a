// The stand board of each airport flow: the order in which arrivals fill an
// apron and where they stand, flown end to end against what the board says,
// and the west apron's pushback areas that hold an arrival back.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/stand_board.h"
#include "shift/level1.h"
#include "shift/level2.h"
#include "shift/level3.h"
#include "tools/routemap/replay.h"

namespace {

struct ApronCase;

// What filling one apron showed.
struct Filled {
    const StandBoardSpec* board = nullptr;  // the shift's
    std::vector<std::string> parked;        // the stands taken, in turn
    bool held = false;                      // the next arrival waited in the holding slot
};

// What one apron of one flow is filled by, and what the rules say of it.
struct ApronCase {
    const char* flow;
    Filled (*fill)(const ApronCase&);
    int apron;          // of the board (the stand names' apron)
    int code;           // the arrival that parks there
    int aircraftApron;  // the arrival's own apron number; 0 as spawned
    int firstStand;     // the stand an arrival takes on an empty apron
};

void PrintTo(const ApronCase& c, std::ostream* os) {
    *os << c.flow << " apron " << c.apron;
}

// Lands arrivals one after another onto an empty apron, each left on its
// stand, until one finds the apron full.
template <class Shift>
Filled fillApron(const ApronCase& c) {
    replay::Field<Shift> f;
    StandBoard& board = f.shift->stands;
    Filled out;
    out.board = &board.spec();
    Aircraft** slot = board.holdingSlot(c.apron);
    for (int n = 0; n < 5; ++n) {
        Aircraft* a = f.spawn(c.code);
        if (!a) break;
        if (c.aircraftApron) a->apron = c.aircraftApron;
        const bool stopped = f.fly(
            a, [&] { return replay::Field<Shift>::parked(a) || *slot == a; }, 8000, nullptr);
        if (!stopped) break;
        if (*slot == a) {
            out.held = a->speed == 0 && !a->holdsStand;
            break;
        }
        const StandSpec* s = board.find(a->parkingSpot);
        EXPECT_NE(s, nullptr) << a->parkingSpot;
        if (s) {
            // Jets stop on a line or a point that the body's box meets;
            // small aircraft turn on their stand.
            EXPECT_NEAR(a->posX, s->x, 6) << s->name;
            EXPECT_NEAR(a->posY, s->y, 6) << s->name;
            EXPECT_EQ(a->heading, s->heading) << s->name;
        }
        out.parked.push_back(a->parkingSpot);
        // Out of the way, its stand still booked.
        const std::string stand = a->parkingSpot;
        a->deletePlane();
        board.book(stand);
    }
    return out;
}

class ApronFill : public ::testing::TestWithParam<ApronCase> {};

// Arrivals take the apron's stands in the board's take order, each stops on
// the board's spot for it, and the one after the last stand waits in the
// apron's holding slot.
TEST_P(ApronFill, ArrivalsTakeTheBoardsOrderAndTheNextOneHolds) {
    const ApronCase& c = GetParam();
    const Filled filled = c.fill(c);
    EXPECT_TRUE(filled.held) << "no arrival was held";
    ASSERT_NE(filled.board, nullptr);
    std::vector<std::string> order;
    for (int number : filled.board->takeOrder[c.apron - 1])
        for (const StandSpec& s : filled.board->stands)
            if (s.apron == c.apron && s.number == number) order.push_back(s.name);
    EXPECT_EQ(filled.parked, order);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(),
              "apron" + std::to_string(c.apron) + "stand" + std::to_string(c.firstStand));
}

// The small-aircraft apron takes stand 1 first only at the crossing-runway
// airport in east flow. On the parallel airport's west flow apron 1 of the
// board is the aircraft's apron 2, and the other way round.
const ApronCase kAprons[] = {
    {"CrossingEast", fillApron<Level1>, 1, 1, 1, 1},
    {"CrossingEast", fillApron<Level1>, 2, 2, 2, 1},
    {"CrossingEast", fillApron<Level1>, 3, 6, 3, 1},
    {"CrossingWest", fillApron<Level2>, 1, 1, 0, 1},
    {"CrossingWest", fillApron<Level2>, 2, 2, 0, 1},
    {"CrossingWest", fillApron<Level2>, 3, 6, 0, 2},
    {"ParallelEast", fillApron<Level3>, 1, 1, 1, 1},
    {"ParallelEast", fillApron<Level3>, 2, 2, 2, 1},
    {"ParallelEast", fillApron<Level3>, 3, 6, 3, 2},
    {"ParallelWest", fillApron<Level4>, 1, 1, 2, 1},
    {"ParallelWest", fillApron<Level4>, 2, 2, 1, 1},
    {"ParallelWest", fillApron<Level4>, 3, 6, 3, 2},
};

INSTANTIATE_TEST_SUITE_P(EveryApronOfEveryFlow, ApronFill, ::testing::ValuesIn(kAprons),
                         [](const auto& info) {
                             return std::string(info.param.flow) + "Apron" +
                                    std::to_string(info.param.apron);
                         });

// The east flow's west apron: the first free stand decides; a busy pushback
// area there holds the arrival even with later stands free.
TEST(StandBoard, BusyPushbackAreaOfTheFirstFreeWestStandHoldsTheArrival) {
    struct Case {
        std::vector<const char*> booked, busy;
        const char* takes;  // nullptr: holds
    };
    const Case cases[] = {
        {{}, {}, "apron2stand1"},
        {{}, {"apron2stand1"}, nullptr},
        {{}, {"apron2stand3", "apron2stand4"}, "apron2stand1"},
        {{"apron2stand1"}, {"apron2stand1"}, "apron2stand2"},
        {{"apron2stand1", "apron2stand2"}, {"apron2stand3"}, nullptr},
        {{"apron2stand1", "apron2stand2"}, {"apron2stand4"}, "apron2stand3"},
        {{"apron2stand1", "apron2stand2", "apron2stand3"}, {"apron2stand4"}, nullptr},
        {{"apron2stand1", "apron2stand2", "apron2stand3"}, {"apron2stand1"}, "apron2stand4"},
        {{"apron2stand1", "apron2stand2", "apron2stand3", "apron2stand4"}, {}, nullptr},
    };
    for (const Case& c : cases) {
        StandBoard board(crossingEastStands());
        for (const char* s : c.booked)
            board.book(s);
        for (const char* s : c.busy)
            EXPECT_TRUE(board.setPushbackBusy(s, true)) << s;
        const StandSpec* next = board.nextFor(2);
        if (c.takes) {
            ASSERT_NE(next, nullptr) << c.takes;
            EXPECT_STREQ(next->name, c.takes);
        } else {
            EXPECT_EQ(next, nullptr) << (next ? next->name : "");
        }
    }
    // West stand 2 and every stand of the other aprons have no pushback area.
    StandBoard board(crossingEastStands());
    for (const StandSpec& s : board.all()) {
        const bool hasArea = s.apron == 2 && s.number != 2;
        EXPECT_EQ(board.setPushbackBusy(s.name, true), hasArea) << s.name;
        EXPECT_EQ(board.pushbackBusy(s.name), hasArea) << s.name;
    }
}

}  // namespace
