#include <gtest/gtest.h>
#include <cstdlib>
#ifdef TOLVU_GUI_ONLY
#include <QGuiApplication>
using TestApp = QGuiApplication;
#else
#include <QApplication>
using TestApp = QApplication;
#endif
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "support/TestSupport.h"

namespace {
// Tests that measure text measure it in one font wherever they run: the
// families the program asks for would otherwise resolve to whatever the
// machine has (Liberation, Noto, URW...), each with its own widths.
void PinFonts() {
    const char *files[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    for (const char *f : files) QFontDatabase::addApplicationFont(QString::fromLatin1(f));
    for (const char *family : {"Arial", "Tahoma", "Verdana", "MS Sans Serif", "Segoe UI", "Sans Serif", "sans-serif"})
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("DejaVu Sans"));
    QFont app(QStringLiteral("DejaVu Sans"));
    app.setPointSize(TestApp::font().pointSize() > 0 ? TestApp::font().pointSize() : 9);
    TestApp::setFont(app);
}
}  // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Widget tests never need a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    PrepareTestProcess();
    TestApp app(argc, argv);
    PinFonts();
    return RUN_ALL_TESTS();
}
