/*
 * Checks how an alert notice becomes a desktop notification request and the eight arguments of the
 * Notify call: their order and types, the summary and body text, the action pairs, and the
 * urgency, desktop-entry and suppress-sound hints. The notice helper fills only identity, event,
 * headline and severity, so each case differs in those fields plus Update, Expires and the
 * replaces id.
 */
#include "mainwindow/Notifications.h"

#include <gtest/gtest.h>

#include "platform/FormatSettings.h"

namespace {

// Identity joins the event with a fixed suffix; severity defaults to empty.
TAlertNotice notice(const char *event, const char *headline, const char *severity = "") {
    TAlertNotice n;
    n.Identity = std::string(event) + ",TXC453 Austin, TX";
    n.Event = event;
    n.Headline = headline;
    n.Severity = severity;
    return n;
}

TEST(AlertNotificationRequest, NamesTheAlertAndOpensItsAdvisory) {
    // Format settings return to their defaults so the expiry in the body has exactly the layout
    // the expectation spells out.
    TFormatSettings::ResetToDefaults();
    TAlertNotice n = notice("Tornado Warning", "Tornado Warning issued May 1 at 6:00PM CDT", "Extreme");
    n.Expires = EncodeDate(2024, 5, 1) + EncodeTime(19, 45, 0);
    TNoticeWords words;
    words.ShowAction = "Advisory";
    const TNotificationRequest r = BuildAlertNotification(n, words, 0, "app.tolvu.Tolvu", false);

    const QVariantList args = NotifyArguments(r);
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args[0].toString(), "Tolvu");
    // The replaces id must travel as an unsigned int and the timeout at index 7 as a 32-bit int.
    EXPECT_EQ(args[1].metaType(), QMetaType::fromType<uint>());
    EXPECT_EQ(args[1].toUInt(), 0u);
    EXPECT_EQ(args[2].toString(), "app.tolvu.Tolvu");
    EXPECT_EQ(args[3].toString(), "Tornado Warning");
    EXPECT_EQ(args[4].toString(), "Tornado Warning issued May 1 at 6:00PM CDT\nExpires: 5/1/2024 7:45:00 PM");
    EXPECT_EQ(args[5].toStringList(), (QStringList{"default", "Advisory", "show-advisory", "Advisory"}));
    EXPECT_EQ(args[7].metaType(), QMetaType::fromType<qint32>());

    const QVariantMap hints = args[6].toMap();
    // The protocol wants the urgency as a byte.
    EXPECT_EQ(hints.value("urgency").metaType(), QMetaType::fromType<uchar>());
    EXPECT_EQ(hints.value("urgency").value<uchar>(), 2);
    EXPECT_EQ(hints.value("desktop-entry").toString(), "app.tolvu.Tolvu");
    EXPECT_TRUE(hints.value("suppress-sound").toBool());
}

// Rows cover urgency and text: a Warning with no severity still gets 2, a Watch rated Severe gets
// 1, an update gets the "Updated: " prefix and keeps its replaces id, markup mode escapes <, > and
// &, and an empty notice falls back to the application name.
TEST(AlertNotificationRequest, UrgencyUpdateAndServerTextTable) {
    const struct {
        TAlertNotice n;
        bool update, markup;
        uint replaces;
        uchar urgency;
        const char *summary, *body;
    } cases[] = {
        {notice("Winter Storm Warning", "Heavy snow"), false, false, 0, 2, "Winter Storm Warning", "Heavy snow"},
        {notice("Tornado Watch", "Watch until 9 PM", "Severe"), false, false, 0, 1, "Tornado Watch",
         "Watch until 9 PM"},
        {notice("Heat Advisory", "Hot"), true, false, 17, 1, "Updated: Heat Advisory", "Hot"},
        // Text from the server never becomes markup on a desktop that reads it.
        {notice("Flood Statement", "River <b>above</b> 12 ft & rising"), false, true, 0, 1, "Flood Statement",
         "River &lt;b&gt;above&lt;/b&gt; 12 ft &amp; rising"},
        {notice("Flood Statement", "River <b>above</b> 12 ft & rising"), false, false, 0, 1, "Flood Statement",
         "River <b>above</b> 12 ft & rising"},
        {notice("", ""), false, false, 0, 1, "Tolvu", ""},
    };
    // Each row is copied so Update can be set on the copy of the const table.
    for (auto c : cases) {
        c.n.Update = c.update;
        const TNotificationRequest r = BuildAlertNotification(c.n, TNoticeWords{}, c.replaces, "icon", c.markup);
        EXPECT_EQ(r.AppName, "Tolvu");
        EXPECT_EQ(r.ReplacesId, c.replaces) << c.summary;
        EXPECT_EQ(r.Hints.value("urgency").value<uchar>(), c.urgency) << c.summary;
        EXPECT_EQ(r.Summary, c.summary);
        EXPECT_EQ(r.Body, c.body) << c.summary;
        EXPECT_TRUE(r.Actions.contains("default"));
    }
}

}  // namespace
