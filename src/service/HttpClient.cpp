/*
 * Runs the program's HTTP transfers through libcurl. The Get, Post, Head and Exchange entry points
 * fill a Transfer record and call perform. perform sets up an easy handle, follows redirects
 * itself hop by hop, and turns curl's outcome into a THttpResult with a cause and a readable
 * error. PerformTransfer drives one handle on the calling thread's multi handle while enforcing
 * the stall limit, the total limit and the cancel hook, and lets the pump or waiter run between
 * slices. Per-thread state is thread_local and settle frees it once idle; the pump, waiter, cancel
 * hook and limits are shared by every thread.
 */
#include "service/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/IniSettings.h"
#include "platform/Paths.h"
#include "service/Servers.h"

namespace {
// Hooks installed by the Set* functions below; each setter hands back the hook it replaced, so a
// caller can put it back when done.
TTransferPump g_pump;
TTransferCancel g_cancel;
TTransferWaiter *g_waiter = nullptr;

// One entry per TTransferKind, in the same order as kLimitKeys; ResetTransferLimits and
// LoadTransferLimits start from these values.
const TTransferLimits kDefaultLimits[] = {
    {20, 60},   // documents
    {20, 60},   // pictures
    {30, 900},  // the update download
};
// The limits in force, read by TransferLimits through the kind's index and changed only by the
// setters and the loader below.
TTransferLimits g_limits[] = {kDefaultLimits[0], kDefaultLimits[1], kDefaultLimits[2]};
// Keeps the defaults table as long as the enum, so indexing g_limits or kDefaultLimits by a kind
// below Count stays inside both arrays.
static_assert(sizeof(kDefaultLimits) / sizeof(kDefaultLimits[0]) == static_cast<size_t>(TTransferKind::Count));
// Key prefixes read from [Servers]: "Document" gives the keys DocumentStall and DocumentTotal.
const char *const kLimitKeys[] = {"Document", "Picture", "Update"};

// One multi handle per thread: its connection and name caches let the files of
// one refresh (a radar loop, an alert walk) share a connection per host. A
// transfer started from inside the pump drives the outer one too; finished
// handles are parked here until their own loop collects them.
struct TMulti {
    CURLM *multi = nullptr;
    std::map<CURL *, CURLcode> done;
    TMulti() {
        multi = curl_multi_init();
        // Caps the connection cache of this multi handle at 16 open connections.
        if (multi) curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 16L);
    }
    ~TMulti() {
        if (multi) curl_multi_cleanup(multi);
    }
    // Drains curl's message queue into done, keyed by easy handle. A transfer that finished while
    // a nested loop was driving the handle is therefore still found by its own loop. Only
    // CURLMSG_DONE messages are kept.
    void collect() {
        int left = 0;
        while (CURLMsg *m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE) done[m->easy_handle] = m->data.result;
    }
};

// sessions counts live TTransferSession objects on this thread. active counts PerformTransfer
// calls in progress, nested ones included. opened sums the new connections curl reported.
struct TThreadTransfers {
    std::unique_ptr<TMulti> multi;
    int sessions = 0;
    int active = 0;
    long opened = 0;
    // Creates the multi handle lazily, so a thread that never transfers holds none. If
    // curl_multi_init fails, the TMulti exists with a null handle and PerformTransfer falls back
    // to a blocking perform.
    TMulti &get() {
        if (!multi) multi = std::make_unique<TMulti>();
        return *multi;
    }
    // Drops the idle connections once nothing needs them.
    void settle() {
        // Freeing the multi handle closes its cached connections. While a session is open they are
        // kept, so consecutive transfers can reuse them.
        if (sessions == 0 && active == 0) multi.reset();
    }
};

TThreadTransfers &threadTransfers() {
    // Each thread gets its own multi handle and counters; easy handles are only ever added to the
    // multi of the thread that runs them.
    thread_local TThreadTransfers t;
    return t;
}

// The sockets curl waits on now.
std::vector<TTransferSocket> socketsOf(CURLM *multi) {
    // Builds the list from curl_multi_fdset's read and write sets. A maxFd of -1 (no sockets)
    // skips the loop. A null multi yields an empty list.
    std::vector<TTransferSocket> out;
    if (!multi) return out;
    fd_set r, w, e;
    FD_ZERO(&r);
    FD_ZERO(&w);
    FD_ZERO(&e);
    int maxFd = -1;
    // A socket beyond the set's size is left out here; the capped wait still serves it.
    if (curl_multi_fdset(multi, &r, &w, &e, &maxFd) != CURLM_OK) return out;
    for (int fd = 0; fd <= maxFd; ++fd) {
        TTransferSocket s{fd, FD_ISSET(fd, &r) != 0, FD_ISSET(fd, &w) != 0};
        if (s.Read || s.Write) out.push_back(s);
    }
    return out;
}

