// Small signal-processing kit: a seeded random source, biquad filters and the
// post-processing steps shared by speech and effects.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr double kPi = 3.14159265358979323846;

// splitmix64: same numbers on every platform and compiler, unlike <random>'s
// distributions.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform();  // [0, 1)
    double bipolar();  // [-1, 1)

  private:
    uint64_t state_;
};

// Direct form I biquad after the RBJ audio EQ cookbook.
class Biquad {
  public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad() = default;
    Biquad(Type type, double rate, double freq, double q) { set(type, rate, freq, q); }
    void set(Type type, double rate, double freq, double q);
    float process(float x);
    void reset() { x1_ = x2_ = y1_ = y2_ = 0; }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

using Samples = std::vector<float>;

// Radio voice band: two high-pass and two low-pass sections.
void bandLimit(Samples& s, double rate, double low, double high);
// Feed-forward compressor with a soft knee; gentle settings for speech.
void compress(Samples& s, double rate, double thresholdDb, double ratio);
// Scales so that the largest magnitude equals `peak` (silence stays silent).
void normalise(Samples& s, double peak);
// Cuts leading and trailing samples below `thresholdDb` relative to the peak,
// keeps `leadMs` before the first loud sample, pads `tailMs` of silence after
// the last one, and softens the cut edges.
void trimSilence(Samples& s, double rate, double thresholdDb, double leadMs, double tailMs);
// Linear fades at both ends.
void fadeEdges(Samples& s, double rate, double inMs, double outMs);
double rms(const Samples& s);
double peakOf(const Samples& s);

}  // namespace soundgen
