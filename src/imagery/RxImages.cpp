/*
 * Provides the base imagery component. It keeps the option list (names paired by index with option
 * objects), frames_ (cached file paths) and a target picture. LoadFrame and LoadFrames ask
 * OnGetURL for each frame's folder, file and index, download missing files into the cache and
 * append their paths. DrawFrame reads the file at frameIndex_ within size budgets, keeps a
 * multi-frame GIF compressed and decodes it in slices. It composes the result onto the target with
 * opacity and a colour key. SetAnimating(true) runs a blocking loop that pumps events, calls
 * OnAnimate and waits frameInterval_ in a nested event loop until animating_ clears.
 */
#include "imagery/RxImages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cctype>

#include "dialogs/MsgHook.h"
#include "imagery/ImageIO.h"
#include "platform/Paths.h"
#include "service/DataMod.h"
#include "service/HttpClient.h"
#include "service/Servers.h"

namespace {

// Compares lengths first, then characters with ASCII case folding; option names are matched this
// way.
bool SameText(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Longest a decode may hold the window before it goes on from the event loop.
constexpr int kDecodeSliceMs = 40;
// Files larger than this are not read at all (replies are capped well below).
constexpr qint64 kPictureFileLimit = 64 << 20;

// A picture file checked against the budget; a loop's frames stay compressed.
TPictureFault ReadPicture(const std::string &path, QImage &first, std::unique_ptr<TRxGif> &gif,
                          TPictureInfo &info) {
    // The size check comes before the read, and the whole file is then read into memory once.
    // InspectPicture judges it from its header.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return TPictureFault::Unreadable;
    if (file.size() > kPictureFileLimit) return TPictureFault::TooLarge;
    const QByteArray data = file.readAll();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const TPictureFault fault = InspectPicture(reader, info);
    if (fault != TPictureFault::None) return fault;
    // A multi-frame GIF keeps its compressed bytes in TRxGif, and only the first frame is decoded
    // now. A still is decoded fully, and its pixel count is compared in 64 bits against
    // kStillPixelBudget.
    if (info.Gif && info.Frames > 1) {
        auto g = std::make_unique<TRxGif>();
        if (!g->Open(data, info.Frames, info.Size) || !g->Advance()) return TPictureFault::Unreadable;
        first = g->Frame();
        gif = std::move(g);
        return TPictureFault::None;
    }
    first = reader.read();
    // Clears any loop left from an earlier file, so a still never shows with a stale GIF.
    gif.reset();
    if (first.isNull()) return TPictureFault::Unreadable;
    if (std::int64_t(first.width()) * first.height() > kStillPixelBudget) {
        first = QImage();
        return TPictureFault::TooLarge;
    }
    return TPictureFault::None;
}

}  // namespace

namespace {

// One pass from the source straight into premultiplied pixels: the format
// conversions around a keying loop cost more than the keying itself. img's
// buffer is reused when it fits, sparing a fresh allocation per loop step.
void KeyInto(const QImage &graphic, std::uint8_t opacity, std::uint8_t keyAlpha, QImage &img) {
    // RGB32 and ARGB32 sources are read directly; any other format is converted to ARGB32 first.
    const QImage src = graphic.format() == QImage::Format_RGB32 || graphic.format() == QImage::Format_ARGB32
                           ? graphic
                           : graphic.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width(), h = src.height();
    // img's buffer is reused only when it has the right size and format and is not shared. Writing
    // into a shared buffer would also change the image that shares it.
    if (img.size() != src.size() || img.format() != QImage::Format_ARGB32_Premultiplied || !img.isDetached())
        img = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    if (w == 0 || h == 0) return;
    // The scan stops at the first pixel of an ARGB32 source that is not fully opaque.
    bool ownAlpha = false;
    if (src.format() == QImage::Format_ARGB32) {
        for (int y = 0; y < h && !ownAlpha; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            for (int x = 0; x < w; ++x)
                if (qAlpha(line[x]) != 255) {
                    ownAlpha = true;
                    break;
                }
        }
    }
    // With keyAlpha 0 this equals opacity; with opacity 255 it is 255.
    const unsigned solid = unsigned(keyAlpha | opacity);
    if (ownAlpha) {
        // The picture says what is transparent; the opacity still applies to the rest.
        for (int y = 0; y < h; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            QRgb *out = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // With solid 128, a pixel of alpha 200 gets 200 * 128 / 255 = 100.
                const unsigned a = solid == 255 ? qAlpha(in[x]) : qAlpha(in[x]) * solid / 255u;
                // Fully transparent pixels are written as 0 directly, without premultiplying.
                out[x] = a == 0 ? 0u : qPremultiply((in[x] & 0x00FFFFFFu) | (QRgb(a) << 24));
            }
        }
        return;
    }
    // The top-left pixel's colour is the key. Every pixel of that colour gets keyAlpha, and all
    // others get solid; keyAlpha 0 makes the background fully transparent.
    const QRgb key = reinterpret_cast<const QRgb *>(src.constScanLine(0))[0] & 0x00FFFFFFu;
    const QRgb keyed = qPremultiply(key | (QRgb(keyAlpha) << 24));
    const QRgb solidA = QRgb(solid) << 24;
    for (int y = 0; y < h; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(img.scanLine(y));
        // With a fully opaque result, premultiplying changes nothing and is skipped.
        if (solid == 255) {
            for (int x = 0; x < w; ++x) {
                const QRgb c = in[x] & 0x00FFFFFFu;
                out[x] = c == key ? keyed : c | 0xFF000000u;
            }
        } else {
            for (int x = 0; x < w; ++x) {
                const QRgb c = in[x] & 0x00FFFFFFu;
                out[x] = c == key ? keyed : qPremultiply(c | solidA);
            }
        }
    }
}

}  // namespace