// Re-sends the current socket list to the waiter, so it drops sockets curl has closed. With no
// multi handle on this thread the list it gets is empty.
void watchSockets() {
    if (g_waiter) g_waiter->Watch(socketsOf(threadTransfers().multi ? threadTransfers().multi->multi : nullptr));
}

std::string lowerText(std::string s) {
    // Passes each byte as unsigned char, so bytes above 127 never reach tolower as negative
    // values.
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string envValue(const char *name) {
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Strips spaces and tabs only, at both ends; "  a b\t" gives "a b", and all-blank text gives an
// empty string.
std::string trimmed(const std::string &s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

void initCurl() {
    static std::once_flag once;
    // curl_global_init runs once per process, whichever thread calls first; both perform and
    // PerformTransfer come through here.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Per-call state that the header and body callbacks reach through their user pointer. GET and POST
// set exactly one of file or memory; HEAD sets neither.
struct Transfer {
    const THttpOptions *opt = nullptr;
    CURL *curl = nullptr;
    std::FILE *file = nullptr;     // body target, or
    std::string *memory = nullptr;  // this
    std::string statusLine;
    std::int64_t bytes = 0;
    bool begun = false;
    bool tooLarge = false;
    bool writeFailed = false;
    int writeErrno = 0;
    THttpExchange *exchange = nullptr;  // set by HttpGetExchange only

    // Reports the expected length to OnBegin at most once. This happens at the first kept body
    // data, or else when perform ends. The length is -1 when the server gave none.
    void begin() {
        if (begun) return;
        begun = true;
        curl_off_t len = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
        if (opt->OnBegin) opt->OnBegin(len);
    }
};

// Sees every header line of every response, including redirects and interim replies. Since a
// status line starts a new response, the collected headers are cleared there and only the final
// response's headers remain. Returning len tells curl the line was accepted.
size_t onHeader(char *data, size_t size, size_t n, void *user) {
    auto *t = static_cast<Transfer *>(user);
    size_t len = size * n;
    std::string line(data, len);
    // compare on a line shorter than five bytes simply reports a difference, so short lines fall
    // through to the header branch.
    if (line.compare(0, 5, "HTTP/") == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
        t->statusLine = line;  // the last status line wins (redirects, 100 Continue)
        if (t->exchange) t->exchange->ReplyHeaders.clear();
    } else if (t->exchange) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (!line.empty()) t->exchange->ReplyHeaders.push_back(line);
    }
    return len;
}

// Redirects are followed by perform() itself, so that every hop passes [Servers].
constexpr int kMaxRedirects = 8;

// Only these statuses are followed. A 300, or a 304 outside an exchange, reaches the result as an
// unfollowed redirect.
bool followedStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Returning fewer bytes than len makes curl abort with a write error; perform then reads tooLarge
// or writeFailed to report why.
size_t onBody(char *data, size_t size, size_t n, void *user) {
    auto *t = static_cast<Transfer *>(user);
    size_t len = size * n;
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    // Only Shared transfers drop redirect bodies, because only they have their redirects followed
    // in perform.
    if (t->opt->Shared && followedStatus(status)) return len;  // the page of a redirect we follow
    t->begin();
    // Outside an exchange, an error page is swallowed without counting bytes, so BodyBytes stays 0
    // and nothing reaches the file or the string.
    if (status >= 400 && !t->exchange) return len;  // error pages are not the document asked for
    // The chunk is counted before it is kept. With MaxBytes 1000, 900 bytes already kept and a
    // 200-byte chunk, 1100 exceeds 1000, so the transfer stops and none of the chunk is written.
    if (t->bytes + static_cast<std::int64_t>(len) > t->opt->MaxBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (t->file) {
        if (std::fwrite(data, 1, len, t->file) != len) {
            t->writeFailed = true;
            t->writeErrno = errno;
            return 0;
        }
    } else if (t->memory) {
        t->memory->append(data, len);
    }
    t->bytes += static_cast<std::int64_t>(len);
    // OnWork gets the running total of kept bytes, not the chunk size.
    if (t->opt->OnWork) t->opt->OnWork(t->bytes);
    return len;
}

enum class Method { Get, Post, Head };

// Owns the easy handle for the whole call and frees it and the header list before returning. OnEnd
// is called on every path except when no handle can be created.
THttpResult perform(Method method, const std::string &url, Transfer &t, const std::string *postData) {
    initCurl();
    THttpResult r;
    CURL *c = curl_easy_init();
    if (!c) {
        r.Error = "cannot create an HTTP client";
        return r;
    }
    t.curl = c;
    // Addresses named in documents (icons, links) follow [Servers] as well.
    const std::string target = FollowServerOverrides(url);
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    // Stops curl from using signals for its time-outs, since transfers run on more than one
    // thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Servers only ever send us to other web addresses, never to files or other schemes.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
#endif
    // Only Shared transfers get the program's user agent and the 9-second connect limit. This is
    // the figure TransferFailureText quotes for ConnectTimeout and the one PerformTransfer's stall
    // check waits for.
    if (t.opt->Shared) {
        curl_easy_setopt(c, CURLOPT_USERAGENT, kWxUserAgent);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 9000L);
    }
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    // With NOBODY curl sends a HEAD request and delivers no body, so onBody keeps nothing.
    if (method == Method::Head) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (method == Method::Post && postData) {
        // The size is set before the copy so the copy takes exactly that many bytes.
        // COPYPOSTFIELDS copies them, so the local form text in HttpPostForm may go away
        // afterwards.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(postData->size()));
        curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, postData->c_str());
    }
    struct curl_slist *headers = nullptr;
    if (method == Method::Post) headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    if (t.exchange) {
        // Set after the Shared user agent, so an exchange's own user agent replaces it.
        if (!t.exchange->UserAgent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, t.exchange->UserAgent.c_str());
        for (const std::string &h : t.exchange->Headers) headers = curl_slist_append(headers, h.c_str());
    }
    // The header list must outlive every hop of the loop below; it is freed only after the last
    // one.
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    TTransferFailure cause = TTransferFailure::None;
    CURLcode rc = CURLE_OK;
    long status = 0;
    const auto started = std::chrono::steady_clock::now();
    // Each pass runs one request on the same handle. The loop ends on an error, on a non-redirect
    // status, for a transfer that is not Shared, or when there is no Location. Hop 0 is the first
    // request, and a ninth redirect reply (hop 8) fails with too many redirects, so at most 8
    // redirects are followed.
    for (int hop = 0;; ++hop) {
        rc = static_cast<CURLcode>(PerformTransfer(c, t.opt->Kind, &cause));
        status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        char *location = nullptr;
        if (rc != CURLE_OK || !t.opt->Shared || !followedStatus(status) ||
            curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
            break;
        const std::string next = lowerText(std::string(location).substr(0, 8));
        if (next.compare(0, 7, "http://") != 0 && next.compare(0, 8, "https://") != 0) break;  // not followed
        if (hop == kMaxRedirects) {
            rc = CURLE_TOO_MANY_REDIRECTS;
            cause = TTransferFailure::HttpStatus;
            break;
        }
        // No further hop once the time allowed for the whole transfer is up.
        const auto total = std::chrono::seconds(TransferLimits(t.opt->Kind).TotalSeconds);
        if (std::chrono::steady_clock::now() - started >= total) {
            rc = CURLE_OPERATION_TIMEDOUT;
            cause = TTransferFailure::TimedOut;
            break;
        }
        // Each hop's address passes through FollowServerOverrides, just as the first one did.
        const std::string hopTarget = FollowServerOverrides(location);
        curl_easy_setopt(c, CURLOPT_URL, hopTarget.c_str());
        // As browsers do: a form sent to a page that moved is not sent again, the new page is asked for.
        if (method == Method::Post && status != 307 && status != 308) curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    // Messages name the host of the address the caller asked for, not a redirect target or an
    // override.
    r.Host = UrlHost(url);
    curl_off_t len = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
    r.Status = static_cast<int>(status);
    r.StatusText = t.statusLine;
    r.ContentLength = len;
    r.BodyBytes = t.bytes;
    // A 4xx or 5xx reply still counts as Completed, with Cause HttpStatus and no Error text.
    if (rc == CURLE_OK) {
        r.Completed = true;
        // For an exchange a 304 counts as a completed reply, whose status and headers the caller
        // reads itself.
        if (status >= 300 && status < 400 && !(status == 304 && t.exchange)) {
            // A redirect that was not (or could not be) followed delivers nothing.
            r.Completed = false;
            r.Error = "redirect not followed";
            r.Cause = TTransferFailure::HttpStatus;
        } else if (status >= 400) {
            r.Cause = TTransferFailure::HttpStatus;
        }
    } else if (t.tooLarge) {
        r.Error = "reply larger than " + std::to_string(t.opt->MaxBytes) + " bytes";
        r.Cause = TTransferFailure::TooLarge;
    } else if (t.writeFailed) {
        r.Error = "cannot write the downloaded file";
        r.Cause = TTransferFailure::Other;
    } else {
        r.Cause = cause;
        r.Error = TransferFailureText(cause, r.Host, static_cast<int>(status), t.opt->Kind);
        if (r.Error.empty()) r.Error = curl_easy_strerror(rc);
    }
    if (!r.Completed && r.Status >= 300 && r.Status < 400) r.StatusText.clear();  // the log shows the error instead
    // OnBegin therefore runs even when no body data arrived: HEAD requests, empty replies and
    // failures.
    t.begin();
    if (t.opt->OnEnd) t.opt->OnEnd();
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    return r;
}
}  // namespace

// Each swap hands back the previous hook, so nested users can restore it.
TTransferPump SetTransferPump(TTransferPump pump) {
    TTransferPump old = std::move(g_pump);
    g_pump = std::move(pump);
    return old;
}

TTransferWaiter *SetTransferWaiter(TTransferWaiter *waiter) {
    TTransferWaiter *old = g_waiter;
    g_waiter = waiter;
    return old;
}

// PerformTransfer calls this only when no waiter is set.
void RunTransferPump() {
    if (g_pump) g_pump();
}

// Builds the thread's multi handle and settles it at once. With no session or transfer active it
// is freed again, leaving only curl initialised.
void InitTransfers() {
    initCurl();
    threadTransfers().get();
    threadTransfers().settle();
}

// While a session lives on this thread, the multi handle and its cached connections survive
// between transfers.
TTransferSession::TTransferSession() { ++threadTransfers().sessions; }

// The last session ending with no transfer active frees the multi handle; the waiter is then given
// the remaining sockets.
TTransferSession::~TTransferSession() {
    TThreadTransfers &t = threadTransfers();
    --t.sessions;
    t.settle();
    watchSockets();
}

// A total for the calling thread only, added to after each PerformTransfer.
long TransferConnectionsOpened() { return threadTransfers().opened; }

TTransferCancel SetTransferCancel(TTransferCancel cancel) {
    TTransferCancel old = std::move(g_cancel);
    g_cancel = std::move(cancel);
    return old;
}

TTransferLimits TransferLimits(TTransferKind kind) { return g_limits[static_cast<size_t>(kind)]; }

// Values below 1 are raised to 1. Unlike LoadTransferLimits, no upper bound is applied.
void SetTransferLimits(TTransferKind kind, TTransferLimits limits) {
    if (limits.StallSeconds < 1) limits.StallSeconds = 1;
    if (limits.TotalSeconds < 1) limits.TotalSeconds = 1;
    g_limits[static_cast<size_t>(kind)] = limits;
}

void ResetTransferLimits() {
    for (size_t i = 0; i < static_cast<size_t>(TTransferKind::Count); ++i) g_limits[i] = kDefaultLimits[i];
}

// Each value falls back to its built-in default, not the current limit, when it is outside 1 to
// 86400; UpdateTotal=100000 keeps the Update default.
void LoadTransferLimits(const TIniSettings &ini) {
    for (size_t i = 0; i < static_cast<size_t>(TTransferKind::Count); ++i) {
        TTransferLimits l = kDefaultLimits[i];
        const int stall = ini.ReadInteger("Servers", std::string(kLimitKeys[i]) + "Stall", l.StallSeconds);
        const int total = ini.ReadInteger("Servers", std::string(kLimitKeys[i]) + "Total", l.TotalSeconds);
        // A day is the most any transfer may take; nonsense keeps the default.
        if (stall >= 1 && stall <= 86400) l.StallSeconds = stall;
        if (total >= 1 && total <= 86400) l.TotalSeconds = total;
        g_limits[i] = l;
    }
}

// True for the causes decided before any connection to the server existed: lookup, refusal,
// connect time-out, no route, or the proxy.
bool FailedBeforeConnecting(TTransferFailure f) {
    return f == TTransferFailure::NameLookup || f == TTransferFailure::Refused ||
           f == TTransferFailure::ConnectTimeout || f == TTransferFailure::NoRoute || f == TTransferFailure::Proxy;
}

// An empty host is shown as "the server", and None gives empty text. Stalled and TimedOut quote
// the current limits for the kind: with StallSeconds 20 and host a.b, Stalled reads "the server
// a.b sent nothing for 20 seconds".
std::string TransferFailureText(TTransferFailure cause, const std::string &hostIn, int status, TTransferKind kind) {
    const std::string host = hostIn.empty() ? std::string("the server") : "the server " + hostIn;
    const TTransferLimits l = TransferLimits(kind);
    switch (cause) {
    case TTransferFailure::None: return {};
    case TTransferFailure::NameLookup:
        return "the name " + (hostIn.empty() ? std::string("of the server") : hostIn) + " could not be looked up";
    case TTransferFailure::Refused: return host + " refused the connection";
    case TTransferFailure::ConnectTimeout: return host + " did not accept a connection within 9 seconds";
    case TTransferFailure::NoRoute: return host + " cannot be reached from this network";
    case TTransferFailure::Stalled:
        return host + " sent nothing for " + std::to_string(l.StallSeconds) + " seconds";
    case TTransferFailure::TimedOut:
        return host + " did not finish its reply within " + std::to_string(l.TotalSeconds) + " seconds";
    case TTransferFailure::HttpStatus: return host + " answered with HTTP status " + std::to_string(status);
    case TTransferFailure::Empty: return host + " sent an empty reply";
    case TTransferFailure::TooLarge: return host + " sent a reply too large to keep";
    case TTransferFailure::NotDocument: return host + " sent a reply that is not the expected document";
    case TTransferFailure::Proxy: return "the proxy for " + (hostIn.empty() ? std::string("the server") : hostIn) +
                                         " could not be reached";
    case TTransferFailure::CutOff: return host + " closed the connection before the reply was complete";
    case TTransferFailure::Cancelled: return "the transfer from " + host + " was stopped";
    case TTransferFailure::Other: break;
    }
    return "the transfer from " + host + " failed";
}

std::string UrlHost(const std::string &url) {
    size_t scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    size_t colon = authority.find(':');
    if (colon != std::string::npos) authority.erase(colon);
    return lowerText(authority);
}

// Entries are comma-separated; "*" matches every host and a leading dot is dropped. An entry
// matches the host itself or a suffix on a dot boundary, so ".example.com" matches "a.example.com"
// and "example.com" but not "badexample.com". A port is removed only when exactly one colon is
// present, so a bare IPv6 entry is compared whole.
bool NoProxyMatches(const std::string &noProxy, const std::string &hostIn) {
    const std::string host = lowerText(hostIn);
    size_t start = 0;
    // The condition is <= so the last entry, after the final comma, is still read; start then
    // passes the end and the loop stops.
    while (start <= noProxy.size()) {
        size_t comma = noProxy.find(',', start);
        if (comma == std::string::npos) comma = noProxy.size();
        std::string entry = lowerText(trimmed(noProxy.substr(start, comma - start)));
        start = comma + 1;
        if (entry.empty()) continue;
        if (entry == "*") return true;
        if (entry[0] == '[') {
            size_t close = entry.find(']');
            entry = close == std::string::npos ? entry.substr(1) : entry.substr(1, close - 1);
        } else if (std::count(entry.begin(), entry.end(), ':') == 1) {
            entry.erase(entry.find(':'));  // "host:port": any port
        }
        if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
        if (entry.empty()) continue;
        if (host == entry) return true;
        if (host.size() > entry.size() && host.compare(host.size() - entry.size(), entry.size(), entry) == 0 &&
            host[host.size() - entry.size() - 1] == '.')
            return true;
    }
    return false;
}

// The lower-case variable wins over the upper-case one, and all_proxy serves both schemes as a
// last resort. An empty result means connect directly; an empty host never gets a proxy.
std::string ProxyFor(const std::string &url) {
    const std::string low = lowerText(url);
    const bool https = low.compare(0, 8, "https://") == 0;
    const std::string host = UrlHost(url);
    if (host.empty()) return {};
    std::string noProxy = envValue("no_proxy");
    if (noProxy.empty()) noProxy = envValue("NO_PROXY");
    if (NoProxyMatches(noProxy, host)) return {};
    std::string proxy = https ? envValue("https_proxy") : envValue("http_proxy");
    if (proxy.empty()) proxy = https ? envValue("HTTPS_PROXY") : envValue("HTTP_PROXY");
    if (proxy.empty()) proxy = envValue("all_proxy");
    if (proxy.empty()) proxy = envValue("ALL_PROXY");
    return trimmed(proxy);
}

// Runs one easy handle to completion on this thread's multi handle while the window keeps running.
// It returns the CURLcode as int and the mapped cause through causeOut. The caller keeps the
// handle, which is removed from the multi before return.
int PerformTransfer(void *handle, TTransferKind kind, TTransferFailure *causeOut) {
    initCurl();
    CURL *c = static_cast<CURL *>(handle);
    TTransferFailure cause = TTransferFailure::None;
    const TTransferLimits limits = TransferLimits(kind);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The total limit in milliseconds: TotalSeconds 60 gives 60000.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.TotalSeconds) * 1000L);
    // The proxy choice is ours, so the connection test and the transfer agree on it.
    char *effective = nullptr;
    curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string proxy = ProxyFor(effective ? effective : "");
    // An empty proxy string keeps curl from picking a proxy from the environment on its own.
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());

    TThreadTransfers &tt = threadTransfers();
    TMulti &m = tt.get();
    ++tt.active;
    CURLcode rc = CURLE_FAILED_INIT;
    bool finished = false;
    if (!m.multi || curl_multi_add_handle(m.multi, c) != CURLM_OK) {
        rc = curl_easy_perform(c);  // no multi handle: the old blocking way still ends by the limits
        finished = true;
    }
    const auto started = std::chrono::steady_clock::now();
    // lastPump starts one slice in the past, so the first pass may already pump and check for
    // cancel.
    auto lastPump = started - std::chrono::milliseconds(kPumpSliceMs);
    // The stall limit is ours: curl's low-speed check averages over several
    // seconds, so a reply that stops after its first bytes would run on.
    auto lastProgress = started;
    curl_off_t seen = 0;
    const auto stallLimit = std::chrono::seconds(limits.StallSeconds);
    while (!finished) {
        int running = 0;
        curl_multi_perform(m.multi, &running);
        m.collect();
        auto it = m.done.find(c);
        if (it != m.done.end()) {
            // The result comes from done, not from the running count, because nested transfers
            // share this multi handle.
            rc = it->second;
            m.done.erase(it);
            finished = true;
            break;
        }
        if (g_waiter) {
            // The window's own loop waits, woken by these sockets, curl's next
            // deadline or the window's events, whichever comes first.
            g_waiter->Watch(socketsOf(m.multi));
            long curlMs = -1;
            curl_multi_timeout(m.multi, &curlMs);
            // The wait is at most one pump slice, shorter when curl's next deadline is sooner; -1
            // means curl has no deadline.
            g_waiter->Wait(curlMs < 0 || curlMs > kPumpSliceMs ? kPumpSliceMs : static_cast<int>(curlMs));
        } else {
            curl_multi_poll(m.multi, nullptr, 0, kPumpSliceMs, nullptr);
        }
        const auto now = std::chrono::steady_clock::now();
        curl_off_t down = 0, up = 0;
        long headerBytes = 0;
        curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(c, CURLINFO_HEADER_SIZE, &headerBytes);
        // Headers and upload count as progress too, so a slow header or form upload also resets
        // the stall clock.
        const curl_off_t total = down + up + headerBytes;
        if (total != seen) {
            seen = total;
            lastProgress = now;
        } else if (now - lastProgress >= stallLimit) {
            curl_off_t connectUs = 0;
            curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectUs);
            // Still connecting: the connect time-out decides, unless it is the longer one.
            if (connectUs > 0 || now - started >= std::chrono::milliseconds(9000)) {
                rc = CURLE_OPERATION_TIMEDOUT;
                cause = connectUs > 0 ? TTransferFailure::Stalled
                                      : (proxy.empty() ? TTransferFailure::ConnectTimeout : TTransferFailure::Proxy);
                break;
            }
        }
        // With a waiter this block runs on every pass; without one it runs at most every half
        // slice, and the pump runs there.
        if (g_waiter || now - lastPump >= std::chrono::milliseconds(kPumpSliceMs / 2)) {
            lastPump = now;
            if (!g_waiter) RunTransferPump();
            // A transfer started from the pump may have finished this one.
            m.collect();
            // Going back to the top lets the done check take this transfer's result normally.
            if (m.done.count(c)) continue;
            if (g_cancel && g_cancel()) {
                rc = CURLE_ABORTED_BY_CALLBACK;
                cause = TTransferFailure::Cancelled;
                break;
            }
        }
    }
    // Removing the handle and any parked result keeps a later transfer, possibly on the same
    // handle address, from seeing this outcome.
    if (m.multi) curl_multi_remove_handle(m.multi, c);
    m.done.erase(c);
    long connects = 0;
    curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
    // NUM_CONNECTS counts only connections this transfer opened, so a reused connection adds 0.
    tt.opened += connects;
    --tt.active;
    tt.settle();
    watchSockets();  // curl may have closed sockets: never watch a number it let go

    // Maps curl's code only when the loop above has not already decided the cause.
    if (rc != CURLE_OK && cause == TTransferFailure::None) {
        long osErr = 0;
        curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osErr);
        curl_off_t connectUs = 0;
        curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectUs);
        switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST: cause = TTransferFailure::NameLookup; break;
        case CURLE_COULDNT_RESOLVE_PROXY: cause = TTransferFailure::Proxy; break;
        case CURLE_COULDNT_CONNECT:
            // Through a proxy the connection curl makes is to the proxy, so any connect failure is
            // blamed on it.
            if (!proxy.empty()) cause = TTransferFailure::Proxy;
            else if (osErr == ENETUNREACH || osErr == EHOSTUNREACH) cause = TTransferFailure::NoRoute;
            else cause = TTransferFailure::Refused;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            // Our own check catches stalls; curl's time-outs are the connect and the total one.
            if (connectUs == 0) cause = proxy.empty() ? TTransferFailure::ConnectTimeout : TTransferFailure::Proxy;
            else cause = TTransferFailure::TimedOut;
            break;
        // All of these mean the connection ended before the reply was whole.
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR: cause = TTransferFailure::CutOff; break;
        case CURLE_ABORTED_BY_CALLBACK: cause = TTransferFailure::Cancelled; break;
        case CURLE_TOO_MANY_REDIRECTS: cause = TTransferFailure::HttpStatus; break;
        default: cause = TTransferFailure::Other; break;
        }
    }
    if (causeOut) *causeOut = cause;
    return static_cast<int>(rc);
}

