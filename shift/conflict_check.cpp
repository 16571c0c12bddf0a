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
    views_.assign(n, View{});
    active_.assign(n, 0);
    x_.assign(n, 0);
    y_.assign(n, 0);
    cell_.assign(n, kNoCell);
    next_.assign(n, -1);
    prev_.assign(n, -1);
    head_.fill(-1);
    dirty_.assign(n, 0);
    dirtyList_.clear();
    carry_.assign(n, 1);
    carryList_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        carryList_[i] = i;
    givesWayTo_.assign(n, -1);
    giverNext_.assign(n, -1);
    giverPrev_.assign(n, -1);
    giverHead_.assign(n, -1);
    held_.clear();
    stepped_ = kNone;
    collided_.clear();
    pending_.clear();
}

void ConflictCheck::markDirty(std::size_t slot) {
    if (dirty_[slot]) return;
    dirty_[slot] = 1;
    dirtyList_.push_back(slot);
}

void ConflictCheck::markChanged(std::size_t slot) {
    if (!carry_[slot]) {
        carry_[slot] = 1;
        carryList_.push_back(slot);
    }
    markDirty(slot);
}

void ConflictCheck::setView(std::size_t slot, const Aircraft& a) {
    views_[slot] = read(a);
    const int to = views_[slot].stopForTraffic;
    const int target = to >= 0 && static_cast<std::size_t>(to) < n_ ? to : -1;
    const int was = givesWayTo_[slot];
    if (target == was) return;
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    if (was >= 0) {
        const int before = giverPrev_[slot], after = giverNext_[slot];
        (before >= 0 ? giverNext_[at(before)] : giverHead_[at(was)]) = after;
        if (after >= 0) giverPrev_[at(after)] = before;
    }
    givesWayTo_[slot] = target;
    if (target >= 0) {
        const int first = giverHead_[at(target)];
        giverPrev_[slot] = -1;
        giverNext_[slot] = first;
        if (first >= 0) giverPrev_[at(first)] = static_cast<int>(slot);
        giverHead_[at(target)] = static_cast<int>(slot);
    }
}

// A rule may have read it again without placing it (only moves are placed at
// once), so whether it is in play is looked at apart.
void ConflictCheck::look(std::size_t slot, const Aircraft& a) {
    const bool on = a.active;
    const bool was = active_[slot];
    if ((on || was) && (on != was || !unchanged(views_[slot], a))) [[unlikely]] {
        refresh(slot, a);
        markDirty(slot);
    }
}

void ConflictCheck::refresh(std::size_t slot, const Aircraft& a) {
    setView(slot, a);
    if (a.active != static_cast<bool>(active_[slot]) ||
        (a.active && !(sameBits(a.posX, x_[slot]) && sameBits(a.posY, y_[slot]))))
        place(slot, a);
}

// The column or row of a coordinate that is a number; infinities fall in
// the edge cells. It need not be exact, only never smaller for a larger
// coordinate: a place within 40 px of another then lies in the cells a search
// from the other reads (see forNear).
int ConflictCheck::index(double v, int count) {
    const double t = v * (1 / kCell) - kMinCell;
    if (!(t > 0)) return 0;
    if (t >= count) return count - 1;
    return static_cast<int>(t);
}

int ConflictCheck::cellOf(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return kAnywhere;
    return index(y, kRows) * kCols + index(x, kCols);
}

void ConflictCheck::unlink(std::size_t slot) {
    const int cell = cell_[slot];
    if (cell == kNoCell) return;
    const int before = prev_[slot], after = next_[slot];
    if (before >= 0)
        next_[static_cast<std::size_t>(before)] = after;
    else
        head_[static_cast<std::size_t>(cell)] = after;
    if (after >= 0) prev_[static_cast<std::size_t>(after)] = before;
    cell_[slot] = kNoCell;
}

void ConflictCheck::link(std::size_t slot, int cell) {
    const int first = head_[static_cast<std::size_t>(cell)];
    prev_[slot] = -1;
    next_[slot] = first;
    if (first >= 0) prev_[static_cast<std::size_t>(first)] = static_cast<int>(slot);
    head_[static_cast<std::size_t>(cell)] = static_cast<int>(slot);
    cell_[slot] = cell;
}

void ConflictCheck::place(std::size_t slot, const Aircraft& a) {
    active_[slot] = a.active;
    x_[slot] = a.posX;
    y_[slot] = a.posY;
    const int cell = a.active ? cellOf(a.posX, a.posY) : kNoCell;
    if (cell == cell_[slot]) return;
    unlink(slot);
    if (cell != kNoCell) link(slot, cell);
}

bool ConflictCheck::close(std::size_t i, std::size_t j) const {
    // Written as the rule is, so that a NaN counts as close too.
    return i != j && active_[i] && active_[j] &&
           !(std::fabs(x_[i] - x_[j]) > 40 || std::fabs(y_[i] - y_[j]) > 40);
}

