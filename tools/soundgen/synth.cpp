/*
 * Renders effects, background music and pause clips as raw samples. synthesize picks a recipe by
 * name; the effect recipes then walk through time sample by sample, summing filtered noise and
 * sine tones under changing envelopes, while the music adds whole notes into circular buffers and
 * mixes those at the end. Randomness comes from a generator seeded by the caller, so equal inputs
 * repeat the same sound, and adding or moving a random draw changes what follows it. The recipes
 * don't limit their peak level.
 */
#include "tools/soundgen/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace soundgen {

double SynthParams::get(const std::string& key, double fallback) const {
    auto it = extra.find(key);
    return it == extra.end() ? fallback : it->second;
}

namespace {

// Eases from 0 at `a` to 1 at `b` and stays flat outside; a quarter of the way gives 0.0625 * 2.5,
// about 0.16. The two bounds must differ.
double smoothstep(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Slowly wandering value in [-1, 1]: random targets joined by smooth steps.
class Wander {
  public:
    // Shares the caller's generator by reference, so that must outlive this object. Two numbers
    // are drawn here and one more at each new target, interleaved with the caller's own draws.
    Wander(Rng& rng, double rate, double hz) : rng_(rng), step_(hz / rate) {
        a_ = rng_.bipolar();
        b_ = rng_.bipolar();
    }
    double next() {
        pos_ += step_;
        if (pos_ >= 1) {
            // Subtracting instead of resetting to 0 keeps the fraction left over, so the targets
            // stay evenly spaced at `hz` per second.
            pos_ -= 1;
            a_ = b_;
            b_ = rng_.bipolar();
        }
        double s = pos_ * pos_ * (3 - 2 * pos_);
        return a_ + (b_ - a_) * s;
    }

  private:
    Rng& rng_;
    double step_, pos_ = 0, a_, b_;
};

// Jet engine spool-up and take-off roll: a noise roar whose brightness follows
// the spool, a rising turbine whine, a low rumble, then the aircraft rolls
// away and the sound darkens and fades.
Samples takeoff(const SynthParams& p, double rate) {
    // A length of zero or less selects the recipe's default.
    double len = p.seconds > 0 ? p.seconds : 6.0;
    double whine = p.get("whine", 1.0);
    size_t n = size_t(len * rate);
    Samples out(n);
    Rng rng(p.seed);
    Wander gust(rng, rate, 3.0), gust2(rng, rate, 0.7);
    Biquad roarLp, roarLp2, rumble(Biquad::Type::LowPass, rate, 90, 0.8);
    double phase = 0, phase2 = 0, pink = 0;
    // Between 45 and 55 percent of the length, so the spool-up is complete before the roll-away
    // starts at 62 percent.
    double spoolEnd = len * (0.45 + 0.1 * rng.uniform());
    double awayStart = len * 0.62;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / rate;
        double spool = 0.12 + 0.88 * smoothstep(0, spoolEnd, t);
        double away = smoothstep(awayStart, len, t);
        // Retuning needs a sine and a cosine, so it is done every 32 samples. The pass at i = 0
        // sets both filters before their first use. The cutoff reaches 2780 Hz at full spool and
        // sinks towards 695 Hz as the aircraft leaves.
        if (i % 32 == 0) {
            double cutoff = (180 + 2600 * spool) * (1 - 0.75 * away);
            roarLp.set(Biquad::Type::LowPass, rate, cutoff, 0.7);
            roarLp2.set(Biquad::Type::LowPass, rate, cutoff * 1.3, 0.7);
        }
        double white = rng.bipolar();
        // A leaky average of the white noise that favours low frequencies; it comes out small,
        // hence the factor 4 in the roar.
        pink = 0.97 * pink + 0.03 * white;
        double roar = roarLp2.process(roarLp.process(float(white * 0.6 + pink * 4)));
        double low = rumble.process(float(white)) * 3.0;
        // Before gusts and roll-away, the whine climbs from about 392 Hz at the initial spool of
        // 0.12 to 3250 Hz at full spool.
        double f = whine * (350 + 2900 * spool * spool) * (1 + 0.004 * gust.next()) *
                   (1 - 0.05 * away);  // the whine drops a little as it rolls away
        // The phase is summed up step by step because f keeps changing; computing sin(2 * pi * f *
        // t) directly would make the pitch jump.
        phase += 2 * kPi * f / rate;
        // Slightly off the exact octave, so the second tone drifts against the first.
        phase2 += 2 * kPi * f * 2.02 / rate;
        double tone = std::sin(phase) + 0.35 * std::sin(phase2);
        double level = (0.4 + 0.6 * spool) * (1 - away) * (1 + 0.12 * gust2.next());
        double whineLevel = 0.05 * spool * (1 - away * 0.8);
        out[i] = float(level * (roar * 0.9 + low * (0.3 + 0.7 * spool)) + whineLevel * tone);
    }
    fadeEdges(out, rate, 40, 400);
    return out;
}

// Touchdown: tyre chirps and a thump, then reverse thrust that swells and
// dies away.
Samples landing(const SynthParams& p, double rate) {
    double len = p.seconds > 0 ? p.seconds : 4.5;
    int chirps = int(p.get("chirps", 2));
    size_t n = size_t(len * rate);
    Samples out(n);
    Rng rng(p.seed);
    Wander gust(rng, rate, 2.5);
    double touchdown = 0.25;
    std::vector<double> chirpAt;
    // The first chirp falls exactly on touchdown, since c is 0, though it still uses up a random
    // number. The second comes 0.15 to 0.23 s later.
    for (int c = 0; c < chirps; ++c)
        chirpAt.push_back(touchdown + c * (0.15 + 0.08 * rng.uniform()));
    Biquad squeal(Biquad::Type::BandPass, rate, 1900, 4);
    Biquad roarLp, rumble(Biquad::Type::LowPass, rate, 85, 0.8);
    double chirpPhase = 0, thumpPhase = 0, pink = 0;
    double reverseStart = touchdown + 0.6, reverseFull = reverseStart + 0.8;
    // With the default 4.5 s, reverse thrust starts at 0.85 s, is full at 1.65 s and begins to
    // fade at about 2.36 s.
    double fadeStart = reverseFull + (len - reverseFull) * 0.25;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / rate;
        double white = rng.bipolar();
        pink = 0.97 * pink + 0.03 * white;
        // A rise multiplied by a fall: zero until reverse thrust starts, one on the plateau, and
        // back to zero at the end of the clip.
        double rev = smoothstep(reverseStart, reverseFull, t) * (1 - smoothstep(fadeStart, len, t));
        if (i % 32 == 0) roarLp.set(Biquad::Type::LowPass, rate, 400 + 1400 * rev, 0.7);
        double idle = 0.18 * (1 - smoothstep(touchdown, reverseFull, t) * 0.5);
        double roar = roarLp.process(float(white * 0.5 + pink * 4));
        double low = rumble.process(float(white)) * 3.0;
        double s = (idle + rev * (1 + 0.1 * gust.next())) * (roar + low * 0.6);
        double chirp = 0;
        for (double at : chirpAt) {
            double dt = t - at;
            if (dt < 0 || dt > 0.25) continue;
            // Rises within about 4 ms and decays with a 45 ms time constant, so little is left
            // when the 0.25 s cut-off above applies.
            double env = (1 - std::exp(-dt / 0.004)) * std::exp(-dt / 0.045);
            chirp += env;
        }
        if (chirp > 0) {
            // Slides from 1250 towards 750 Hz and starts over every 0.15 s, counted from touchdown
            // and not from each chirp's own start.
            double f = 1250 - 500 * std::fmod(t - touchdown, 0.15) / 0.15;
            chirpPhase += 2 * kPi * f / rate;
            s += chirp * (0.8 * std::sin(chirpPhase) + 4.0 * squeal.process(float(white)));
        } else {
            // The filter is fed between chirps too, so its history stays current and the next
            // squeal doesn't start from stale state.
            squeal.process(float(white));
        }
        double dt = t - touchdown;
        if (dt >= 0 && dt < 0.5) {
            // The thump sinks from 70 Hz to 55 Hz over its half second.
            thumpPhase += 2 * kPi * (70 - 30 * dt) / rate;
            s += 0.6 * std::exp(-dt / 0.09) * std::sin(thumpPhase);
        }
        out[i] = float(s);
    }
    fadeEdges(out, rate, 30, 300);
    return out;
}

