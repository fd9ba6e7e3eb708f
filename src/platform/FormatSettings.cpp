/*
 * Turns TDateTime values into text by Delphi-style format letters and parses short dates and times
 * back. Every call works against a TFormatSettings, by default the one process-wide instance.
 * formatInto walks a format once, expanding letter runs from the decoded date and time, and
 * recurses into the settings' own formats for c, t, ddddd and dddddd. The To-string functions are
 * thin wrappers over it. FormatFromQtPattern rewrites a Qt pattern into these letters so a
 * locale's Qt formats can fill the settings. The parsers share trim and read the field order from
 * ShortDateFormat.
 */
#include "platform/FormatSettings.h"

#include <cctype>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// The instance Global returns and ResetToDefaults overwrites with en-US values; the header's
// default arguments all refer to it.
TFormatSettings g_settings;

std::string pad(int v, int width) {
    char buf[16];
    // Pads with zeros to the given width: pad(7, 2) is "07". A wider value is not cut, so
    // pad(2024, 2) stays "2024".
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

bool startsWithNoCase(const std::string &s, size_t pos, const char *what) {
    for (size_t i = 0; what[i]; ++i) {
        // False when s ends before what does, so a trailing "a" never matches "am/pm".
        if (pos + i >= s.size()) return false;
        if (std::tolower(static_cast<unsigned char>(s[pos + i])) != std::tolower(static_cast<unsigned char>(what[i])))
            return false;
    }
    return true;
}

// Whether an AM/PM marker follows anywhere after pos (makes "h" 12-hour).
bool hasAmPmAfter(const std::string &f, size_t pos) {
    for (size_t i = pos; i < f.size(); ++i) {
        // Quoted text is skipped, so a quoted literal such as "am" does not switch the hour to
        // 12-hour form.
        if (f[i] == '"' || f[i] == '\'') {
            char q = f[i];
            ++i;
            while (i < f.size() && f[i] != q) ++i;
            continue;
        }
        if (startsWithNoCase(f, i, "am/pm") || startsWithNoCase(f, i, "a/p") || startsWithNoCase(f, i, "ampm"))
            return true;
    }
    return false;
}

void formatInto(std::string &out, const std::string &f, TDateTime dt, const TFormatSettings &fs, int depth);

void formatInto(std::string &out, const std::string &f, TDateTime dt, const TFormatSettings &fs, int depth) {
    // Stops expansion after two nested levels, so a settings format that names c, t or ddddd again
    // cannot recurse forever.
    if (depth > 2) return;
    int y, mo, d, h, n, s, ms;
    DecodeDate(dt, y, mo, d);
    DecodeTime(dt, h, n, s, ms);
    bool lastWasHour = false;
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Counts the letters equal to ch, ignoring case, from i onward: in "dddd, d" at 0 it gives
        // 4.
        auto run = [&](char ch) {
            size_t j = i;
            while (j < f.size() && std::tolower(static_cast<unsigned char>(f[j])) == ch) ++j;
            return j - i;
        };
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < f.size() && f[j] != c) out += f[j++];
            // An unclosed quote takes the rest of the format as literal text.
            i = j < f.size() ? j + 1 : j;
            continue;
        }
        if (startsWithNoCase(f, i, "am/pm")) {
            // The case of the first letter picks "AM" or "am"; hours 0 to 11 count as morning.
            bool upper = f[i] == 'A';
            std::string t = h < 12 ? "am" : "pm";
            if (upper) t = h < 12 ? "AM" : "PM";
            out += t;
            i += 5;
            continue;
        }
        if (startsWithNoCase(f, i, "ampm")) {
            // Unlike am/pm and a/p, ampm writes the locale's own strings.
            out += h < 12 ? fs.TimeAMString : fs.TimePMString;
            i += 4;
            continue;
        }
        if (startsWithNoCase(f, i, "a/p")) {
            bool upper = f[i] == 'A';
            out += h < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
            i += 3;
            continue;
        }
        switch (lc) {
        case 'd': {
            size_t k = run('d');
            // One d gives the day and two give it padded. Three or four give a name, indexed by a
            // DayOfWeek that counts from 1. Five give the short date and six or more the long
            // date.
            if (k == 1) out += std::to_string(d);
            else if (k == 2) out += pad(d, 2);
            else if (k == 3) out += fs.ShortDayNames[DayOfWeek(dt) - 1];
            else if (k == 4) out += fs.LongDayNames[DayOfWeek(dt) - 1];
            else if (k == 5) formatInto(out, fs.ShortDateFormat, dt, fs, depth + 1);
            else formatInto(out, fs.LongDateFormat, dt, fs, depth + 1);
            i += k;
            lastWasHour = false;
            break;
        }
        case 'm': {
            size_t k = run('m');
            // An m or mm after an hour is minutes: "h:mm" at 9:05 gives 9:05. Separators, quotes
            // and other literal text between them keep the flag; only a d, m, y, n or s run clears
            // it. Three or more m are always the month.
            if (lastWasHour && k <= 2) {
                out += k == 1 ? std::to_string(n) : pad(n, 2);
            } else if (k == 1) out += std::to_string(mo);
            else if (k == 2) out += pad(mo, 2);
            else if (k == 3) out += fs.ShortMonthNames[mo - 1];
            else out += fs.LongMonthNames[mo - 1];
            i += k;
            lastWasHour = false;
            break;
        }
        case 'y': {
            size_t k = run('y');
            // One or two y give the last two digits padded, so 2005 gives "05". Three or more give
            // the year padded to four.
            out += k <= 2 ? pad(y % 100, 2) : pad(y, 4);
            i += k;
            lastWasHour = false;
            break;
        }
        case 'h': {
            size_t k = run('h');
            int hh = h;
            // A later AM/PM marker maps hour 0 to 12 and 13 to 23 onto 1 to 11: 0 gives 12, and 15
            // gives 3.
            if (hasAmPmAfter(f, i + k)) {
                hh = h % 12;
                if (hh == 0) hh = 12;
            }
            out += k == 1 ? std::to_string(hh) : pad(hh, 2);
            i += k;
            lastWasHour = true;
            break;
        }
        case 'n': {
            size_t k = run('n');
            out += k == 1 ? std::to_string(n) : pad(n, 2);
            i += k;
            lastWasHour = false;
            break;
        }
        case 's': {
            size_t k = run('s');
            out += k == 1 ? std::to_string(s) : pad(s, 2);
            i += k;
            lastWasHour = false;
            break;
        }
        case 'z': {
            size_t k = run('z');
            // One or two z give milliseconds unpadded, three or more padded: 5 ms gives "5" or
            // "005".
            out += k >= 3 ? pad(ms, 3) : std::to_string(ms);
            i += k;
            break;
        }
        case 'c':
            formatInto(out, fs.ShortDateFormat, dt, fs, depth + 1);
            // The time is added only when dt has a fractional day part, so an exact midnight
            // prints just the date.
            if (dt - std::floor(dt) != 0) {
                out += ' ';
                formatInto(out, fs.LongTimeFormat, dt, fs, depth + 1);
            }
            ++i;
            break;
        case 't': {
            size_t k = run('t');
            // One t gives the short time format, two or more the long one.
            formatInto(out, k >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, dt, fs, depth + 1);
            i += k;
            break;
        }
        case '/':
            // The format's / and : stand for the locale separators, so "M/d" with '.' as separator
            // prints 3.7.
            out += fs.DateSeparator;
            ++i;
            break;
        case ':':
            out += fs.TimeSeparator;
            ++i;
            break;
        default:
            out += c;
            ++i;
            break;
        }
    }
}

