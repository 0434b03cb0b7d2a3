// The show's piece: 62 bars at 120 beats per minute in A minor (Am, F, C, G), arranged in
// sections that the projects follow. Instruments render note by note into buses; the pad and bass
// bus is ducked by the kick, the lead and arpeggio feed a delay and a reverb, and the master is
// soft-clipped and normalised.
#include "music.h"
#include "synth.h"

#include <algorithm>
#include <array>
#include <span>

namespace showgen {
namespace {

constexpr double kRate = kSampleRate;
constexpr int kBars = kShowMs / kBarMs;    // 62
constexpr double kStep = kBeatMs / 4000.0; // a sixteenth note in seconds

struct Buses {
    std::vector<double> l, r;         // dry mix
    std::vector<double> duckL, duckR; // pad and bass, ducked by the kick
    std::vector<double> send;         // mono send to the delay and the reverb
    explicit Buses(size_t n) : l(n), r(n), duckL(n), duckR(n), send(n) {}
    size_t size() const { return l.size(); }
};

// Chord of bar b: root for the bass and three pad notes.
struct Chord {
    int bass;
    std::array<int, 3> pad;
};
constexpr std::array<Chord, 4> kChords = {{
    {33, {57, 60, 64}}, // A minor
    {29, {57, 60, 65}}, // F major
    {36, {55, 60, 64}}, // C major
    {31, {55, 59, 62}}, // G major
}};
const Chord& chordOfBar(int bar) {
    return kChords[static_cast<size_t>(bar % 4)];
}

const std::vector<Section> kSections = {
    {"intro", 0, 8},  {"rise", 8, 8},  {"drop", 16, 8},   {"drop2", 24, 8},
    {"break", 32, 8}, {"lift", 40, 8}, {"finale", 48, 8}, {"outro", 56, 6},
};

bool inSection(int bar, const char* name) {
    for (const auto& s : kSections)
        if (std::string_view(s.name) == name) return bar >= s.firstBar && bar < s.firstBar + s.bars;
    return false;
}

size_t at(double seconds) {
    return static_cast<size_t>(seconds * kRate);
}

// ---- Instruments ----------------------------------------------------------------------------------

void kick(Buses& b, double t0, double gain) {
    Osc o;
    Noise n;
    size_t s0 = at(t0), len = at(0.45);
    for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
        double t = i / kRate;
        double f = 44.0 + 120.0 * std::exp(-t * 28.0);
        double v = o.sine(f, kRate) * std::exp(-t * 7.0);
        if (t < 0.004) v += n.next() * 0.3 * (1.0 - t / 0.004);
        v = std::tanh(v * 1.2) * gain;
        b.l[s0 + i] += v;
        b.r[s0 + i] += v;
    }
}

void snare(Buses& b, double t0, double gain, Noise& n) {
    Osc o;
    Svf f;
    size_t s0 = at(t0), len = at(0.3);
    for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
        double t = i / kRate;
        f.run(n.next(), 1800.0, kRate, 0.2);
        double v =
            o.sine(185.0 - 30.0 * t, kRate) * std::exp(-t * 25.0) * 0.5 + f.hp * std::exp(-t * 13.0) * 0.7;
        v *= gain;
        b.l[s0 + i] += v * 0.95;
        b.r[s0 + i] += v;
        b.send[s0 + i] += v * 0.25;
    }
}

void hat(Buses& b, double t0, double gain, bool open, Noise& n) {
    Svf f;
    size_t s0 = at(t0), len = at(open ? 0.35 : 0.08);
    double decay = open ? 10.0 : 55.0;
    for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
        double t = i / kRate;
        f.run(n.next(), 8000.0, kRate, 0.1);
        double v = f.hp * std::exp(-t * decay) * gain;
        b.l[s0 + i] += v * 0.8;
        b.r[s0 + i] += v;
    }
}

void crash(Buses& b, double t0, double gain, Noise& n) {
    Svf f;
    size_t s0 = at(t0), len = at(2.0);
    for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
        double t = i / kRate;
        f.run(n.next(), 5000.0, kRate, 0.1);
        double v = f.hp * std::exp(-t * 2.2) * gain;
        b.l[s0 + i] += v;
        b.r[s0 + i] += v * 0.9;
        b.send[s0 + i] += v * 0.3;
    }
}