// Explosion: a falling low boom, a bright noise burst that darkens quickly,
// crackling debris and a fading rumble.
Samples crash(const SynthParams& p, double rate) {
    double len = p.seconds > 0 ? p.seconds : 2.6;
    size_t n = size_t(len * rate);
    Samples out(n);
    Rng rng(p.seed);
    Biquad burstLp, crackleBand(Biquad::Type::BandPass, rate, 2800, 1.2);
    Biquad rumble(Biquad::Type::LowPass, rate, 110, 0.8);
    double boomPhase = 0, grain = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / rate;
        double white = rng.bipolar();
        // Retuned twice as often as in the other effects because the cutoff drops fast, from 7750
        // Hz to about 3000 Hz in the first quarter second.
        if (i % 16 == 0)
            burstLp.set(Biquad::Type::LowPass, rate, 250 + 7500 * std::exp(-t / 0.25), 0.7);
        double attack = 1 - std::exp(-t / 0.003);
        double burst = burstLp.process(float(white)) * attack * std::exp(-t / 0.55);
        // The boom falls from 118 Hz towards 28 Hz, passing about 61 Hz at 0.35 s.
        boomPhase += 2 * kPi * (28 + 90 * std::exp(-t / 0.35)) / rate;
        // tanh flattens the peaks of the sine, which adds odd harmonics to the low tone.
        double boom = std::tanh(2.0 * std::sin(boomPhase)) * attack * std::exp(-t / 0.7);
        // Sparse crackles, thinning out over time.
        if (t > 0.08 && rng.uniform() < 0.0016 * std::exp(-t / 0.9))
            grain = 0.6 + 0.4 * rng.uniform();
        // Each crackle fades by a fixed factor per sample and halves in about 198 samples, or 9 ms
        // at 22050 Hz. A new one restarts the level instead of adding to it.
        grain *= 0.9965;
        double crackle = crackleBand.process(float(white * grain)) * 3.0;
        double low = rumble.process(float(white)) * 2.5 * std::exp(-t / 1.1) * attack;
        out[i] = float(burst * 1.2 + boom * 0.9 + crackle + low);
    }
    // Only 1 ms of fade-in, so the blast keeps its sharp start.
    fadeEdges(out, rate, 1, 250);
    return out;
}

