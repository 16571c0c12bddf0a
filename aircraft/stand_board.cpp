#include "aircraft/stand_board.h"

#include <algorithm>
#include <utility>

namespace {

// The ten stands in name order, each at (x, y, heading) of `spots`.
std::vector<StandSpec> tenStands(const double (&spots)[10][3]) {
    static const char* const kNames[10] = {
        "apron1stand1", "apron1stand2", "apron1stand3", "apron1stand4", "apron2stand1",
        "apron2stand2", "apron2stand3", "apron2stand4", "apron3stand1", "apron3stand2"};
    std::vector<StandSpec> out;
    for (int i = 0; i < 10; ++i) {
        const int apron = i < 4 ? 1 : i < 8 ? 2 : 3;
        const int number = i < 8 ? i % 4 + 1 : i - 7;
        out.push_back({kNames[i], apron, number, spots[i][0], spots[i][1], spots[i][2]});
    }
    return out;
}

// Jets take stands 1 to 4; `smallOrder` is the small-aircraft apron's order.
// With `westPushbackAreas`, west stands 1, 3 and 4 have a pushback area
// (stand 2 has none).
StandBoardSpec board(const double (&spots)[10][3], std::vector<int> smallOrder = {2, 1},
                     bool westPushbackAreas = false) {
    StandBoardSpec s{tenStands(spots), {{{1, 2, 3, 4}, {1, 2, 3, 4}, std::move(smallOrder)}}};
    for (StandSpec& st : s.stands)
        st.pushbackArea = westPushbackAreas && st.apron == 2 && st.number != 2;
    return s;
}

// Per flow, where a parked aircraft stands on each stand, in name order:
// x, y, heading.
constexpr double kCrossingEastSpots[10][3] = {
    {616.7, 499.7, 150}, {640.5, 486.3, 150}, {663.2, 473.5, 150}, {688.2, 459.1, 150},  // south
    {463.3, 327.7, 260}, {467.9, 353.7, 260}, {472.2, 380.1, 260}, {476.5, 405.3, 260},  // west
    {815.7, 298.3, 270}, {815.5, 320.3, 270},                                            // small
};

// The east-flow picture moved 400 px left; stand 3 of the south apron and
// stand 2 of the west apron are the departures' spawn points.
constexpr double kCrossingWestSpots[10][3] = {
    {217, 499, 150}, {241, 485, 150},    {263.15, 473.35, 150}, {289, 459, 150},  // south apron
    {63, 326, 260},  {67.9, 353.7, 260}, {71, 379, 260},        {76, 405, 260},   // west apron
    {416, 300, 270}, {416, 322, 270},                                             // small aircraft
};

// The stand the shift starts its departure on (apron1stand2) is also its
// spawn point.
constexpr double kParallelEastSpots[10][3] = {
    {538, 226, 310}, {519.5, 249.47, 310}, {498, 275, 310}, {479, 297, 310},  // north-west apron
    {726, 282, 130}, {707, 303, 130},      {687, 327, 130}, {667, 351, 130},  // south-east apron
    {581, 148, 40},  {599, 163, 40},                                          // small aircraft
};

// Apron 1 is the south-east apron here; the north-west pad B the shift
// starts its departure on is apron2stand3.
constexpr double kParallelWestSpots[10][3] = {
    {415, 598, 130}, {435, 574, 130}, {455, 550, 130}, {474, 529, 130},  // south-east apron
    {227, 544, 310}, {246, 522, 310}, {268, 495, 310}, {286, 473, 310},  // north-west apron
    {347, 410, 40},  {329, 395, 40},                                     // small aircraft
};

}  // namespace

// Only here does the small-aircraft apron take stand 1 first, and only here
// do west-apron pushbacks hold arrivals back.
const StandBoardSpec& crossingEastStands() {
    static const StandBoardSpec spec = board(kCrossingEastSpots, {1, 2}, true);
    return spec;
}

const StandBoardSpec& crossingWestStands() {
    static const StandBoardSpec spec = board(kCrossingWestSpots);
    return spec;
}

const StandBoardSpec& parallelEastStands() {
    static const StandBoardSpec spec = board(kParallelEastSpots);
    return spec;
}

const StandBoardSpec& parallelWestStands() {
    static const StandBoardSpec spec = board(kParallelWestSpots);
    return spec;
}

StandBoard::StandBoard(const StandBoardSpec& spec)
    : spec_(&spec), booked_(spec.stands.size(), 0), pushbackBusy_(spec.stands.size(), 0) {}

const StandSpec* StandBoard::find(std::string_view name) const {
    for (const StandSpec& s : spec_->stands)
        if (name == s.name) return &s;
    return nullptr;
}

bool StandBoard::booked(std::string_view name) const {
    const StandSpec* s = find(name);
    return s && booked(*s);
}

void StandBoard::setBooked(std::string_view name, bool booked) {
    if (const StandSpec* s = find(name)) booked_[indexOf(*s)] = booked;
}

bool StandBoard::apronFull(int apron) const {
    return std::all_of(spec_->stands.begin(), spec_->stands.end(),
                       [&](const StandSpec& s) { return s.apron != apron || booked(s); });
}

const StandSpec* StandBoard::nextFor(int apron) const {
    if (apron < 1 || apron > StandBoardSpec::kAprons) return nullptr;
    for (int number : spec_->takeOrder[apron - 1]) {
        for (const StandSpec& s : spec_->stands) {
            if (s.apron != apron || s.number != number || booked(s)) continue;
            return pushbackBusy_[indexOf(s)] ? nullptr : &s;
        }
    }
    return nullptr;
}

int StandBoard::takePosition(const StandSpec& stand) const {
    const std::vector<int>& order = spec_->takeOrder[stand.apron - 1];
    return static_cast<int>(std::find(order.begin(), order.end(), stand.number) - order.begin());
}

bool StandBoard::pushbackBusy(std::string_view name) const {
    const StandSpec* s = find(name);
    return s && pushbackBusy_[indexOf(*s)];
}

bool StandBoard::setPushbackBusy(std::string_view name, bool busy) {
    const StandSpec* s = find(name);
    if (!s || !s->pushbackArea) return false;
    pushbackBusy_[indexOf(*s)] = busy;
    return true;
}

Aircraft** StandBoard::holdingSlot(int apron) {
    if (apron < 1 || apron > StandBoardSpec::kAprons) return nullptr;
    return &holding_[apron - 1];
}

void StandBoard::forgetHolding(const Aircraft* a) {
    for (Aircraft*& slot : holding_)
        if (slot == a) slot = nullptr;
}

void StandBoard::clearHolding() {
    holding_.fill(nullptr);
}

void StandBoard::clear() {
    std::fill(booked_.begin(), booked_.end(), 0);
    std::fill(pushbackBusy_.begin(), pushbackBusy_.end(), 0);
    thld06occupied = -1;
}