// Locale formats put no-break spaces between a time and its AM/PM.
std::string trim(const std::string &text) {
    // Each two- or three-byte blank sequence becomes one plain space before ASCII whitespace is
    // cut from both ends, so the parsers only ever meet ordinary spaces.
    std::string s;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            s += ' ';
            i += 1;
        } else if (text.compare(i, 3, "\xE2\x80\xAF") == 0) {
            s += ' ';
            i += 2;
        } else {
            s += text[i];
        }
    }
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Order of d, m, y in the short date format, e.g. "mdy".
std::string dateOrder(const TFormatSettings &fs) {
    std::string order;
    for (char c : fs.ShortDateFormat) {
        char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((lc == 'd' || lc == 'm' || lc == 'y') && order.find(lc) == std::string::npos) order += lc;
    }
    // Anything but exactly three distinct fields falls back to month, day, year.
    if (order.size() != 3) order = "mdy";
    return order;
}
}  // namespace

std::string FormatFromQtPattern(const std::string &q) {
    std::string out;
    std::string literal;  // pending text to write quoted
    // Writes pending literal text inside double quotes. A double quote cannot sit inside such a
    // quote, so it closes the open one and is written as '"': literal a"b becomes "a"'"'"b".
    auto flush = [&] {
        bool open = false;
        for (char ch : literal) {
            if (ch == '"') {
                if (open) out += '"';
                out += "'\"'";
                open = false;
                continue;
            }
            if (!open) out += '"';
            out += ch;
            open = true;
        }
        if (open) out += '"';
        literal.clear();
    };
    auto emit = [&](const std::string &token) {
        flush();
        out += token;
    };
    size_t i = 0;
    while (i < q.size()) {
        const char c = q[i];
        size_t k = 1;
        while (i + k < q.size() && q[i + k] == c) ++k;
        switch (c) {
        case '\'': {
            if (k >= 2) {  // '' is a quote character
                // Pairs become single quote characters: '' adds one. With ''' one is added and the
                // third opens a quoted text on the next pass.
                for (size_t n = 0; n < k / 2; ++n) literal += '\'';
                i += k / 2 * 2;
                break;
            }
            size_t j = i + 1;
            for (; j < q.size(); ++j) {
                if (q[j] != '\'') {
                    literal += q[j];
                } else if (j + 1 < q.size() && q[j + 1] == '\'') {
                    literal += '\'';
                    ++j;
                } else {
                    break;
                }
            }
            // An unclosed quote takes the rest of the pattern as text.
            i = j < q.size() ? j + 1 : j;
            break;
        }
        case 'd': {
            // At most four letters are taken at once, so "ddddd" is emitted as "dddd" followed by
            // "d".
            const size_t n = std::min<size_t>(k, 4);
            emit(std::string(n, 'd'));
            i += n;
            break;
        }
        case 'M': {
            const size_t n = std::min<size_t>(k, 4);
            // Qt's M (month) becomes our m; Qt's m (minutes) becomes our n below.
            emit(std::string(n, 'm'));
            i += n;
            break;
        }
        case 'y':
            // Two or three y become "yy". One, four or more become "yyyy", and at most four are
            // consumed per pass.
            emit(k == 2 || k == 3 ? "yy" : "yyyy");
            i += k >= 4 ? 4 : k;
            break;
        case 'h':
        case 'H':
            // Both Qt hour letters map to h. Whether the hour prints in 12-hour form is decided at
            // format time by a later AM/PM marker.
            emit(k >= 2 ? "hh" : "h");
            i += std::min<size_t>(k, 2);
            break;
        case 'm':
            emit(k >= 2 ? "nn" : "n");
            i += std::min<size_t>(k, 2);
            break;
        case 's':
            emit(k >= 2 ? "ss" : "s");
            i += std::min<size_t>(k, 2);
            break;
        case 'z':
            emit(k >= 3 ? "zzz" : "z");
            i += std::min<size_t>(k, 3);
            break;
        case 'A':
        case 'a':
            emit("ampm");
            // "AP" or "ap" consumes two letters and a lone A one. All become ampm, the locale's
            // own strings.
            i += (i + 1 < q.size() && (q[i + 1] == 'P' || q[i + 1] == 'p')) ? 2 : 1;
            break;
        case 't': {
            // The zone and the blanks that part it from the time.
            for (bool more = true; more;) {
                // Blanks are stripped from the end of the pending text until none is left: "h:mm
                // AP t" becomes h":"nn" "ampm with no blank at its end.
                more = false;
                for (const char *blank : {" ", "\xC2\xA0", "\xE2\x80\xAF"}) {  // space, no-break spaces
                    const size_t n = std::strlen(blank);
                    if (literal.size() >= n && literal.compare(literal.size() - n, n, blank) == 0) {
                        literal.resize(literal.size() - n);
                        more = true;
                    }
                }
            }
            i += k;
            // "(t)": the brackets go with the zone.
            if (!literal.empty() && literal.back() == '(' && i < q.size() && q[i] == ')') {
                // For "(t)", the '(' and the spaces before it are dropped and the ')' is skipped.
                literal.pop_back();
                ++i;
                while (!literal.empty() && literal.back() == ' ') literal.pop_back();
            }
            // A zone at the very start also takes the spaces after it: "t HH:mm" gives hh":"nn.
            const bool first = out.empty() && literal.empty();
            if (first)
                while (i < q.size() && q[i] == ' ') ++i;
            break;
        }
        default:
            // Any other character, letter or not, is held as literal text and quoted at the next
            // flush, so a Qt letter with no counterpart cannot be read as one of ours.
            literal += c;
            ++i;
            break;
        }
    }
    flush();
    return out;
}