// Returns a newly allocated image each call; no buffer is reused.
QImage KeyedFrame(const QImage &graphic, std::uint8_t opacity, std::uint8_t keyAlpha) {
    QImage img;
    KeyInto(graphic, opacity, keyAlpha, img);
    return img;
}

TCustomRxImage::TCustomRxImage() { ResetViewOptions(); }

TCustomRxImage::~TCustomRxImage() {
    // Stops a running loop: the nested wait returns and the loop's condition fails.
    animating_ = false;
    if (waitLoop_) waitLoop_->quit();
}

void TCustomRxImage::ProcessMessages() {
    // Does nothing without an application object, so the component also runs where no event loop
    // exists.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- options

void TCustomRxImage::ClearOptions() {
    optionNames_.clear();
    optionObjects_.clear();
    optionIndex_ = -1;
}

// Names and objects are kept in parallel by index. Duplicates are not checked, and lookups find
// the first match.
void TCustomRxImage::AddOption(const std::string &name, bool checked) {
    optionNames_.push_back(name);
    auto opt = std::make_unique<TRxOption>();
    opt->Checked = checked;
    optionObjects_.push_back(std::move(opt));
}

TRxOption *TCustomRxImage::FindOption(const std::string &name) {
    for (size_t i = 0; i < optionNames_.size(); ++i)
        if (SameText(optionNames_[i], name)) return optionObjects_[i].get();
    return nullptr;
}

// Gives the option's checked state; an unknown name gives false.
bool TCustomRxImage::OptionChecked(const std::string &name) {
    std::string v;
    return GetOptionValue(name, v);
}

// An out-of-range index leaves the selection as it was, so the name at the current selection is
// returned, or an empty string when none is selected.
std::string TCustomRxImage::GetOption(int index) {
    SetOptionIndex(index);
    return optionIndex_ >= 0 && optionIndex_ < int(optionNames_.size()) ? optionNames_[optionIndex_] : std::string();
}

std::string TCustomRxImage::GetViewOption(int index) {
    SetViewOptionIndex(index);
    return viewOptionIndex_ >= 0 && viewOptionIndex_ < int(viewOptions_.size()) ? viewOptions_[viewOptionIndex_]
                                                                                : std::string();
}

void TCustomRxImage::SetOptionIndex(int i) {
    if (i < 0 || i == optionIndex_ || i >= int(optionNames_.size())) return;
    optionIndex_ = i;
}

void TCustomRxImage::SetViewOptionIndex(int i) {
    if (i < 0 || i == viewOptionIndex_ || i >= int(viewOptions_.size())) return;
    viewOptionIndex_ = i;
}

void TCustomRxImage::ResetOptions() { ClearOptions(); }

void TCustomRxImage::ResetViewOptions() {
    // One placeholder entry, with none selected.
    viewOptions_ = {"No View Options"};
    viewOptionIndex_ = -1;
}

void TCustomRxImage::DoOptionChanged(bool checked) {
    if (!OnOptionChange) return;
    std::string value;
    // The selected option's Value is passed on, or an empty string when none is selected.
    if (optionIndex_ >= 0 && optionIndex_ < int(optionObjects_.size())) value = optionObjects_[optionIndex_]->Value;
    OnOptionChange(*this, checked, value);
}

void TCustomRxImage::DoViewOption(const std::string &value) {
    if (!OnViewOption) return;
    // The checked state comes from the selected option, false when none is selected.
    bool checked = optionIndex_ >= 0 && optionIndex_ < int(optionObjects_.size()) &&
                   optionObjects_[optionIndex_]->Checked;
    OnViewOption(*this, checked, value);
}

bool TCustomRxImage::GetOptionValue(const std::string &name, std::string &value) {
    value.clear();
    TRxOption *opt = FindOption(name);
    if (!opt) return false;
    value = opt->Value;
    return opt->Checked;
}

// The third argument is ignored.
void TCustomRxImage::InitOption(const std::string &name, bool checked, const std::string &) { SetOption(name, checked); }

// A matching name selects the option even when its state does not change. Callbacks run only on a
// real change: the option's own OnChange first, then OnOptionChange. An unknown name does nothing.
void TCustomRxImage::SetOption(const std::string &name, bool checked) {
    for (size_t i = 0; i < optionNames_.size(); ++i) {
        if (!SameText(optionNames_[i], name)) continue;
        optionIndex_ = int(i);
        if (!optionObjects_[i]) optionObjects_[i] = std::make_unique<TRxOption>();
        TRxOption &opt = *optionObjects_[i];
        if (opt.Checked != checked) {
            opt.Checked = checked;
            if (opt.OnChange) opt.OnChange(opt);
            DoOptionChanged(checked);
        }
        return;
    }
}

bool TCustomRxImage::HasExtendedOptions(const std::string &filterName) {
    // Needs at least two options and the filter name "Local" exactly, case included.
    return optionNames_.size() > 1 && filterName == "Local";
}

// ---------------------------------------------------------------- image choice

void TCustomRxImage::SetImageName(const std::string &name) {
    // The same name again is ignored unless ForceReload is set.
    if (name == imageName_ && !ForceReload) return;
    imageName_ = name;
    ReloadFrames();
}

std::string TCustomRxImage::GetSourcePage() { return {}; }

bool TCustomRxImage::IsOnline() { return TestConnection(ServerBase(TServer::NWSWeb)); }

void TCustomRxImage::SetTargetPicture(QImage *picture) {
    // A new target at once reloads and draws the current image.
    if (picture == target_) return;
    target_ = picture;
    Reload();
}

void TCustomRxImage::Reload() { ShowImage(imageName_); }

void TCustomRxImage::ShowImage(const std::string &key) {
    // Draws only when the load succeeded and at least one frame is listed.
    if (LoadFrame(key) && !frames_.empty()) DrawFrame();
}

QImage *TCustomRxImage::GetPicture() {
    // An empty target is filled on first request.
    if (target_ && target_->isNull()) {
        if (LoadFrame(imageName_) && !frames_.empty()) DrawFrame();
    }
    return target_;
}

void TCustomRxImage::ReloadFrames() {
    LoadFrames(imageName_);
    if (!frames_.empty()) DrawFrame();
}

void TCustomRxImage::SetOpacity(std::uint8_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    // While a loop runs, the next step's ComposeFrame already uses the new opacity, so no reload
    // is needed.
    if (!animating_) ReloadFrames();
}

// ---------------------------------------------------------------- frames

std::string TCustomRxImage::GetCacheRoot() const {
    // With CacheSubPath set, the last folder of CachePath is replaced. "/u/cache/app/" with
    // "other" builds the root from "/u/cache/other" and appends a '/'. A CachePath without any '/'
    // leaves just CacheSubPath.
    std::string profile = CachePath();
    if (CacheSubPath.empty()) return profile;
    // CachePath is the cache base folder + our own sub-folder; swap in the one we were given.
    std::string base = profile;
    if (!base.empty() && base.back() == '/') base.pop_back();
    const size_t slash = base.rfind('/');
    base = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
    std::string root = NativePath(base + CacheSubPath);
    if (!root.empty() && root.back() != '/') root += '/';
    return root;
}

void TCustomRxImage::GetFrameURL(const std::string &key, std::string &folder, std::string &url, int &index,
                                 std::string &file) {
    // OnGetURL fills index, file and folder. An index below 1 leaves url empty, which callers
    // treat as no frame.
    if (OnGetURL) OnGetURL(*this, key, index, file, folder);
    url = index < 1 ? std::string() : urlBase_ + urlPath_;
}

bool TCustomRxImage::IsFrameListed(const std::string &path) const {
    return std::find(frames_.begin(), frames_.end(), path) != frames_.end();
}

bool TCustomRxImage::LoadFrame(const std::string &key) {
    std::string folder, url, file;
    int index = 0;
    GetFrameURL(key, folder, url, index, file);
    // The file must be non-empty and unchanged by SafeFileName, so no path parts can slip in.
    if (url.empty() || SafeFileName(file) != file || file.empty()) return false;
    const std::string path = NativePath(GetCacheRoot() + folder) + file;
    const bool cached = FileExists(path) && !ForceReload;
    const bool listed = IsFrameListed(path);
    // A cached and listed file needs nothing. A cached but unlisted one is appended and selected
    // without downloading.
    if (listed && cached) return true;
    if (cached) {
        frames_.push_back(path);
        frameIndex_ = int(frames_.size()) - 1;
        return true;
    }
    // Cleared so DrawFrame reads the file again after it is replaced, even under the same path.
    loadedFile_.clear();
    const bool ok = Download(url, folder, std::string(), std::string(), file);
    if (ok && !listed) {
        frames_.push_back(path);
        frameIndex_ = int(frames_.size()) - 1;
    }
    // ForceReload is cleared only after a download attempt; a cached hit returns earlier and
    // leaves it set.
    ForceReload = false;
    return ok;
}

const std::vector<std::string> &TCustomRxImage::LoadFrames(const std::string &key) {
    std::string folder, url, file;
    int count = 0;
    // The first call passes index 0 and gets back the frame count.
    GetFrameURL(key, folder, url, count, file);
    // An address without "http" leaves the current list as it is.
    if (file.empty() || url.empty() || LowerCase(url).find("http") == std::string::npos) return frames_;

    const bool countProgress = ProgressEnabled && OnWorkBegin && count > 1;
    if (countProgress) {
        // Per-file download progress is switched off while the count progress runs, and
        // ProgressEnabled is set to true at the end.
        ProgressEnabled = false;
        OnWorkBegin(*this, 0, count);
    }
    frames_.clear();
    frameIndex_ = 0;
    loadedFile_.clear();
    for (int i = 0; i < count; ++i) {
        const std::string name = SafeFileName(file);
        if (!name.empty()) {
            const std::string path = NativePath(GetCacheRoot() + folder) + name;
            bool present = FileExists(path);
            // Missing files are downloaded. Failed ones are skipped, so the list can end up
            // shorter than the count.
            if (!present) present = Download(url, folder, std::string(), std::string(), name);
            if (present) frames_.push_back(path);
        }
        if (countProgress && OnWork) OnWork(*this, 0, i + 1);
        // Later calls pass 1, 2 and so on to get each following file's name and address.
        int next = i + 1;
        file.clear();
        GetFrameURL(key, folder, url, next, file);
        ProcessMessages();
    }
    if (countProgress && OnWorkEnd) OnWorkEnd(*this, 0);
    ProgressEnabled = true;
    return frames_;
}

int TCustomRxImage::FrameCount() const {
    // A multi-frame GIF counts its own frames; otherwise the count is the number of files.
    if (frameGif_ && frameGif_->Count() > 1) return frameGif_->Count();
    return int(frames_.size());
}

QImage *TCustomRxImage::SetFrame(int index) {
    if (index < 0) return target_;
    // Past the end wraps to the start: with 8 frames, index 8 becomes 0. Nothing is redrawn when
    // the index does not change.
    if (index >= FrameCount()) index = 0;
    if (index != frameIndex_) {
        frameIndex_ = index;
        if (frameGif_ && index < frameGif_->Count()) frameGif_->Current = index;
        DrawFrame();
    }
    return target_;
}

void TCustomRxImage::SizeTarget(int w, int h) {
    if (!target_ || w <= 0 || h <= 0) return;
    if (target_->width() == w && target_->height() == h) return;
    // The old content is kept at the top left over white, in the old format; an empty target
    // becomes RGB32.
    QImage sized(w, h, target_->isNull() ? QImage::Format_RGB32 : target_->format());
    sized.fill(Qt::white);
    if (!target_->isNull()) {
        QPainter p(&sized);
        p.drawImage(0, 0, *target_);
    }
    *target_ = std::move(sized);
}

void TCustomRxImage::DrawFrame() {
    // The file is read again only when its path differs from the one loaded, or under ForceReload.
    if (frameIndex_ >= 0 && frameIndex_ < int(frames_.size()) &&
        (frames_[frameIndex_] != loadedFile_ || ForceReload)) {
        const std::string &path = frames_[frameIndex_];
        if (path == refusedFile_ && !ForceReload) return;  // said once; the target keeps what it shows
        QImage first;
        std::unique_ptr<TRxGif> gif;
        TPictureInfo info;
        const TPictureFault fault = ReadPicture(path, first, gif, info);
        if (fault != TPictureFault::None) {
            refusedFile_ = path;
            pictureProblem_ = PictureFaultText(path, fault, info);
            // Only an oversized picture raises a message; other faults only set pictureProblem_.
            if (fault == TPictureFault::TooLarge) {
                TMsgRequest req;
                req.Message = pictureProblem_;
                req.Detail = "The picture shown before stays.";
                req.Icon = miInformation;
                req.Button2 = "btnHidden";
                req.Caption = "Imagery";
                RequestMessage(req);
            }
            return;
        }
        refusedFile_.clear();
        pictureProblem_.clear();
        framePicture_ = std::move(first);
        loadedFile_ = path;
        // The decoded loop is kept only when frame 0 was loaded.
        frameGif_ = frameIndex_ == 0 ? std::move(gif) : nullptr;
        // The keyed copy belongs to the old picture, so it is dropped.
        keyed_ = TKeyedFrame{};
    }
    const bool loop = frameGif_ && frameGif_->Count() > 1;
    // A series of still files steps every 160 ms.
    if (!loop) frameInterval_ = 160;
    if (!target_ || framePicture_.isNull()) return;
    // The GIF has not decoded far enough yet; a scheduled call draws once it has.
    if (!GifFrameReady()) return;
    // The step is half the GIF's own delay, at least 10 ms: a 100 ms delay gives 50.
    if (loop) frameInterval_ = std::max(10, frameGif_->DelayMs(frameGif_->Current) / 2);
    SizeTarget(framePicture_.width(), framePicture_.height());
    ComposeFrame(loop ? frameGif_->Frame() : framePicture_, opacity_, keyAlpha_);
    if (OnDrawn) OnDrawn(*this);
}

bool TCustomRxImage::GifFrameReady() {
    if (!frameGif_ || frameGif_->Count() <= 1) return true;
    // Without an event loop to come back from, decode to the end now.
    const bool canWait = QCoreApplication::instance() != nullptr;
    // Decoding runs for at most 40 ms per call; -1 decodes to the end. The rest is scheduled only
    // while Decoded() is not negative.
    if (frameGif_->Advance(canWait ? kDecodeSliceMs : -1)) return true;
    if (canWait && frameGif_->Decoded() >= 0) ScheduleDecode();
    return false;
}

void TCustomRxImage::ScheduleDecode() {
    // Only one call is pending at a time. A single-shot timer bound to a context object is dropped
    // when that object is destroyed.
    if (decodeScheduled_) return;
    if (!decodeContext_) decodeContext_ = std::make_unique<QObject>();
    decodeScheduled_ = true;
    // The context goes with the component, and the call with it.
    QTimer::singleShot(0, decodeContext_.get(), [this] {
        decodeScheduled_ = false;
        DrawFrame();
    });
}

void TCustomRxImage::ComposeFrame(const QImage &graphic, std::uint8_t opacity, std::uint8_t keyAlpha) {
    if (graphic.isNull() || !target_ || target_->isNull()) return;
    QPainter p(target_);
    // A fully opaque picture whose key is 0 or 255 is drawn as is, without keying.
    if (opacity == 255 && (keyAlpha == 0 || keyAlpha == 255)) {
        p.drawImage(0, 0, graphic);
        return;
    }
    // With a fully transparent key the opacity is the painter's: the keyed
    // picture then serves every opacity, and a loop keys each frame once.
    const bool painterOpacity = keyAlpha == 0;
    // Opacity 128 with key 64 gives 128 << 8 | 64 = 32832. With painter opacity it is -1, so the
    // keyed copy serves every opacity.
    const int alphas = painterOpacity ? -1 : opacity << 8 | keyAlpha;
    TKeyedFrame &k = keyed_;
    // cacheKey changes with the image data, so each new GIF frame or picture is keyed once.
    if (k.Picture.isNull() || k.Source != graphic.cacheKey() || k.Alphas != alphas) {
        KeyInto(graphic, painterOpacity ? 255 : opacity, keyAlpha, k.Picture);
        k.Source = graphic.cacheKey();
        k.Alphas = alphas;
    }
    if (painterOpacity) p.setOpacity(opacity / 255.0);
    p.drawImage(0, 0, k.Picture);
}

// ---------------------------------------------------------------- animation

void TCustomRxImage::SetAnimating(bool on) {
    if (on) {
        // Starting blocks inside RunAnimation until the loop is stopped.
        if (animating_) return;  // the loop already runs further down the stack
        animating_ = true;
        RunAnimation();
        return;
    }
    const bool was = animating_;
    animating_ = false;
    if (waitLoop_) waitLoop_->quit();
    // On stop, a GIF shows its last frame and a file series its first; the picture is redrawn.
    if (frameGif_ && frameGif_->Count() > 1) {
        frameGif_->Current = frameGif_->Count() - 1;
        frameIndex_ = frameGif_->Current;
    } else {
        frameIndex_ = 0;
    }
    if (was || !frames_.empty()) DrawFrame();
}

void TCustomRxImage::WaitAnimating(int ms) {
    // The nested event loop keeps the window responsive during the pause. waitLoop_ lets a stop
    // end the wait early.
    QEventLoop loop;
    waitLoop_ = &loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    waitLoop_ = nullptr;
}

void TCustomRxImage::RunAnimation() {
    // Without an application object no wait is possible, so the loop is refused.
    if (!QCoreApplication::instance()) {
        animating_ = false;
        return;
    }
    while (animating_) {
        ProcessMessages();
        if (!animating_) break;
        if (OnAnimate) OnAnimate(*this);
        if (!animating_) break;
        // Every loop waits between steps, not only GIF ones, so a loop of
        // separate files does not spin the processor.
        WaitAnimating(frameInterval_);
    }
}

// ---------------------------------------------------------------- transfers

bool TCustomRxImage::TestConnection(const std::string &address) {
    Connected = false;
    std::string rest = address;
    int port = 80;
    const std::string low = LowerCase(address);
    if (low.compare(0, 8, "https://") == 0) {
        rest = address.substr(8);
        port = 443;
    } else if (low.find("http://") != std::string::npos) {
        rest = address.size() > 7 ? address.substr(7) : std::string();
    }
    std::string host;
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) host = rest.substr(0, slash);
    else if (rest.find('.') != std::string::npos) host = rest;
    // "host:port" names a server on another port, as local test servers are.
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
        const std::string p = host.substr(colon + 1);
        host.erase(colon);
        if (p.empty() || p.size() > 5 || !std::all_of(p.begin(), p.end(), ::isdigit)) return false;
        port = std::stoi(p);
    }
    if (host.empty()) return false;
    // Through the transfer code, so a proxy that applies is what gets tested.
    const bool https = low.compare(0, 8, "https://") == 0;
    Connected = HttpConnectProbe((https ? "https://" : "http://") + host + ":" + std::to_string(port) + "/").Completed;
    return Connected;
}

