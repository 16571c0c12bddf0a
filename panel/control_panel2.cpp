#include "panel/control_panel2.h"

#include "aircraft/aircraft.h"

namespace {

std::string landingText(const std::string& plan) {
    if (plan == "24arrival") return "LANDING RUNWAY 24";
    if (plan == "30arrival") return "LANDING RUNWAY 30";
    if (plan == "18arrival") return "LANDING RUNWAY 18";
    return "";
}

}  // namespace

void ControlPanel2::setButtons() {
    const std::string& plan = flightPlan;
    const std::string& phase = flightPhase;

    if (p->stopForTraffic != -1) {
        showWide(3, "CONTINUE TAXIING", "continueTaxiing");
        if (phase == "taxiInCrossed" || phase == "taxiAndHold" || phase == "committedToLand")
            raiseButton3();
    }
    if (plan == "threeSixty") {
        setStatus("MAKING 360 DEGREE TURN", true);
        return;
    }
    if (plan == "goAround") {
        setStatus("AIRCRAFT IS GOING AROUND", true);
        showTurnPair();
        return;
    }

    if (phase == "finalApproach") {
        const bool normal = p->changingRunwayStatus == "normal";
        setStatus(normal ? landingText(plan) : "CHANGING RUNWAYS");
        showSpeedPair();
        showThreeSixtyPair();
        if (normal && p->hitTestCounter == 2 && plan != "18arrival")
            showWide(3, "CHANGE RUNWAYS", "changeRunways");
    } else if (phase == "committedToLand") {
        if (p->altitude > 0) {
            setStatus(landingText(plan));
            showSpeedPair();
            showWide(2, "GO AROUND!", "goAround");
        } else {
            setStatus(landingText(plan), true);
        }
    } else if (phase == "loading") {
        setStatus("LOADING PASSENGERS...", true);
    } else if (phase == "requestingTaxi") {
        if (plan == "24departure") {
            setStatus("REQUESTING TAXI");
            showWide(1, "TAXI TO RUNWAY 24", "commenceTaxi24");
        } else if (plan == "18departure") {
            setStatus("REQUESTING TAXI");
            showWide(1, "TAXI TO RUNWAY 18", "commenceTaxi18");
        } else if (plan == "30departure") {
            setStatus("REQUESTING TAXI");
            showWide(1, "TAXI TO RUNWAY 30", "commenceTaxi30");
        } else {
            setStatus("");
        }
    } else if (phase == "taxiing") {
        setStatus("TAXIING TO RUNWAY");
        showWide(1, "CLEARED FOR TAKEOFF", "clearedForTakeoff");
        showWide(2, "LINE UP ON RUNWAY", "lineUp");
    } else if (phase == "liningUp") {
        setStatus("WILL LINE UP ON RUNWAY");
        showWide(1, "CLEARED FOR TAKEOFF", "clearedForTakeoff");
        if (!p->cantHoldShort) showWide(2, "HOLD SHORT OF RUNWAY", "holdShort");
    } else if (phase == "clearedForTakeoff") {
        setStatus("TAKEOFF CLEARANCE GIVEN");
        showWide(2, "LINE UP ON RUNWAY", "lineUp");
        if (!p->cantHoldShort) showWide(1, "HOLD SHORT OF RUNWAY", "holdShort");
    } else if (phase == "rolling") {
        setStatus("ON TAKEOFF ROLL", true);
        showWide(1, "ABORT TAKEOFF", "abortTakeOff");
    } else if (phase == "departed") {
        setStatus("DEPARTING");
        showTurnPair();
    } else if (phase == "taxiAndHold") {
        setStatus("HOLDING SHORT OF RUNWAY 30");
        showWide(1, "CROSS RUNWAY 30", "crossRunway");
    } else if (phase == "taxiOut") {
        setStatus("CROSSING RUNWAY 30");
        showWide(1, "HOLD SHORT RUNWAY 30", "holdShort");
    } else if (phase == "taxiInCrossed") {
        setStatus("TAXIING TO GATE", true);
    } else {
        setStatus("");
    }
}

const std::vector<ControlPanel::Instruction>& ControlPanel2::instructions() const {
    using R = Runway;
    static const std::vector<Instruction> table = {
        {"commenceTaxi24", [](Aircraft& a) { a.commenceTaxi(24); }, "commenceTaxi", R::PanelCopy},
        {"commenceTaxi30", [](Aircraft& a) { a.commenceTaxi(30); }, "commenceTaxi", R::PanelCopy},
        {"commenceTaxi18", [](Aircraft& a) { a.commenceTaxi(18); }, "commenceTaxi", R::PanelCopy},
        {"lineUp", [](Aircraft& a) { a.lineUp(); }, "lineUp", R::PanelCopy},
        {"clearedForTakeoff", [](Aircraft& a) { a.takeoff(); }, "clearedForTakeoff", R::PanelCopy},
        // Read back after the call: "30" when held while crossing.
        {"holdShort", [](Aircraft& a) { a.holdShort(); }, "holdShort", R::Aircraft},
        {"crossRunway", [](Aircraft& a) { a.crossRunway(); }, "crossRunway", R::PanelCopy},
        {"goAround", [](Aircraft& a) { a.makeGoAround(); }, "goingAround", R::None},
        {"continueTaxiing", [](Aircraft& a) { a.continueTaxiing(); }, nullptr, R::None},
        {"abortTakeOff", [](Aircraft& a) { a.abortTakeOff(); }, nullptr, R::None},
    };
    return table;
}

void ControlPanel2::changeRunwaysKey() {
    // A panel built before the aircraft committed to land: too late to change.
    if (p->flightPhase == "committedToLand") {
        p->makeGoAround();
        reply("goingAround", std::nullopt);
        return;
    }
    p->changeRunways();
    if (p->flightPlan == "24arrival")
        p->referenceToRunway = "30";
    else if (p->flightPlan == "30arrival")
        p->referenceToRunway = "24";
    reply("willLand", readBackRunway(Runway::PanelCopy));
}
