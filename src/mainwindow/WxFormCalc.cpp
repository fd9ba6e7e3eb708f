/*
 * Implements the main window's Qt-free rules as pure functions that turn numbers and service texts
 * into what the window shows. PlausibleReadings reads a TCustomWxService once and passes each
 * value through the plausibility checks. No function keeps state between calls. The anonymous
 * helpers fold case, test substrings and parse whole-text numbers, and the moon table ties phase
 * texts to their language keys and built-in names.
 */
#include "mainwindow/WxFormCalc.h"

#include "service/WxService.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/Shell.h"
#include "service/Plausible.h"
#include "service/WxService.h"
#include "service/DataMod.h"
#include "platform/NumText.h"

namespace {
std::string lower(std::string s) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127 held in a signed
    // char.
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string upper(std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
bool contains(const std::string &s, const char *part) { return s.find(part) != std::string::npos; }

// Whole-text conversion; false for anything that is not exactly a number.
bool toFloat(const std::string &s, double &out) {
    // A leading or trailing blank makes the whole text fail instead of being skipped by the
    // converter.
    if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
    return TextToDouble(s, out);
}

struct TMoonRow {
    const char *match, *key, *text;
};
// Rows are tested in this order, and the first row whose match text occurs in the lowercased phase
// text wins. MoonPhaseRow, MoonPhaseKey and MoonPhaseBuiltIn all depend on these 8 rows and their
// order.
constexpr TMoonRow kMoon[] = {
    {"new", "MOON_NEW", "New Moon"},
    {"waxing crescent", "MOON_WAX_CRESCENT", "Waxing Crescent"},
    {"first", "MOON_FIRST_QTR", "First Quarter"},
    {"waxing gibbous", "MOON_WAX_GIBBOUS", "Waxing Gibbous"},
    {"full", "MOON_FULL", "Full Moon"},
    {"waning gibbous", "MOON_WAN_GIBBOUS", "Waning Gibbous"},
    {"last", "MOON_LAST_QTR", "Last Quarter"},
    {"waning crescent", "MOON_WAN_CRESCENT", "Waning Crescent"},
};
}  // namespace

std::uint32_t ColourBlend(std::uint32_t a, std::uint32_t b, int step) {
    if (step <= 0) return a;
    if (step >= 20) return b;
    // Equal colours return a untouched, high byte included. A blended result is rebuilt from the
    // three low channels only, so its high byte is 0.
    if ((a & 0xFFFFFF) == (b & 0xFFFFFF)) return a;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ac = int((a >> shift) & 0xFF), bc = int((b >> shift) & 0xFF);
        int c = ac;
        // Integer division truncates toward a: red 0 blending toward 255 at step 10 gives 0 +
        // 255*10/20 = 127.
        if (ac < bc) c = ac + (bc - ac) * step / 20;
        else if (ac > bc) c = ac - (ac - bc) * step / 20;
        out |= std::uint32_t(c) << shift;
    }
    return out;
}

int ForecastTimerInterval(int minute, int fcInterval, int offset) {
    int ms = fcInterval * 60000;
    // At minute 15 with offset 2 the result is (59-15+2) minutes = 2,760,000 ms. At minute 0 or 59
    // it is fcInterval plus offset minutes.
    if (minute >= 1 && minute <= 58) ms = (59 - minute) * 60000;
    return ms + offset * 60000;
}

std::string FillTemplate(const std::string &templ, const std::string &value) {
    std::string s = templ;
    const auto at = s.find("%s");
    if (at != std::string::npos) s.replace(at, 2, value);
    return s;
}

int FeelsLikeMean(int t, int f) {
    // With t -5 and f -2 the sum is -7, and -7/2 gives -3.
    if (f == 0) f = t;
    return (t + f) / 2;  // C++ division truncates toward zero
}

// Without a "(", find returns npos and substr keeps the whole text.
std::string DewPointText(const std::string &text) { return text.substr(0, text.find('(')); }

