// The picture loader with its budget: the header check, a still picture's
// decoding and a loop's frame-by-frame decoding, from any bytes.
#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <algorithm>
#include <cstdint>

#include "imagery/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The GIF and JPEG readers are plugins, found through the application.
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    TPictureInfo info;
    if (InspectPicture(reader, info) != TPictureFault::None) return 0;
    if (info.Gif && info.Frames > 1) {
        TRxGif gif;
        if (!gif.Open(bytes, info.Frames, info.Size)) return 0;
        const int last = std::min(info.Frames, 64) - 1;
        for (int i : {0, 1, last, 0, last / 2}) {
            gif.Current = i;
            if (gif.Advance(-1) && gif.Frame().isNull()) __builtin_trap();
        }
        return 0;
    }
    TPictureFault fault = TPictureFault::None;
    const QImage img = LoadImageData(bytes, &fault);
    if (fault == TPictureFault::None && std::int64_t(img.width()) * img.height() > kStillPixelBudget) __builtin_trap();
    return 0;
}