// Returns the failure text from the first listed prefix found, checked in list order. "download:
// cannot write /tmp/x: disk full" gives "cannot write /tmp/x: disk full". Only a path starting
// with "/" matches; otherwise the result is empty.
std::string LocalFaultText(const std::string &failure) {
    for (const char *p : {"cannot create /", "cannot write /", "cannot replace /"}) {
        const size_t at = failure.find(p);
        if (at != std::string::npos) return failure.substr(at);
    }
    return {};
}

THttpResult HttpGetToFile(const std::string &url, const std::string &target, const THttpOptions &opt) {
    std::string native = NativePath(target);
    // The marker lets the next start remove what a crash left behind.
    std::string tmpl = native + kPartialDownloadMarker + "XXXXXX";
    // mkstemp replaces "XXXXXX" with a unique suffix and creates the file readable only by its
    // owner; chmod 0644 below widens that before the rename.
    int fd = ::mkstemp(tmpl.data());
    THttpResult r;
    if (fd < 0) {
        r.Error = "cannot create " + native + ": " + std::strerror(errno);
        return r;
    }
    std::FILE *f = ::fdopen(fd, "wb");
    if (!f) {
        r.Error = "cannot create " + native + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmpl.c_str());
        return r;
    }
    Transfer t;
    t.opt = &opt;
    t.file = f;
    r = perform(Method::Get, url, t, nullptr);
    // fclose flushes the last buffered bytes, so a full disk may first show up here.
    bool closed = std::fclose(f) == 0;
    if (!closed && !t.writeFailed) {
        t.writeFailed = true;
        t.writeErrno = errno;
    }
    // A full disk or a folder made read-only is named as such, with the file.
    if (t.writeFailed) {
        r.Completed = false;
        r.Error = "cannot write " + native + ": " + std::strerror(t.writeErrno);
    }
    // The target is replaced only by a whole, successful, non-empty download; otherwise the
    // temporary file is removed and any old target stays as it was.
    bool keep = closed && r.Completed && !r.Failed() && r.BodyBytes > 0;
    // An empty body keeps Completed but records the cause Empty.
    if (r.Completed && !r.Failed() && r.BodyBytes == 0) r.Cause = TTransferFailure::Empty;
    if (keep) {
        ::chmod(tmpl.c_str(), 0644);
        // rename within the same folder replaces the target in one step, so readers see either the
        // old file or the new one.
        if (std::rename(tmpl.c_str(), native.c_str()) != 0) {
            r.Completed = false;
            r.Error = "cannot replace " + native + ": " + std::strerror(errno);
            keep = false;
        }
    }
    if (!keep) ::unlink(tmpl.c_str());
    return r;
}

