/*
 * Supplies seeded random numbers, second-order filters and the level and edge treatment of sound
 * clips. The clip functions change their samples in place, and those that depend on loudness
 * measure it against the clip's own peak, so they behave alike on quiet and loud input. Filters
 * carry their history from one sample to the next, so a signal has to be fed through in order.
 */
#include "tools/soundgen/dsp.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // The top 53 bits are all that a double holds exactly, so dividing by 2^53 can't round up to
    // 1.0.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}
double Rng::bipolar() {
    return uniform() * 2.0 - 1.0;
}

// Changes only the coefficients and keeps the sample history, so a filter can be retuned in the
// middle of a sound. `q` must not be zero.
void Biquad::set(Type type, double rate, double freq, double q) {
    // Staying below half the sample rate keeps sin(w) positive; at 22050 Hz the ceiling is 9922.5
    // Hz.
    freq = std::clamp(freq, 5.0, rate * 0.45);
    double w = 2.0 * kPi * freq / rate;
    double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double a0 = 1.0 + alpha;
    switch (type) {
        case Type::LowPass:
            b0_ = (1 - cw) / 2;
            b1_ = 1 - cw;
            b2_ = (1 - cw) / 2;
            break;
        case Type::HighPass:
            b0_ = (1 + cw) / 2;
            b1_ = -(1 + cw);
            b2_ = (1 + cw) / 2;
            break;
        case Type::BandPass:  // constant 0 dB peak gain
            b0_ = alpha;
            b1_ = 0;
            b2_ = -alpha;
            break;
    }
    a1_ = -2 * cw;
    a2_ = 1 - alpha;
    // Dividing by a0 once here lets process leave it out for every sample.
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ /= a0;
    a2_ /= a0;
}

float Biquad::process(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value has to move along before the newer one overwrites it.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return float(y);
}

// Two second-order sections in a row double the slope to 24 dB per octave on each side.
void bandLimit(Samples& s, double rate, double low, double high) {
    constexpr double kButterworthQ = 0.7071;
    Biquad hp1(Biquad::Type::HighPass, rate, low, kButterworthQ);
    Biquad hp2(Biquad::Type::HighPass, rate, low, kButterworthQ);
    Biquad lp1(Biquad::Type::LowPass, rate, high, kButterworthQ);
    Biquad lp2(Biquad::Type::LowPass, rate, high, kButterworthQ);
    for (float& x : s)
        x = lp2.process(lp1.process(hp2.process(hp1.process(x))));
}

void compress(Samples& s, double rate, double thresholdDb, double ratio) {
    // Per-sample smoothing factors: the envelope follows rises with a 5 ms time constant and falls
    // with 80 ms.
    double attack = std::exp(-1.0 / (0.005 * rate));
    double release = std::exp(-1.0 / (0.080 * rate));
    double env = 0;
    double peak = peakOf(s);
    if (peak <= 0) return;
    constexpr double kKneeDb = 6.0;
    for (float& x : s) {
        double level = std::abs(x) / peak;  // relative to the clip's own peak
        env = level > env ? attack * env + (1 - attack) * level
                          : release * env + (1 - release) * level;
        double db = 20.0 * std::log10(std::max(env, 1e-6));
        double over = db - thresholdDb;
        double reduce = 0;
        if (over > kKneeDb / 2) {
            reduce = over * (1 - 1 / ratio);
        } else if (over > -kKneeDb / 2) {
            // The quadratic knee meets the straight line at its upper edge: with over = 3, k is 6
            // and 36 / 12 gives 3, the same as `over` there.
            double k = over + kKneeDb / 2;
            reduce = (1 - 1 / ratio) * k * k / (2 * kKneeDb);
        }
        x = float(x * std::pow(10.0, -reduce / 20.0));
    }
}

void normalise(Samples& s, double peak) {
    double p = peakOf(s);
    if (p <= 0) return;
    float g = float(peak / p);
    for (float& x : s)
        x *= g;
}

void trimSilence(Samples& s, double rate, double thresholdDb, double leadMs, double tailMs) {
    double limit = peakOf(s) * std::pow(10.0, thresholdDb / 20.0);
    // Strictly greater, so a clip of zeros, whose limit is 0, has no loud sample and is emptied.
    auto loud = [&](float x) { return std::abs(x) > limit; };
    auto first = std::find_if(s.begin(), s.end(), loud);
    if (first == s.end()) {
        s.clear();
        return;
    }
    // base() points one past the last loud sample, ready for use as an exclusive end.
    auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    size_t lead = size_t(leadMs * rate / 1000.0);
    size_t begin = size_t(first - s.begin());
    begin = begin > lead ? begin - lead : 0;
    // Keeps up to 10 ms after the last loud sample, so the 8 ms fade-out falls on the quiet
    // remainder.
    size_t end = std::min(s.size(), size_t(last - s.begin()) + size_t(0.010 * rate));
    Samples out(s.begin() + long(begin), s.begin() + long(end));
    fadeEdges(out, rate, std::min(leadMs, 5.0), 8.0);
    out.resize(out.size() + size_t(tailMs * rate / 1000.0), 0.0f);
    s.swap(out);
}

void fadeEdges(Samples& s, double rate, double inMs, double outMs) {
    // Capped at the clip length; on a short clip the two fades overlap and both gains apply.
    size_t in = std::min(s.size(), size_t(inMs * rate / 1000.0));
    size_t out = std::min(s.size(), size_t(outMs * rate / 1000.0));
    for (size_t i = 0; i < in; ++i)
        s[i] *= float(double(i) / double(in));
    for (size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= float(double(i) / double(out));
}

double rms(const Samples& s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float x : s)
        sum += double(x) * x;
    return std::sqrt(sum / double(s.size()));
}

double peakOf(const Samples& s) {
    double p = 0;
    for (float x : s)
        p = std::max(p, double(std::abs(x)));
    return p;
}

}  // namespace soundgen
