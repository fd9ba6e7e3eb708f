/*
 * Computes WCAG relative luminance and contrast ratios, and uses them to replace a
 * palette-following colour with black or white when it reads too faintly against a fixed partner.
 * ContrastRatio is built on RelativeLuminance. ReadableOn scores black and white by their weaker
 * contrast over two colours. TextColorOn and BackgroundColorUnder call ReadableOn only after the
 * 4.5:1 check fails.
 */
#include "controls/WinColors.h"

#include <algorithm>
#include <cmath>

double RelativeLuminance(const QColor &c) {
    // Each 0..1 channel is linearised: values at or below 0.03928 are divided by 12.92, and larger
    // ones follow the 2.4 power curve.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &a, const QColor &b) {
    const QColor black(Qt::black), white(Qt::white);
    return std::min(ContrastRatio(black, a), ContrastRatio(black, b)) >=
                   std::min(ContrastRatio(white, a), ContrastRatio(white, b))
               ? black
               : white;
}

QColor TextColorOn(TColor text, TColor background, TColor background2, const QPalette &pal) {
    const QColor t = ToQColor(text, pal);
    if (!IsSystemColor(text) || IsSystemColor(background) || IsSystemColor(background2)) return t;
    const QColor b1 = ToQColor(background), b2 = ToQColor(background2);
    auto at = [&](float f) {
        return QColor::fromRgbF(b1.redF() + (b2.redF() - b1.redF()) * f, b1.greenF() + (b2.greenF() - b1.greenF()) * f,
                                b1.blueF() + (b2.blueF() - b1.blueF()) * f);
    };
    const QColor q1 = at(0.25f), q3 = at(0.75f);
    if (std::min(ContrastRatio(t, q1), ContrastRatio(t, q3)) >= 4.5) return t;
    return ReadableOn(q1, q3);
}

QColor BackgroundColorUnder(TColor background, TColor text, const QPalette &pal) {
    const QColor b = ToQColor(background, pal);
    if (!IsSystemColor(background) || IsSystemColor(text)) return b;
    const QColor t = ToQColor(text);
    if (ContrastRatio(t, b) >= 4.5) return b;
    // Passing the text colour twice makes ReadableOn judge black and white against that single
    // colour.
    return ReadableOn(t, t);
}