TFormatSettings &TFormatSettings::Global() { return g_settings; }
void TFormatSettings::ResetToDefaults() { g_settings = TFormatSettings(); }

std::string FormatDateTime(const std::string &format, TDateTime dt, const TFormatSettings &fs) {
    std::string out;
    // An empty format means "c", the short date plus any time.
    formatInto(out, format.empty() ? std::string("c") : format, dt, fs, 0);
    return out;
}

std::string DateTimeToStr(TDateTime dt, const TFormatSettings &fs) { return FormatDateTime("c", dt, fs); }
std::string DateToStr(TDateTime dt, const TFormatSettings &fs) { return FormatDateTime(fs.ShortDateFormat, dt, fs); }
std::string TimeToStr(TDateTime dt, const TFormatSettings &fs) { return FormatDateTime(fs.LongTimeFormat, dt, fs); }

bool TryStrToDate(const std::string &text, TDateTime &out, const TFormatSettings &fs) {
    std::string t = trim(text);
    std::vector<int> parts;
    std::string cur;
    for (char c : t) {
        if (std::isdigit(static_cast<unsigned char>(c))) cur += c;
        else if (c == fs.DateSeparator || c == '/' || c == '-' || c == '.') {
            if (cur.empty() || cur.size() > 4) return false;
            parts.push_back(std::stoi(cur));
            cur.clear();
        } else return false;
    }
    if (cur.empty() || cur.size() > 4) return false;
    parts.push_back(std::stoi(cur));
    if (parts.size() != 3) return false;
    // With "M/d/yyyy", "3/7/24" gives m 3, d 7, y 24.
    std::string order = dateOrder(fs);
    int y = 0, m = 0, d = 0;
    for (int k = 0; k < 3; ++k) {
        if (order[k] == 'y') y = parts[k];
        else if (order[k] == 'm') m = parts[k];
        else d = parts[k];
    }
    // Years below 100 pivot at 50: 24 becomes 2024 and 50 becomes 1950, also when written "0024".
    if (y < 100) y += y < 50 ? 2000 : 1900;
    return TryEncodeDate(y, m, d, out);
}

