#pragma once
// Blocking HTTP transfers on libcurl, one easy handle per transfer, driven
// through one multi handle per thread (so connections to a host are reused).
// While a transfer waits, the window's thread waits in its own event loop
// (the waiter below), so input, painting and the accessibility bus are served
// as they come; without a waiter the pump runs at least every 20 ms.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TIniSettings;

// Sets up the transfer library (TLS included, a good part of a second on a
// busy machine); the program does it before its window shows, not in the
// middle of the first refresh.
void InitTransfers();

// Installed by the app (QCoreApplication::processEvents); nothing by default.
using TTransferPump = std::function<void()>;
TTransferPump SetTransferPump(TTransferPump pump);  // returns the previous pump
void RunTransferPump();
// Asked after each pump: true ends the running transfers (the program is closing).
using TTransferCancel = std::function<bool()>;
TTransferCancel SetTransferCancel(TTransferCancel cancel);
constexpr int kPumpSliceMs = 20;

// How the thread that runs transfers waits on their sockets. Installed by the
// program for the window's thread (TransferWait.h); without one, transfers
// wait in curl's poll for at most kPumpSliceMs and then run the pump.
struct TTransferSocket {
    int Fd = -1;
    bool Read = false;
    bool Write = false;
};
class TTransferWaiter {
public:
    virtual ~TTransferWaiter() = default;
    // The sockets to wake on from now on (replacing the last set).
    virtual void Watch(const std::vector<TTransferSocket> &sockets) = 0;
    // Handles what arrives meanwhile; returns once a watched socket is ready,
    // something was handled, or after ms.
    virtual void Wait(int ms) = 0;
};
TTransferWaiter *SetTransferWaiter(TTransferWaiter *waiter);  // returns the previous one

// Connections are kept for reuse while a session is open (one refresh: a radar
// loop, an alert walk); when the last session closes and no transfer runs,
// the idle connections close. Outside a session nothing is kept.
class TTransferSession {
public:
    TTransferSession();
    ~TTransferSession();
    TTransferSession(const TTransferSession &) = delete;
    TTransferSession &operator=(const TTransferSession &) = delete;
};
// Connections opened so far on this thread (tests check reuse with it).
long TransferConnectionsOpened();

// Every transfer ends: it aborts when fewer than one byte arrives in StallSeconds,
// and when the whole transfer takes longer than TotalSeconds.
enum class TTransferKind { Document, Picture, Update, Count };
struct TTransferLimits {
    int StallSeconds = 20;
    int TotalSeconds = 60;
};
TTransferLimits TransferLimits(TTransferKind kind);
void SetTransferLimits(TTransferKind kind, TTransferLimits limits);
// [Servers] DocumentStall/DocumentTotal, PictureStall/PictureTotal, UpdateStall/UpdateTotal
// (seconds); missing or unusable values keep the defaults.
void LoadTransferLimits(const TIniSettings &ini);
void ResetTransferLimits();

// Why a transfer did not deliver.
enum class TTransferFailure {
    None,
    NameLookup,      // the host name could not be looked up
    Refused,         // the host refused the connection
    ConnectTimeout,  // no connection within the connect time-out
    NoRoute,         // the network or host is unreachable
    Stalled,         // connected, then nothing arrived for the stall limit
    TimedOut,        // the total limit ran out
    HttpStatus,      // the server answered with an error or unexpected status
    Empty,           // the reply had no content
    TooLarge,        // the reply passed the size cap
    NotDocument,     // the reply was not the document asked for (set by readers)
    Proxy,           // the proxy could not be reached or refused
    CutOff,          // the server closed the connection before the reply was complete
    Cancelled,       // the program is closing
    Other
};
// True when the failure happened before any connection to the server was made.
bool FailedBeforeConnecting(TTransferFailure f);

constexpr const char *kWxUserAgent = "Mozilla/4.0 (compatible, Orv WxAgent:2.0)";
constexpr std::int64_t kMaxReplyBytes = 32ll * 1024 * 1024;

struct THttpOptions {
    bool Shared = true;  // user agent, 8 redirects, 9000 ms connect time-out
    TTransferKind Kind = TTransferKind::Document;
    std::int64_t MaxBytes = kMaxReplyBytes;
    // Progress: begin(expected size or -1), work(bytes so far), end().
    std::function<void(std::int64_t)> OnBegin;
    std::function<void(std::int64_t)> OnWork;
    std::function<void()> OnEnd;
};

