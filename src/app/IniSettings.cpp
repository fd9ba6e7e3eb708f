/*
 * Keeps the settings as an ordered list of sections, each an ordered list of key/value entries,
 * matched without regard to case but stored with the spelling first seen. Reload reads the file,
 * splits it into lines and hands them to parseLines, recording whether the file was missing,
 * loaded, damaged or unreadable; the Read and Write methods then work on memory only. UpdateFile
 * turns the content back into text through GetStrings and Text and replaces the file with one
 * rename. It first saves a damaged original beside it, and it refuses to write when the last load
 * found the file unreadable.
 */
#include "app/IniSettings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool equalNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}
}  // namespace

TIniSettings::TIniSettings(std::string fileName) : fileName_(std::move(fileName)) { Reload(); }

namespace {
// Atomically writes text to path (temporary file, fsync, rename).
bool writeWhole(const std::string &path, const std::string &text) {
    // The temporary file is created next to the target, so the final rename stays within one
    // directory; mode 0600 gives only the owner read and write access.
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        // Partial writes resume from done and EINTR is retried; any other error deletes the
        // temporary file and leaves the target as it was.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data is flushed to disk before the rename, and any failure here or in the rename removes
    // the temporary file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::string lowered(const std::string &s) {
    std::string r = s;
    for (char &c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}
}  // namespace

bool TIniSettings::Reload() {
    sections_.clear();
    // Content and state are cleared first, so a failed reload leaves empty settings, not the old
    // ones.
    loadState_ = TIniLoad::Missing;
    loadProblem_.clear();
    damagedText_.clear();
    if (fileName_.empty()) return false;
    int fd = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is not an error: the state stays Missing, and a later UpdateFile creates
        // the file.
        if (errno == ENOENT) return false;
        loadState_ = TIniLoad::Unreadable;
        loadProblem_ = std::strerror(errno);
        return false;
    }
    std::string text;
    struct stat st {};
    // Directories and devices are refused, as is any text holding a NUL byte; both mark the file
    // Unreadable, which stops UpdateFile from writing over it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        loadProblem_ = "not a regular file";
    } else {
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                loadProblem_ = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        if (loadProblem_.empty() && text.find('\0') != std::string::npos) loadProblem_ = "not a text file";
    }
    ::close(fd);
    if (!loadProblem_.empty()) {
        loadState_ = TIniLoad::Unreadable;
        return false;
    }
    std::vector<std::string> lines;
    size_t from = 0;
    // Splits on '\n' and drops one trailing '\r', so CRLF files read the same; a final newline
    // adds no empty line because the loop ends when from reaches the end.
    while (from < text.size()) {
        size_t nl = text.find('\n', from);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(from, nl - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        from = nl + 1;
    }
    // Stray lines do not stop the load: the parsed part is used, and the raw text is kept so
    // UpdateFile can save it as "<name>.bad" before rewriting.
    if (parseLines(lines) > 0) {
        loadState_ = TIniLoad::Damaged;
        damagedText_ = std::move(text);
    } else {
        loadState_ = TIniLoad::Loaded;
    }
    return true;
}

// Linear search that ignores case; parseLines and findOrAdd never add a second section of the same
// name, so the first match is the only one.
TIniSettings::Section *TIniSettings::find(const std::string &name) {
    for (auto &s : sections_)
        if (equalNoCase(s.name, name)) return &s;
    return nullptr;
}
const TIniSettings::Section *TIniSettings::find(const std::string &name) const {
    for (auto &s : sections_)
        if (equalNoCase(s.name, name)) return &s;
    return nullptr;
}
TIniSettings::Section &TIniSettings::findOrAdd(const std::string &name) {
    if (auto *s = find(name)) return *s;
    sections_.push_back(Section{name, {}});
    return sections_.back();
}

std::string TIniSettings::ReadString(const std::string &section, const std::string &key, const std::string &def) const {
    if (const Section *s = find(section))
        for (auto &e : s->entries)
            if (equalNoCase(e.key, key)) return e.value;
    return def;
}

