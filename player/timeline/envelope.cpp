// Key envelopes: the value a key gives at project time t, rising from value1 at keystart through
// value2 at the middle to value3 at keyend along one of three curve shapes. Arithmetic is in
// extended precision; the result is rounded to single.
#include "timeline/timeline.h"

#include "random/random.h"

#include <cmath>

namespace {

constexpr long double kHalfPi = 1.570796326794896619231321691639751442L;

// The rising shape at f in 0..1: linear, fast start (rounded peak) or slow start (sharp peak).
long double shape(int curve, long double f) {
    switch (curve) {
    case KAP_CURVE_ROUNDED_PEAK:
        return std::sin(f * kHalfPi);
    case KAP_CURVE_SHARP_PEAK:
        return 1.0L - std::sin(kHalfPi + f * kHalfPi);
    default:
        return f; // KAP_CURVE_LINEAR, and curves that have no shape of their own
    }
}

long double curveIn(int curve, long double a, long double b, long double f) {
    return a + (b - a) * shape(curve, f);
}

// The falling half: the two peaked curves exchange their shapes, so that the rising and falling
// halves meet in a rounded or a sharp peak.
long double curveOut(int curve, long double a, long double b, long double f) {
    int swapped = curve == KAP_CURVE_ROUNDED_PEAK ? KAP_CURVE_SHARP_PEAK
                  : curve == KAP_CURVE_SHARP_PEAK ? KAP_CURVE_ROUNDED_PEAK
                                                  : curve;
    return a + (b - a) * shape(swapped, f);
}

} // namespace

float CurveIn(uint8_t curve, float a, float b, float f) {
    return static_cast<float>(curveIn(curve, a, b, f));
}

float CurveOut(uint8_t curve, float a, float b, float f) {
    return static_cast<float>(curveOut(curve, a, b, f));
}

float Envelope(uint8_t curve, float keystart, float keyend, float value1, float value2, float value3,
               float t) {
    long double ks = keystart, ke = keyend, tt = t;
    long double mid = (ks + ke) / 2.0L;
    long double v = value2;
    if (tt < mid) {
        v = tt < ks ? static_cast<long double>(value1)
                    : curveIn(curve, value1, value2, (tt - ks) / (mid - ks));
    } else if (tt > mid) {
        v = tt > ke ? static_cast<long double>(value3)
                    : curveOut(curve, value2, value3, (tt - mid) / (ke - mid));
    }
    // A flicker key: a fresh random value on every evaluation, whatever the curve said.
    if (value1 == static_cast<float>(KAP_FLICKER_VALUE)) v = RandomInt(1000);
    return static_cast<float>(v);
}
