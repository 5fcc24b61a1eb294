// Small deterministic DSP kit shared by every clip generator: oscillators, envelopes, filters, noise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;                 // Hz, the rate the game's mixer opens at
constexpr double kTwoPi = 2.0 * std::numbers::pi;  // rad per cycle

using Buffer = std::vector<float>;

[[nodiscard]] inline int samplesFor(double seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}
[[nodiscard]] inline double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
[[nodiscard]] inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
[[nodiscard]] inline double secondsAt(int sample) { return static_cast<double>(sample) / kSampleRate; }

/// xorshift64*: our own generator, because the std distributions differ between library
/// versions and the clips must come out byte-identical on every rebuild.
class Rng final {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (state_ == 0) state_ = 1;
    }
    uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ull;
    }
    /// Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    /// Uniform in [-1, 1).
    double bipolar() { return uniform() * 2.0 - 1.0; }

private:
    uint64_t state_;
};

/// Removes the step discontinuity of a naive waveform edge, so square and saw voices
/// do not alias into hiss.
[[nodiscard]] inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

/// Phase-accumulating oscillator; each call returns the current sample and advances by one.
class Osc final {
public:
    explicit Osc(double startPhase = 0.0) : phase_(startPhase) {}
    double sine(double hz) {
        const double v = std::sin(kTwoPi * phase_);
        advance(hz);
        return v;
    }
    double triangle(double hz) {
        const double v = 1.0 - 4.0 * std::abs(phase_ - 0.5);
        advance(hz);
        return v;
    }
    double saw(double hz) {
        const double v = 2.0 * phase_ - 1.0 - polyBlep(phase_, hz / kSampleRate);
        advance(hz);
        return v;
    }
    /// Band-limited pulse with its DC offset removed (a 25% pulse otherwise sits at -0.5).
    double pulse(double hz, double duty) {
        const double dt = hz / kSampleRate;
        double v = phase_ < duty ? 1.0 : -1.0;
        v += polyBlep(phase_, dt);
        v -= polyBlep(std::fmod(phase_ + 1.0 - duty, 1.0), dt);
        advance(hz);
        return v - (2.0 * duty - 1.0);
    }

private:
    void advance(double hz) {
        phase_ += hz / kSampleRate;
        phase_ -= std::floor(phase_);
    }
    double phase_;
};

/// Attack/decay/sustain/release in seconds. The release curve reaches exactly zero,
/// so a voice never ends on a step.
struct Adsr final {
    double attack = 0.005;  // s, linear rise from silence
    double decay = 0.1;     // s, time constant of the fall to sustain
    double sustain = 0.7;   // level 0..1 while held
    double release = 0.05;  // s, from gate-off to silence

    [[nodiscard]] double length(double gate) const { return gate + release; }
    [[nodiscard]] double level(double t, double gate) const {
        if (t < 0.0 || t >= gate + release) return 0.0;
        if (t < gate) return held(t);
        const double x = 1.0 - (t - gate) / release;
        return held(gate) * x * x;
    }

private:
    [[nodiscard]] double held(double t) const {
        if (t < attack) return t / attack;
        return sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
    }
};

/// RBJ biquad in transposed direct form II; coefficients may change every sample for sweeps.
class Biquad final {
public:
    void lowpass(double hz, double q) { design(hz, q, Kind::Low); }
    void highpass(double hz, double q) { design(hz, q, Kind::High); }
    void bandpass(double hz, double q) { design(hz, q, Kind::Band); }
    float process(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }

private:
    enum class Kind { Low, High, Band };
    void design(double hz, double q, Kind kind) {
        const double w = kTwoPi * std::clamp(hz, 10.0, kSampleRate * 0.45) / kSampleRate;
        const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
        if (kind == Kind::Low) {
            b0_ = b2_ = (1.0 - cw) / 2.0 / a0;
            b1_ = (1.0 - cw) / a0;
        } else if (kind == Kind::High) {
            b0_ = b2_ = (1.0 + cw) / 2.0 / a0;
            b1_ = -(1.0 + cw) / a0;
        } else {
            b0_ = alpha / a0;
            b1_ = 0.0;
            b2_ = -alpha / a0;
        }
        a1_ = -2.0 * cw / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0, z1_ = 0.0, z2_ = 0.0;
};

/// Removes DC so noise-built and asymmetric clips are centred on zero.
class DcBlocker final {
public:
    float process(double x) {
        const double y = x - x1_ + kPole * y1_;
        x1_ = x;
        y1_ = y;
        return static_cast<float>(y);
    }

private:
    static constexpr double kPole = 0.9975;  // corner near 18 Hz at 44100 Hz
    double x1_ = 0.0, y1_ = 0.0;
};

/// Adds src into dst starting at offset, growing dst when the source runs past its end.
inline void mixInto(Buffer& dst, const Buffer& src, int offset, double gain) {
    const size_t start = static_cast<size_t>(std::max(offset, 0));
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += static_cast<float>(src[i] * gain);
}

[[nodiscard]] inline double peakOf(const Buffer& b) {
    double p = 0.0;
    for (float s : b) p = std::max(p, static_cast<double>(std::abs(s)));
    return p;
}

inline void normalisePeak(Buffer& b, double peakDb) {
    const double p = peakOf(b);
    if (p <= 0.0) return;
    const double g = dbToGain(peakDb) / p;
    for (float& s : b) s = static_cast<float>(s * g);
}

/// Mix-bus saturation: scales the peak to 1 and bends it with tanh, so drum transients stop
/// dictating the level and the whole loop sits louder at the same peak. Memoryless, so a
/// loop's seam stays intact.
inline void glue(Buffer& b, double drive) {
    normalisePeak(b, 0.0);
    const double norm = 1.0 / std::tanh(drive);
    for (float& s : b) s = static_cast<float>(norm * std::tanh(drive * s));
}

}  // namespace synth