std::int64_t TCustomRxImage::GetFileSize(const std::string &url) {
    // A URL with a query is not probed. Both that and a failed HEAD give -1.
    if (url.find('?') != std::string::npos) return -1;
    THttpResult r = HttpHead(url);
    return r.Delivered() ? r.ContentLength : -1;
}

bool TCustomRxImage::Download(const std::string &urlBase, const std::string &folder, const std::string &,
                              const std::string &, const std::string &file) {
    if (!Connected) return false;
    // Names come from servers and listings: only plain names inside the folder.
    if (file.empty() || SafeFileName(file) != file) return false;
    const std::string dir = NativePath(GetCacheRoot() + folder);
    if (!ForceDirectories(dir)) return false;
    // A name containing "Index." is fetched from urlBase itself; any other from urlBase followed
    // by the name.
    const std::string url = file.find("Index.") != std::string::npos ? urlBase : urlBase + file;
    const std::string path = dir + file;

    BytesReceived = 0;
    ExpectedSize = GetFileSize(url);
    beginRaised_ = false;
    THttpOptions opt;
    opt.Kind = TTransferKind::Picture;
    opt.OnBegin = [this](std::int64_t size) {
        // Begin is raised at most once per download, and only when the expected size exceeds
        // ProgressThreshold.
        if (ProgressEnabled && ExpectedSize > ProgressThreshold && !beginRaised_) {
            BytesReceived += size > 0 ? size : 0;
            beginRaised_ = true;
            if (OnWorkBegin) OnWorkBegin(*this, 0, size > 0 ? size : ExpectedSize);
        }
        ProcessMessages();
    };
    opt.OnWork = [this](std::int64_t count) {
        if (ProgressEnabled && ExpectedSize > ProgressThreshold && OnWork) OnWork(*this, 0, count);
        ProcessMessages();
    };
    THttpResult r = HttpGetToFile(url, path, opt);
    // Begin and end come in pairs, so a progress window never waits for an end.
    if (beginRaised_ && ProgressEnabled) {
        if (OnWorkEnd) OnWorkEnd(*this, 0);
        ExpectedSize = 0;
    }
    beginRaised_ = false;
    if (!r.Delivered()) return false;
    QFileInfo info(QString::fromStdString(path));
    // An empty file is deleted and counts as a failure.
    if (info.exists() && info.size() == 0) {
        QFile::remove(info.filePath());
        return false;
    }
    return info.exists();
}

void TCustomRxImage::StepLoopFile(bool &loopFailed) {
    // A loop that could not be fetched is not asked for again at every step;
    // the picture shown stays as it was.
    if (!loopFailed) {
        if (LoadFrame(imageName_) && !frames_.empty()) DrawFrame();
        else loopFailed = true;
    }
    ProcessMessages();
    SetFrame(frameIndex_ + 1);
    ProcessMessages();
}

std::string CurrentImageSetField(TData *data, const char *field) {
    // Gives an empty string for null data, no current record, or a data error.
    if (!data) return {};
    try {
        TDataSet &set = data->ImageSet();
        return set.HasRecord() ? set.AsString(field) : std::string();
    } catch (const TDataError &) {
        return {};
    }
}