// ---- Music: a calm loop in D major. Everything is rendered into a ring the
// length of the loop, so tails that pass the end sound at its beginning and
// the loop joins without a seam.

struct Ring {
    Samples s;
    void add(long i, float v) {
        long n = long(s.size());
        // The remainder of a negative number is negative in C++, hence the second step: with n =
        // 10, index -3 becomes 7 and 23 becomes 3. The ring must not be empty.
        s[size_t(((i % n) + n) % n)] += v;
    }
};

// Note 69 is 440 Hz and 12 steps double the frequency. Fractions are allowed, and padNote uses
// them for detuning.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Three voices a few hundredths of a semitone apart beat slowly against each other. The release
// runs on after `length`, so successive chords overlap.
void padNote(Ring& r, double rate, long start, long length, double note, double gain) {
    double attack = 0.9 * rate, release = 1.4 * rate;
    long total = length + long(release);
    std::array<double, 3> detune = {-0.06, 0.0, 0.07};
    for (long i = 0; i < total; ++i) {
        double env = std::min(1.0, double(i) / attack);
        // The tail lasts four time constants, so it is down to about 2 percent where it is cut.
        if (i > length) env *= std::exp(-double(i - length) / (release / 4));
        double t = double(i) / rate, v = 0;
        for (double d : detune) {
            double f = midiHz(note + d);
            v += std::sin(2 * kPi * f * t) + 0.22 * std::sin(4 * kPi * f * t) +
                 0.06 * std::sin(6 * kPi * f * t);
        }
        r.add(start + i, float(gain * env * v / 3));
    }
}

