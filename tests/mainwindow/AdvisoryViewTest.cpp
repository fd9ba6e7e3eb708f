/*
 * Exercises TAdvisoryView and its helpers AdvisoryHeadline and AdvisoryLinkText against an
 * in-memory alert service. The fixture points the view at that service and swaps its link opener
 * for one that only records addresses. Each test drives ShowAlerts, row selection, clicks and
 * language changes, then reads the labels and the text box. The cases cover headline cutting, link
 * extraction, keeping the selected row across a refresh or new captions, empty and missing
 * collections, and the page-press signal.
 */
#include "mainwindow/AdvisoryView.h"
#include "lang/LangApply.h"
#include "lang/ResourceMap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "controls/Lists.h"
#include "mainwindow/AlertTestService.h"
#include "platform/FormatSettings.h"

namespace {

// Up to 52 characters pass unchanged. Anything longer keeps its first 53 characters and gains
// "...". So 53 B's come back whole with "..." added, and 60 C's are cut to 53 first. An empty
// headline becomes "INFORMATION".
TEST(AdvisoryText, HeadlineIsCutAfter53CharactersPast52) {
    const QString s52(52, QLatin1Char('A')), s53(53, QLatin1Char('B')), s60(60, QLatin1Char('C'));
    EXPECT_EQ(AdvisoryHeadline(""), "INFORMATION");
    EXPECT_EQ(AdvisoryHeadline("FLOOD WATCH"), "FLOOD WATCH");
    EXPECT_EQ(AdvisoryHeadline(s52), s52);
    EXPECT_EQ(AdvisoryHeadline(s53), s53 + "...");
    EXPECT_EQ(AdvisoryHeadline(s60), s60.left(53) + "...");
}

TEST(AdvisoryText, LinkFromItsAddress) {
    EXPECT_EQ(AdvisoryLinkText(""), "No Advisory Link");
    EXPECT_EQ(AdvisoryLinkText("Full text at http://alerts.weather.gov/cap/wwacapget.php?x=1"),
              "http://alerts.weather.gov/cap/wwacapget.php?x=1");
    EXPECT_EQ(AdvisoryLinkText("https://api.weather.gov/alerts/1"), "https://api.weather.gov/alerts/1");
    // An "h" in the words before the address does not cut the address.
    EXPECT_EQ(AdvisoryLinkText("Read the http://x"), "http://x");
    EXPECT_EQ(AdvisoryLinkText("see hazards.gov"), "hazards.gov");
    EXPECT_EQ(AdvisoryLinkText("www.example.org"), "www.example.org");
}

class AdvisoryViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Format settings are reset so the date and time strings compared below come out the same
        // on every run.
        TFormatSettings::ResetToDefaults();
        // The view reads its alerts from svc, and every link it would open is appended to opened
        // instead.
        view.CurrentService = [this] { return &svc; };
        view.OpenLink = [this](const std::string &t) {
            opened.push_back(t);
            return 0;
        };
    }
    TAlertTestService svc{nullptr};
    TAdvisoryView view;
    std::vector<std::string> opened;
};

TEST_F(AdvisoryViewTest, ListsEveryAlertAndShowsTheFirst) {
    const TDateTime effective = EncodeDate(2024, 5, 1) + EncodeTime(18, 40, 0);
    // AddAlert's second argument is the expiry, set one hour after the effective time. This is why
    // glExpires reads 7:40 while the headline text says otherwise.
    TMemAlertItem *a = svc.Mem()->AddAlert("Tornado Warning", effective + 1.0 / 24);
    a->Effective = effective;
    a->Headline = "Tornado Warning issued May 1 at 6:40PM CDT until May 1 at 7:45PM CDT by NWS Austin";
    a->Description = "At 640 PM CDT, a severe thunderstorm capable of producing a tornado was located near Austin.";
    a->Web = "http://alerts.weather.gov/cap/wwacapget.php?x=TX1";
    // An expiry of 0 stands for none, and the view prints it as "0".
    TMemAlertItem *b = svc.Mem()->AddAlert("Flood Watch", 0);
    b->Headline = "Flood Watch";
    b->Description = "Heavy rain may cause flooding.";
    svc.Mem()->Sent = effective;

    QString status;
    // With the page reported active, ShowAlerts passes a status string to OnCurrentTime, and the
    // lambda captures it in status.
    view.IsPageActive = [] { return true; };
    view.OnCurrentTime = [&](const QString &t) { status = t; };
    view.ShowAlerts(&svc);

    ASSERT_EQ(view.clbAdvisories->count(), 2);
    EXPECT_EQ(view.clbAdvisories->Name(0), "Tornado Warning");
    EXPECT_EQ(view.clbAdvisories->Name(1), "Flood Watch");
    EXPECT_EQ(view.clbAdvisories->currentRow(), 0);
    EXPECT_EQ(view.ListedItems(), (std::vector<int>{0, 1}));
    // The label shows the upper-cased headline cut by AdvisoryHeadline, while CurrentHeadline
    // keeps the whole upper-cased text.
    EXPECT_EQ(view.glHeadline->text(), "TORNADO WARNING ISSUED MAY 1 AT 6:40PM CDT UNTIL MAY ...");
    EXPECT_EQ(view.CurrentHeadline(), QString::fromStdString(a->Headline).toUpper());
    EXPECT_EQ(view.glEffective->text(), "5/1/2024 6:40:00 PM");
    EXPECT_EQ(view.glExpires->text(), "5/1/2024 7:40:00 PM");
    EXPECT_EQ(view.glAlertLink->text(), QString::fromStdString(a->Web));
    EXPECT_EQ(view.mAdvisory->toPlainText(), QString::fromStdString(a->Description));
    EXPECT_EQ(status, "Advisory: May 01, 6:40 PM ");

    // Selecting the second entry shows it; its missing expiry reads "0".
    view.clbAdvisories->setCurrentRow(1);
    EXPECT_EQ(view.glHeadline->text(), "FLOOD WATCH");
    EXPECT_EQ(view.glExpires->text(), "0");
    EXPECT_EQ(view.glAlertLink->text(), "No Advisory Link");
    EXPECT_EQ(view.mAdvisory->toPlainText(), "Heavy rain may cause flooding.");

    // The collection shrank under the list: a stale entry shows nothing new.
    svc.Mem()->Delete(1);
    // The list still has two rows but the collection now holds one item, so the selected row 1
    // names no item and the labels keep their old text.
    view.clbAdvisoriesClick();
    EXPECT_EQ(view.glHeadline->text(), "FLOOD WATCH");
}