double ParseBarometer(const std::string &text) {
    std::string piece;
    const auto blank = text.find(' ');
    // The number is cut at the first blank; failing that, two digits past the point ("30.015in"
    // gives "30.01"); failing that, at the end of the leading digits.
    if (blank != std::string::npos) {
        piece = text.substr(0, blank);
    } else {
        const auto dot = text.find('.');
        if (dot != std::string::npos) {
            piece = text.substr(0, dot + 3);
        } else {
            // No blank and no point ("1013mb"): the leading digits are the number.
            std::size_t n = 0;
            while (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n]))) ++n;
            piece = text.substr(0, n);
        }
    }
    // Empty pieces, pieces not starting with a digit, and "0.0" all read as 0, the same value an
    // unparseable text gives.
    if (piece.empty() || !std::isdigit(static_cast<unsigned char>(piece[0])) || piece == "0.0") return 0;
    double v = 0;
    if (!toFloat(piece, v)) return 0;
    // "mb" anywhere in the text converts millibars to inches rounded to hundredths: 1013 *
    // 0.0295301 = 29.914, times 100 rounds to 2991, which gives 29.91.
    if (contains(text, "mb")) v = std::round(v * 0.0295301 * 100.0) / 100.0;
    return v;
}

int BarometerTrend(double p, double n, const std::string &text) {
    // Two zeros mean no reading yet. A drop in value wins over the words, and the words win over
    // the numbers. Only after that does a change from a known previous value count as rising, so
    // the first reading after 0 stays steady unless its text says otherwise.
    if (p == 0 && n == p) return pgSteady;
    if (n < p) return pgFalling;
    const std::string b = lower(text);
    if (contains(b, "fall") || contains(b, "dec")) return pgFalling;
    if (contains(b, "ris") || contains(b, "inc")) return pgRising;
    if (p > 0 && n != p) return pgRising;
    return pgSteady;
}

std::string BarometerText(double inches) { return FloatToText(inches) + " in."; }

std::string GustCaption(const std::string &value, bool gusting) {
    // An empty language value falls back to fixed captions, which carry no ":".
    if (value.empty()) return gusting ? " Gusts to: " : " Steady ";
    const auto slash = value.find('/');
    // For "A / B" the gusting caption is " B:" and the steady caption is "A:". Without a "/", the
    // gusting caption is the whole value plus ":" and the steady caption is just ":".
    if (gusting) return (slash == std::string::npos ? value : value.substr(slash + 1)) + ":";
    // The character just before the "/" (a blank in the shipped texts) is dropped.
    const std::string steady = (slash == std::string::npos || slash < 1) ? std::string() : value.substr(0, slash - 1);
    return steady + ":";
}

int MoonPhaseRow(const std::string &text) {
    if (text.empty()) return -1;
    const std::string t = lower(text);
    // 8 is the row count of kMoon. A text matching no row gives -1, which the key and built-in
    // lookups turn into an empty string.
    for (int i = 0; i < 8; ++i)
        if (contains(t, kMoon[i].match)) return i;
    return -1;
}
const char *MoonPhaseKey(int row) { return row >= 0 && row < 8 ? kMoon[row].key : ""; }
const char *MoonPhaseBuiltIn(int row) { return row >= 0 && row < 8 ? kMoon[row].text : ""; }