void pluck(Ring& r, double rate, long start, double note, double gain, double decay) {
    // Five time constants leave under 1 percent at the cut, so the note ends without an audible
    // click.
    long total = long(decay * 5 * rate);
    double f = midiHz(note);
    for (long i = 0; i < total; ++i) {
        double t = double(i) / rate;
        double env = std::min(1.0, t / 0.004) * std::exp(-t / decay);
        // The overtones die within 80 and 50 ms, much sooner than the fundamental, which gives a
        // bright attack and a soft tail.
        double v = std::sin(2 * kPi * f * t) +
                   0.3 * std::exp(-t / 0.08) * std::sin(4 * kPi * f * t) +
                   0.08 * std::exp(-t / 0.05) * std::sin(6 * kPi * f * t);
        r.add(start + i, float(gain * env * v));
    }
}

void bell(Ring& r, double rate, long start, double note, double gain) {
    long total = long(4.0 * rate);
    double f = midiHz(note);
    for (long i = 0; i < total; ++i) {
        double t = double(i) / rate;
        double env = std::min(1.0, t / 0.006);
        // The upper partials sit at 2.76 and 5.4 times the base, not at whole multiples, which
        // makes the tone metallic.
        double v = std::exp(-t / 0.9) * std::sin(2 * kPi * f * t) +
                   0.25 * std::exp(-t / 0.35) * std::sin(2 * kPi * f * 2.76 * t) +
                   0.1 * std::exp(-t / 0.15) * std::sin(2 * kPi * f * 5.4 * t);
        r.add(start + i, float(gain * env * v));
    }
}

void bassNote(Ring& r, double rate, long start, long length, double note, double gain) {
    long total = length + long(0.25 * rate);
    double f = midiHz(note);
    for (long i = 0; i < total; ++i) {
        double t = double(i) / rate;
        // After a 20 ms rise the level settles to 65 percent while the note is held.
        double env = std::min(1.0, t / 0.02) * (0.65 + 0.35 * std::exp(-t / 0.3));
        if (i > length) env *= std::exp(-double(i - length) / (0.05 * rate));
        double v = std::sin(2 * kPi * f * t) + 0.18 * std::sin(4 * kPi * f * t);
        r.add(start + i, float(gain * env * v));
    }
}

// Feedback echo around the ring; two passes reach the steady state of the loop.
void ringEcho(Samples& s, long delay, double feedback) {
    // The untouched copy is needed because `s` is overwritten as it is read; adding to `s` itself
    // would count the input twice by the second pass.
    Samples dry = s;
    long n = long(s.size());
    // In the first pass the opening samples read an end of the ring that has no echo yet; the
    // second pass reads it with echo. In music one pass spans about 42 delays, so at feedback 0.3
    // nothing noticeable is left to settle.
    for (int pass = 0; pass < 2; ++pass)
        for (long i = 0; i < n; ++i)
            s[size_t(i)] = float(dry[size_t(i)] + feedback * s[size_t(((i - delay) % n + n) % n)]);
}

