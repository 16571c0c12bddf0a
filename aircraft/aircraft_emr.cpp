/*
 * Gives the emergency flights their fire, smoke and highlight ring and keeps the shift informed of
 * them. setFlightPlan clears what the last flight left, lets the base set up the new one, then
 * adds the effects its code calls for. The placement hooks move flame and ring along with the
 * aircraft, and rescueComplete or deletePlane takes the fire down. The shift is found by a
 * dynamic_cast that may give null, so each use checks it first.
 */
#include "aircraft/aircraft_emr.h"

#include <iterator>

#include "aircraft/airfield.h"

namespace {

// Spawn values of the emergency flights; 8 and 9 start as a runway-06
// arrival, 11 as a runway-12 arrival bound for the west apron, and 10 as a
// small-aircraft arrival whose glide path ends at the far end of runway 12.
const SpawnRow kEmergencyRows[] = {
    {.code = 8,
     .x = 30,
     .y = 725,
     .plan = Plan::k06arrival,
     .phase = Phase::finalApproach,
     .heading = 60,
     .altitude = 860,
     .thldX = 525,
     .thldY = 438,
     .apron = -1,
     .runway = "12",
     .glidePath = true,
     .startClock = true},
    {.code = 9,
     .x = 30,
     .y = 725,
     .plan = Plan::k06arrival,
     .phase = Phase::finalApproach,
     .heading = 60,
     .altitude = 860,
     .thldX = 525,
     .thldY = 438,
     .apron = -1,
     .runway = "12",
     .glidePath = true,
     .startClock = true},
    {.code = 10,
     .x = 960,
     .y = -20,
     .speed = 0.0126,
     .plan = Plan::k36arrival,
     .phase = Phase::finalApproach,
     .heading = 180,
     .altitude = 700,
     .thldX = 718,
     .thldY = 399,
     .apron = 3,
     .runway = "36",
     .glidePath = true,
     .startClock = true,
     .smallAircraft = true,
     .downwind = true},
    {.code = 11,
     .x = -74.1,
     .y = -57.8,
     .plan = Plan::k12arrival,
     .phase = Phase::finalApproach,
     .heading = 120,
     .altitude = 1023.44,
     .thldX = 498,
     .thldY = 273,
     .apron = 2,
     .runway = "06",
     .glidePath = true,
     .startClock = true},
};

AircraftTables makeEmergency() {
    // Works on a copy, so the plain east-flow tables do not gain the emergency rows.
    AircraftTables t = crossingEastAircraft();
    t.spawns.insert(t.spawns.end(), std::begin(kEmergencyRows), std::end(kEmergencyRows));
    return t;
}

}  // namespace

const AircraftTables& emergencyAircraft() {
    static const AircraftTables t = makeEmergency();
    return t;
}

Aircraft_Emr::Aircraft_Emr(Sounds* sounds) : Aircraft(sounds, emergencyAircraft()) {}

EmergencyField* Aircraft_Emr::emrShift() const {
    return dynamic_cast<EmergencyField*>(p);
}

void Aircraft_Emr::setFlightPlan(int code) {
    noticeable = false;
    emergency = false;
    onFire = false;
    dontStopMe = false;
    // The slot starts every flight clean: nothing of an earlier fire, ring
    // or damaged-runway contact survives.
    stopSmoke();
    removeFlame();
    makeUnNoticeable();
    hitDamagedArea = false;
    veeringOff = false;

    // Must stand between the clean-up and the effects: flame and ring are created at the position
    // this call sets.
    Aircraft::setFlightPlan(code);

    if (code == 8) {
        flame = make<plat::ArtItem>("Flame");
        flame->name = "flame";
        flame->x = posX;
        flame->y = posY;
        flame->mouseEnabled = false;
        flame->mouseChildren = false;
        onFire = true;
        smokeTimer = makeTimer(500, 0);
        smokeTimer->onTick = [this] { smokeFunction(); };
        smokeTimer->start();
    }
    if (code == 10 || code == 11) makeNoticeable();
}

void Aircraft_Emr::afterBodyPlaced() {
    if (onFire && flame) {
        flame->x = posX;
        flame->y = posY;
    }
}

void Aircraft_Emr::afterMarkerPlaced() {
    if (noticeable && noticeMe) {
        noticeMe->x = posX;
        noticeMe->y = posY;
    }
}

void Aircraft_Emr::makeNoticeable() {
    noticeable = true;
    // A second call replaces the ring, so there is never more than one.
    if (noticeMe) noticeMe->destroy();
    noticeMe = make<plat::ArtItem>("NoticeMe");
    noticeMe->name = "noticeMe";
    noticeMe->x = posX;
    noticeMe->y = posY;
    noticeMe->alpha = 0.3;
    noticeMe->mouseEnabled = false;
    noticeMe->mouseChildren = false;
}

void Aircraft_Emr::makeUnNoticeable() {
    noticeable = false;
    if (noticeMe) noticeMe->destroy();
    noticeMe = nullptr;
}

void Aircraft_Emr::smokeFunction() {
    if (EmergencyField* shift = emrShift()) shift->smoke(posX, posY);
}

void Aircraft_Emr::stopSmoke() {
    // Makes repeated calls harmless, as setFlightPlan calls this for flights that never burned.
    if (!smokeTimer) return;
    smokeTimer->stop();
    // The callback captures this aircraft, so it is cut before the timer is given up.
    smokeTimer->onTick = nullptr;
    dropTimer(smokeTimer);
    smokeTimer = nullptr;
}

void Aircraft_Emr::removeFlame() {
    if (flame) flame->destroy();
    flame = nullptr;
}

void Aircraft_Emr::putOutFire() {
    removeFlame();
    stopSmoke();
    onFire = false;
}

void Aircraft_Emr::rescueComplete() {
    // Clearing onFire before the shift is told means a later deletePlane does not also report the
    // rescue as cancelled.
    putOutFire();
    if (EmergencyField* shift = emrShift()) shift->rescueComplete();
}

void Aircraft_Emr::showRequestingTaxiSymbol(const std::string& side) {
    EmergencyField* shift = emrShift();
    // A held request shows no symbol. The queue stores a bare pointer, which deletePlane takes out
    // again if the aircraft leaves first.
    if (apron == 1 && shift && shift->southTerminalClosed) {
        shift->waitingForTaxiArray.push_back(this);
        return;
    }
    Aircraft::showRequestingTaxiSymbol(side);
}

void Aircraft_Emr::deletePlane() {
    if (noticeable) makeUnNoticeable();
    if (onFire) {
        // Only a burning aircraft on the ground calls off a rescue, and both shift and route are
        // told. One removed at altitude 860 just loses its flame and smoke.
        if (altitude == 0) {
            if (EmergencyField* shift = emrShift()) shift->rescueCancelled();
            if (auto* fire = dynamic_cast<FireRoute*>(flight)) fire->rescueCancelled();
        }
        // Also in the air: no flame or smoke outlives its flight.
        putOutFire();
    }
    if (EmergencyField* shift = emrShift()) {
        auto& queue = shift->waitingForTaxiArray;
        // Removes every entry for this aircraft, so the shift cannot later release a request from
        // a flight that is gone.
        std::erase(queue, this);
    }
    Aircraft::deletePlane();
}
