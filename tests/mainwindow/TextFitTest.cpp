// Every visible text of the windows fits its control in each shipped language:
// a caption cut at its control's edge ("Warnun", "Condiciones actuale") reads
// as a fault. Measured with a font loaded from its file, so other installed
// fonts do not change the result.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QRegularExpression>

#include "ReplayServer.h"
#include "app/IniSettings.h"
#include "app/Startup.h"
#include "controls/GrphCtrls.h"
#include "dialogs/MsgHook.h"
#include "imagery/ImgOptions.h"
#include "lang/LangApply.h"
#include "lang/LangDlg.h"
#include "lang/LangTable.h"
#include "lang/ResourceMap.h"
#include "lang/StringKeys.h"
#include "mainwindow/PrintPreview.h"
#include "mainwindow/Unit01.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "setup/WxSetup.h"
#include "support/TestSupport.h"

namespace {
// Language data folder of the build, passed to ApplyLanguageToForm.
const std::string kLangBase = std::string(TOLVU_BIN_DIR) + "/Lang/Data";
const char *const kPacks[] = {"ENU", "DEU", "ESN", "FRA"};

// DejaVu Sans from its files stands in for every family the windows name.
void PinFont() {
    // Fonts are registered once per process; later calls return at once.
    static bool done = false;
    if (done) return;
    done = true;
    for (const char *file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(file);
        ASSERT_GE(QFontDatabase::addApplicationFont(path), 0) << path.toStdString() << " (fonts-dejavu-core)";
    }
    // Each family the windows name is substituted by DejaVu Sans, so measurements do not depend on
    // which fonts the machine has installed.
    for (const char *family : {"Tahoma", "MS Sans Serif", "Segoe UI", "Sans Serif", "Arial"})
        QFont::insertSubstitution(QLatin1String(family), QStringLiteral("DejaVu Sans"));
    QFont f(QStringLiteral("DejaVu Sans"), 9);
    QApplication::setFont(f);
}

QString plain(QString text) {
    // Removes each & not followed by another &, since mnemonic markers draw no glyph: "&Save"
    // becomes "Save", and "A && B" becomes "A & B".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

// The peek at a label's text area, which the label keeps to itself.
struct TgLabelPeek : TgLabel {
    using TgLabel::TextRect;
};
QRect textArea(const TgLabel *l) {
    // The using declaration makes the protected TextRect nameable through the derived struct; the
    // member pointer still belongs to TgLabel, so it can be called on the label itself.
    return (l->*static_cast<QRect (TgLabel::*)() const>(&TgLabelPeek::TextRect))();
}

// Fits a caption into a rectangle as the drawing code does: one line, or
// word-wrapped lines; a quarter turn swaps the sides.
bool fits(const QFont &font, const QString &text, QRect area, bool wrap, int angle) {
    // At 90 or 270 degrees the text runs along the height: a 20 by 100 area is measured as 100 by
    // 20.
    if (angle % 180 != 0) area = QRect(0, 0, area.height(), area.width());
    const QFontMetrics fm(font);
    if (!wrap) return fm.horizontalAdvance(text) <= area.width() + 1;
    // A height of 100000 leaves the wrap unconstrained, so the bounding rectangle reports the
    // height the wrapped text needs, which is then compared with the area's height.
    const QRect need = fm.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap, text);
    return need.width() <= area.width() + 1 && need.height() <= area.height() + 1;
}

// "name: text" for every visible text of the window that its control cuts.
QStringList CutTexts(QWidget *window) {
    QStringList cuts;
    // Records the object name, or the class name when unnamed, the text, the width the plain text
    // needs in the widget's font, and the widget's size.
    auto cut = [&](QWidget *w, const QString &text) {
        cuts << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()) +
                    QStringLiteral(": \"") + text + QStringLiteral("\" (needs %1 px, %2 by %3 given)")
                                                         .arg(QFontMetrics(w->font()).horizontalAdvance(plain(text)))
                                                         .arg(w->width())
                                                         .arg(w->height());
    };
    QList<QWidget *> all = window->findChildren<QWidget *>();
    // The window itself is checked along with every descendant widget.
    all.prepend(window);
    for (QWidget *w : all) {
        // isVisibleTo judges visibility relative to the window, so widgets on pages not shown are
        // skipped.
        if (!w->isVisibleTo(window) || w->width() <= 0) continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            // Rich text is skipped because plain font metrics cannot measure it.
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())) continue;
            const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            if (!fits(l->font(), plain(l->text()), area, l->wordWrap(), 0)) cut(l, l->text());
        } else if (auto *g = qobject_cast<TgLabel *>(w)) {
            if (g->Caption().isEmpty() || g->AutoSize()) continue;
            if (!fits(g->font(), plain(g->Caption()), textArea(g), g->WordWrap(), g->Angle())) cut(g, g->Caption());
        } else if (auto *n = qobject_cast<TnLabel *>(w)) {
            if (n->Caption().isEmpty()) continue;
            // A TnLabel is measured inside its client rectangle shrunk by its margin on all four
            // sides.
            const QRect area = n->ClientRect().adjusted(n->Margin(), n->Margin(), -n->Margin(), -n->Margin());
            if (!fits(n->font(), plain(n->Caption()), area, n->WordWrap(), n->Angle())) cut(n, n->Caption());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (b->text().isEmpty()) continue;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            QStyle::SubElement part = QStyle::SE_PushButtonContents;
            if (qobject_cast<QCheckBox *>(b)) part = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton *>(b)) part = QStyle::SE_RadioButtonContents;
            else if (!qobject_cast<QPushButton *>(b)) continue;  // tool buttons size themselves
            QRect area = b->style()->subElementRect(part, &opt, b);
            // A push button's icon takes its width plus 4 pixels away from the text area.
            if (part == QStyle::SE_PushButtonContents && !b->icon().isNull())
                area.setWidth(area.width() - b->iconSize().width() - 4);
            if (!fits(b->font(), plain(b->text()), area, false, 0)) cut(b, b->text());
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            if (box->title().isEmpty()) continue;
            QStyleOptionGroupBox opt;
            opt.initFrom(box);
            opt.text = box->title();
            opt.subControls = QStyle::SC_GroupBoxLabel;
            const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
            // A group box title fails when its label rectangle comes within 2 pixels of the right
            // edge or starts left of the box.
            if (label.right() > box->width() - 2 || label.left() < 0) cut(box, box->title());
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i) || tabs->tabText(i).isEmpty()) continue;
                const QRect r = tabs->tabRect(i);
                bool ok;
                // Own tab bars report each tab's text room themselves and are measured without
                // stripping &; other tab bars allow the tab width less 8 pixels.
                if (auto *own = qobject_cast<TnTabBar *>(tabs))
                    ok = QFontMetrics(own->font()).horizontalAdvance(tabs->tabText(i)) <= own->TextRoom(i);
                else
                    ok = QFontMetrics(tabs->font()).horizontalAdvance(plain(tabs->tabText(i))) <= r.width() - 8;
                if (!ok) cut(tabs, tabs->tabText(i));
            }
        }
    }
    return cuts;
}