// CONNECT_ONLY stops once the connection (and TLS for https) is up, and no request is sent. The
// address is used as given, without FollowServerOverrides, and the Document limits apply.
THttpResult HttpConnectProbe(const std::string &url) {
    initCurl();
    THttpResult r;
    r.Host = UrlHost(url);
    CURL *c = curl_easy_init();
    if (!c) {
        r.Error = "cannot create an HTTP client";
        r.Cause = TTransferFailure::Other;
        return r;
    }
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 9000L);
    // A probe never uses a kept connection: it is about reaching the host now.
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    TTransferFailure cause = TTransferFailure::None;
    const CURLcode rc = static_cast<CURLcode>(PerformTransfer(c, TTransferKind::Document, &cause));
    r.Completed = rc == CURLE_OK;
    r.Cause = r.Completed ? TTransferFailure::None : cause;
    if (!r.Completed) r.Error = TransferFailureText(r.Cause, r.Host);
    curl_easy_cleanup(c);
    return r;
}

// onBody appends, so text already in body stays in front of the reply.
THttpResult HttpGet(const std::string &url, std::string &body, const THttpOptions &opt) {
    Transfer t;
    t.opt = &opt;
    t.memory = &body;
    return perform(Method::Get, url, t, nullptr);
}

// A field "name=value" is split at its first "=" and both sides are encoded; a field without "="
// is encoded whole. {"q=a b","x"} gives "q=a+b&x", and "a=b=c" gives "a=b%3Dc".
THttpResult HttpPostForm(const std::string &url, const std::vector<std::string> &fields, std::string &body,
                         const THttpOptions &opt) {
    std::string data;
    for (const std::string &f : fields) {
        if (!data.empty()) data += '&';
        size_t eq = f.find('=');
        if (eq == std::string::npos) data += FormEncode(f);
        else data += FormEncode(f.substr(0, eq)) + "=" + FormEncode(f.substr(eq + 1));
    }
    Transfer t;
    t.opt = &opt;
    t.memory = &body;
    return perform(Method::Post, url, t, &data);
}

