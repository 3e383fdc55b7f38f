// Trigonometry built from + - * / and sqrt only, each of which IEEE 754 rounds exactly, so a
// result is the same bit for bit on every CPU and C library. The C library's float functions
// differ in the last bit between x86-64 and ARM64, and a recorded run then ends elsewhere.
// Each function works in double and rounds once to float, which keeps it within one unit in the
// last place of the true value.
#include "engine/math/math.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kQuarterPi = 7.85398163397448278999e-01;
// pi/2 in three parts, the first two with 33 significant bits: k * part is exact for k < 2^20.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kTwoPi = 6.28318530717958623200e+00;

// The series in -r^2 whose coefficients are `c`, highest power first.
template <size_t N>
double Series(double r2, const double (&c)[N]) {
    double s = c[0];
    for (size_t i = 1; i < N; ++i)
        s = s * -r2 + c[i];
    return s;
}

// sin and cos of r, |r| <= pi/4, by their Taylor series (the first left-out term is below 1e-16).
constexpr double kSinTerms[] = {
    1.0 / 1307674368000.0, 1.0 / 6227020800.0, 1.0 / 39916800.0, 1.0 / 362880.0,
    1.0 / 5040.0,          1.0 / 120.0,        1.0 / 6.0,        1.0};
constexpr double kCosTerms[] = {1.0 / 20922789888000.0,
                                1.0 / 87178291200.0,
                                1.0 / 479001600.0,
                                1.0 / 3628800.0,
                                1.0 / 40320.0,
                                1.0 / 720.0,
                                1.0 / 24.0,
                                0.5,
                                1.0};
double SinSeries(double r) {
    return Series(r * r, kSinTerms) * r;
}
double CosSeries(double r) {
    return Series(r * r, kCosTerms);
}

// x less a whole number of quarter turns: x = r + quadrant * pi/2 with |r| <= pi/4 (about).
double Reduce(double x, int& quadrant) {
    if (std::abs(x) > 1e6) {
        // Far out (no game quantity gets here): fmod is exact, so this is still the same
        // everywhere, only less close to the true angle.
        x = std::fmod(x, kTwoPi);
    }
    const double k = std::nearbyint(x * kTwoOverPi);
    quadrant = int(k) & 3;
    return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

// atan of a in [0, 1]: two half-angle steps bring it under 0.2, where the series is short.
double AtanUnit(double a) {
    a = a / (1.0 + std::sqrt(1.0 + a * a));
    a = a / (1.0 + std::sqrt(1.0 + a * a));
    const double a2 = a * a;
    double s = 1.0 / 25.0;
    for (int n = 11; n >= 0; --n)
        s = s * -a2 + 1.0 / double(2 * n + 1);
    return 4.0 * s * a;
}

double Atan2Double(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    const double ax = std::abs(x), ay = std::abs(y);
    double a;
    if (ay == 0) {
        a = std::signbit(x) ? kPi : 0.0;
    } else if (ax == 0) {
        a = kHalfPi;
    } else if (std::isinf(ax) || std::isinf(ay)) {
        a = std::isinf(ax) && std::isinf(ay) ? kQuarterPi : std::isinf(ay) ? kHalfPi : 0.0;
        if (x < 0) a = kPi - a;
    } else {
        a = ay <= ax ? AtanUnit(ay / ax) : kHalfPi - AtanUnit(ax / ay);
        if (x < 0) a = kPi - a;
    }
    return std::signbit(y) ? -a : a;
}

}  // namespace

float Sin(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    int q = 0;
    const double r = Reduce(x, q);
    const double v = (q & 1) ? CosSeries(r) : SinSeries(r);
    return float(q & 2 ? -v : v);
}

float Cos(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    int q = 0;
    const double r = Reduce(x, q);
    const double v = (q & 1) ? SinSeries(r) : CosSeries(r);
    return float((q + 1) & 2 ? -v : v);
}

float Tan(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    int q = 0;
    const double r = Reduce(x, q);
    const double s = SinSeries(r), c = CosSeries(r);
    return float(q & 1 ? -c / s : s / c);
}

float Atan2(float y, float x) {
    return float(Atan2Double(y, x));
}

float Asin(float x) {
    if (!(std::abs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
    const double d = x;
    return float(Atan2Double(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

float Acos(float x) {
    if (!(std::abs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
    const double d = x;
    return float(Atan2Double(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

}  // namespace qv
