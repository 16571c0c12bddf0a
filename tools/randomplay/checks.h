// What the random player checks of a shift after every tick, apart from its
// own watch over time: every number finite, and the ground state (stands,
// pushback areas, holding slots, the runway-06 lock, the open panel) held by
// exactly the aircraft that should hold it. Each check returns its faults as
// text, none when all holds; the random player and its tests share them.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"
#include "aircraft/flight_panel.h"
#include "platform/display.h"
#include "shift/level1.h"

namespace randomplay {

using Faults = std::vector<std::string>;

inline std::string slotName(const Aircraft* a) {
    return "slot " + std::to_string(a->arrayPos) + " (" + a->ident + ")";
}

// The slot of `a` in the pool of `shift`, or -1: a pointer from the ground
// state is read only once it is known to be one of the pool's.
inline int poolIndex(const Airfield& shift, const Aircraft* a) {
    for (std::size_t i = 0; i < shift.aircraftArray.size(); ++i)
        if (shift.aircraftArray[i] == a) return static_cast<int>(i);
    return -1;
}

// Names its owner only when it finds a fault: this runs on every aircraft
// after every frame.
template <class Who>
void finite(Faults& out, const Who& who, const char* what, double v) {
    if (std::isfinite(v)) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, " %s is %g", what, v);
    out.push_back(std::string(who()) + buf);
}

// Where an item of the display stands and how it is drawn.
template <class Who>
void finiteItem(Faults& out, const Who& who, const plat::DisplayObject* item) {
    if (!item) return;
    finite(out, who, "x", item->x);
    finite(out, who, "y", item->y);
    finite(out, who, "rotation", item->rotation);
    finite(out, who, "scaleX", item->scaleX);
    finite(out, who, "scaleY", item->scaleY);
    finite(out, who, "alpha", item->alpha);
}

// Every number of every pool slot, in play or idle, and of the shift.
inline Faults nonFiniteValues(const Level1& shift) {
    Faults out;
    for (const Aircraft* a : shift.aircraftArray) {
        const auto who = [a] { return slotName(a); };
        finite(out, who, "posX", a->posX);
        finite(out, who, "posY", a->posY);
        finite(out, who, "heading", a->heading);
        finite(out, who, "headingAssigned", a->headingAssigned);
        finite(out, who, "speed", a->speed);
        finite(out, who, "normalSpeed", a->normalSpeed);
        finite(out, who, "speedAdjusted", a->speedAdjusted);
        finite(out, who, "altitude", a->altitude);
        finite(out, who, "thldX", a->thldX);
        finite(out, who, "thldY", a->thldY);
        finite(out, who, "startTime", a->startTime);
        finite(out, who, "elapsedTime", a->elapsedTime);
        finite(out, who, "grossPoints", a->grossPoints);
        finiteItem(out, who, a);
        finiteItem(
            out, [a] { return slotName(a) + " body"; }, a->body);
        finiteItem(
            out, [a] { return slotName(a) + " shadow"; }, a->shadow);
        finiteItem(
            out, [a] { return slotName(a) + " marker"; }, a->panelIndication);
    }
    const auto theShift = [] { return "the shift"; };
    const auto theRun = [] { return "the run"; };
    finite(out, theShift, "mishaps", shift._lives);
    if (shift._lives < 0)
        out.push_back("the shift counts " + std::to_string(shift._lives) + " mishaps");
    if (const Run* run = shift.p) {
        finite(out, theRun, "mishaps", run->lives);
        if (run->landings < 0 || run->departures < 0)
            out.push_back("the run counts " + std::to_string(run->landings) + " landings and " +
                          std::to_string(run->departures) + " take-offs");
        if (run->continuousPlayIntensity)
            finite(out, theRun, "continuousPlayIntensity", *run->continuousPlayIntensity);
    }
    if (shift.timerActionCounter < 0)
        out.push_back("the shift's tick count is " + std::to_string(shift.timerActionCounter));
    return out;
}