TEST_F(AdvisoryViewTest, NewLanguageKeepsTheSelectedAlertAndTranslatesItsCaptions) {
    TMemAlertItem *a = svc.Mem()->AddAlert("Winter Storm Warning", EncodeDate(2026, 12, 13));
    a->Headline = "Winter Storm Warning until Sunday";
    a->Description = "Heavy snow expected.";
    a->Web = "https://alerts.example/1";
    TMemAlertItem *b = svc.Mem()->AddAlert("Flood Watch", 0);
    b->Headline = "Flood Watch";
    b->Description = "Heavy rain may cause flooding.";
    view.ShowAlerts(&svc);
    view.clbAdvisories->setCurrentRow(1);

    // German captions are loaded from the data folder under the source tree into the view's
    // labels. The alert's own headline and text are not translated.
    ApplyLanguageToForm(ResourceMap(), std::string(TOLVU_SOURCE_DIR) + "/data/lang/Data", "DEU", &view);
    // Retranslate receives the no-link caption and the no-alerts text. The selected Flood Watch
    // has no Web address, so its link label takes the new caption at once.
    view.Retranslate(QString::fromUtf8("Kein Link zur Warnung"), QString::fromUtf8("Keine Warnungen."));
    EXPECT_EQ(view.gLabel7->text(), QString::fromUtf8("Für Ihre REGION"));
    EXPECT_EQ(view.gLabel12->text(), QString::fromUtf8("Gültig bis: "));
    EXPECT_EQ(view.glHeadline->text(), "FLOOD WATCH");
    EXPECT_EQ(view.mAdvisory->toPlainText(), "Heavy rain may cause flooding.");
    EXPECT_EQ(view.glAlertLink->text(), QString::fromUtf8("Kein Link zur Warnung"));
    view.glAlertLinkClick();
    EXPECT_TRUE(opened.empty());

    // A refresh of the same alerts stays on the one being read.
    view.ShowAlerts(&svc);
    EXPECT_EQ(view.clbAdvisories->currentRow(), 1);
    EXPECT_EQ(view.glHeadline->text(), "FLOOD WATCH");
    view.clbAdvisories->setCurrentRow(0);
    view.glAlertLinkClick();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://alerts.example/1"}));

    // Without alerts the page speaks the language too.
    svc.Mem()->Delete(1);
    svc.Mem()->Delete(0);
    view.ShowAlerts(&svc);
    // Retranslate replaces whatever captions were set before; with no alerts listed, the text box
    // shows the no-alerts text it was given.
    view.Retranslate(QString::fromUtf8("Aucun lien vers l'alerte"), QString::fromUtf8("Aucune alerte."));
    EXPECT_EQ(view.mAdvisory->toPlainText(), QString::fromUtf8("Aucune alerte."));
}

TEST_F(AdvisoryViewTest, EmptyCollectionSaysSoAndMissingCollectionClears) {
    // With no alerts listed, the collection's References text supplies the link label.
    svc.Mem()->References = "See http://alerts.weather.gov/cap/tx.php?x=0";
    view.ShowAlerts(&svc);
    EXPECT_EQ(view.clbAdvisories->count(), 0);
    EXPECT_EQ(view.glHeadline->text(), "INFORMATION");
    EXPECT_EQ(view.mAdvisory->toPlainText(), "There are no active watches, warnings or advisories.");
    EXPECT_EQ(view.glEffective->text(), "0");
    EXPECT_EQ(view.glAlertLink->text(), "http://alerts.weather.gov/cap/tx.php?x=0");

    // The false argument gives a service without a collection. The text box is then emptied and
    // the link falls back to its caption.
    TAlertTestService none(nullptr, false);
    view.ShowAlerts(&none);
    EXPECT_EQ(view.mAdvisory->toPlainText(), "");
    EXPECT_EQ(view.glAlertLink->text(), "No Advisory Link");
    view.ShowAlerts(nullptr);
    EXPECT_EQ(view.clbAdvisories->count(), 0);
}

TEST_F(AdvisoryViewTest, LinkOpensOnlyWhenThereIsOneAndPressesAreReported) {
    int presses = 0;
    QObject::connect(&view, &TAdvisoryView::PagePressed, [&] { ++presses; });
    view.glAlertLinkClick();
    EXPECT_TRUE(opened.empty());

    svc.Mem()->AddAlert("Heat Advisory", 0)->Web = "http://example.org/a";
    view.ShowAlerts(&svc);
    // A left-button release on the link label is enough to open the link.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view.glAlertLink, &release);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/a"}));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A press on either the list's or the text box's viewport raises PagePressed, so the two
    // presses count 2.
    QApplication::sendEvent(view.clbAdvisories->viewport(), &press);
    QApplication::sendEvent(view.mAdvisory->viewport(), &press);
    EXPECT_EQ(presses, 2);
}

}  // namespace