bool TryStrToTime(const std::string &text, TDateTime &out, const TFormatSettings &fs) {
    std::string t = trim(text);
    int pm = -1;
    auto endsWithNoCase = [&](const std::string &suffix) {
        if (suffix.empty() || t.size() < suffix.size()) return false;
        return startsWithNoCase(t, t.size() - suffix.size(), suffix.c_str());
    };
    // The end is tried against the locale PM string and plain "PM", ignoring case, before AM. The
    // cut length is that of the locale string when it matched, otherwise 2.
    if (endsWithNoCase(fs.TimePMString) || endsWithNoCase("PM")) {
        pm = 1;
        t = trim(t.substr(0, t.size() - (endsWithNoCase(fs.TimePMString) ? fs.TimePMString.size() : 2)));
    } else if (endsWithNoCase(fs.TimeAMString) || endsWithNoCase("AM")) {
        pm = 0;
        t = trim(t.substr(0, t.size() - (endsWithNoCase(fs.TimeAMString) ? fs.TimeAMString.size() : 2)));
    }
    std::vector<int> parts;
    std::string cur;
    for (char c : t) {
        if (std::isdigit(static_cast<unsigned char>(c))) cur += c;
        else if (c == fs.TimeSeparator || c == ':') {
            if (cur.empty() || cur.size() > 2) return false;
            parts.push_back(std::stoi(cur));
            cur.clear();
        } else return false;
    }
    if (cur.empty() || cur.size() > 2) return false;
    parts.push_back(std::stoi(cur));
    // One to three fields of one or two digits: "9" means 9:00:00.
    if (parts.size() < 1 || parts.size() > 3) return false;
    int h = parts[0], n = parts.size() > 1 ? parts[1] : 0, s = parts.size() > 2 ? parts[2] : 0;
    if (pm >= 0) {
        // With a marker the hour must be 1 to 12: 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
        // Without one, the 24-hour value goes to TryEncodeTime as it is.
        if (h < 1 || h > 12) return false;
        if (pm == 1 && h < 12) h += 12;
        if (pm == 0 && h == 12) h = 0;
    }
    return TryEncodeTime(h, n, s, 0, out);
}

bool TryStrToDateTime(const std::string &text, TDateTime &out, const TFormatSettings &fs) {
    std::string t = trim(text);
    // Splits at the first space: the part before it must be a date and the rest a time. Text
    // without a space is tried as a date first, then as a time.
    size_t sp = t.find(' ');
    TDateTime date = 0, time = 0;
    if (sp == std::string::npos) {
        if (TryStrToDate(t, date, fs)) { out = date; return true; }
        if (TryStrToTime(t, time, fs)) { out = time; return true; }
        return false;
    }
    if (!TryStrToDate(t.substr(0, sp), date, fs)) return false;
    if (!TryStrToTime(t.substr(sp + 1), time, fs)) return false;
    // The time's fraction of a day is added to the date's day count.
    out = date + time;
    return true;
}
