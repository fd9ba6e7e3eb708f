/*
 * Sends every request to open something through one replaceable opener and records each target,
 * and decides whether text from outside is an acceptable http, https or mailto link. IsWebLink
 * first checks the characters and the scheme. webAddress or mailAddress then split the rest, with
 * hostName and addressTail checking the parts. OpenWebLink hands ShellOpen only what IsWebLink
 * accepts.
 */
#include "platform/Shell.h"

#include <cctype>
#include <cstring>

namespace {
TShellOpener g_opener;
std::vector<std::string> g_history;
}  // namespace

TShellOpener SetShellOpener(TShellOpener opener) {
    TShellOpener old = std::move(g_opener);
    g_opener = std::move(opener);
    return old;
}

bool ShellOpen(const std::string &target) {
    // The target is recorded before the opener runs, so the history also holds targets that had no
    // opener or whose opener failed.
    g_history.push_back(target);
    return g_opener ? g_opener(target) : false;
}

const std::vector<std::string> &ShellOpenHistory() { return g_history; }
void ClearShellOpenHistory() { g_history.clear(); }

namespace {
// Only s is lowered, so prefix must be written in lower case.
bool hasPrefixNoCase(const std::string &s, const char *prefix) {
    const size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Path, query and fragment characters of an address; '%' only before two hex digits.
bool addressTail(const std::string &s, size_t from) {
    static const char kAllowed[] = "-._~:/?#[]@!$&'()*+,;=";
    for (size_t i = from; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '%') {
            // A '%' needs two more characters: for "%4" at the very end, i + 2 equals the size and
            // the text is refused.
            if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
            i += 2;
        } else if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(kAllowed, c)) {
            return false;
        }
    }
    return true;
}

bool hostName(const std::string &h) {
    if (h.empty() || h.size() > 253) return false;
    if (h.front() == '[') {  // an IPv6 address
        // A bracketed host needs at least two characters between the brackets, and those may only
        // be hex digits, ':' and '.'.
        if (h.back() != ']' || h.size() < 4) return false;
        for (size_t i = 1; i + 1 < h.size(); ++i)
            if (!isHex(h[i]) && h[i] != ':' && h[i] != '.') return false;
        return true;
    }
    if (h.front() == '.' || h.front() == '-' || h.back() == '-') return false;
    for (char c : h)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    return h.find("..") == std::string::npos;
}

bool webAddress(const std::string &s, size_t afterScheme) {
    if (s.compare(afterScheme, 2, "//") != 0) return false;
    const size_t start = afterScheme + 2;
    size_t end = s.find_first_of("/?#", start);
    if (end == std::string::npos) end = s.size();
    std::string authority = s.substr(start, end - start);
    std::string host = authority;
    // A colon after the last ']' starts the port; a colon inside brackets belongs to the IPv6
    // address. A user part with '@' stays in host and fails hostName there.
    const size_t bracket = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        const std::string port = authority.substr(colon + 1);
        // At most five digits keeps stoi within int, and "host:" with nothing after the colon is
        // refused. For "host:8080" the port is 8080 and the host is "host".
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        if (std::stoi(port) < 1 || std::stoi(port) > 65535) return false;
        host = authority.substr(0, colon);
    }
    return hostName(host) && addressTail(s, end);
}

bool mailAddress(const std::string &s, size_t afterScheme) {
    // The recipient runs up to the first '?'; what follows is checked as an address tail.
    size_t end = s.find('?', afterScheme);
    if (end == std::string::npos) end = s.size();
    const std::string to = s.substr(afterScheme, end - afterScheme);
    const size_t at = to.find('@');
    // Exactly one '@' is allowed, with at least one character before it.
    if (at == 0 || at == std::string::npos || to.find('@', at + 1) != std::string::npos) return false;
    if (!hostName(to.substr(at + 1))) return false;
    for (size_t i = 0; i < at; ++i) {
        const char c = to[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(".!#$&'*+-/=^_`{|}~%", c)) return false;
    }
    return addressTail(s, end);
}
}  // namespace

bool IsWebLink(const std::string &text) {
    if (text.empty() || text.size() > 4096) return false;
    // Every byte from the space down and from DEL up is refused, so blanks, control characters and
    // non-ASCII bytes never pass.
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F) return false;
    if (hasPrefixNoCase(text, "https:")) return webAddress(text, 6);
    if (hasPrefixNoCase(text, "http:")) return webAddress(text, 5);
    if (hasPrefixNoCase(text, "mailto:")) return mailAddress(text, 7);
    return false;
}

bool OpenWebLink(const std::string &text) { return IsWebLink(text) && ShellOpen(text); }
