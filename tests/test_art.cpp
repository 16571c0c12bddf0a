// The aircraft art on a real shift: the boxes the rules depend on, and a taxi
// request's bubble on a full row of stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "shell/main.h"
#include "shift/level1.h"
#include "tests/shift_fixture.h"
#include "tools/routemap/replay.h"

namespace {

using namespace shift_fixture;

class ArtOnShift : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWithArt(5);
        main_ = std::make_unique<Main>();
        shift = plat::Stage::get().addChild(std::make_unique<Level1>(main_->runState(1)));
        clearField(shift);
    }
    void TearDown() override {
        plat::Engine::get().resetForTests();
        main_.reset();
    }
    std::unique_ptr<Main> main_;
    Level1* shift = nullptr;
};

// Checkpoints test points against the turned body's box and the conflict
// check and explosion keep going on it: every aircraft frame is 30 x 30 around
// the aircraft's centre, and the explosion keeps its 57 frames, each centred.
TEST_F(ArtOnShift, AircraftFramesKeepTheBoxesTheRulesUse) {
    auto* body = shift->make<plat::ArtItem>("Body");
    auto* shadow = shift->make<plat::ArtItem>("Shadow");
    const int explode = body->frameOfLabel("explode");
    ASSERT_EQ(explode, 22);
    EXPECT_EQ(body->totalFrames(), explode + Aircraft::kExplosionFrames - 1);
    for (int f = 1; f < explode; ++f) {
        for (plat::ArtItem* item : {body, shadow}) {
            item->gotoAndStop(f);
            const plat::Rect r = item->contentBounds();
            EXPECT_EQ(r.x, -15) << item->itemName() << " frame " << f;
            EXPECT_EQ(r.y, -15) << item->itemName() << " frame " << f;
            EXPECT_EQ(r.w, 30) << item->itemName() << " frame " << f;
            EXPECT_EQ(r.h, 30) << item->itemName() << " frame " << f;
        }
    }
    for (int f = explode; f <= body->totalFrames(); ++f) {
        body->gotoAndStop(f);
        const plat::Rect r = body->contentBounds();
        EXPECT_GE(r.w, 18) << "frame " << f;
        EXPECT_DOUBLE_EQ(r.x, -r.w / 2) << "frame " << f;
        EXPECT_DOUBLE_EQ(r.y, -r.h / 2) << "frame " << f;
    }
    shadow->gotoAndStop("noShadow");
    EXPECT_TRUE(shadow->contentBounds().empty());
}

// A row of stands, every one taken by an aircraft asking to taxi.
struct StandRow {
    const char* name;
    std::vector<StandSpec> stands;
};

void PrintTo(const StandRow& row, std::ostream* os) {
    *os << row.name;
}

std::vector<StandSpec> crossingRow(const std::string& prefix) {
    std::vector<StandSpec> row;
    for (const StandSpec& s : crossingEastStands().stands)
        if (std::string(s.name).rfind(prefix, 0) == 0) row.push_back(s);
    return row;
}

// The parallel-runway airport's pads lie on lines at 40 degrees.
std::vector<StandSpec> padRow(double x, double y, double dx, double dy, int n, double heading) {
    std::vector<StandSpec> row;
    for (int i = 0; i < n; ++i)
        row.push_back({"", 0, i + 1, x + dx * i, y + dy * i, heading});
    return row;
}

std::vector<StandRow> rows() {
    return {
        {"CrossingSouth", crossingRow("apron1")},
        {"CrossingWest", crossingRow("apron2")},
        {"CrossingSmall", crossingRow("apron3")},
        {"ParallelNorthWest", padRow(538, 226, -19.7, 23.7, 4, 310)},
        {"ParallelSouthEast", padRow(726, 282, -19.7, 23, 4, 130)},
        {"ParallelSmall", padRow(581, 148, 18, 15, 2, 40)},
    };
}

class TaxiBubbleOnFullRow : public ArtOnShift, public ::testing::WithParamInterface<StandRow> {};

// On a full row each bubble's tail ends on its own aircraft, and a click on
// the bubble opens no neighbour's panel, whichever form it has.
TEST_P(TaxiBubbleOnFullRow, PointsAtItsOwnAircraftAndLiesClearOfTheNeighbours) {
    std::vector<Aircraft*> row;
    for (const StandSpec& s : GetParam().stands) {
        Aircraft* a = shift->spawn(3);
        ASSERT_NE(a, nullptr);
        a->changeFlightPlan(3, s.x, s.y, 0, Plan::k06departure, Phase::requestingTaxi, s.heading, 0,
                            0, 0);
        a->panelIndication->x = s.x;
        a->panelIndication->y = s.y;
        a->stopForAtc = true;  // parked for good: no script moves it
        row.push_back(a);
    }
    const struct {
        const char* side;
        int requestsBefore;
        int frame;
    } forms[] = {{"left", 0, 1}, {"right", 0, 2}, {"right", 10, 3}, {"left", 10, 3}};
    for (const auto& form : forms) {
        for (Aircraft* a : row) {
            main_->numTimesTaxiSymbolShown = form.requestsBefore;
            a->showRequestingTaxiSymbol(form.side);
            ASSERT_EQ(a->requestingTaxiSymbol->currentFrame(), form.frame);
        }
        for (Aircraft* a : row) {
            const plat::Rect box = a->requestingTaxiSymbol->getBounds(nullptr);
            const double nearX = std::clamp(a->posX, box.x, box.x + box.w);
            const double nearY = std::clamp(a->posY, box.y, box.y + box.h);
            EXPECT_LT(std::hypot(nearX - a->posX, nearY - a->posY), 5)
                << form.side << " frame " << form.frame << " at " << a->posX << ", " << a->posY;

            // The middle of the bubble and its far end, away from the aircraft.
            const double farX = a->posX - box.x < box.w / 2 ? box.x + box.w - 2 : box.x + 2;
            const double farY = a->posY - box.y < box.h / 2 ? box.y + box.h - 2 : box.y + 2;
            for (plat::Point p :
                 {plat::Point{box.x + box.w / 2, box.y + box.h / 2}, plat::Point{farX, farY}}) {
                plat::Stage::get().click(p.x, p.y);
                for (Aircraft* other : row)
                    EXPECT_TRUE(other == a || !other->panelIsOpen())
                        << form.side << " frame " << form.frame << ": a click at " << p.x << ", "
                        << p.y << " on the bubble of " << a->posX << ", " << a->posY
                        << " opened the panel at " << other->posX << ", " << other->posY;
                if (shift->aircraftWithOpenControlPanel())
                    shift->aircraftWithOpenControlPanel()->controlPanel()->buttonCloseClicked();
            }
            plat::Engine::get().stepFrames(20);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stands, TaxiBubbleOnFullRow, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