// Filtered noise sweeping upwards over `seconds`, growing louder: the build-up into a drop.
void riser(Buses& b, double t0, double seconds, double gain, Noise& n) {
    Svf f;
    size_t s0 = at(t0), len = at(seconds);
    for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
        double u = static_cast<double>(i) / static_cast<double>(len);
        f.run(n.next(), 400.0 * std::pow(20.0, u), kRate, 0.6);
        double v = f.bp * u * u * gain;
        b.l[s0 + i] += v * (1.0 - 0.3 * u);
        b.r[s0 + i] += v * (0.7 + 0.3 * u);
        b.send[s0 + i] += v * 0.4;
    }
}

void bass(Buses& b, double t0, double dur, int note, double gain) {
    Osc saw, sub;
    Svf f;
    size_t s0 = at(t0), len = at(dur + 0.06);
    double hz = midiToHz(note);
    for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
        double t = i / kRate;
        double env = adsr(t, dur, 0.004, 0.12, 0.75, 0.05);
        double x = saw.saw(hz, kRate) * 0.6 + sub.sine(hz, kRate) * 0.7;
        f.run(x, 180.0 + 1400.0 * std::exp(-t * 14.0), kRate, 0.35);
        double v = f.lp * env * gain;
        b.duckL[s0 + i] += v;
        b.duckR[s0 + i] += v;
    }
}

// One chord held for `dur` seconds: two detuned saws per note, spread left and right.
void pad(Buses& b, double t0, double dur, const Chord& c, double gain, double cutoff0, double cutoff1) {
    size_t s0 = at(t0), len = at(dur + 0.8);
    for (size_t k = 0; k < c.pad.size(); ++k) {
        Osc o1, o2;
        o1.phase = 0.13 * static_cast<double>(k);
        o2.phase = 0.57 + 0.11 * static_cast<double>(k);
        Svf fl, fr;
        double hz = midiToHz(c.pad[k]);
        for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
            double t = i / kRate;
            double env = adsr(t, dur, 0.35, 0.8, 0.8, 0.7);
            double u = std::min(1.0, t / dur);
            double cut = cutoff0 + (cutoff1 - cutoff0) * u;
            fl.run(o1.saw(hz * 1.0040, kRate), cut, kRate, 0.15);
            fr.run(o2.saw(hz * 0.9960, kRate), cut, kRate, 0.15);
            b.duckL[s0 + i] += fl.lp * env * gain;
            b.duckR[s0 + i] += fr.lp * env * gain;
            b.send[s0 + i] += (fl.lp + fr.lp) * env * gain * 0.2;
        }
    }
}

void lead(Buses& b, double t0, double dur, int note, double gain) {
    Osc o1, o2, lfo;
    Svf f;
    size_t s0 = at(t0), len = at(dur + 0.2);
    for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
        double t = i / kRate;
        double vib = t > 0.15 ? 0.18 * std::min(1.0, (t - 0.15) * 4.0) * lfo.sine(5.5, kRate) : 0.0;
        double hz = midiToHz(note + vib);
        double x = o1.pulse(hz, kRate, 0.35) * 0.5 + o2.saw(hz * 1.003, kRate) * 0.5;
        f.run(x, 1200.0 + 2600.0 * std::exp(-t * 6.0), kRate, 0.25);
        double v = f.lp * adsr(t, dur, 0.01, 0.25, 0.65, 0.18) * gain;
        b.l[s0 + i] += v * 0.9;
        b.r[s0 + i] += v;
        b.send[s0 + i] += v * 0.6;
    }
}

void pluck(Buses& b, double t0, int note, double gain, bool left) {
    Osc o;
    Svf f;
    size_t s0 = at(t0), len = at(0.25);
    double hz = midiToHz(note);
    for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
        double t = i / kRate;
        f.run(o.pulse(hz, kRate, 0.25), 900.0 + 3000.0 * std::exp(-t * 20.0), kRate, 0.3);
        double v = f.lp * std::exp(-t * 14.0) * gain;
        b.l[s0 + i] += v * (left ? 1.0 : 0.55);
        b.r[s0 + i] += v * (left ? 0.55 : 1.0);
        b.send[s0 + i] += v * 0.5;
    }
}

// ---- The melody: two four-bar phrases in sixteenths (start, length, note) ---------------------

