/*
 * Converts numbers to and from text without regard to the locale, because std::from_chars and
 * std::to_chars never consult LC_NUMERIC. TextToDouble strips surrounding blanks and one leading
 * '+' itself, since from_chars accepts neither, and it refuses partial, out-of-range or non-finite
 * results.
 */
#include "platform/NumText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

template <typename... Args>
std::string toChars(double value, Args... args) {
    char buf[400];  // fixed notation of the largest double with a few decimals
    auto r = std::to_chars(buf, buf + sizeof buf, value, args...);
    // A buffer that is too small, or any other conversion error, gives an empty string.
    if (r.ec != std::errc()) return {};
    return std::string(buf, r.ptr);
}
}  // namespace

bool TextToDouble(std::string_view text, double &out) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Only one sign is allowed: "+-1" and "++1" are refused rather than read as -1 or 1.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
    }
    if (text.empty()) return false;
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan", which isfinite turns away. r.ptr must reach the end
    // of the text, so "1.5x" fails instead of giving 1.5.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string FixedText(double value, int decimals) { return toChars(value, std::chars_format::fixed, decimals); }

std::string GeneralText(double value, int precision) {
    return toChars(value, std::chars_format::general, precision);
}