THttpResult HttpHead(const std::string &url, const THttpOptions &opt) {
    THttpOptions o = opt;
    // A HEAD is never Shared: no redirect is followed and the shared user agent and connect limit
    // are not set, so a 3xx reports "redirect not followed".
    o.Shared = false;
    Transfer t;
    t.opt = &o;
    return perform(Method::Head, url, t, nullptr);
}

THttpResult HttpGetExchange(const std::string &url, std::string &body, THttpExchange &exchange,
                            const THttpOptions &opt) {
    // Cleared first; onHeader then leaves only the final response's headers.
    exchange.ReplyHeaders.clear();
    Transfer t;
    t.opt = &opt;
    t.memory = &body;
    t.exchange = &exchange;
    return perform(Method::Get, url, t, nullptr);
}

// The text before the first colon must equal the name in length and, ignoring case, in every
// character. The first match wins and its value is trimmed of spaces and tabs: "Content-Type:
// text/html " gives "text/html". No match or a blank value gives empty text.
std::string HttpHeaderValue(const std::vector<std::string> &headers, const std::string &name) {
    for (const std::string &h : headers) {
        size_t colon = h.find(':');
        if (colon != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < colon && same; ++i)
            same = std::tolower(static_cast<unsigned char>(h[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (!same) continue;
        size_t b = h.find_first_not_of(" \t", colon + 1);
        if (b == std::string::npos) return {};
        size_t e = h.find_last_not_of(" \t");
        return h.substr(b, e - b + 1);
    }
    return {};
}

// Letters, digits and "-_.*" pass unchanged and a space becomes "+". Every other byte becomes "%"
// with two upper-case hex digits, so UTF-8 "é" (bytes C3 A9) gives "%C3%A9".
std::string FormEncode(const std::string &text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '_' || ch == '.' || ch == '*') {
            out += static_cast<char>(ch);
        } else if (ch == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}
