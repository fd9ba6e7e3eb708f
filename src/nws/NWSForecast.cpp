/*
 * Turns an NDFD DWML document, with an optional worded-forecast document, into the items of a
 * TForecasts collection. It makes either two items per entry of the first time layout (12-hour
 * periods) or one item per entry (days). Each XML list is first copied into a vector so that
 * entries can be fetched by position. Every period then takes its icon, weather summary, chance of
 * precipitation, temperatures converted by NwsToScale, name, date and worded detail by index from
 * those vectors. Missing or unreadable entries leave the matching fields unset.
 */
#include "nws/NWSForecast.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Indexed by DayOfWeek(...) - 1, so entry 0 must be the day that DayOfWeek numbers 1.
const char *const kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool Contains(const std::string &s, std::string_view what) { return s.find(what) != std::string::npos; }

std::string Lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The lists are walked by index many times; one pass into a vector keeps that linear.
template <class T>
std::vector<T> Collect(const xmlb::TXmlList<T> &list) {
    std::vector<T> v;
    // Each node is copied out of the list as the list is iterated.
    for (T item : list) v.push_back(item);
    return v;
}

// A temperature or chance no station could forecast ("NaN", 1e308 degrees,
// 4294967295 %) is left out like a missing entry; an empty one still reads 0.
std::optional<int> forecastValue(const xmlb::TXmlNode &value, TQuantity q) {
    const int v = xmlb::ToReading(value.NodeText(), q);
    if (v == kNoReading) return std::nullopt;
    return v;
}
// Entry i of a list; none past its end.
std::optional<int> highOrLow(const std::vector<TXMLInteger> &v, std::size_t i) {
    if (i >= v.size()) return std::nullopt;
    return forecastValue(v[i], TQuantity::TemperatureF);
}
std::optional<int> chance(const std::vector<TXMLLongWord> &v, std::size_t i) {
    if (i >= v.size()) return std::nullopt;
    return forecastValue(v[i], TQuantity::Percent);
}

template <class T>
T At(const std::vector<T> &v, std::size_t i) {
    // Past the end a default T stands in, so callers read its empty fields instead of indexing out
    // of range.
    return i < v.size() ? v[i] : T();
}

void SplitIcon(const std::string &url, TForecastItem &item) {
    // "a/b/ra.png" splits into base "a/b/" and name "ra.png". Without a slash the whole url is the
    // name and the base is empty.
    const std::size_t slash = url.rfind('/');
    if (slash == std::string::npos) {
        item.IconBase.clear();
        item.IconName = url;
    } else {
        item.IconBase = url.substr(0, slash + 1);
        item.IconName = url.substr(slash + 1);
    }
}

// The worded forecast: its texts and the two period layouts they are matched against.
struct TWorded {
    bool present = false;
    std::vector<TXMLStartValidTime> d12, d24;
    std::vector<TXMLText> texts;
};

TWorded ReadWorded(const TXMLDwml *doc) {
    TWorded w;
    if (!doc || !doc->Active()) return w;
    const TXMLData data = doc->data();
    if (!data) return w;
    w.present = true;
    const std::vector<TXMLTimeLayout> layouts = Collect(data.time_layout());
    std::size_t d12 = 0, d24 = 0;
    // Later matches overwrite earlier ones. The last key with both "24h" and "-1" becomes d24, and
    // the last other "12h" key becomes d12. When no key matches, the index stays 0 and layout 0 is
    // used.
    for (std::size_t k = 0; k < layouts.size(); ++k) {
        const std::string key = layouts[k].layout_key();
        if (Contains(key, "24h") && Contains(key, "-1"))
            d24 = k;
        else if (Contains(key, "12h"))
            d12 = k;
    }
    if (d12 < layouts.size()) w.d12 = Collect(layouts[d12].start_valid_time());
    if (d24 < layouts.size()) w.d24 = Collect(layouts[d24].start_valid_time());
    // Texts come from the first parameters block and are paired with d12 and d24 entries by
    // position.
    w.texts = Collect(data.parameters()[0].wordedForecast().text());
    return w;
}