void settle(QWidget *w) {
    // Shows the widget and processes events three times so deferred layouts and resizes take
    // effect before measuring.
    w->show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Each page of a tab widget in turn; showAll: every tab, also one the window
// hides while its service has nothing for it.
QStringList CutTextsOnEveryPage(QWidget *window, QTabWidget *pages, bool showAll = false) {
    QStringList cuts;
    for (int i = 0; i < pages->count(); ++i) {
        if (!showAll && !pages->isTabVisible(i)) continue;
        pages->setCurrentIndex(i);
        settle(window);
        if (showAll) {
            // With showAll every tab is made visible first, then the page is selected again so the
            // intended one is current; cuts seen on several pages are listed once.
            for (int t = 0; t < pages->count(); ++t) pages->setTabVisible(t, true);
            pages->setCurrentIndex(i);
            settle(window);
        }
        for (const QString &c : CutTexts(window))
            if (!cuts.contains(c)) cuts << c;
    }
    return cuts;
}

std::string report(const char *window, const char *pack, const QStringList &cuts) {
    return std::string(window) + " in " + pack + ": " + std::to_string(cuts.size()) + " cut\n  " +
           cuts.join(QStringLiteral("\n  ")).toStdString();
}

// Points every server address at the local replay server, writes a single service with a fixed
// location, sets Options/Update to 0, then saves the file so the main window reads it.
void WriteDemoProfile(const std::string &base) {
    ForceDirectories(ProfilePath());
    TIniSettings ini(ProfilePath() + SettingsFileName());
    for (const char *key : {"NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "USNO", "NWSApi", "NWSRegion", "Update"})
        ini.WriteString("Servers", key, base);
    ini.WriteString("Service", "Default", "Service0");
    ini.WriteString("Services", "Service0", "The US National Weather Service");
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, std::string>>{
             {"Name", "NWS"}, {"httpBase", base}, {"Port", "80"}, {"XML", "/data/current_obs"}, {"HTML", base},
             {"Seek", "/index.xml"}, {"Location", "KDCA"}, {"Latitude", "38.85"}, {"Longitude", "-77.03"},
             {"CityName", "Washington"}, {"StateCode", "DC"}, {"CountyCode", "District of Columbia"},
             {"Site", "lwx"}, {"Radar", "27"}})
        ini.WriteString("Service0", key, value);
    ini.WriteString("Options", "Update", "0");
    ini.UpdateFile();
}

class TextFit : public ::testing::Test {
protected:
    // SetUp fixes the program folder, fonts, silent sound, a clock inside the demo alerts and a
    // running replay server, and queues eight answers of 1 for message prompts; TearDown undoes
    // each step so later tests start in built-in English.
    void SetUp() override {
        SetProgramPath(TOLVU_BIN_DIR "/");
        PinFont();
        SetSoundOutputEnabled(false);
        // 10.0 / 24.0 adds ten hours as a fraction of a day.
        Clock::Set(EncodeDate(2026, 12, 11) + 10.0 / 24.0);  // inside the demo alerts' time
        ASSERT_TRUE(server.Start(0));
        base = "http://127.0.0.1:" + std::to_string(server.Port());
        for (int i = 0; i < 8; ++i) QueueMsgAnswer(1);
    }
    void TearDown() override {
        server.Stop();
        ClearMsgQueue();
        Clock::UseSystem();
        SetProgramPath("");
        LanguageTable().Clear();  // the next tests start in the built-in English
        ResetStringKeys();
    }
    TempProfile profile;
    // The replay server is given the demo data folder in the source tree.
    TReplayServer server{std::string(TOLVU_SOURCE_DIR) + "/data/demo/nws"};
    std::string base;
};
}  // namespace

// For each pack the main window is measured on every page, hidden pages included, then a setup
// dialog with the pack applied, then a print preview retranslated from the language table.
TEST_F(TextFit, MainWindowSetupDialogAndPrintPreview) {
    WriteDemoProfile(base);
    TWxForm form;
    ASSERT_NE(form.Service(), nullptr);
    for (const char *pack : kPacks) {
        SCOPED_TRACE(pack);
        ASSERT_TRUE(form.LoadLanguage(pack));
        const QStringList main = CutTextsOnEveryPage(&form, form.nPageControl, true);
        EXPECT_TRUE(main.isEmpty()) << report("main window", pack, main);

        TWxSetupDlg setup(&form);
        setup.SetService(form.Service());
        ApplyLanguageToForm(ResourceMap(), kLangBase, pack, &setup);
        const QStringList dialog = CutTextsOnEveryPage(&setup, setup.PageControl);
        EXPECT_TRUE(dialog.isEmpty()) << report("setup dialog", pack, dialog);
        setup.hide();

        TPrintPreview preview(&form);
        // Each key's text comes from the loaded language table, falling back to the English the
        // preview passes in.
        preview.Retranslate([](const char *key, const QString &english) {
            return QString::fromStdString(::LanguageTable().TextOr(key, english.toStdString()));
        });
        settle(&preview);
        const QStringList printing = CutTexts(&preview);
        EXPECT_TRUE(printing.isEmpty()) << report("print preview", pack, printing);
        preview.hide();
    }
}

TEST_F(TextFit, LanguageChooserAndImageryOptions) {
    // Chooser positions follow list order: DEU first, then ENU, ESN and FRA.
    const struct { const char *pack; int position; } chooser[] = {{"DEU", 0}, {"ENU", 1}, {"ESN", 2}, {"FRA", 3}};
    for (const auto &c : chooser) {
        TLanguageDlg dlg;
        dlg.SelectLanguage(c.position);
        settle(&dlg);
        const QStringList cuts = CutTexts(&dlg);
        EXPECT_TRUE(cuts.isEmpty()) << report("language chooser", c.pack, cuts);
    }
    // The imagery options form is created anew for each pack and measured after the pack is
    // applied.
    for (const char *pack : kPacks) {
        TImgOptionForm options;
        ApplyLanguageToForm(ResourceMap(), kLangBase, pack, &options);
        settle(&options);
        const QStringList cuts = CutTexts(&options);
        EXPECT_TRUE(cuts.isEmpty()) << report("imagery options", pack, cuts);
    }
}
