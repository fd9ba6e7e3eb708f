#pragma once
// Values read from a server document pass through here before they reach a
// label or a gauge: what is not finite or not plausible for its quantity
// counts as missing, never as a number.
#include <climits>
#include <optional>
#include <string>

enum class TQuantity {
    TemperatureC,    // -100 .. 70
    TemperatureF,    // -148 .. 158
    Percent,         // 0 .. 100 (humidity, chance of precipitation)
    Direction,       // 0 .. 360 degrees
    SpeedKmh,        // 0 .. 500
    SpeedMph,        // 0 .. 311
    PressurePa,      // 50,000 .. 110,000
    PressureMb,      // 500 .. 1,100
    PressureInHg,    // 14.7 .. 32.5
    DistanceM,       // 0 .. 1,000,000 (visibility)
    DistanceMiles,   // 0 .. 621
    DistanceKm,      // 0 .. 1,000
    PrecipitationMm, // 0 .. 2,000
};

// An integer reading a document gave but no station could measure: outside
// every quantity's range, so it reads as not known wherever it is shown.
inline constexpr int kNoReading = INT_MIN;

bool IsPlausible(TQuantity q, double value);
// The value when it is plausible, else empty.
std::optional<double> Plausible(TQuantity q, std::optional<double> value);

// The nearest integer, or fallback when v is not finite or beyond int.
int RoundedInt(double v, int fallback = 0);

// The number a text begins with ("30.31 in.", "45 F (7 C)", "10.00"),
// read the same in every locale; empty when it does not begin with one.
std::optional<double> LeadingNumber(const std::string &text);
// text, or "" when it begins with a number that is not plausible for q.
// Text without a leading number ("Calm", "") passes unchanged.
std::string PlausibleText(TQuantity q, const std::string &text);