// Trims, then takes an optional sign and a decimal number, or a hex number after "0x", "0X" or
// "$". Examples: " 42 " gives 42, "$1F" gives 31, "-0x10" gives -16; "0x", "12a" and "1.5" fail.
// Magnitudes above 0xFFFFFFFFFF are rejected as each digit is added, which also stops v from
// overflowing.
bool TIniSettings::ParseInteger(const std::string &text, std::int64_t &out) {
    std::string t = trim(text);
    if (t.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (t[0] == '-' || t[0] == '+') { neg = t[0] == '-'; i = 1; }
    int base = 10;
    if (t.size() > i + 1 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) { base = 16; i += 2; }
    else if (t.size() > i && t[i] == '$') { base = 16; i += 1; }
    if (i >= t.size()) return false;
    std::uint64_t v = 0;
    for (; i < t.size(); ++i) {
        int dgt;
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
        if (c >= '0' && c <= '9') dgt = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') dgt = c - 'a' + 10;
        else return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(dgt);
        if (v > 0xFFFFFFFFFFull) return false;
    }
    out = neg ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    return true;
}

std::int64_t TIniSettings::ReadInt64(const std::string &section, const std::string &key, std::int64_t def) const {
    std::int64_t v;
    return ParseInteger(ReadString(section, key, ""), v) ? v : def;
}

// def is passed down to ReadInt64, so a missing or unparsable key returns it unchanged.
int TIniSettings::ReadInteger(const std::string &section, const std::string &key, int def) const {
    std::int64_t v = ReadInt64(section, key, def);
    // Hex colours such as 0xFF00000F are 32-bit patterns; keep their bits.
    if (v > 0x7FFFFFFF && v <= 0xFFFFFFFFll) return static_cast<int>(static_cast<std::uint32_t>(v));
    // Values outside both ranges, such as 0x1FFFFFFFF, give def; by the line above, 0xFF00000F
    // (4278190095) became the int -16777201.
    if (v > 0x7FFFFFFF || v < -0x7FFFFFFFll - 1) return def;
    return static_cast<int>(v);
}

bool TIniSettings::ReadBool(const std::string &section, const std::string &key, bool def) const {
    // Any nonzero integer reads as true; text such as "True" is not an integer, so it yields def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::uint32_t TIniSettings::ReadColor(const std::string &section, const std::string &key, std::uint32_t def) const {
    // The uint32 default goes through int and back, so each bit pattern is returned unchanged.
    return static_cast<std::uint32_t>(ReadInteger(section, key, static_cast<int>(def)));
}

// An existing key keeps its position and its original spelling, and only its value changes; new
// keys and sections are appended.
void TIniSettings::WriteString(const std::string &section, const std::string &key, const std::string &value) {
    Section &s = findOrAdd(section);
    for (auto &e : s.entries)
        if (equalNoCase(e.key, key)) { e.value = value; return; }
    s.entries.push_back(Entry{key, value});
}

void TIniSettings::WriteInteger(const std::string &section, const std::string &key, int value) {
    WriteString(section, key, std::to_string(value));
}
void TIniSettings::WriteBool(const std::string &section, const std::string &key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}
void TIniSettings::WriteColor(const std::string &section, const std::string &key, std::uint32_t value) {
    // Stored as signed decimal: 0xFF00000F is written as -16777201, and ReadColor reads that back
    // to the same bits.
    WriteInteger(section, key, static_cast<int>(value));
}

bool TIniSettings::SectionExists(const std::string &section) const { return find(section) != nullptr; }

bool TIniSettings::ValueExists(const std::string &section, const std::string &key) const {
    if (const Section *s = find(section))
        for (auto &e : s->entries)
            if (equalNoCase(e.key, key)) return true;
    return false;
}

std::vector<std::string> TIniSettings::ReadSections() const {
    std::vector<std::string> r;
    for (auto &s : sections_) r.push_back(s.name);
    return r;
}

std::vector<std::string> TIniSettings::ReadSection(const std::string &section) const {
    std::vector<std::string> r;
    if (const Section *s = find(section))
        for (auto &e : s->entries) r.push_back(e.key);
    return r;
}

void TIniSettings::EraseSection(const std::string &section) {
    sections_.erase(std::remove_if(sections_.begin(), sections_.end(),
                                   [&](const Section &s) { return equalNoCase(s.name, section); }),
                    sections_.end());
}

void TIniSettings::DeleteKey(const std::string &section, const std::string &key) {
    if (Section *s = find(section))
        s->entries.erase(std::remove_if(s->entries.begin(), s->entries.end(),
                                        [&](const Entry &e) { return equalNoCase(e.key, key); }),
                         s->entries.end());
}

// Each section is followed by an empty line; comments and stray lines from the file as read do not
// appear in the output.
std::vector<std::string> TIniSettings::GetStrings() const {
    std::vector<std::string> lines;
    for (auto &s : sections_) {
        lines.push_back("[" + s.name + "]");
        for (auto &e : s.entries) lines.push_back(e.key + "=" + e.value);
        lines.push_back("");
    }
    return lines;
}

// Unlike Reload, this leaves the load state and the kept damaged text unchanged, and it drops the
// count of stray lines.
void TIniSettings::SetStrings(const std::vector<std::string> &lines) { parseLines(lines); }

int TIniSettings::parseLines(const std::vector<std::string> &lines) {
    sections_.clear();
    // Lookups by lower-case name keep a file of many keys linear to read.
    std::unordered_map<std::string, size_t> sectionAt;
    std::vector<std::unordered_set<std::string>> keysOf;
    size_t cur = std::string::npos;
    int stray = 0;
    for (const std::string &raw : lines) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // A header is a trimmed line in brackets; a repeated name, in any case, reopens the first
        // section, so its keys merge into that section.
        if (line.front() == '[' && line.back() == ']') {
            const std::string name = trim(line.substr(1, line.size() - 2));
            auto [it, added] = sectionAt.emplace(lowered(name), sections_.size());
            if (added) {
                sections_.push_back(Section{name, {}});
                keysOf.emplace_back();
            }
            cur = it->second;
            continue;
        }
        size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? std::string() : trim(line.substr(0, eq));
        // A line without '=', a line with an empty key, or any key before the first header is
        // counted as stray and dropped.
        if (cur == std::string::npos || key.empty()) {
            ++stray;
            continue;
        }
        // First occurrence wins, as a lookup would find it.
        if (keysOf[cur].insert(lowered(key)).second) sections_[cur].entries.push_back(Entry{key, line.substr(eq + 1)});
    }
    return stray;
}

std::string TIniSettings::Text() const {
    std::string out;
    for (auto &l : GetStrings()) out += l + "\n";
    return out;
}

bool TIniSettings::UpdateFile() const {
    if (fileName_.empty() || WriteProtected()) return false;
    // Counts attempts, including ones that fail below.
    ++flushes_;
    // If saving the .bad copy fails, the main file is not written, so the damaged original is not
    // replaced; once saved, the copy is not made again.
    if (!damagedText_.empty()) {
        if (!writeWhole(fileName_ + ".bad", damagedText_)) return false;
        damagedText_.clear();
    }
    return writeWhole(fileName_, Text());
}
