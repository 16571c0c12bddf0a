// The conflict rules between pairs of aircraft (give way, collide, release),
// judged after every aircraft's move. Judging every pair after every move
// costs the cube of the count per frame. This check gives the same decisions
// in the same order (lower slot first, then higher) judging only the pairs
// whose judgement can differ from the last run: pairs within 40 px on both
// axes (the rules pass over any other pair) with an aircraft that changed
// since (moved, turned, spawned, touched by a rule or by anything else), and
// the pairs that collided last time. The close ones are found through a grid
// of the places kept as the aircraft move, so a run after one aircraft's
// step looks at that aircraft and its neighbours, not at the whole pool.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class Aircraft;

class ConflictCheck {
  public:
    using Collide = std::function<void(Aircraft*, Aircraft*)>;

    // `held`: those waiting in a holding slot now. `collide` starts the
    // explosion of a pair; it may change the two, no other aircraft.
    void run(const std::vector<Aircraft*>& aircraft, std::span<Aircraft* const> held,
             double giveWayDistance, const Collide& collide);
    // Tells the next run that since this one only the step of `slot` has run
    // (its climb, turn and move). A step changes its own aircraft and may
    // release others: one waiting in a holding slot, or, when its flight
    // ends, those giving way to it. So the next run looks again at these
    // alone; without this word it looks at every aircraft.
    void afterStepOf(std::size_t slot) { stepped_ = slot; }
    // Judges every pair in that order, as the rules are stated. The check must
    // decide as this does; tests compare the two.
    static void runEveryPair(const std::vector<Aircraft*>& aircraft, double giveWayDistance,
                             const Collide& collide);

    // What the rules read of one aircraft.
    struct View {
        // In the aircraft's own order, so that they compare side by side.
        double posX = 0, posY = 0, speed = 0, heading = 0, altitude = 0, bodyX = 0, bodyY = 0;
        const Aircraft* who = nullptr;
        int stopForTraffic = -1;
        int arrayPos = 0;
        bool active = false;
        bool storing = false;
    };

  private:
    enum class Outcome { Nothing, FirstGivesWay, SecondGivesWay, Collide, Apart };
    static View read(const Aircraft& a);
    static Outcome judge(const View& a, const View& b, double giveWayDistance);
    // Applies the outcome; tells which of the two it changed.
    static void apply(Outcome o, Aircraft* a, Aircraft* b, const Collide& collide, bool& changedA,
                      bool& changedB);
    void reset(std::size_t n);
    // Looks at one aircraft: reads it again and marks it dirty if it changed.
    void look(std::size_t slot, const Aircraft& a);
    void markDirty(std::size_t slot);
    void markChanged(std::size_t slot);
    // Reads a changed aircraft again, and places it if it moved.
    [[gnu::noinline]] void refresh(std::size_t slot, const Aircraft& a);
    void setView(std::size_t slot, const Aircraft& a);
    // Where a slot stands now, for the 40 px test, and its cell.
    void place(std::size_t slot, const Aircraft& a);
    // Both in play and within 40 px on both axes, as last placed.
    bool close(std::size_t i, std::size_t j) const;
    // The slot of an aircraft of the pool; n when it is none of them.
    std::size_t slotOf(const std::vector<Aircraft*>& aircraft, const Aircraft* a) const;

    // The grid: square cells a little wider than the 40 px test, so that the
    // close ones of an aircraft lie in one to four cells. Places beyond the
    // edges fall in the outermost cells, which keeps them in the cells a
    // search reads. A place that is not a number may be close to any, so it
    // has a cell of its own that every search reads.
    static constexpr double kCell = 64;
    static constexpr int kMinCell = -2, kCols = 20, kRows = 16;
    static constexpr int kAnywhere = kCols * kRows;
    static constexpr int kNoCell = -1;
    static int index(double v, int count);
    static int cellOf(double x, double y);
    void unlink(std::size_t slot);
    void link(std::size_t slot, int cell);
    // Calls `f(j)` for every slot j placed in a cell that a place within
    // 40 px of `slot` on both axes can lie in (`slot` too), and every one
    // placed anywhere.
    template <class F>
    void forNear(std::size_t slot, F&& f) const;

    std::size_t n_ = 0;
    std::vector<View> views_;
    // Active and where, as last seen: the 40 px test reads only these.
    std::vector<char> active_;
    std::vector<double> x_, y_;
    // The cell of each slot in play, and the slots of each cell as lists
    // through `next_` and `prev_` (-1 ends them).
    std::vector<int> cell_, next_, prev_;
    std::array<int, kAnywhere + 1> head_{};
    // Changed since the pairs were last judged; `carry_`: changed by a rule,
    // so also stale for the pairs judged before it in that run. Each with
    // the list of its set slots.
    std::vector<char> dirty_, carry_;
    std::vector<std::size_t> dirtyList_, carryList_;
    // Whom each slot's view gives way to (-1: no slot), and for each slot
    // the list of those giving way to it, through `giverNext_`/`giverPrev_`.
    std::vector<int> givesWayTo_, giverNext_, giverPrev_, giverHead_;
    std::vector<std::size_t> givers_;
    // The slots in a holding slot at the last run.
    std::vector<std::size_t> held_;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t stepped_ = kNone;
    // The pairs that collided in the last run, in order.
    std::vector<std::pair<std::size_t, std::size_t>> collided_;
    // The pairs to judge in this run, in order, and the next one of them
    // (kNone while they are gathered).
    std::vector<std::pair<std::size_t, std::size_t>> pending_;
    std::size_t pendingAt_ = kNone;
    void addPair(std::size_t i, std::size_t j);
    // The pairs of `slot` and its close ones that come after `after`.
    void addPairsOf(std::size_t slot, std::pair<std::size_t, std::size_t> after);
};