struct THttpResult {
    bool Completed = false;      // a final reply arrived in full
    int Status = 0;              // 0 without a reply
    std::string StatusText;      // the reply's status line, "HTTP/1.1 200 OK"
    std::string Error;           // transport error or refusal, empty when completed
    std::int64_t ContentLength = -1;
    std::int64_t BodyBytes = 0;
    TTransferFailure Cause = TTransferFailure::None;  // set whenever Failed()
    std::string Host;                                 // the host of the address asked for
    bool Delivered() const { return Completed && Status >= 200 && Status <= 202; }
    // An error reply (4xx/5xx) or no complete reply at all.
    bool Failed() const { return !Completed || Status >= 400; }
    // What the logs print after the URL.
    std::string LogText() const { return Error.empty() ? StatusText : Error; }
};

// A sentence naming the host and what went wrong ("forecast.weather.gov refused
// the connection"); empty for a transfer that did not fail.
std::string TransferFailureText(TTransferFailure cause, const std::string &host, int status = 0,
                                TTransferKind kind = TTransferKind::Document);
inline std::string TransferFailureText(const THttpResult &r, TTransferKind kind = TTransferKind::Document) {
    return TransferFailureText(r.Cause, r.Host, r.Status, kind);
}
// The host (without port) of an http or https address; empty when there is none.
std::string UrlHost(const std::string &url);

// The proxy that applies to an address from http_proxy, https_proxy, all_proxy and
// no_proxy (and their upper-case forms): "host:port" style text as set, or empty for
// a direct connection. Every transfer and the connection test use this one answer.
std::string ProxyFor(const std::string &url);
// no_proxy matching: "*", host names and domain suffixes (".example.com" or
// "example.com" both cover sub-hosts), ports ignored.
bool NoProxyMatches(const std::string &noProxy, const std::string &host);

// Runs one prepared curl easy handle (CURL *) through the pumped loop with the
// limits of kind, for callers that set up their own handle. Returns the CURLcode.
int PerformTransfer(void *curl, TTransferKind kind, TTransferFailure *cause = nullptr);

// The connection test: opens a connection to the host and port of url (or to
// the proxy that applies to it) and closes it again, without a request.
// Completed when connected; otherwise Cause says why.
THttpResult HttpConnectProbe(const std::string &url);
// Part of the name of a download's temporary file ("x.png.part-a1B2c3").
inline constexpr const char *kPartialDownloadMarker = ".part-";
// The local fault ("cannot write /path: No space left on device") a failure
// text carries, or empty when the failure was the server's or the network's.
std::string LocalFaultText(const std::string &failure);

// GET into a file. The body goes to a temporary file beside target and
// replaces target only when the reply completed without an error status and
// has content; otherwise target is left as it was.
THttpResult HttpGetToFile(const std::string &url, const std::string &target, const THttpOptions &opt = {});
// GET into memory.
THttpResult HttpGet(const std::string &url, std::string &body, const THttpOptions &opt = {});
// POST form fields ("name=value"; names and values are form-encoded here).
THttpResult HttpPostForm(const std::string &url, const std::vector<std::string> &fields, std::string &body,
                         const THttpOptions &opt = {});
// HEAD with curl's defaults (no user agent, no redirects).
THttpResult HttpHead(const std::string &url, const THttpOptions &opt = {});

// A GET that sends headers of its own and hands back the reply's headers, for
// web APIs that ask for an identifying user agent and conditional requests.
struct THttpExchange {
    std::string UserAgent;                  // replaces the shared one when set
    std::vector<std::string> Headers;       // "Name: value" lines to send
    std::vector<std::string> ReplyHeaders;  // out: header lines of the final reply
};
// GET into memory. Unlike HttpGet, the body of an error reply is kept too
// (such APIs explain their errors in it); a 304 reply completes with an empty body.
THttpResult HttpGetExchange(const std::string &url, std::string &body, THttpExchange &exchange,
                            const THttpOptions &opt = {});
// The value of the first header line named `name` (any case), trimmed; empty when absent.
std::string HttpHeaderValue(const std::vector<std::string> &headers, const std::string &name);

// application/x-www-form-urlencoded encoding of one text.
std::string FormEncode(const std::string &text);