template <class F>
void ConflictCheck::forNear(std::size_t slot, F&& f) const {
    const int cell = cell_[slot];
    const auto each = [&](int c) {
        for (int j = head_[static_cast<std::size_t>(c)]; j >= 0;
             j = next_[static_cast<std::size_t>(j)])
            f(static_cast<std::size_t>(j));
    };
    if (cell == kAnywhere) {
        for (int c = 0; c <= kAnywhere; ++c)
            each(c);
        return;
    }
    // The cells a place within 40 px on both axes can lie in: the test's
    // difference is at most 40 only when the true one is under 41, and a
    // place within 41 px lies between the two rounded ends of the search.
    const double x = x_[slot], y = y_[slot];
    const int left = index(x - 41, kCols), right = index(x + 41, kCols);
    const int top = index(y - 41, kRows), bottom = index(y + 41, kRows);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            each(r * kCols + c);
    each(kAnywhere);
}

std::size_t ConflictCheck::slotOf(const std::vector<Aircraft*>& aircraft, const Aircraft* a) const {
    const auto pos = static_cast<std::size_t>(a->arrayPos);
    if (a->arrayPos >= 0 && pos < n_ && aircraft[pos] == a) return pos;
    for (std::size_t i = 0; i < n_; ++i)
        if (aircraft[i] == a) return i;
    return n_;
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
void ConflictCheck::run(const std::vector<Aircraft*>& aircraft, std::span<Aircraft* const> held,
                        double giveWayDistance, const Collide& collide) {
    const std::size_t n = aircraft.size();
    if (n != n_) reset(n);
    const std::size_t stepped = stepped_;
    stepped_ = kNone;
    for (const std::size_t slot : dirtyList_)
        dirty_[slot] = 0;
    dirtyList_.clear();
    // Those a rule changed last time are dirty once more.
    for (const std::size_t slot : carryList_) {
        carry_[slot] = 0;
        markDirty(slot);
    }
    carryList_.clear();

    // One look at each aircraft that can have changed: its view is kept as
    // it is now, and where it stands kept with it (an active one's view and
    // place agree).
    if (stepped < n) {
        look(stepped, *aircraft[stepped]);
        for (const std::size_t slot : held_)
            look(slot, *aircraft[slot]);
        // Those giving way to it: they are released when its flight ends.
        const int to = aircraft[stepped]->arrayPos;
        if (to >= 0 && static_cast<std::size_t>(to) < n) {
            givers_.clear();
            for (int g = giverHead_[static_cast<std::size_t>(to)]; g >= 0;
                 g = giverNext_[static_cast<std::size_t>(g)])
                givers_.push_back(static_cast<std::size_t>(g));
            for (const std::size_t slot : givers_)
                look(slot, *aircraft[slot]);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                if (views_[i].stopForTraffic == to) look(i, *aircraft[i]);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i)
            look(i, *aircraft[i]);
    }
    held_.clear();
    for (const Aircraft* a : held) {
        if (!a) continue;
        const std::size_t slot = slotOf(aircraft, a);
        if (slot == n) continue;
        look(slot, *a);
        held_.push_back(slot);
    }

    // The pairs to judge: those of the dirty ones and those that collided
    // last time.
    pending_.clear();
    pendingAt_ = kNone;
    for (std::size_t k = 0; k < dirtyList_.size(); ++k)
        if (active_[dirtyList_[k]]) addPairsOf(dirtyList_[k], {0, 0});
    for (const auto& [i, j] : collided_)
        if (close(i, j)) addPair(i, j);
    collided_.clear();
    std::sort(pending_.begin(), pending_.end());

    std::pair<std::size_t, std::size_t> last{n, n};
    for (pendingAt_ = 0; pendingAt_ < pending_.size() && aircraft.size() == n;) {
        const auto at = pending_[pendingAt_++];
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
            setView(slot, *aircraft[slot]);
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
    const std::pair<std::size_t, std::size_t> p{std::min(i, j), std::max(i, j)};
    if (pendingAt_ == kNone) {
        pending_.push_back(p);
        return;
    }
    // Judging has begun: into its place among those still ahead.
    const auto ahead = pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_);
    pending_.insert(std::upper_bound(ahead, pending_.end(), p), p);
}

void ConflictCheck::addPairsOf(std::size_t slot, std::pair<std::size_t, std::size_t> after) {
    if (!active_[slot]) return;
    // Only those in play are in the cells.
    const double x = x_[slot], y = y_[slot];
    forNear(slot, [&](std::size_t j) {
        if (j == slot || std::fabs(x - x_[j]) > 40 || std::fabs(y - y_[j]) > 40) return;
        const std::pair<std::size_t, std::size_t> p{std::min(slot, j), std::max(slot, j)};
        if (p <= after) return;
        if (pendingAt_ == kNone)
            pending_.push_back(p);
        else
            addPair(p.first, p.second);
    });
}
