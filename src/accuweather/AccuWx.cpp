#include "accuweather/AccuWx.h"

#include <cctype>

#include "platform/FormatSettings.h"

namespace AccuWx {

namespace {

std::string WithoutTabsAndLineFeeds(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\t' && c != '\n') out += c;
    return out;
}

}  // namespace

bool TAcuAlerts::Isactive() const {
    if (Url().empty()) return false;
    return AttrBool("isactive");
}

std::string TAcuCurrent::Observationtime() const { return WithoutTabsAndLineFeeds(ChildText("observationtime")); }

TDateTime TAcuDay::Obsdate() const {
    // The server writes month/day/year whatever the user's locale: read in that
    // locale's order, year-first locales (Swedish, Hungarian, Japanese...) got
    // no date at all.
    static const TFormatSettings usEnglish;
    TDateTime dt = 0;
    if (!TryStrToDateTime(WithoutTabsAndLineFeeds(ChildText("obsdate")), dt, usEnglish)) return 0;
    return dt;
}

}  // namespace AccuWx
