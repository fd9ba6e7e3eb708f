#pragma once
// Pictures from servers are checked against a pixel budget before anything is
// decoded: a small file may claim thousands of frames or a huge canvas.
#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QBuffer;
class QImageReader;

// Frames x width x height a picture may decode to. Loops are decoded a frame
// at a time, so their budget bounds the work, not the memory: it still lets
// a 300-frame loop of radar pictures (600 x 550) play.
constexpr std::int64_t kStillPixelBudget = 16'000'000;
constexpr std::int64_t kLoopPixelBudget = 128'000'000;

enum class TPictureFault { None, Unreadable, TooLarge };

struct TPictureInfo {
    QSize Size;      // the canvas every frame is drawn on
    int Frames = 0;  // 1 for a still picture
    bool Gif = false;
    std::int64_t Pixels() const { return std::int64_t(Frames) * Size.width() * Size.height(); }
};

// Reads the header (and a GIF's block structure, without decoding it) and
// checks the budget: loopBudget for pictures of several frames, stillBudget otherwise.
TPictureFault InspectPicture(QImageReader &reader, TPictureInfo &info, std::int64_t stillBudget = kStillPixelBudget,
                             std::int64_t loopBudget = kLoopPixelBudget);

// Reads a picture file by its content, not its name (the first frame of a
// loop); a null image when it is damaged or over the still budget.
QImage LoadImageFile(const std::string &path, TPictureFault *fault = nullptr);
// The same for bytes in memory.
QImage LoadImageData(const QByteArray &data, TPictureFault *fault = nullptr);

// "The picture x.gif is too large to show (600 x 550, 10000 frames)."
std::string PictureFaultText(const std::string &path, TPictureFault fault, const TPictureInfo &info);

// A GIF loop kept as its file's bytes: frames are decoded one at a time, in
// order, as they are shown, so memory does not grow with the frame count.
class TRxGif {
public:
    TRxGif();
    ~TRxGif();
    TRxGif(const TRxGif &) = delete;
    TRxGif &operator=(const TRxGif &) = delete;
    // Takes a GIF's bytes whose budget was checked (frames, canvas).
    bool Open(const QByteArray &data, int frames, QSize canvas);
    int Count() const { return count_; }
    // Delay of a frame in milliseconds as stored (100 until the frame was decoded once).
    int DelayMs(int index) const;
    // Decodes toward Current, at most for sliceMs (< 0: to the end); true
    // when Frame() shows Current. Going back starts again from frame 0.
    bool Advance(int sliceMs = -1);
    // The frame last decoded (Current once Advance returned true).
    const QImage &Frame() const { return frame_; }
    int Decoded() const { return decoded_; }
    int Current = 0;

private:
    bool restart();
    QByteArray data_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QImageReader> reader_;
    QImage frame_, last_;  // the last frame is kept once met: stopping shows it
    std::vector<int> delays_;
    int count_ = 0, decoded_ = -1, shown_ = -1;
    QSize canvas_;
};
