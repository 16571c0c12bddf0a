/*
 * Checks the flight state enums against their text names, walking each enum by casting integers
 * from zero up to its declared last value. That walk needs the values to be contiguous and the
 * kLast constants to be the highest, or a value would go unchecked. The tests then compare the
 * classifying functions with the wording of the names, and pin the totals.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "aircraft/flight_state.h"

namespace {

// Every value reads back from its own name, and no two share one: the panel,
// the logs and the replay all go by these names.
template <class E>
void expectNamesRoundTrip(E last, std::optional<E> (*named)(std::string_view)) {
    std::set<std::string> seen;
    for (int i = 0; i <= static_cast<int>(last); ++i) {
        const E value = static_cast<E>(i);
        const std::string text = name(value);
        // insert reports false when the text is already in the set, so a second value with the
        // same name fails here.
        EXPECT_TRUE(seen.insert(text).second) << "two values named " << text;
        // A lookup that finds nothing gives nullopt, which equals no value, so it fails too.
        EXPECT_EQ(named(text), value) << text;
        std::ostringstream shown;
        shown << value;
        EXPECT_EQ(shown.str(), text);
    }
}

TEST(FlightState, EveryValueReadsBackFromItsName) {
    expectNamesRoundTrip(kLastPhase, phaseNamed);
    expectNamesRoundTrip(kLastPlan, planNamed);
    expectNamesRoundTrip(kLastDownwindState, downwindStateNamed);
    expectNamesRoundTrip(kLastRunwayChangeStatus, runwayChangeStatusNamed);
    EXPECT_STREQ(name(Phase::none), "");
    EXPECT_STREQ(name(Plan::none), "");
    EXPECT_STREQ(name(Plan::k06departureApron2), "06departureApron2");
    EXPECT_STREQ(name(Phase::taxiInCrossed), "taxiInCrossed");
    EXPECT_STREQ(name(DownwindState::null), "null");
    EXPECT_STREQ(name(RunwayChangeStatus::normal), "normal");
    EXPECT_STREQ(name(TurnDirection::left), "left");
    EXPECT_STREQ(name(TurnDirection::right), "right");
}

TEST(FlightState, NoValueForANameTheGameDoesNotUse) {
    EXPECT_EQ(phaseNamed("pushback"), std::nullopt);
    EXPECT_EQ(planNamed("06Arrival"), std::nullopt);
    // The match is exact: neither a capital letter nor a trailing space is forgiven.
    EXPECT_EQ(planNamed("06arrival "), std::nullopt);
    EXPECT_EQ(runwayChangeStatusNamed("changing"), std::nullopt);
    EXPECT_EQ(downwindStateNamed(""), std::nullopt);
}

TEST(FlightState, ArrivalsAreThePlansNamedSo) {
    int arrivals = 0;
    for (int i = 0; i <= static_cast<int>(kLastPlan); ++i) {
        const Plan plan = static_cast<Plan>(i);
        const bool named = std::string(name(plan)).find("arrival") != std::string::npos;
        EXPECT_EQ(isArrival(plan), named) << plan;
        arrivals += isArrival(plan);
    }
    // The loop only proves that names and isArrival agree; the total also catches both changing
    // together.
    EXPECT_EQ(arrivals, 12);  // three per airport flow
}

}  // namespace

TEST(FlightState, ARunwayChangeEstablishesItsFinalInItsLastStep) {
    int finals = 0;
    for (int i = 0; i <= static_cast<int>(kLastRunwayChangeStatus); ++i) {
        const auto status = static_cast<RunwayChangeStatus>(i);
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix.
        const bool named = std::string(name(status)).rfind("establishingFinal", 0) == 0;
        EXPECT_EQ(isEstablishingFinal(status), named) << status;
        finals += isEstablishingFinal(status);
    }
    EXPECT_EQ(finals, 4);  // one per runway joined
}
