// The per-flight pay of every aircraft class: every flight plan of its flow
// on every stand, a normal and a slow jet, against the reference times by
// plan and stand. A plan and stand without a reference time keep the one the
// slot had.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "shift/level1.h"
#include "shift/level1_challenges.h"
#include "shift/level1_emr.h"
#include "shift/level2.h"
#include "shift/level3.h"
#include "tests/shift_fixture.h"
#include "tools/routemap/replay.h"

namespace {

// Reference times (ms) of one or more plans on the ten stands, in the order
// apron1stand1..4, apron2stand1..4, apron3stand1..2; 0: no entry.
struct Row {
    // Every plan listed here shares the row's ten times, so a departure costs the same from a
    // stand whichever runway it leaves by.
    std::vector<Plan> plans;
    // Indexed by the test with the position of a stand in standBoard()->all(), so that list must
    // keep this order.
    std::array<double, 10> ms;
};

const std::vector<Row> kCrossingEast = {
    {{Plan::k06departure, Plan::k06departureApron2, Plan::k12departure, Plan::k36departure},
     {47328, 52090, 57688, 62090, 45949, 50000, 44801, 39801, 34562, 28200}},
    {{Plan::k06arrival}, {85466, 79078, 74000, 69000, 100000, 95035, 90000, 85000, 0, 0}},
    {{Plan::k12arrival}, {78406, 73669, 68406, 63669, 105000, 100000, 95293, 90000, 0, 0}},
    {{Plan::k36arrival}, {0, 0, 0, 0, 0, 0, 0, 0, 118917, 123801}},
};

const std::vector<Row> kCrossingWest = {
    {{Plan::k24departure, Plan::k30departure, Plan::k18departure},
     {56000, 51000, 46000, 41000, 86000, 81000, 76000, 71000, 36000, 32000}},
    {{Plan::k24arrival}, {71000, 76000, 81000, 86000, 0, 0, 0, 0, 0, 0}},
    {{Plan::k30arrival}, {0, 0, 0, 0, 65000, 70000, 75000, 80000, 0, 0}},
    {{Plan::k18arrival}, {0, 0, 0, 0, 0, 0, 0, 0, 115000, 120000}},
};

const std::vector<Row> kParallelEast = {
    {{Plan::k04ldeparture, Plan::k04rdeparture, Plan::k09departure},
     {56000, 51000, 46000, 41000, 86000, 81000, 76000, 71000, 36000, 32000}},
    {{Plan::k04rarrival}, {0, 0, 0, 0, 65000, 70000, 75000, 80000, 0, 0}},
    {{Plan::k04larrival}, {71000, 76000, 81000, 86000, 0, 0, 0, 0, 0, 0}},
    {{Plan::k09arrival}, {0, 0, 0, 0, 0, 0, 0, 0, 115000, 120000}},
};

const std::vector<Row> kParallelWest = {
    {{Plan::k22ldeparture, Plan::k22rdeparture, Plan::k27departure},
     {41000, 46000, 51000, 56000, 71000, 76000, 81000, 86000, 32000, 36000}},
    {{Plan::k22rarrival}, {0, 0, 0, 0, 80000, 75000, 70000, 65000, 0, 0}},
    {{Plan::k22larrival}, {86000, 81000, 76000, 71000, 0, 0, 0, 0, 0, 0}},
    {{Plan::k27arrival}, {0, 0, 0, 0, 0, 0, 0, 0, 120000, 115000}},
};

// A quiet shift of one aircraft class, its pay recorded.
class PayField {
  public:
    // Fields are deleted through a pointer to this base, so the destructor must be virtual for the
    // shift underneath to be freed.
    virtual ~PayField() = default;
    virtual Aircraft* idle() = 0;
    virtual std::vector<double>& pays() = 0;
};

// Hides the shift's class behind PayField, so one test body can drive shifts of unrelated template
// types.
template <class S>
class PayFieldOf : public PayField {
  public:
    // The aircraft stays the shift's own. The pointer is good only while the field lives, and
    // front() needs at least one aircraft waiting.
    Aircraft* idle() override { return f_.shift->nextAvailableAircraft.front(); }
    std::vector<double>& pays() override { return f_.shift->pays; }

