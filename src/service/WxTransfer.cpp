// The service's transfers: connection test, downloads into the cache, form
// posts, HEAD probes and the picture loader.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "dialogs/MsgHook.h"
#include "platform/Paths.h"
#include "service/HttpClient.h"
#include "service/WxService.h"

namespace fs = std::filesystem;

namespace {
// Each byte passes through unsigned char so values above 127 never reach std::tolower as
// negatives; only letters the current locale knows change case.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A folder below the data folder as the callers name it ("Cache\", "Images\NWS\PNG\").
// Parts that climb out or start at the root make it unusable.
bool safeSubFolder(const std::string &sub) {
    // A leading separator would make the folder absolute and leave the data folder; an empty
    // string passes and means the data folder itself.
    if (!sub.empty() && (sub[0] == '/' || sub[0] == '\\')) return false;
    size_t start = 0;
    // The <= bound also checks the empty part after a trailing separator: "Cache\" gives parts
    // "Cache" and "" and passes, while "Images\..\x" stops at "..".
    while (start <= sub.size()) {
        size_t end = sub.find_first_of("/\\", start);
        if (end == std::string::npos) end = sub.size();
        std::string part = sub.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Lines split on '\n' lose one trailing '\r', so CRLF and LF text give the same list; "a\n\nb"
    // gives "a", "", "b", a final newline adds no empty line, and empty text gives an empty list.
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Without a decoder in core, a picture counts as sound when it starts like one.
bool looksLikePicture(const std::string &path) {
    // At most eight bytes are read; a missing or unreadable file leaves gcount at 0, so the result
    // is false.
    std::ifstream in(NativePath(path), std::ios::binary);
    unsigned char b[8] = {};
    in.read(reinterpret_cast<char *>(b), sizeof b);
    std::streamsize n = in.gcount();
    if (n >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' && b[4] == 0x0D && b[5] == 0x0A &&
        b[6] == 0x1A && b[7] == 0x0A)
        return true;
    if (n >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') &&
        b[5] == 'a')
        return true;
    // JPEG files start with FF D8 FF; a bitmap is accepted on "BM" alone once six bytes were read.
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return true;
    if (n >= 6 && b[0] == 'B' && b[1] == 'M') return true;
    return false;
}
}  // namespace

// lastFailure_ is filled before LogFailure so an override reading LastFailure sees this transfer;
// a None cause is stored as Other so a report never reads as success.
void TCustomWxService::ReportTransferFailure(const std::string &url, const THttpResult &r, TTransferKind kind) {
    lastFailure_.Url = url;
    lastFailure_.Host = r.Host.empty() ? UrlHost(url) : r.Host;
    lastFailure_.Cause = r.Cause == TTransferFailure::None ? TTransferFailure::Other : r.Cause;
    lastFailure_.Status = r.Status;
    lastFailure_.Kind = kind;
    // The status line for an error reply; our own words for what the network did;
    // a local fault (a full disk) as the transfer named it.
    const bool unclassified = r.Cause == TTransferFailure::None || r.Cause == TTransferFailure::Other;
    // The wording comes from one of three sources: the server's status line for an HttpStatus
    // failure that has one, else the transfer's own error text when the cause is None or Other,
    // else the sentence built from cause, host, status and kind.
    const std::string why = r.Failed() && !r.StatusText.empty() && r.Cause == TTransferFailure::HttpStatus
                                ? r.StatusText
                                : unclassified && !r.Error.empty() ? r.Error : lastFailure_.Text();
    LogFailure(url + " : " + why);
}

// Only host and cause are set, so Status is 0 and the wording comes from TransferFailureText.
void TCustomWxService::ReportNotDocument(const std::string &url) {
    THttpResult r;
    r.Host = UrlHost(url);
    r.Cause = TTransferFailure::NotDocument;
    ReportTransferFailure(url, r);
}

// An empty url returns false without touching Connected; every other path stores its outcome in
// connected_ at the end.
bool TCustomWxService::TestConnection(const std::string &url) {
    if (url.empty()) return false;
    std::string rest = url;
    int port = 80;
    std::string scheme = "http://";
    std::string low = lower(url);
    if (low.compare(0, 8, "https://") == 0) {
        rest = url.substr(8);
        port = 443;
        scheme = "https://";
    } else if (low.find("http://") != std::string::npos) {
        rest = url.size() > 7 ? url.substr(7) : std::string();
    }
    std::string host;
    // The host is the text before the first '/'; without a slash the rest counts only if it holds
    // a dot, so "localhost" alone yields no host and false.
    size_t slash = rest.find('/');
    if (slash != std::string::npos) host = rest.substr(0, slash);
    else if (rest.find('.') != std::string::npos) host = rest;

    bool result = false;
    if (!host.empty()) {
        // "host:port" names a server on another port, as local test servers are.
        size_t colon = host.rfind(':');
        bool hostOk = true;
        if (colon != std::string::npos) {
            std::string p = host.substr(colon + 1);
            host.erase(colon);
            hostOk = !p.empty() && p.size() <= 5 && std::all_of(p.begin(), p.end(), ::isdigit);
            if (hostOk) port = std::stoi(p);
        }
        if (hostOk && !host.empty()) {
            // Through the transfer code, so a proxy that applies is what gets tested
            // and a slow name lookup never holds the window.
            const std::string target = scheme + host + ":" + std::to_string(port) + "/";
            const THttpResult r = HttpConnectProbe(target);
            if (r.Completed) {
                const std::string proxy = ProxyFor(target);
                LogSuccess(url + (proxy.empty() ? ": good" : ": good through the proxy " + proxy));
                result = true;
            } else {
                // Status is 0 because a connection probe has no reply status.
                lastFailure_ = TTransferReport{url, r.Host, r.Cause, 0, TTransferKind::Document};
                LogFailure(url + ": fail, " + lastFailure_.Text());
            }
        }
    }
    connected_ = result;
    return result;
}

bool TCustomWxService::DownloadToFile(const std::string &url, const std::string &subFolder,
                                      const std::string &fileName) {
    // These refusals return false without logging or changing LastFailure.
    if (!connected_ || (GetLocation().empty() && !searching_)) return false;
    std::string name = SafeFileName(fileName);
    if (name.empty() || !safeSubFolder(subFolder)) {
        LogFailure(url + " : unusable file name " + subFolder + fileName);
        return false;
    }
    std::string folder = GetDataFolder() + subFolder;
    if (!ForceDirectories(folder)) {
        LogFailure(url + " : cannot create " + NativePath(folder));
        return false;
    }
    THttpOptions opt = ReadProgressOptions();
    // A sub folder starting "Images\" marks the transfer as a picture, which changes how a failure
    // is worded.
    opt.Kind = subFolder.compare(0, 7, "Images\\") == 0 ? TTransferKind::Picture : TTransferKind::Document;
    THttpResult r = HttpGetToFile(url, folder + name, opt);
    if (r.Failed()) {
        ReportTransferFailure(url, r, opt.Kind);
        return false;
    }
    // Success is logged once the reply is not a failure, so an empty body logs a success and then
    // a failure.
    LogSuccess(url + " : " + r.StatusText);
    // An empty reply is no document: it leaves no file and counts as a failure.
    if (r.Delivered() && r.BodyBytes == 0) {
        r.Cause = TTransferFailure::Empty;
        ReportTransferFailure(url, r, opt.Kind);
        return false;
    }
    return r.Delivered();
}

bool TCustomWxService::DownloadToList(const std::string &url, const std::string &fileName,
                                      std::vector<std::string> &list) {
    if (url.empty()) return false;
    // The file is written under the logical cache folder and read back from CacheFolderPath with
    // the same SafeFileName, so both must name one place; list changes only after the read
    // succeeds.
    if (!DownloadToFile(url, GetCacheFolder(), fileName)) return false;
    std::string path = CacheFolderPath() + SafeFileName(fileName);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    list = splitLines(text);
    // With AllowTemp the file stays in the cache, and ClearCache then leaves it as well.
    if (!allowTemp_) std::remove(path.c_str());
    return true;
}

// Every callback forwards with TWorkMode::Read, and only when its event is assigned; the lambdas
// capture this, so the options must not outlive the service.
THttpOptions TCustomWxService::ReadProgressOptions() {
    THttpOptions opt;
    opt.OnBegin = [this](std::int64_t n) {
        if (OnWorkBegin) OnWorkBegin(*this, TWorkMode::Read, n);
    };
    opt.OnWork = [this](std::int64_t n) {
        if (OnWork) OnWork(*this, TWorkMode::Read, n);
    };
    opt.OnEnd = [this] {
        if (OnWorkEnd) OnWorkEnd(*this, TWorkMode::Read);
    };
    return opt;
}

bool TCustomWxService::PostForm(const std::string &url, std::vector<std::string> &list) {
    if (!connected_) return false;
    THttpOptions opt = ReadProgressOptions();
    std::string body;
    THttpResult r = HttpPostForm(url, list, body, opt);
    if (r.Failed()) {
        ReportTransferFailure(url, r);
        return false;
    }
    // Once the reply is not a failure, list takes the reply lines even when Delivered() then
    // returns false; on failure list keeps the fields that were sent.
    list = splitLines(body);
    LogSuccess(url + " : " + r.StatusText);
    return r.Delivered();
}

std::int64_t TCustomWxService::HeadLength(const std::string &url) {
    std::string low = lower(url);
    // Case-insensitively, any URL holding "current_", "soap" or a '?' gives -1 without a request.
    if (url.empty() || low.find("current_") != std::string::npos || low.find("soap") != std::string::npos ||
        low.find('?') != std::string::npos)
        return -1;
    THttpResult r = HttpHead(url);
    if (r.Failed()) {
        // Unlike the downloads, this failure does not fill LastFailure.
        LogFailure(url + " : " + r.LogText());
        return -1;
    }
    LogSuccess(url + " : " + r.StatusText);
    headText_ = {r.StatusText};
    return r.Delivered() ? r.ContentLength : -1;
}

bool TCustomWxService::LoadPicture(const std::string &baseUrl, const std::string &localName,
                                   std::string &picturePath) {
    picturePath.clear();
    // The name splits at the last backslash: "PNG\07.png" gives sub "PNG\" and file "07.png", so
    // rel becomes "Images\<Name>\PNG\".
    size_t cut = localName.rfind('\\');
    std::string sub = cut == std::string::npos ? std::string() : localName.substr(0, cut + 1);
    std::string file = SafeFileName(cut == std::string::npos ? localName : localName.substr(cut + 1));
    const std::string rel = "Images\\" + GetName() + "\\" + sub;
    const std::string app = GetAppFolder();
    const std::string data = GetDataFolder();

    auto showError = [] {
        TMsgRequest m;
        m.Message = "An error occured loading an Image.";
        m.Icon = miStop;
        m.Button2 = "btnHidden";
        m.Caption = "Get Graphic Error";
        RequestMessage(m);
    };

    bool result = false;
    if (!file.empty() && safeSubFolder(rel)) {
        std::string source;
        // The program folder wins over the data folder, and only a file found in neither is
        // downloaded into the data folder under rel.
        if (FileExists(app + rel + file)) source = app;
        else if (FileExists(data + rel + file)) source = data;
        else if (DownloadToFile(baseUrl + file, rel, file)) source = data;
        if (!source.empty()) {
            std::string path = source + rel + file;
            // A file that does not start like a picture raises the error message, and a copy in
            // the data folder is deleted so the next call downloads it again.
            if (looksLikePicture(path)) {
                picturePath = NativePath(path);
                result = true;
            } else {
                showError();
                // Remove a damaged download so the next attempt fetches it again.
                if (FileExists(data + rel + file)) std::remove(NativePath(data + rel + file).c_str());
            }
        }
    }
    // The placeholder comes only from the program folder and never changes the result; without it
    // picturePath stays empty.
    if (!result && safeSubFolder(rel) && FileExists(app + rel + "na.jpg")) {
        std::string na = app + rel + "na.jpg";
        if (looksLikePicture(na)) picturePath = NativePath(na);
        else showError();
    }
    return result;
}

// FileName is set even on failure, so the picture may hold the placeholder or nothing while false
// is returned.
bool TCustomWxService::LoadPicture(const std::string &baseUrl, const std::string &localName, TWxPicture &picture) {
    std::string path;
    bool ok = LoadPicture(baseUrl, localName, path);
    picture.FileName = path;
    return ok;
}

void TCustomWxService::ClearCache() {
    // With AllowTemp on, the cache is left entirely alone.
    if (allowTemp_) return;
    std::error_code ec;
    fs::directory_iterator it(CacheFolderPath(), ec), end;
    // An error opening or stepping through the folder ends the loop quietly; sub folders and
    // NWSStations.xml are kept.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        if (it->path().filename() == "NWSStations.xml") continue;
        fs::remove(it->path(), fe);
    }
}