// Stands, pushback areas, holding slots, the runway-06 lock and the open
// panel against the aircraft that hold them, as they stand now (the random
// player also follows the lock and the slots from flight to flight).
inline Faults groundStateFaults(Level1& shift) {
    Faults out;
    StandBoard& board = shift.stands;
    const auto& pool = shift.aircraftArray;

    // Stands and pushback areas: each booked one has exactly one holder in
    // play, each holder's is booked, and an idle slot holds nothing.
    struct Held {
        int n = 0;
        const Aircraft* first = nullptr;
        const Aircraft* second = nullptr;
        void add(const Aircraft* a) {
            if (n == 0) first = a;
            if (n == 1) second = a;
            ++n;
        }
    };
    const std::vector<StandSpec>& all = board.all();
    std::vector<Held> standHeld(all.size()), areaHeld(all.size());
    for (const Aircraft* a : pool) {
        if (!a->active) {
            if (a->holdsStand || a->holdsPushbackArea)
                out.push_back("idle " + slotName(a) + " still holds " +
                              (a->holdsStand ? "stand " : "the pushback area of ") +
                              a->parkingSpot);
            continue;
        }
        if (!a->holdsStand && !a->holdsPushbackArea) continue;
        const StandSpec* stand = board.find(a->parkingSpot);
        const std::size_t at = stand ? static_cast<std::size_t>(stand - all.data()) : 0;
        if (a->holdsStand) {
            if (!stand)
                out.push_back(slotName(a) + " holds '" + a->parkingSpot + "', no stand");
            else
                standHeld[at].add(a);
        }
        if (a->holdsPushbackArea) {
            if (!stand || !stand->pushbackArea)
                out.push_back(slotName(a) + " holds a pushback area at '" + a->parkingSpot +
                              "', which has none");
            else
                areaHeld[at].add(a);
        }
    }
    auto compare = [&out](const std::string& what, bool taken, const Held& held) {
        if (taken && held.n == 0) out.push_back(what + " is taken, and no aircraft holds it");
        if (!taken && held.n > 0)
            out.push_back(what + " is free, and " + slotName(held.first) + " holds it");
        if (held.n > 1)
            out.push_back(what + " is held by " + slotName(held.first) + " and " +
                          slotName(held.second));
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        const StandSpec& s = all[i];
        compare(std::string("stand ") + s.name, board.booked(s), standHeld[i]);
        compare(std::string("the pushback area of ") + s.name, board.pushbackBusy(s.name),
                areaHeld[i]);
    }

    // Holding slots: a live aircraft of the pool, in one slot at most, and
    // waiting there without a stand.
    std::map<const Aircraft*, int> heldIn;
    for (int apron = 1; apron <= StandBoardSpec::kAprons; ++apron) {
        const Aircraft* held = *board.holdingSlot(apron);
        if (!held) continue;
        const std::string slot = "the holding slot of apron " + std::to_string(apron);
        if (poolIndex(shift, held) < 0) {
            out.push_back(slot + " names no aircraft of the pool");
            continue;
        }
        if (!held->active) out.push_back(slot + " is held by idle " + slotName(held));
        if (held->holdsStand)
            out.push_back(slot + " is held by " + slotName(held) + ", which holds stand " +
                          held->parkingSpot);
        if (heldIn.count(held))
            out.push_back(slotName(held) + " holds the holding slots of aprons " +
                          std::to_string(heldIn[held]) + " and " + std::to_string(apron));
        heldIn[held] = apron;
    }

    // The runway-06 lock: free, or held by a slot in play.
    const int lock = board.thld06occupied;
    if (lock != -1) {
        if (lock < 0 || lock >= static_cast<int>(pool.size()))
            out.push_back("the runway-06 lock names slot " + std::to_string(lock) +
                          ", not in the pool");
        else if (!pool[lock]->active)
            out.push_back("the runway-06 lock is held by idle " + slotName(pool[lock]));
    }

    // The open panel: one, of an aircraft in play, and that aircraft's own.
    const OpenPanel& open = shift.openPanel;
    const Aircraft* owner = open.aircraft();
    if (open.isOpen() != (owner != nullptr)) {
        out.push_back(open.isOpen() ? "the open panel has no aircraft"
                                    : "the open panel's aircraft has no panel");
    } else if (owner) {
        if (poolIndex(shift, owner) < 0) {
            out.push_back("the open panel belongs to no aircraft of the pool");
        } else {
            if (!owner->active) out.push_back("the open panel belongs to idle " + slotName(owner));
            if (owner->controlPanel() != open.panel())
                out.push_back("the open panel is not the panel of " + slotName(owner));
            if (open.panel()->closed())
                out.push_back("the open panel of " + slotName(owner) + " is closed");
        }
    }
    int openCount = 0;
    for (const Aircraft* a : pool)
        openCount += a->panelIsOpen();
    if (openCount > 1) out.push_back(std::to_string(openCount) + " aircraft have an open panel");
    return out;
}

// Follows each pool slot from flight to flight (a new call sign, or a new
// start in play), and the flight that took the runway-06 lock and each
// holding slot: a slot that flew on to its next flight still holding one has
// leaked it. Update it after every frame of one shift.
class FlightWatch {
  public:
    Faults update(Level1& shift) {
        Faults out;
        const auto& pool = shift.aircraftArray;
        if (flights_.size() != pool.size()) {
            flights_.assign(pool.size(), 0);
            idents_.assign(pool.size(), "");
            active_.assign(pool.size(), 0);
        }
        for (std::size_t i = 0; i < pool.size(); ++i) {
            const Aircraft* a = pool[i];
            if (a->ident != idents_[i] || (a->active && !active_[i])) ++flights_[i];
            idents_[i] = a->ident;
            active_[i] = a->active;
        }
        follow(shift, lock_, shift.stands.thld06occupied, "the runway-06 lock", out);
        for (int apron = 1; apron <= StandBoardSpec::kAprons; ++apron) {
            const Aircraft* held = *shift.stands.holdingSlot(apron);
            follow(shift, holding_[apron - 1], held ? poolIndex(shift, held) : -1,
                   "the holding slot of apron " + std::to_string(apron), out);
        }
        return out;
    }

  private:
    struct Held {
        int slot = -1, flight = -1;
    };
    // An idle holder is the ground check's to report.
    void follow(Level1& shift, Held& held, int slot, const std::string& what, Faults& out) {
        if (slot < 0 || slot >= static_cast<int>(flights_.size())) {
            held = {};
        } else if (slot != held.slot) {
            held = {slot, flights_[slot]};
        } else if (flights_[slot] != held.flight && shift.aircraftArray[slot]->active) {
            out.push_back(what + " taken by an earlier flight of slot " + std::to_string(slot) +
                          " is still held by its flight " + shift.aircraftArray[slot]->ident);
            held.flight = flights_[slot];
        }
    }

    std::vector<int> flights_;
    std::vector<std::string> idents_;
    std::vector<char> active_;
    Held lock_;
    std::array<Held, StandBoardSpec::kAprons> holding_;
};

// Every item of the display tree placed and drawn with finite numbers.
inline void nonFiniteItems(Faults& out, const plat::DisplayObject* item, int limit = 5) {
    if (static_cast<int>(out.size()) >= limit) return;
    finiteItem(
        out, [item] { return "display item '" + item->name + "'"; }, item);
    for (int i = 0; i < item->numChildren(); ++i)
        nonFiniteItems(out, item->childAt(i), limit);
}

}  // namespace randomplay
