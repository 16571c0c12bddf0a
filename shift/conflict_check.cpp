#include "shift/conflict_check.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "aircraft/aircraft.h"
#include "platform/display.h"

namespace {

constexpr double kRadToDeg = 57.2957795785523;

bool sameBits(double x, double y) {
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// Bit for bit: -0 and 0 may bear differently. Read straight from the
// aircraft, as this runs for every aircraft after every move: one test of
// all the fields rather than a branch for each.
[[gnu::always_inline]] inline bool unchanged(const ConflictCheck::View& v, const Aircraft& a) {
    std::uint64_t d = (bits(v.posX) ^ bits(a.posX)) | (bits(v.posY) ^ bits(a.posY));
    d |= (bits(v.speed) ^ bits(a.speed)) | (bits(v.heading) ^ bits(a.heading));
    d |= bits(v.altitude) ^ bits(a.altitude);
    d |= static_cast<std::uint32_t>(v.arrayPos ^ a.arrayPos) |
         static_cast<std::uint32_t>(v.stopForTraffic ^ a.stopForTraffic);
    d |= (v.active != a.active) | (v.storing != a.storingHeadingAssignedBeforeGivingWay) |
         (v.who != &a);
    if (d) return false;
    const plat::ArtItem* body = a.body;
    return body ? ((bits(v.bodyX) ^ bits(body->x)) | (bits(v.bodyY) ^ bits(body->y))) == 0
                : (bits(v.bodyX) | bits(v.bodyY)) == 0;
}

// The first rule: more than 40 px apart on either axis, nothing to judge.
[[gnu::always_inline]] inline bool farApart(const ConflictCheck::View& a,
                                            const ConflictCheck::View& b) {
    return std::fabs(a.posX - b.posX) > 40 || std::fabs(a.posY - b.posY) > 40;
}

// Smaller of the two angles between a heading and the bearing from one body to another.
double relativeBearing(const ConflictCheck::View& from, const ConflictCheck::View& to) {
    const double dx = to.bodyX - from.bodyX;
    const double dy = to.bodyY - from.bodyY;
    const double bearing = std::atan2(dy, dx) * kRadToDeg + 90;
    double d = std::fmod(std::fabs(from.heading - bearing), 360.0);
    if (d > 180) d = 360 - d;
    return d;
}

void giveWay(Aircraft* a, const Aircraft* other) {
    a->stopForTraffic = other->arrayPos;
    a->storingHeadingAssignedBeforeGivingWay = true;
    a->headingAssignedBeforeGivingWay = a->headingAssigned;
    a->headingAssigned = a->heading;
}

// True when it released `a`.
bool release(Aircraft* a, const Aircraft* other) {
    if (a->storingHeadingAssignedBeforeGivingWay && a->stopForTraffic == other->arrayPos) {
        a->stopGivingWay();
        return true;
    }
    return false;
}

bool strictlyInsideBox(const ConflictCheck::View& a) {
    return a.posX > 25 && a.posX < 975 && a.posY > 25 && a.posY < 700;
}

bool insideBoxOrEdge(const ConflictCheck::View& a) {
    return a.posX >= 25 && a.posX <= 975 && a.posY >= 25 && a.posY <= 700;
}

}  // namespace

ConflictCheck::View ConflictCheck::read(const Aircraft& a) {
    View v;
    v.who = &a;
    v.active = a.active;
    v.posX = a.posX;
    v.posY = a.posY;
    v.speed = a.speed;
    if (a.body) {
        v.bodyX = a.body->x;
        v.bodyY = a.body->y;
    }
    v.heading = a.heading;
    v.altitude = a.altitude;
    v.storing = a.storingHeadingAssignedBeforeGivingWay;
    v.stopForTraffic = a.stopForTraffic;
    v.arrayPos = a.arrayPos;
    return v;
}

// The rules of one pair, lower slot first. The 40 px box comes before any
// square root, and the bearings only for two slow aircraft close together.
ConflictCheck::Outcome ConflictCheck::judge(const View& a, const View& b, double giveWayDistance) {
    if (farApart(a, b)) return Outcome::Nothing;
    if (a.speed == 0 && b.speed == 0) return Outcome::Nothing;

    const double dx = a.bodyX - b.bodyX;
    const double dy = a.bodyY - b.bodyY;
    const double separation = std::sqrt(dx * dx + dy * dy);
    const bool slowPair = a.speed <= 0.01 && b.speed <= 0.01;

    if (separation < giveWayDistance && slowPair) {
        const double bA = relativeBearing(a, b);
        const double bB = relativeBearing(b, a);
        if (bA < bB && !a.storing) return Outcome::FirstGivesWay;
        if (bB < bA && !b.storing) return Outcome::SecondGivesWay;
        return Outcome::Nothing;
    }
    if (separation < 16) {
        return strictlyInsideBox(a) && insideBoxOrEdge(b) &&
                       std::fabs(a.altitude - b.altitude) <= 80
                   ? Outcome::Collide
                   : Outcome::Nothing;
    }
    return separation > 24 ? Outcome::Apart : Outcome::Nothing;
}

void ConflictCheck::apply(Outcome o, Aircraft* a, Aircraft* b, const Collide& collide,
                          bool& changedA, bool& changedB) {
    switch (o) {
        case Outcome::Nothing:
            break;
        case Outcome::FirstGivesWay:
            giveWay(a, b);
            changedA = true;
            break;
        case Outcome::SecondGivesWay:
            giveWay(b, a);
            changedB = true;
            break;
        case Outcome::Collide:
            // Changes nothing the rules read; checked all the same.
            collide(a, b);
            break;
        case Outcome::Apart:
            changedA = release(a, b);
            changedB = release(b, a);
            break;
    }
}

void ConflictCheck::runEveryPair(const std::vector<Aircraft*>& aircraft, double giveWayDistance,
                                 const Collide& collide) {
    const std::size_t n = aircraft.size();
    for (std::size_t i = 0; i < n && aircraft.size() == n; ++i) {
        if (!aircraft[i]->active) continue;
        for (std::size_t j = i + 1; j < n && aircraft.size() == n; ++j) {
            if (!aircraft[j]->active) continue;
            const Outcome o = judge(read(*aircraft[i]), read(*aircraft[j]), giveWayDistance);
            bool changedA = false, changedB = false;
            apply(o, aircraft[i], aircraft[j], collide, changedA, changedB);
        }
    }
}

void ConflictCheck::reset(std::size_t n) {
    n_ = n;
    words_ = (n + 63) / 64;
    views_.assign(n, View{});
    active_.assign(n, 0);
    x_.assign(n, 0);
    y_.assign(n, 0);
    close_.assign(n * words_, 0);
    dirty_.assign(n, 0);
    carry_.assign(n, 1);
    collided_.clear();
    pending_.clear();
}

void ConflictCheck::markChanged(std::size_t slot) {
    carry_[slot] = 1;
    dirty_[slot] = 1;
}

void ConflictCheck::refresh(std::size_t slot, const Aircraft& a) {
    views_[slot] = read(a);
    if (a.active != static_cast<bool>(active_[slot]) ||
        (a.active && !(sameBits(a.posX, x_[slot]) && sameBits(a.posY, y_[slot]))))
        place(slot, a);
}

void ConflictCheck::place(std::size_t slot, const Aircraft& a) {
    // Plain pointers: stores through the char arrays would otherwise make the
    // compiler load every vector again at each step.
    const std::size_t n = n_, words = words_;
    char* const active = active_.data();
    double* const xs = x_.data();
    double* const ys = y_.data();
    std::uint64_t* const close = close_.data();
    const bool on = a.active;
    const double x = a.posX, y = a.posY;
    active[slot] = on;
    xs[slot] = x;
    ys[slot] = y;
    std::uint64_t* row = close + slot * words;
    for (std::size_t k = 0; k < words; ++k) {
        std::uint64_t now = 0;
        if (on) {
            const std::size_t end = std::min(n, k * 64 + 64);
            for (std::size_t j = k * 64; j < end; ++j) {
                // Written as the rule is, so that a NaN counts as close too.
                const bool near =
                    active[j] && !(std::fabs(x - xs[j]) > 40 || std::fabs(y - ys[j]) > 40);
                now |= std::uint64_t{near} << (j % 64);
            }
            if (slot / 64 == k) now &= ~(std::uint64_t{1} << (slot % 64));
        }
        for (std::uint64_t flips = row[k] ^ now; flips; flips &= flips - 1) {
            const std::size_t j = k * 64 + static_cast<std::size_t>(std::countr_zero(flips));
            close[j * words + slot / 64] ^= std::uint64_t{1} << (slot % 64);
        }
        row[k] = now;
    }
}

// A pair decides as it did when last judged unless one of the two changed
// since: its rules read only the two aircraft, and what a rule does it does
// once (a second look finds the one who gave way already stored, the released
// one released). Pairs more than 40 px apart on either axis decide nothing.
// A collision acts at every look while the pair stays close (the voice queue
// is cleared each time), so such a pair is judged again at its turn. Any
// other close pair is judged when either aircraft is dirty at its turn:
// moved or changed since the last run (the moved one, and whatever else the
// frame touched), changed by a rule in the last run (pairs before that rule
// had not seen it), or changed by a rule earlier in this run. A pair that
// became close did so because one of the two moved, and the mover is dirty.
void ConflictCheck::run(const std::vector<Aircraft*>& aircraft, double giveWayDistance,
                        const Collide& collide) {
    const std::size_t n = aircraft.size();
    if (n != n_) reset(n);
    Aircraft* const* const all = aircraft.data();
    char* const dirty = dirty_.data();
    char* const carry = carry_.data();
    const char* const active = active_.data();
    const View* const views = views_.data();
    // One look at each aircraft in play: its view is kept as it is now, and
    // where it stands kept with it (an active one's view and place agree).
    for (std::size_t i = 0; i < n; ++i) {
        const Aircraft& a = *all[i];
        char d = carry[i];
        carry[i] = 0;
        // A rule may have read it again without placing it (only moves are
        // placed at once), so whether it is in play is looked at apart.
        const bool on = a.active;
        if ((on || active[i]) && (on != static_cast<bool>(active[i]) || !unchanged(views[i], a)))
            [[unlikely]] {
            refresh(i, a);
            d = 1;
        }
        dirty[i] = d;
    }
    // The pairs to judge: those of the dirty ones and those that collided
    // last time.
    pending_.clear();
    for (std::size_t i = 0; i < n; ++i)
        if (dirty[i] && active[i]) addPairsOf(i, {0, 0});
    for (const auto& [i, j] : collided_)
        if (close(i, j)) addPair(i, j);
    collided_.clear();

    std::pair<std::size_t, std::size_t> last{n, n};
    while (!pending_.empty() && aircraft.size() == n) {
        std::pop_heap(pending_.begin(), pending_.end(), std::greater<>{});
        const auto at = pending_.back();
        pending_.pop_back();
        if (at == last || !close(at.first, at.second)) continue;
        last = at;
        const auto [i, j] = at;
        const Outcome o = judge(views_[i], views_[j], giveWayDistance);
        if (o == Outcome::Nothing) continue;
        bool changedA = false, changedB = false;
        apply(o, aircraft[i], aircraft[j], collide, changedA, changedB);
        if (aircraft.size() != n) return;  // the shift ended under the rule
        if (o == Outcome::Collide) {
            collided_.push_back(at);
            changedA = !unchanged(views_[i], *aircraft[i]);
            changedB = !unchanged(views_[j], *aircraft[j]);
        }
        for (const auto& [slot, changed] : {std::pair{i, changedA}, std::pair{j, changedB}}) {
            if (!changed) continue;
            const bool wasDirty = dirty_[slot];
            views_[slot] = read(*aircraft[slot]);
            markChanged(slot);
            if (!sameBits(x_[slot], aircraft[slot]->posX) ||
                !sameBits(y_[slot], aircraft[slot]->posY))
                place(slot, *aircraft[slot]);
            // Its pairs still ahead in this run see the change.
            if (!wasDirty) addPairsOf(slot, at);
        }
    }
}

void ConflictCheck::addPair(std::size_t i, std::size_t j) {
    pending_.push_back({std::min(i, j), std::max(i, j)});
    std::push_heap(pending_.begin(), pending_.end(), std::greater<>{});
}

void ConflictCheck::addPairsOf(std::size_t slot, std::pair<std::size_t, std::size_t> after) {
    for (std::size_t j = nextClose(slot, static_cast<std::size_t>(-1)); j < n_;
         j = nextClose(slot, j)) {
        const std::pair<std::size_t, std::size_t> p{std::min(slot, j), std::max(slot, j)};
        if (p > after) addPair(p.first, p.second);
    }
}