struct TTemps {
    std::vector<TXMLInteger> high, low;
};

TTemps ReadTemps(const TXMLParameters &p) {
    TXMLTemperature high = p.temperature_by_type("maximum");
    TXMLTemperature low = p.temperature_by_type("minimum");
    // Only when neither typed element exists are the first two temperature elements taken as high
    // and low, by position.
    if (!high && !low) {
        high = p.temperature()[0];
        low = p.temperature()[1];
    }
    return {Collect(high.value()), Collect(low.value())};
}

// A period is dated only if its time node exists and carries a written hour; a negative hour means
// none.
bool Readable(const TXMLValidTime &t) { return t.Exists() && t.WrittenHour() >= 0; }

}  // namespace

int NwsToScale(int fahrenheit, int scale) {
    if (scale != 1) return fahrenheit;
    // The result is rounded half to even. 41 F gives 9 * 0.555555 = 4.999995, floor 4 with a
    // fraction near 1, so 5. 23 F gives -4.999995, floor -5 with a tiny fraction, so -5.
    const double x = (fahrenheit - 32.0) * 0.555555;
    double r = std::floor(x);
    const double frac = x - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return static_cast<int>(r);
}

bool ParseNwsForecasts(const TNwsForecastInput &in, TForecasts &out) {
    // Every early false leaves out untouched, because out is cleared only after these checks pass.
    if (!in.Ndfd || !in.Ndfd->Active()) return false;
    const TXMLData data = in.Ndfd->data();
    if (!data) return false;
    const std::vector<TXMLTimeLayout> layouts = Collect(data.time_layout());
    if (layouts.empty()) return false;
    const std::vector<TXMLStartValidTime> s0 = Collect(layouts[0].start_valid_time());
    if (s0.empty()) return false;

    const TXMLParameters p = data.parameters()[0];
    const std::vector<TXMLIconLink> icons = Collect(p.conditions_icon()[0].icon_link());
    const std::vector<TXMLConditions> weather = Collect(p.weather()[0].weather_conditions());
    const std::vector<TXMLLongWord> pop = Collect(p.probability_of_precipitation()[0].value());
    const TTemps temps = ReadTemps(p);
    const TWorded worded = ReadWorded(in.Text);
    // Layout 2 names and dates the 12-hour periods. With fewer than three layouts it stays empty,
    // and those periods get only an icon, a summary and a chance.
    const std::vector<TXMLStartValidTime> s2 =
        layouts.size() > 2 ? Collect(layouts[2].start_valid_time()) : std::vector<TXMLStartValidTime>();

    out.Clear();
    // Layout 0 holds one entry per day, so the 12-hour mode shows twice as many periods: 7 entries
    // give 14 items.
    const std::size_t n = in.Periods12 ? 2 * s0.size() : s0.size();
    std::size_t j = 0;  // the next worded text to hand out (12-hour periods)
    for (std::size_t i = 0; i < n; ++i) {
        TForecastItem &item = *out.Add();
        SplitIcon(At(icons, i).Value(), item);
        if (i < weather.size()) item.Summary = weather[i].weather_summary();

        if (in.Periods12) {
            if (auto c = chance(pop, i)) item.PrecipText = "Precip. :" + std::to_string(*c) + "%";
            if (i >= s2.size()) continue;  // no period to name, date or match a text against
            const TXMLStartValidTime &start = s2[i];
            const bool dated = Readable(start);
            if (dated) item.Date = start.LocalDateTime();
            const int hour = start.WrittenHour();
            // A start written after 7 o'clock counts as night, so 18 is night and 6 is day.
            const bool night = hour > 7;
            // Highs and lows have one entry per day, so periods 2 and 3 both read entry 1.
            const std::size_t k = i / 2;
            std::string name = start.period_name();
            if (!night) {
                // A day period whose name contains "ight" is renamed after the weekday of its
                // date, but only when it has a date.
                if (Contains(name, "ight") && dated) name = kWeekdays[DayOfWeek(item.Date) - 1];
                if (auto t = highOrLow(temps.high, k)) item.HighTemp = NwsToScale(*t, in.Scale);
                const std::size_t sp = name.find(' ');
                // Day periods keep their first word with its trailing blank ("This Afternoon"
                // gives "This "). Night periods keep the part from the blank on ("Monday Night"
                // gives " Night").
                item.Name = sp == std::string::npos ? name : name.substr(0, sp + 1);
            } else {
                if (auto t = highOrLow(temps.low, k)) item.LowTemp = NwsToScale(*t, in.Scale);
                const std::size_t sp = name.find(' ');
                item.Name = sp == std::string::npos ? name : name.substr(sp);
            }
            // j advances only when a text is handed out, so the worded texts stay in step with the
            // periods after a skip at the first one.
            if (worded.present && worded.texts.size() > j) {
                const TXMLStartValidTime wp = At(worded.d12, j);
                const int h = wp.WrittenHour();
                const std::string wname = wp.period_name();
                if (i == 0) {
                    // The worded forecast may begin a period later than the NDFD one;
                    // then its first text belongs to the next period.
                    const char *word = night ? "ight" : "day";
                    // The first text is taken when both names are of the same kind and the NDFD
                    // hour is no earlier than the worded one, or when a day period meets a worded
                    // period written at 12. Otherwise the text waits for period 1.
                    if ((Contains(Lower(name), word) && Contains(Lower(wname), word) && hour >= h) ||
                        (!night && h == 12)) {
                        item.Detail = wname + ": " + worded.texts[j].Value();
                        ++j;
                    }
                } else {
                    // A worded period written at 12 lends its own name; otherwise the NDFD name
                    // labels the text.
                    item.Detail = (h == 12 ? wname : name) + ": " + worded.texts[j].Value();
                    ++j;
                }
            }
        } else {
            if (i < s0.size()) {
                item.Name = s0[i].period_name();
                if (Readable(s0[i])) item.Date = s0[i].LocalDateTime();
            }
            if (auto t = highOrLow(temps.high, i)) item.HighTemp = NwsToScale(*t, in.Scale);
            if (auto t = highOrLow(temps.low, i)) item.LowTemp = NwsToScale(*t, in.Scale);
            // The NDFD 24-hour product carries 12-hourly chances; a day after the first
            // shows the larger of its two halves.
            std::optional<int> c = chance(pop, i == 0 ? 0 : 2 * i);
            // Day 0 reads chance 0 alone. Day 2 reads chances 4 and 5 and keeps the larger, so 30
            // and 60 give 60.
            if (i > 0) {
                const std::optional<int> second = chance(pop, 2 * i + 1);
                if (second && (!c || *second > *c)) c = second;
            }
            if (c) item.PrecipText = "Precip. : " + std::to_string(*c) + "%";
            if (worded.present && i < worded.d24.size()) {
                std::string name = worded.d24[i].period_name();
                // Only the first word of the 24-hour period name is kept ("Monday"), and it
                // replaces the NDFD name.
                if (const std::size_t sp = name.find(' '); sp != std::string::npos) name.resize(sp);
                // An empty first word leaves the NDFD name in place and adds no detail.
                if (name.empty()) continue;
                item.Name = name;
                std::size_t a = 0;
                while (a < worded.d12.size() && !Contains(worded.d12[a].period_name(), name)) ++a;
                const std::size_t w = worded.texts.size();
                if (w > a) item.Detail = name + ": " + worded.texts[a].Value();
                // When the next 12-hour period also carries the day's name ("Monday Night"), its
                // text is appended as the evening.
                if (a + 2 < w && Contains(At(worded.d12, a + 1).period_name(), name))
                    item.Detail += "\n\nEvening: " + worded.texts[a + 1].Value();
            }
        }
    }
    return true;
}
