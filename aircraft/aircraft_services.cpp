// The aircraft's services to the player and the shift: its control panel, the
// taxi request, its sounds, the pay of a finished flight and leaving play.
#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"
#include "common/sounds.h"

bool Aircraft::panelIsOpen() const {
    return p && p->openPanel.aircraft() == this;
}

FlightPanel* Aircraft::controlPanel() const {
    if (panelIsOpen()) return p->openPanel.panel();
    // A closed panel is taken off the aircraft once it has shrunk away.
    for (int i = numChildren() - 1; i >= 0; --i)
        if (auto* panel = dynamic_cast<FlightPanel*>(childAt(i))) return panel;
    return nullptr;
}

void Aircraft::showPanel() {
    if (!p || p->paused) return;
    if (panelIsOpen()) return;
    p->openPanel.close();  // another aircraft's
    std::unique_ptr<FlightPanel> made = createPanel();
    if (!made) return;
    FlightPanel* panel = made.get();
    // Open before it is added: it builds itself as it is added.
    p->openPanel.open(this, panel);
    addChild(std::move(made));
    afterPanelAdded();
    // Above every other aircraft and every overlay of the shift.
    p->bringToFront(this);

    const double halfW = panel->width / 2;
    const double halfH = panel->height / 2;
    if (posX < 300)
        panel->x = posX + halfW;
    else if (posX < tables_.panelBandMidX)
        panel->x = posX - halfW;
    else if (posX < 700)
        panel->x = posX + halfW;
    else
        panel->x = posX - halfW;
    if (posY < 160)
        panel->y = posY + halfH;
    else if (posY < tables_.panelBandMidY)
        panel->y = posY - halfH;
    else if (posY < 571)
        panel->y = posY + halfH;
    else
        panel->y = posY - halfH;

    panel->openPopup();
    panelIndication->alpha = 0.25;
}

void Aircraft::showRequestingTaxiSymbol(const std::string& side) {
    static int countOffAirfield = 0;
    int& count = p ? p->taxiRequestsShown() : countOffAirfield;
    ++count;
    if (requestingTaxiSymbol) {
        bringToFront(requestingTaxiSymbol);
        requestingTaxiSymbol->visible = true;
        requestingTaxiSymbol->x = posX;
        requestingTaxiSymbol->y = posY;
        requestingTaxiSymbol->gotoAndStop(side == "left" ? 1 : 2);
    }
    if (count > tables_.taxiRepeatAfter) {
        if (requestingTaxiSymbol) requestingTaxiSymbol->gotoAndStop(3);
        if (sounds && !(p && p->paused)) sounds->pilotReply(ident, "requestingTaxi", std::nullopt);
    }
    // A departure's flight time runs from its request.
    startTime = static_cast<double>(clockNow());
}

void Aircraft::startAircraftSound(const std::string& kind) {
    if (!p || !p->_soundOn || !sounds) return;
    // A sound still playing is no longer ours: its end must not clear soundOn.
    if (soundChannel) soundChannel->onComplete = nullptr;
    soundOn = true;
    if (kind == "takeoff")
        sounds->takeOffSound(this);
    else
        sounds->landingSound(this);
    if (soundChannel) {
        plat::SoundChannel* mine = soundChannel.get();
        soundChannel->onComplete = [this, mine] {
            if (soundChannel.get() == mine) stopAircraftSound();
        };
    }
}

void Aircraft::stopAircraftSound() {
    if (soundChannel) soundChannel->onComplete = nullptr;
    soundOn = false;
}

void Aircraft::cancelAircraftSound() {
    if (!soundOn) return;
    if (soundChannel) {
        soundChannel->onComplete = nullptr;
        soundChannel->stop();
    }
    soundOn = false;
}

void Aircraft::setScore() {
    for (const PayRow& row : tables_.pay) {
        if (flightPlan == row.plan && parkingSpot == row.stand) {
            shortestElapsedTime = row.ms;
            break;
        }
    }
    if (aircraftType->earnsSlowJetBonus && slowJetBonus(flightPlan)) shortestElapsedTime += 13000;
    minimumPointsLost = shortestElapsedTime * 0.02;
    grossPoints = maxAchieveablePoints + minimumPointsLost;
    double pay = grossPoints - elapsedTime * 0.001 * lossPerSecond;
    if (pay < 500) pay = 500;
    if (p) p->updateSalary(pay);
}

void Aircraft::setOff(SetOff how) {
    exploding = true;
    body->gotoAndPlay("explode");
    if (how.crashSound && sounds) sounds->crashSound();
    if (how.stopOwnSound) cancelAircraftSound();
}

bool Aircraft::offField(double top) const {
    return posX > 1000 || posX < 0 || posY > 725 || posY < top;
}

void Aircraft::checkStageBoundaries() {
    if (offField(tables_.stageTopY)) deletePlane();
}

void Aircraft::explosionComplete() {
    if (p) p->collision();
    deletePlane();
}

void Aircraft::deletePlane() {
    if (panelIsOpen()) p->openPanel.close();
    // The unloading wait must never act on the slot's next flight.
    if (flight && flight->timerCalled) flight->deleteTimer();
    if (p) p->stands.forgetHolding(this);
    // The next flight is drawn the right way round.
    if (backingUp) fauxBackup();
    if (p) p->nextAvailableAircraft.push_back(this);
    setFlightPlan(0);
}

void Aircraft::cleanup() {
    if (panelIndication) panelIndication->onClick = nullptr;
    if (soundChannel) soundChannel->onComplete = nullptr;
}