std::string ProgramIconName(const std::string &iconFileName, const std::string &words,
                            const TConditionLookup &lookup) {
    // The directory and extension are stripped, so "icons/ra.png" looks up "ra".
    std::string base = iconFileName;
    const auto sep = base.find_last_of("/\\");
    if (sep != std::string::npos) base.erase(0, sep + 1);
    const auto dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);

    // 54.PNG stands whenever the lookup is empty or answers nothing. A user icon is uppercased so
    // that every name ends up in one case.
    std::string name = "54.PNG";
    if (lookup) {
        const std::string user = lookup(base);
        if (!user.empty()) name = upper(user) + ".PNG";
    }
    // Only names containing 40 or 41 are refined by the words, checked in this order: rain gives
    // 36, snow or flurries 34, cloud or blustery 38, and anything else 40. Each is one higher when
    // the name held 41, so "Light Snow" on 41 gives 35.PNG.
    if (!words.empty() && (contains(name, "40") || contains(name, "41"))) {
        const bool night = contains(name, "41");
        const std::string w = lower(words);
        int n = 40;
        if (contains(w, "rain")) n = 36;
        else if (contains(w, "snow") || contains(w, "flur")) n = 34;
        else if (contains(w, "cloud") || contains(w, "blust")) n = 38;
        name = std::to_string(n + (night ? 1 : 0)) + ".PNG";
    }
    return name;
}

TFailureTexts ConnectFailureTexts(const TTransferReport *report) {
    TFailureTexts t;
    // No report, or a report without a cause, gets the classic wording.
    if (!report || report->Cause == TTransferFailure::None) {
        t.Message = "Could not connect to the Remote Server. ";
        t.Detail = " It's Possible the Server may be temporarily out of service. Make sure you have a valid Network "
                   "connection.";
        return t;
    }
    std::string why = report->Text();
    // Only the first letter of the report text is raised, so that it can open a sentence.
    if (!why.empty()) why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    if (FailedBeforeConnecting(report->Cause)) {
        t.Message = "Could not connect to the Remote Server. ";
        t.Detail = " " + why + ". Make sure you have a valid Network connection.";
    } else {
        t.Message = why + ". ";
        t.Detail = " The values shown are the last ones received.";
    }
    return t;
}

bool LinkTargetOpenable(const std::string &target) { return IsWebLink(target); }

TCurrentReadings PlausibleReadings(TCustomWxService &svc) {
    TCurrentReadings r;
    // Scale 1 is read as Celsius and speed unit 1 as metric. Every other value picks the
    // Fahrenheit and mph ranges.
    const bool celsius = svc.GetScale() == 1, metric = svc.GetSpeedUnit() == 1;
    const TQuantity temperature = celsius ? TQuantity::TemperatureC : TQuantity::TemperatureF;
    const TQuantity speed = metric ? TQuantity::SpeedKmh : TQuantity::SpeedMph;
    r.Temperature = svc.GetTemperature();
    r.TemperatureKnown = IsPlausible(temperature, r.Temperature);
    const int feels = svc.GetFeelsLike();
    // An implausible feels-like copies the temperature, so FeelsLikeMean then returns the
    // temperature itself.
    r.FeelsLike = IsPlausible(temperature, feels) ? feels : r.Temperature;
    const int direction = svc.GetWindDirection();
    // A plausible 360 folds to 0.
    r.Direction = IsPlausible(TQuantity::Direction, direction) ? direction % 360 : -1;
    const int humidity = svc.GetHumidity();
    r.Humidity = IsPlausible(TQuantity::Percent, humidity) ? humidity : -1;
    r.WindSpeed = PlausibleText(speed, svc.GetWindSpeed());
    std::string gust = PlausibleText(speed, svc.GetWindGust());
    r.WindGust = gust.empty() ? std::string(1, '0') : std::move(gust);  // "0": no gusts to show
    r.DewPoint = PlausibleText(temperature, svc.GetDewPoint());
    const std::string pressure = svc.GetPressure();
    const std::optional<double> p = LeadingNumber(pressure);
    // A pressure with no leading number is kept as written. A number above 100 is judged as
    // millibars ("1013 mb") and any other as inches of mercury ("29.92 in."); an implausible one
    // becomes empty.
    r.Pressure = !p ? pressure
                    : IsPlausible(*p > 100 ? TQuantity::PressureMb : TQuantity::PressureInHg, *p) ? pressure
                                                                                                  : std::string();
    r.Visibility = PlausibleText(metric ? TQuantity::DistanceKm : TQuantity::DistanceMiles, svc.GetVisibility());
    return r;
}
