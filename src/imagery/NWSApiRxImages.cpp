/*
 * Shows the pre-rendered radar pictures of one site or of the national mosaic through the base
 * component's download and drawing steps. SetImageName reads the current row's Region and ID. Stem
 * and FileName turn that ID, or else the site from SiteSource, into a picture file name, and
 * HandleGetURL gives the base loader that single file. LoadFrame adds rules for fresh and failed
 * downloads around the base load, and the Animate option switches between the still file and the
 * loop file.
 */
#include "imagery/NWSApiRxImages.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cctype>

#include "platform/Paths.h"
#include "service/DataMod.h"
#include "service/Servers.h"

namespace {

constexpr const char *kImagesFolder = "Cache\\Images\\Ridge\\";
constexpr const char *kRidgePath = "/ridge/standard/";

// Row IDs come from the table, which a profile file may replace: plain names only.
bool SafeStem(const std::string &s) {
    // Allows 1 to 16 characters, each a letter, a digit, '-' or '_'.
    return !s.empty() && s.size() <= 16 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

}  // namespace

std::string NWSApiRadarSite(const std::string &text) {
    std::string s = text;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    // Example: " lwx " is trimmed to "lwx", upper-cased and becomes "KLWX"; "ahg" becomes "PAHG",
    // "jua" becomes "TJUA", and "kl-x" or "lx" give "".
    if (s.size() < 3 || s.size() > 4) return {};
    if (!std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c); })) return {};
    s = UpperCase(s);
    if (s.size() == 4) return s;
    static const char *const kAlaskaPacific[] = {"ABC", "ACG", "AEC", "AHG", "AIH", "AKC", "APD",
                                                 "HKI", "HKM", "HMO", "HWA", "GUA"};
    if (std::find(std::begin(kAlaskaPacific), std::end(kAlaskaPacific), s) != std::end(kAlaskaPacific))
        return "P" + s;
    if (s == "JUA") return "T" + s;
    return "K" + s;
}

TNWSApiRxImages::TNWSApiRxImages(TData *data) : data_(data) {
    OnGetURL = [this](TCustomRxImage &, const std::string &key, int &index, std::string &file,
                      std::string &folder) { HandleGetURL(key, index, file, folder); };
    OnAnimate = [this](TCustomRxImage &) { HandleAnimate(); };
    ResetOptions();
    // Called for its connection test; the result is not kept.
    IsOnline();
}

TNWSApiRxImages::~TNWSApiRxImages() = default;

std::string TNWSApiRxImages::Row(const char *field) const { return CurrentImageSetField(data_, field); }

void TNWSApiRxImages::ResetOptions() {
    TCustomRxImage::ResetOptions();
    AddOption("Animate", false);
}

bool TNWSApiRxImages::HasExtendedOptions(const std::string &) { return true; }

void TNWSApiRxImages::SetImageName(const std::string &name) {
    if (name != imageName_ || ForceReload) {
        region_ = LowerCase(Row("Region"));
        // A local row is named by its site through SiteSource, so its row ID is left empty and
        // Stem falls back to the site.
        rowId_ = region_ == "local" ? std::string() : Row("ID");
    }
    TCustomRxImage::SetImageName(name);
}

std::string TNWSApiRxImages::Stem() const {
    // A row ID that fails SafeStem gives no picture at all rather than a different file name.
    if (!rowId_.empty()) return SafeStem(rowId_) ? UpperCase(rowId_) : std::string();
    return SiteSource ? NWSApiRadarSite(SiteSource()) : std::string();
}

std::string TNWSApiRxImages::FileName() {
    const std::string stem = imageName_.empty() ? std::string() : Stem();  // no row chosen yet: no picture
    // The option, not the running loop, picks the file: it is set before the loop starts.
    return stem.empty() ? std::string() : stem + (OptionChecked("Animate") ? "_loop.gif" : "_0.gif");
}

std::string TNWSApiRxImages::GetSourcePage() {
    const std::string base = ServerBase(TServer::NWSRadar);
    // Any non-local row shows the national mosaic page, whatever its ID.
    if (!rowId_.empty()) return base + "/region/conus/standard";
    const std::string site = SiteSource ? NWSApiRadarSite(SiteSource()) : std::string();
    return site.empty() ? base : base + "/station/" + LowerCase(site) + "/standard";
}

bool TNWSApiRxImages::IsOnline() { return TestConnection(ServerBase(TServer::NWSRadar)); }

void TNWSApiRxImages::SetOption(const std::string &name, bool checked) {
    TCustomRxImage::SetOption(name, checked);
    if (LowerCase(name) != "animate") return;
    if (checked && !animating_) {
        // Only when turning the loop on from stopped, and the loop failure mark is cleared so the
        // new run asks for it again.
        frames_.clear();  // the still must not stand in for the loop
        loopFailed_ = false;
    }
    SetAnimating(checked);
}

bool TNWSApiRxImages::LoadFrame(const std::string &key) {
    const std::string file = FileName();
    if (file.empty()) return false;
    const std::string path = NativePath(GetCacheRoot() + kImagesFolder) + file;
    const QFileInfo info(QString::fromStdString(path));
    const QDateTime now = QDateTime::currentDateTime();
    // A server that just failed is not asked again at every animation step.
    const bool resting = path == failedPath_ && failedAt_.secsTo(now) < 60;
    // Example: with FreshSeconds 300, a cached file last written 400 seconds ago forces a
    // download.
    if (!ForceReload && !resting && info.exists() && info.lastModified().secsTo(now) > FreshSeconds)
        ForceReload = true;
    // Records whether this call asked the server, because only then can a failure fall back to the
    // cached file.
    const bool asked = ForceReload;
    if (TCustomRxImage::LoadFrame(key)) {
        failedPath_.clear();
        return true;
    }
    failedPath_ = path;
    failedAt_ = now;
    // The download failed: a picture from before still beats none.
    if (!asked || !FileExists(path)) return false;
    // The cached picture is added to the frames only once, however many downloads fail.
    if (!IsFrameListed(path)) {
        frames_.push_back(path);
        frameIndex_ = int(frames_.size()) - 1;
    }
    return true;
}

void TNWSApiRxImages::ReloadFrames() {
    // One picture per choice, through LoadFrame so its age counts.
    frames_.clear();
    frameIndex_ = 0;
    loadedFile_.clear();
    // Draws only when LoadFrame succeeded and left at least one frame.
    if (LoadFrame(imageName_) && !frames_.empty()) DrawFrame();
}

void TNWSApiRxImages::HandleAnimate() { StepLoopFile(loopFailed_); }

void TNWSApiRxImages::HandleGetURL(const std::string &, int &index, std::string &file, std::string &folder) {
    folder = kImagesFolder;
    const std::string name = FileName();
    // With no file name the base is cleared as well, and the base loader gets an empty list.
    urlBase_ = name.empty() ? std::string() : ServerBase(TServer::NWSRadar) + kRidgePath;
    urlPath_.clear();
    // The base loader asks by index: index 0 gets the single file name and every index back
    // reports 1, or 0 with no file.
    file = index < 1 ? name : std::string();
    index = name.empty() ? 0 : 1;
}
