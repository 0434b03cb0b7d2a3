// Building blocks of the show's synthesiser: oscillators, a filter, envelopes, a noise source and
// the effect units. Plain, deterministic, double precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace showgen {

constexpr double kPi = 3.14159265358979323846;

inline double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Deterministic white noise in [-1, 1) (a 32-bit xorshift).
struct Noise {
    uint32_t s = 0x9E3779B9u;
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<double>(s) / 2147483648.0 - 1.0;
    }
};

// Band-limited sawtooth and pulse through polyBLEP correction.
struct Osc {
    double phase = 0.0;
    static double blep(double t, double dt) {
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
    double saw(double hz, double rate) {
        double dt = hz / rate;
        double v = 2.0 * phase - 1.0 - blep(phase, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
    double pulse(double hz, double rate, double width = 0.5) {
        double dt = hz / rate;
        double v = (phase < width ? 1.0 : -1.0) + blep(phase, dt);
        double t2 = phase + (1.0 - width);
        if (t2 >= 1.0) t2 -= 1.0;
        v -= blep(t2, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
    double sine(double hz, double rate) {
        double v = std::sin(2.0 * kPi * phase);
        phase += hz / rate;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

// State-variable filter in the trapezoidal (zero-delay) form: stable under fast cutoff changes.
struct Svf {
    double ic1 = 0.0, ic2 = 0.0;
    double lp = 0.0, bp = 0.0, hp = 0.0;
    void run(double x, double cutoff, double rate, double resonance) {
        cutoff = std::fmin(std::fmax(cutoff, 20.0), rate * 0.45);
        double g = std::tan(kPi * cutoff / rate);
        double k = 2.0 - 2.0 * std::fmin(std::fmax(resonance, 0.0), 0.98);
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
};

// Linear attack, exponential-looking decay to sustain, linear release after `gate` seconds.
inline double adsr(double t, double gate, double a, double d, double s, double r) {
    auto held = [&](double u) {
        if (u < a) return u / a;
        u -= a;
        return s + (1.0 - s) * std::exp(-u / d * 3.0);
    };
    if (t < gate) return held(t);
    double level = held(gate);
    double u = t - gate;
    return u >= r ? 0.0 : level * (1.0 - u / r);
}

// A feedback comb and an all-pass of the classic small-room reverb.
struct Comb {
    std::vector<double> buf;
    size_t pos = 0;
    double store = 0.0;
    explicit Comb(size_t n) : buf(n, 0.0) {}
    double run(double x, double feedback, double damp) {
        double y = buf[pos];
        store = y * (1.0 - damp) + store * damp;
        buf[pos] = x + store * feedback;
        if (++pos == buf.size()) pos = 0;
        return y;
    }
};
struct Allpass {
    std::vector<double> buf;
    size_t pos = 0;
    explicit Allpass(size_t n) : buf(n, 0.0) {}
    double run(double x) {
        double b = buf[pos];
        buf[pos] = x + b * 0.5;
        if (++pos == buf.size()) pos = 0;
        return b - x;
    }
};

} // namespace showgen
