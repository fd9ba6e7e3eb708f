#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>

#include "app/AppMain.h"
#include "platform/FormatSettings.h"

TEST(AppLocale, FormatSettingsFollowTheSystemLocale) {
    TFormatSettings us;
    FillFormatSettings(us, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.LocaleId, 1033);
    EXPECT_EQ(us.DateSeparator, '/');
    EXPECT_EQ(us.LongMonthNames[0], "January");
    EXPECT_EQ(us.ShortDayNames[0], "Sun");
    EXPECT_EQ(us.ShortDateFormat.find('M'), std::string::npos);  // months are "m" in our formats
    EXPECT_NE(us.ShortTimeFormat.find("AMPM"), std::string::npos);

    TFormatSettings de;
    FillFormatSettings(de, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.LocaleId, 1031);
    EXPECT_EQ(de.DateSeparator, '.');
    EXPECT_EQ(de.DecimalSeparator, ',');
    EXPECT_EQ(de.ShortTimeFormat.find("AMPM"), std::string::npos);

    TFormatSettings other;
    FillFormatSettings(other, QLocale(QLocale::Swahili, QLocale::Kenya));
    EXPECT_NE(other.LocaleId, 1033);
}

// The desktop's opener tells whether a mail program took the link: a failing
// xdg-open (no mail program set up) is reported, one that succeeds or keeps
// running (the mail program is up) is not.
TEST(AppShell, MailLinkReportsAFailingOpener) {
    const QString bin = QDir::temp().filePath(QStringLiteral("tolvu-opener-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(bin);
    const QByteArray savedPath = qgetenv("PATH");
    auto opener = [&](const char *script) {
        QFile f(bin + "/xdg-open");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(script);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    qputenv("PATH", bin.toUtf8() + ":" + savedPath);
    const QString link = "mailto:?subject=Weather%20Advisory&body=x";
    opener("#!/bin/sh\nexit 3\n");
    EXPECT_FALSE(OpenMailLink(link, 3000));
    EXPECT_FALSE(OpenWithDesktop(link.toStdString()));
    opener("#!/bin/sh\nexit 0\n");
    EXPECT_TRUE(OpenMailLink(link, 3000));
    opener("#!/bin/sh\nsleep 2\n");
    EXPECT_TRUE(OpenMailLink(link, 200));
    qputenv("PATH", bin.toUtf8() + "/none");
    EXPECT_FALSE(OpenMailLink(link, 200));  // no opener at all
    qputenv("PATH", savedPath);
    QDir(bin).removeRecursively();
}
