/*
 * Decodes pictures from files or memory only after their header passes a pixel budget, and plays
 * GIF loops one frame at a time. InspectPicture reads the format, canvas size and frame count
 * without decoding; readFirst runs it, decodes just the first frame and checks that frame's real
 * size again. LoadImageFile and LoadImageData differ only in where the reader's bytes come from.
 * TRxGif keeps the file's bytes with a reader over them, and Advance reads forward to Current,
 * restarting the reader whenever it has to go back.
 */
#include "imagery/ImageIO.h"

#include <QBuffer>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QImageReader>
#include <algorithm>

TPictureFault InspectPicture(QImageReader &reader, TPictureInfo &info, std::int64_t stillBudget,
                             std::int64_t loopBudget) {
    // Cleared first, so the fields an early return never reaches keep their defaults (Frames 0,
    // Gif false).
    info = TPictureInfo{};
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return TPictureFault::Unreadable;
    info.Gif = reader.format() == "gif";
    info.Size = reader.size();
    if (!info.Size.isValid() || info.Size.isEmpty()) return TPictureFault::Unreadable;
    // A GIF's frames are counted by walking its blocks; nothing is decoded.
    info.Frames = info.Gif ? reader.imageCount() : 1;
    if (info.Frames <= 0) return TPictureFault::Unreadable;
    // The budget is divided by the frame count rather than multiplied, so the product cannot
    // overflow. Example: at 600 x 550 (330,000 pixels), 300 frames allow 426,666 per frame and
    // pass, while 10,000 frames allow 12,800 and give TooLarge.
    const std::int64_t budget = info.Frames > 1 ? loopBudget : stillBudget;
    const std::int64_t frame = std::int64_t(info.Size.width()) * info.Size.height();
    // A single frame over the still budget is refused even inside a loop.
    if (frame > stillBudget || frame > budget / info.Frames) return TPictureFault::TooLarge;
    return TPictureFault::None;
}

namespace {
QImage readFirst(QImageReader &reader, TPictureFault *fault) {
    TPictureInfo info;
    TPictureFault f = InspectPicture(reader, info);
    QImage img;
    if (f == TPictureFault::None) {
        img = reader.read();
        // A frame bigger than the canvas it announced is not trusted either.
        if (img.isNull()) f = TPictureFault::Unreadable;
        else if (std::int64_t(img.width()) * img.height() > kStillPixelBudget) f = TPictureFault::TooLarge;
        // On any fault the caller gets a null image, never a partly trusted one.
        if (f != TPictureFault::None) img = QImage();
    }
    if (fault) *fault = f;
    return img;
}
}  // namespace

QImage LoadImageFile(const std::string &path, TPictureFault *fault) {
    QImageReader reader(QString::fromStdString(path));
    return readFirst(reader, fault);
}

QImage LoadImageData(const QByteArray &data, TPictureFault *fault) {
    // The buffer outlives every read, because readFirst returns before this scope ends.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFirst(reader, fault);
}

std::string PictureFaultText(const std::string &path, TPictureFault fault, const TPictureInfo &info) {
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    if (fault != TPictureFault::TooLarge) return "The picture " + name + " cannot be read.";
    std::string t = "The picture " + name + " is too large to show (" + std::to_string(info.Size.width()) + " x " +
                    std::to_string(info.Size.height());
    if (info.Frames > 1) t += ", " + std::to_string(info.Frames) + " frames";
    return t + ").";
}

// ---------------------------------------------------------------- GIF loops

TRxGif::TRxGif() = default;
TRxGif::~TRxGif() = default;

bool TRxGif::Open(const QByteArray &data, int frames, QSize canvas) {
    data_ = data;
    count_ = frames;
    canvas_ = canvas;
    // Each frame counts as 100 ms until it has been decoded once; a negative count gives an empty
    // list.
    delays_.assign(size_t(std::max(frames, 0)), 100);
    return count_ > 0 && restart();
}

bool TRxGif::restart() {
    // The reader holds a raw pointer to the buffer, so it is dropped before the buffer is
    // replaced.
    reader_.reset();
    buffer_ = std::make_unique<QBuffer>();
    buffer_->setData(data_);
    if (!buffer_->open(QIODevice::ReadOnly)) return false;
    reader_ = std::make_unique<QImageReader>(buffer_.get(), "gif");
    // The value -1 means nothing has been read yet from this reader.
    decoded_ = -1;
    return true;
}

int TRxGif::DelayMs(int index) const {
    return index >= 0 && index < int(delays_.size()) ? delays_[size_t(index)] : 100;
}

bool TRxGif::Advance(int sliceMs) {
    if (count_ <= 0 || !reader_) return false;
    Current = std::clamp(Current, 0, count_ - 1);
    if (Current == shown_) return true;
    // The kept last frame lets a jump to the end skip decoding the whole loop again.
    if (Current == count_ - 1 && !last_.isNull()) {
        frame_ = last_;
        shown_ = Current;
        return true;
    }
    // The reader only goes forward, so reaching a frame at or before one already decoded means
    // starting over from frame 0.
    if (Current <= decoded_ && !restart()) return false;
    QElapsedTimer clock;
    clock.start();
    while (decoded_ < Current) {
        QImage img = reader_->read();
        // A frame that does not decode, or outgrows its canvas, ends the loop there.
        if (img.isNull() || img.width() > canvas_.width() || img.height() > canvas_.height()) {
            if (decoded_ < 0) return false;
            // Example: a loop announced with 20 frames whose 8th read fails (decoded_ 6) becomes a
            // 7-frame loop, Current drops to at most 6, and the recursive call shows that frame.
            count_ = decoded_ + 1;
            Current = std::min(Current, count_ - 1);
            if (Current <= decoded_) return Advance(sliceMs);
            return false;
        }
        ++decoded_;
        delays_[size_t(decoded_)] = reader_->nextImageDelay();
        if (decoded_ == count_ - 1) last_ = img;
        if (decoded_ == Current) {
            frame_ = std::move(img);
            shown_ = Current;
            return true;
        }
        // Checked only after a frame that is not the target, so each call makes progress; the next
        // call goes on from decoded_ without restarting.
        if (sliceMs >= 0 && clock.elapsed() >= sliceMs) return false;
    }
    return false;
}

