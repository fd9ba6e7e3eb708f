/*
 * Checks readings against fixed ranges for each quantity, and turns numbers, and texts that begin
 * with a number, into plausible values or nothing. IsPlausible is the core test; Plausible and
 * PlausibleText wrap it for optional numbers and for label text, and PlausibleText uses
 * LeadingNumber to read the number a text starts with.
 */
#include "service/Plausible.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
struct TRange {
    double Low, High;
};

TRange rangeOf(TQuantity q) {
    switch (q) {
    case TQuantity::TemperatureC: return {-100, 70};
    case TQuantity::TemperatureF: return {-148, 158};
    case TQuantity::Percent: return {0, 100};
    case TQuantity::Direction: return {0, 360};
    case TQuantity::SpeedKmh: return {0, 500};
    case TQuantity::SpeedMph: return {0, 311};
    case TQuantity::PressurePa: return {50000, 110000};
    case TQuantity::PressureMb: return {500, 1100};
    case TQuantity::PressureInHg: return {14.7, 32.5};
    case TQuantity::DistanceM: return {0, 1e6};
    case TQuantity::DistanceMiles: return {0, 621};
    case TQuantity::DistanceKm: return {0, 1000};
    case TQuantity::PrecipitationMm: return {0, 2000};
    }
    // Reached only for a value outside the enum; with both bounds 0, only exactly 0 passes.
    return {0, 0};
}
}  // namespace

bool IsPlausible(TQuantity q, double value) {
    const TRange r = rangeOf(q);
    return std::isfinite(value) && value >= r.Low && value <= r.High;
}

std::optional<double> Plausible(TQuantity q, std::optional<double> value) {
    if (!value || !IsPlausible(q, *value)) return std::nullopt;
    return value;
}

int RoundedInt(double v, int fallback) {
    if (!std::isfinite(v)) return fallback;
    const double r = std::nearbyint(v);
    // The bounds are tested on the rounded value, so 2147483647.4 rounds to INT_MAX and is kept,
    // while 2147483648.0 falls back.
    if (r < double(INT_MIN) || r > double(INT_MAX)) return fallback;
    return static_cast<int>(r);
}

std::optional<double> LeadingNumber(const std::string &text) {
    const char *p = text.c_str(), *end = p + text.size();
    while (p < end && *p == ' ') ++p;
    // from_chars does not accept a leading plus, so one plus sign is stepped over here.
    if (p < end && *p == '+') ++p;
    // "nan" and "inf" are words to us, not numbers.
    if (p == end || !(std::strchr("0123456789.-", *p))) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(p, end, v);
    // HUGE_VAL lies outside every range, so PlausibleText blanks such text instead of passing it
    // through.
    if (r.ec == std::errc::result_out_of_range) return HUGE_VAL;  // more digits than a double holds
    if (r.ec != std::errc()) return std::nullopt;
    return v;
}

std::string PlausibleText(TQuantity q, const std::string &text) {
    const std::optional<double> v = LeadingNumber(text);
    if (v && !IsPlausible(q, *v)) return {};
    // "NaN", "Infinity": no reading at all.
    const std::string t = text.substr(0, 3);
    if (!v && (t == "NaN" || t == "nan" || t == "inf" || t == "Inf")) return {};
    return text;
}
