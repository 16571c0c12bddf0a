// The conflict rules between pairs of aircraft (give way, collide, release),
// judged after every aircraft's move. Judging every pair after every move
// costs the cube of the count per frame. This check gives the same decisions
// in the same order (lower slot first, then higher) judging only the pairs
// whose judgement can differ from the last run: pairs within 40 px on both
// axes (the rules pass over any other pair) with an aircraft that changed
// since (moved, turned, spawned, touched by a rule or by anything else), and
// the pairs that collided last time.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class Aircraft;

class ConflictCheck {
  public:
    using Collide = std::function<void(Aircraft*, Aircraft*)>;

    // `collide` starts the explosion of a pair.
    void run(const std::vector<Aircraft*>& aircraft, double giveWayDistance,
             const Collide& collide);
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
    void markChanged(std::size_t slot);
    // Reads a changed aircraft again, and places it if it moved.
    [[gnu::noinline]] void refresh(std::size_t slot, const Aircraft& a);
    // Where a slot stands now, for the 40 px test, and its row of close ones.
    void place(std::size_t slot, const Aircraft& a);
    bool close(std::size_t i, std::size_t j) const {
        return (close_[i * words_ + j / 64] >> (j % 64)) & 1;
    }
    // The first slot after `j` close to `i`; n when none.
    std::size_t nextClose(std::size_t i, std::size_t j) const {
        for (std::size_t k = (j + 1) / 64, from = (j + 1) % 64; k < words_; ++k, from = 0) {
            const std::uint64_t w = close_[i * words_ + k] >> from << from;
            if (w) return k * 64 + static_cast<std::size_t>(std::countr_zero(w));
        }
        return n_;
    }

    std::size_t n_ = 0, words_ = 0;
    std::vector<View> views_;
    // Active and where, as last seen: the 40 px test reads only these.
    std::vector<char> active_;
    std::vector<double> x_, y_;
    // Bit j of row i: slots i and j are both active and within 40 px on both axes.
    std::vector<std::uint64_t> close_;
    // Changed since the pairs were last judged; `carry_`: changed by a rule,
    // so also stale for the pairs judged before it in that run.
    std::vector<char> dirty_, carry_;
    // The pairs that collided in the last run, in order.
    std::vector<std::pair<std::size_t, std::size_t>> collided_;
    // The pairs still to judge in this run: a heap, lowest pair first.
    std::vector<std::pair<std::size_t, std::size_t>> pending_;
    void addPair(std::size_t i, std::size_t j);
    // The pairs of `slot` and its close ones that come after `after`.
    void addPairsOf(std::size_t slot, std::pair<std::size_t, std::size_t> after);
};