struct MelodyNote {
    int step, len, note;
};
constexpr std::array<MelodyNote, 18> kPhraseA = {{
    {0, 4, 69},
    {4, 2, 72},
    {6, 4, 76},
    {10, 2, 74},
    {12, 4, 72},
    {16, 4, 72},
    {20, 2, 69},
    {22, 2, 72},
    {24, 6, 77},
    {30, 2, 76},
    {32, 4, 76},
    {36, 4, 79},
    {40, 2, 76},
    {42, 2, 74},
    {44, 4, 72},
    {48, 6, 74},
    {54, 2, 71},
    {56, 8, 67},
}};
constexpr std::array<MelodyNote, 16> kPhraseB = {{
    {0, 2, 76},
    {2, 2, 77},
    {4, 4, 76},
    {8, 4, 72},
    {12, 4, 69},
    {16, 6, 72},
    {22, 2, 74},
    {24, 8, 77},
    {32, 2, 79},
    {34, 2, 81},
    {36, 4, 79},
    {40, 8, 76},
    {48, 4, 74},
    {52, 4, 71},
    {56, 4, 74},
    {60, 4, 71},
}};

void playPhrase(Buses& b, double t0, std::span<const MelodyNote> phrase, int transpose, double gain) {
    for (const auto& m : phrase)
        lead(b, t0 + m.step * kStep, m.len * kStep * 0.92, m.note + transpose, gain);
}

// ---- Effects and mixing ---------------------------------------------------------------------------

// Ducks the pad and bass bus under every kick, then adds it to the mix.
void duckAndMix(Buses& b, const std::vector<double>& kickTimes) {
    size_t k = 0;
    double last = -10.0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        while (k < kickTimes.size() && kickTimes[k] <= t)
            last = kickTimes[k++];
        double g = 1.0 - 0.65 * std::exp(-(t - last) * 9.0);
        b.l[i] += b.duckL[i] * g;
        b.r[i] += b.duckR[i] * g;
    }
}

// A dotted-eighth ping-pong delay and a small reverb on the send bus.
void effects(Buses& b) {
    size_t delay = at(kStep * 3);
    std::vector<double> dl(delay, 0.0), dr(delay, 0.0);
    size_t dp = 0;
    std::array<Comb, 4> combs{Comb(1557), Comb(1617), Comb(1491), Comb(1422)};
    std::array<Comb, 4> combsR{Comb(1580), Comb(1640), Comb(1514), Comb(1445)};
    std::array<Allpass, 2> aps{Allpass(556), Allpass(441)};
    std::array<Allpass, 2> apsR{Allpass(579), Allpass(464)};
    for (size_t i = 0; i < b.size(); ++i) {
        double x = b.send[i];
        double yl = dl[dp], yr = dr[dp];
        dl[dp] = x * 0.5 + yr * 0.45;
        dr[dp] = yl * 0.45;
        if (++dp == delay) dp = 0;
        double rl = 0.0, rr = 0.0;
        for (auto& c : combs)
            rl += c.run(x * 0.05, 0.82, 0.3);
        for (auto& c : combsR)
            rr += c.run(x * 0.05, 0.82, 0.3);
        for (auto& a : aps)
            rl = a.run(rl);
        for (auto& a : apsR)
            rr = a.run(rr);
        b.l[i] += yl * 0.5 + rl;
        b.r[i] += yr * 0.5 + rr;
    }
}

} // namespace

const std::vector<Section>& songSections() {
    return kSections;
}