  private:
    replay::Field<shift_fixture::PayRecording<S>> f_;
};

struct Flow {
    const char* name;
    // A function rather than a ready field: the parameter must be copyable, which a unique_ptr is
    // not, and each shift is built only when its test runs.
    std::unique_ptr<PayField> (*field)();
    const std::vector<Row>* rows;
    std::vector<Plan> slowJetPlans;  // main-runway arrivals: 13000 ms more
};

template <class S>
std::unique_ptr<PayField> fieldOf() {
    return std::make_unique<PayFieldOf<S>>();
}

// The first three flows point at the same table, so a change to kCrossingEast changes what all
// three must pay.
const Flow kFlows[] = {
    {"CrossingEast", fieldOf<Level1>, &kCrossingEast, {Plan::k06arrival, Plan::k12arrival}},
    {"Challenges",
     fieldOf<Level1_Challenges>,
     &kCrossingEast,
     {Plan::k06arrival, Plan::k12arrival}},
    {"Emergency", fieldOf<Level1_Emr>, &kCrossingEast, {Plan::k06arrival, Plan::k12arrival}},
    {"CrossingWest", fieldOf<Level2>, &kCrossingWest, {Plan::k24arrival, Plan::k30arrival}},
    {"ParallelEast", fieldOf<Level3>, &kParallelEast, {Plan::k04larrival, Plan::k04rarrival}},
    {"ParallelWest", fieldOf<Level4>, &kParallelWest, {Plan::k22larrival, Plan::k22rarrival}},
};

// Found by the test library through the namespace of Flow. It prints the name instead of the bytes
// of the struct.
void PrintTo(const Flow& flow, std::ostream* os) {
    *os << flow.name;
}

class PayTest : public ::testing::TestWithParam<Flow> {};

// One aircraft serves every case. Each pass sets the inputs again, calls setScore() and reads back
// the time it chose and the single pay it recorded.
TEST_P(PayTest, EveryPlanOnEveryStandIsPaidByItsReferenceTime) {
    const Flow& flow = GetParam();
    const std::unique_ptr<PayField> field = flow.field();
    Aircraft* a = field->idle();
    // What the slot's earlier flights left: kept where there is no entry.
    constexpr double kEarlier = 12345;
    for (const Row& row : *flow.rows) {
        for (Plan plan : row.plans) {
            for (int i = 0; i < 10; ++i) {
                const std::string stand = a->standBoard()->all()[i].name;
                for (const AircraftType* type : {&AircraftType::jet, &AircraftType::slowJet}) {
                    SCOPED_TRACE(std::string(name(plan)) + " on " + stand + " type " +
                                 std::to_string(type->code));
                    a->flightPlan = plan;
                    a->parkingSpot = stand;
                    a->aircraftType = type;
                    // setScore() leaves its result in this same field, so it is set again for each
                    // case. Otherwise the time of the case before would count as the earlier one.
                    a->shortestElapsedTime = kEarlier;
                    a->elapsedTime = 0;
                    // Emptied so that the size check below proves this one call recorded exactly
                    // one pay.
                    field->pays().clear();
                    a->setScore();
                    const bool slow = type->code == 9 &&
                                      std::find(flow.slowJetPlans.begin(), flow.slowJetPlans.end(),
                                                plan) != flow.slowJetPlans.end();
                    // The slow jet's extra is added to a kept time too: a 06 arrival on
                    // apron3stand1 has no entry, so it gives 12345 + 13000 = 25345.
                    const double reference =
                        (row.ms[i] > 0 ? row.ms[i] : kEarlier) + (slow ? 13000 : 0);
                    EXPECT_DOUBLE_EQ(a->shortestElapsedTime, reference);
                    // Stops the test here, since reading pays()[0] from an empty list would be
                    // undefined.
                    ASSERT_EQ(field->pays().size(), 1u);
                    // A normal jet leaving apron1stand1 by 06 has 47328 ms, which pays 2000 +
                    // 946.56 = 2946.56.
                    EXPECT_DOUBLE_EQ(field->pays()[0], 2000 + 0.02 * reference);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllAircraft, PayTest, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<Flow>& info) {
                             // Becomes part of the test's name, so flow names must be unique and
                             // hold no spaces or punctuation.
                             return std::string(info.param.name);
                         });

}  // namespace