Samples music(const SynthParams& p, double rate) {
    struct Chord {
        std::array<double, 4> pad;
        double bass;
    };
    // Two bars each: Dmaj7, Bm7, Gmaj7, Aadd9, Dmaj7/F#, Em7, Gmaj7, Asus4.
    const std::array<Chord, 8> chords = {{
        {{50, 54, 57, 61}, 38},
        {{50, 54, 57, 59}, 35},
        {{50, 54, 55, 59}, 43},
        {{49, 52, 57, 59}, 45},
        {{50, 54, 57, 61}, 42},
        {{50, 52, 55, 59}, 40},
        {{50, 54, 55, 59}, 43},
        {{50, 52, 57, 59}, 45},
    }};
    // One bell per bar (0: rest), on the chord of its bar.
    const std::array<double, 16> melody = {73, 69, 71, 66, 67, 71, 69, 76,
                                           74, 73, 71, 67, 66, 71, 69, 0};
    // Steps into the chord: 0 to 3 pick a pad note, 4 stands for the lowest one an octave up.
    const std::array<int, 8> arpA = {0, 1, 2, 3, 4, 3, 2, 1};
    const std::array<int, 8> arpB = {0, 2, 1, 3, 2, 4, 3, 1};

    // Rounded once to whole samples, and every other position is a multiple or fraction of it. At
    // 22050 Hz a beat is 14700 samples and the loop 940800, about 42.7 s; the requested length
    // plays no part.
    long beat = std::lround(rate * 60.0 / 90.0);  // 90 beats a minute
    long bar = beat * 4, eighth = beat / 2;
    long loop = bar * 16;
    // Used only for the loudness of the plucked notes, so another seed leaves the tune unchanged.
    Rng rng(p.seed);
    // The other two rings are copied while the first is still silent. They stay separate so that
    // the echo reaches only plucks and bells.
    Ring pad{Samples(static_cast<size_t>(loop))}, arp = pad, bass = pad;
    for (size_t c = 0; c < chords.size(); ++c) {
        const Chord& ch = chords[c];
        long start = long(c) * 2 * bar;
        for (double note : ch.pad)
            padNote(pad, rate, start, 2 * bar, note, 0.11);
        for (int b = 0; b < 2; ++b) {
            // Two bass notes per bar: the chord's bass, then a fifth above it on even chords or an
            // octave above on odd ones.
            for (int half = 0; half < 2; ++half)
                bassNote(bass, rate, start + b * bar + half * 2 * beat, 2 * beat - beat / 4,
                         half == 0 ? ch.bass : ch.bass + (c % 2 == 0 ? 7 : 12), 0.32);
            const auto& pattern = c < 4 ? arpA : arpB;
            for (int e = 0; e < 8; ++e) {
                int k = pattern[size_t(e)];
                // For the first chord, k = 0 gives 50 + 12 = 62 and k = 4 gives 50 + 12 + 12 = 74.
                double note = (k < 4 ? ch.pad[size_t(k)] : ch.pad[0] + 12) + 12;
                double accent = e % 2 == 0 ? 1.0 : 0.75;
                double gain = 0.13 * accent * (0.9 + 0.2 * rng.uniform());
                pluck(arp, rate, start + b * bar + e * eighth, note, gain, 0.32);
            }
            double m = melody[c * 2 + size_t(b)];
            if (m > 0) bell(arp, rate, start + b * bar, m, 0.16);
        }
    }
    // Has to follow the last note, since it works on the finished ring. One and a half beats at
    // this tempo is one second.
    ringEcho(arp.s, beat * 3 / 2, 0.3);
    Samples out(static_cast<size_t>(loop));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = pad.s[i] + arp.s[i] + bass.s[i];
    // Returned without edge fades, which would leave a dip where the loop joins.
    return out;
}

}  // namespace

// An unknown recipe sets `error` and returns no samples; `error` is left alone otherwise, so the
// caller should pass it in empty.
Samples synthesize(const SynthParams& p, double rate, std::string& error) {
    if (p.recipe == "takeoff") return takeoff(p, rate);
    if (p.recipe == "landing") return landing(p, rate);
    if (p.recipe == "crash") return crash(p, rate);
    if (p.recipe == "music") return music(p, rate);
    error = "unknown recipe \"" + p.recipe + "\"";
    return {};
}

// Silence of the given length, optionally opening with a soft radio-like click. Without the click
// the seed has no effect.
Samples gapClip(double rate, double ms, bool click, uint64_t seed) {
    Samples out(size_t(ms * rate / 1000.0), 0.0f);
    if (!click) return out;
    Rng rng(seed);
    Biquad band(Biquad::Type::BandPass, rate, 1800, 0.9);
    // The click takes 30 ms, or the whole clip if that is shorter.
    size_t len = std::min(out.size(), size_t(0.030 * rate));
    for (size_t i = 0; i < len; ++i) {
        double t = double(i) / rate;
        // Rises in 1 ms and decays with a 6 ms constant, so under 1 percent is left after 30 ms.
        double env = std::min(1.0, t / 0.001) * std::exp(-t / 0.006);
        out[i] = float(0.12 * env * band.process(float(rng.bipolar())));
    }
    return out;
}

}  // namespace soundgen