std::vector<float> renderSong() {
    const size_t frames = static_cast<size_t>(kShowMs) * kSampleRate / 1000;
    Buses b(frames);
    Noise noise;
    std::vector<double> kickTimes;

    for (int bar = 0; bar < kBars; ++bar) {
        const double t = bar * kBarMs / 1000.0;
        const Chord& c = chordOfBar(bar);
        const bool intro = inSection(bar, "intro"), rise = inSection(bar, "rise");
        const bool drop = inSection(bar, "drop") || inSection(bar, "drop2") || inSection(bar, "lift") ||
                          inSection(bar, "finale");
        const bool brk = inSection(bar, "break"), outro = inSection(bar, "outro");
        const double barSec = kBarMs / 1000.0;

        // Pad: opens slowly through the intro, bright in the drops, soft in the break.
        if (intro)
            pad(b, t, barSec, c, 0.10, 300.0 + 220.0 * bar, 520.0 + 220.0 * bar);
        else if (outro)
            pad(b, t, barSec, c, 0.10 * (1.0 - (bar - 56) / 7.0), 1800.0, 900.0);
        else
            pad(b, t, barSec, c, brk ? 0.12 : 0.08, brk ? 900.0 : 2200.0, brk ? 1400.0 : 2600.0);

        // Kick on every beat from the rise on, none in the break; the outro keeps four bars.
        if (rise || drop || (outro && bar < 60)) {
            for (int beat = 0; beat < 4; ++beat) {
                double kt = t + beat * kBeatMs / 1000.0;
                kick(b, kt, 0.6);
                kickTimes.push_back(kt);
            }
        }
        // Snare on two and four, hats on the off-beats (and sixteenths in the drops).
        if (drop || (rise && bar >= 12)) {
            snare(b, t + 1 * kBeatMs / 1000.0, 0.45, noise);
            snare(b, t + 3 * kBeatMs / 1000.0, 0.45, noise);
        }
        if (drop || rise || (intro && bar >= 4)) {
            for (int s = 0; s < 16; ++s) {
                bool offbeat = (s % 4) == 2;
                if (offbeat)
                    hat(b, t + s * kStep, 0.22, drop && s == 14, noise);
                else if (drop && (s % 2) == 1)
                    hat(b, t + s * kStep, 0.08, false, noise);
            }
        }
        // Bass: eighths on the root with an octave jump on the off-beats.
        if (rise || drop) {
            for (int e = 0; e < 8; ++e) {
                int note = c.bass + ((e % 2) ? 12 : 0);
                bass(b, t + e * 2 * kStep, kStep * 1.7, note, 0.32);
            }
        }
        // Arpeggio over the chord, two octaves up, in the second halves and the finale.
        if (inSection(bar, "drop2") || inSection(bar, "finale") || (brk && bar >= 36)) {
            for (int s = 0; s < 16; ++s) {
                int note = c.pad[static_cast<size_t>(s % 3)] + 12 + ((s / 3) % 2) * 12;
                pluck(b, t + s * kStep, note, brk ? 0.07 : 0.09, (s % 2) == 0);
            }
        }
        // The lead plays four-bar phrases.
        if (bar % 4 == 0) {
            if (inSection(bar, "drop") || inSection(bar, "drop2"))
                playPhrase(b, t,
                           (bar / 4) % 2 ? std::span<const MelodyNote>(kPhraseB)
                                         : std::span<const MelodyNote>(kPhraseA),
                           0, 0.26);
            else if (inSection(bar, "lift") || inSection(bar, "finale"))
                playPhrase(b, t,
                           (bar / 4) % 2 ? std::span<const MelodyNote>(kPhraseB)
                                         : std::span<const MelodyNote>(kPhraseA),
                           12, 0.2);
            else if (brk)
                playPhrase(b, t, kPhraseA, 0, 0.14);
        }
    }
    // Accents: crashes on the section starts that bring the drums in, risers into the drops.
    for (int bar : {16, 24, 40, 48, 56})
        crash(b, bar * kBarMs / 1000.0, 0.35, noise);
    riser(b, 12 * kBarMs / 1000.0, 4 * kBarMs / 1000.0, 0.5, noise);
    riser(b, 36 * kBarMs / 1000.0, 4 * kBarMs / 1000.0, 0.5, noise);
    // The last chord rings out.
    pad(b, 61 * kBarMs / 1000.0, 1.2, kChords[0], 0.08, 1200.0, 400.0);

    duckAndMix(b, kickTimes);
    effects(b);

    // Master: gentle saturation, normalised to a peak of 0.89, fades over the first and last second.
    std::vector<float> out(frames * 2);
    double peak = 1e-9;
    for (size_t i = 0; i < frames; ++i) {
        b.l[i] = std::tanh(b.l[i] * 0.9);
        b.r[i] = std::tanh(b.r[i] * 0.9);
        peak = std::max({peak, std::fabs(b.l[i]), std::fabs(b.r[i])});
    }
    const double norm = 0.89 / peak;
    const size_t fade = at(1.0);
    for (size_t i = 0; i < frames; ++i) {
        double g = norm;
        if (i >= frames - fade) g *= static_cast<double>(frames - i) / static_cast<double>(fade);
        out[2 * i] = static_cast<float>(b.l[i] * g);
        out[2 * i + 1] = static_cast<float>(b.r[i] * g);
    }
    return out;
}

} // namespace showgen
