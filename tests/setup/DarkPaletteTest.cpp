// Under a dark system palette every text of the setup dialog and the advisory
// list must stay readable: the parts with colours of their own keep text
// colours of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>

#include "app/IniSettings.h"
#include "controls/GrphCtrls.h"
#include "controls/Lists.h"
#include "controls/WinColors.h"
#include "mainwindow/AdvisoryView.h"
#include "mainwindow/AlertTestService.h"
#include "nws/NWSRegister.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "service/DataMod.h"
#include "setup/WxSetup.h"
#include "support/TestSupport.h"
#include "../../tools/setup-gallery/DarkPalette.h"

namespace {

// A dark palette as desktop themes set it, in place while the object lives.
class DarkPaletteInPlace {
public:
    DarkPaletteInPlace() : saved_(QApplication::palette()) { QApplication::setPalette(DarkPalette()); }
    ~DarkPaletteInPlace() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// How well a text stands out: the window is drawn with and without it; the
// pixels that change are its ink, each compared with what lies under it. The
// best of them is the text's own colour against its own background (edge
// pixels are blends), so a text painted in the background's colour scores 1.
double InkContrast(QWidget *window, QWidget *holder, const std::function<void(bool)> &showText) {
    const QRect area(holder->mapTo(window, QPoint(0, 0)), holder->size());
    showText(true);
    const QImage with = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    showText(false);
    const QImage without = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    showText(true);
    double best = 1.0;
    for (int y = 0; y < with.height() && y < without.height(); ++y)
        for (int x = 0; x < with.width() && x < without.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                best = std::max(best, ContrastRatio(QColor(with.pixel(x, y)), QColor(without.pixel(x, y))));
    return best;
}

// Every visible, enabled label of the window's current page.
void ExpectReadableLabels(QWidget *window, QWidget *page, const QString &where,
                          const QStringList &skip = QStringList()) {
    int checked = 0;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || skip.contains(w->objectName())) continue;
        std::function<void(bool)> show;
        if (auto *g = qobject_cast<TgLabel *>(w)) {
            const QString text = g->Caption();
            if (text.trimmed().isEmpty()) continue;
            show = [g, text](bool on) { g->SetCaption(on ? text : QString()); };
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            const QString text = l->text();
            if (text.trimmed().isEmpty()) continue;
            show = [l, text](bool on) { l->setText(on ? text : QString()); };
        } else {
            continue;
        }
        ++checked;
        EXPECT_GE(InkContrast(window, w, show), 4.5) << where.toStdString() << ": " << w->objectName().toStdString();
    }
    EXPECT_GT(checked, 0) << where.toStdString();
}

void ExpectReadableRows(QWidget *window, QListWidget *list, const QString &where) {
    ASSERT_GT(list->count(), 0) << where.toStdString();
    for (int row = 0; row < std::min(list->count(), 3); ++row) {
        QListWidgetItem *item = list->item(row);
        const QString text = item->text();
        const QVariant line = item->data(Qt::UserRole);  // what a plain list draws its name from
        const auto show = [item, text, line](bool on) {
            item->setText(on ? text : QString());
            if (line.isValid()) item->setData(Qt::UserRole, on ? line : QVariant(QString()));
        };
        EXPECT_GE(InkContrast(window, list->viewport(), show), 4.5)
            << where.toStdString() << " row " << row << " " << text.toStdString();
    }
}

}  // namespace

TEST(DarkPalette, SetupDialogTextsStayReadable) {
    TempProfile profile;
    ASSERT_TRUE(ForceDirectories(ProfilePath()));
    TIniSettings ini(ProfilePath() + "Tolvu.ini");
    ASSERT_EQ(RegisterNwsService(ini), "Service0");
    ini.WriteString("Service", "Default", "Service0");
    TData data{""};
    auto svc = std::make_unique<TCustomWxService>(nullptr);
    svc->Attach(0, &ini);

    DarkPaletteInPlace dark;
    TWxSetupDlg dlg(nullptr, &data);
    dlg.SetService(svc.get());
    dlg.show();
    // Colour samples: drawn in the colours the user picks, whatever the palette.
    const QStringList samples{QStringLiteral("glTempColor"), QStringLiteral("glColor1"), QStringLiteral("glColor2"),
                              QStringLiteral("glColor3")};
    for (int page = 0; page < dlg.PageControl->count(); ++page) {
        dlg.PageControl->setCurrentIndex(page);
        ExpectReadableLabels(&dlg, dlg.PageControl->widget(page), dlg.PageControl->tabText(page), samples);
    }
    dlg.PageControl->setCurrentIndex(TWxSetupDlg::WeatherPage);
    QTreeWidgetItem *advisories = dlg.tvWeather->topLevelItem(1);
    dlg.tvWeather->setCurrentItem(advisories);
    ExpectReadableLabels(&dlg, dlg.nAdvisories, QStringLiteral("advisory options"));
    dlg.tvWeather->setCurrentItem(advisories->child(0));
    ExpectReadableRows(&dlg, dlg.clbStatements, QStringLiteral("statements"));
}

TEST(DarkPalette, AdvisoryListStaysReadable) {
    TFormatSettings::ResetToDefaults();
    DarkPaletteInPlace dark;
    TAlertTestService svc{nullptr};
    svc.Mem()->AddAlert("Wind Advisory", 0);
    svc.Mem()->AddAlert("Flood Watch", 0);
    svc.Mem()->AddAlert("Heat Advisory", 0);
    TAdvisoryView view;
    view.CurrentService = [&svc] { return &svc; };
    view.IsPageActive = [] { return true; };
    view.resize(560, 300);
    view.show();
    view.ShowAlerts(&svc);
    ASSERT_EQ(view.clbAdvisories->count(), 3);
    // The first row is the selected one, in the palette's own highlight: the others keep the list's colours.
    view.clbAdvisories->setCurrentRow(-1);
    ExpectReadableRows(&view, view.clbAdvisories, QStringLiteral("advisory list"));
    ExpectReadableLabels(&view, &view, QStringLiteral("advisory view"));
}
