/*
 * Tests RunSettingsStartup, which fills a settings store on first start and, on every start,
 * reports the active service: its section, number, Name and whether its Location is missing. A
 * first run writes the service list, one section per service, [Service], [Wx] and [Options] in a
 * fixed order, then picks [Service] Default from the locale number. A later run leaves existing
 * text as it is. Other tests cover which sections count as services and how new ones are numbered,
 * the one-time conversion of a radar identifier through a lookup callback, and how display
 * settings fall back to defaults on values that do not parse.
 */
#include <gtest/gtest.h>

#include "app/IniSettings.h"
#include "app/SettingsStartup.h"
#include "service/Servers.h"
#include "support/TestSupport.h"

namespace {
using Keys = std::vector<std::string>;
}

TEST(SettingsStartup, FirstStartWritesExactlyTheFirstStartContent) {
    TempProfile p;
    const std::string file = p.Root() + "Tolvu.ini";
    TIniSettings ini(file);
    TSettingsStartup r = RunSettingsStartup(ini, 1033);

    EXPECT_TRUE(r.FirstStart);
    // US English starts on the live NWS service, registered third.
    EXPECT_EQ(r.ActiveSection, "Service2");
    EXPECT_EQ(r.ServiceNumber, 2);
    EXPECT_EQ(r.ServiceName, "NWSAPI");
    // The new service sections carry no location, so LocationMissing is true.
    EXPECT_TRUE(r.LocationMissing);

    // Sections appear in the order they were first written: the Services list and its four
    // sections come before Service, Wx and Options.
    EXPECT_EQ(ini.ReadSections(),
              (Keys{"Services", "Service0", "Service1", "Service2", "Service3", "Service", "Wx", "Options"}));
    EXPECT_EQ(ini.ReadSection("Services"), (Keys{"Service0", "Service1", "Service2", "Service3"}));
    // Every service section gets the same seven keys in the same order, whichever service it
    // describes.
    const Keys serviceKeys{"Name", "httpBase", "Port", "XML", "HTML", "Seek", "Location"};
    EXPECT_EQ(ini.ReadSection("Service0"), serviceKeys);
    EXPECT_EQ(ini.ReadSection("Service1"), serviceKeys);
    EXPECT_EQ(ini.ReadSection("Service2"), serviceKeys);
    EXPECT_EQ(ini.ReadSection("Service3"), serviceKeys);
    EXPECT_EQ(ini.ReadSection("Service"), (Keys{"Default"}));
    EXPECT_EQ(ini.ReadSection("Wx"), (Keys{"CurrentConditions", "NumDays", "AlAuto", "AlRestore", "AlSwitch",
                                            "AlSound", "AlSoundAny", "AlAnimate"}));
    EXPECT_EQ(ini.ReadSection("Options"), (Keys{"URL"}));

    EXPECT_EQ(ini.ReadString("Services", "Service0", ""), "The US National Weather Service");
    EXPECT_EQ(ini.ReadString("Service0", "Name", ""), "NWS");
    EXPECT_EQ(ini.ReadString("Service0", "XML", ""), "/data/current_obs");
    EXPECT_EQ(ini.ReadString("Service0", "Seek", ""), "/index.xml");
    // Server addresses come from ServerBase, so these checks follow the servers table rather than
    // fixed text.
    EXPECT_EQ(ini.ReadString("Service0", "httpBase", ""), ServerBase(TServer::NWSWeb));
    EXPECT_EQ(ini.ReadString("Service1", "Name", ""), "Acu");
    EXPECT_EQ(ini.ReadString("Service1", "Seek", ""), "city-find.asp?Location=");
    EXPECT_EQ(ini.ReadString("Service1", "XML", ""), ServerBase(TServer::AccuData) + "/widget/kovix/");
    EXPECT_EQ(ini.ReadString("Service1", "Port", ""), "80");
    EXPECT_EQ(ini.ReadString("Services", "Service2", ""), "The US National Weather Service (live)");
    EXPECT_EQ(ini.ReadString("Service2", "Name", ""), "NWSAPI");
    EXPECT_EQ(ini.ReadString("Service2", "httpBase", ""), ServerBase(TServer::NWSApi));
    EXPECT_EQ(ini.ReadString("Services", "Service3", ""), "Open-Meteo (worldwide)");
    EXPECT_EQ(ini.ReadString("Service3", "Name", ""), "OpenMeteo");
    EXPECT_EQ(ini.ReadString("Service", "Default", "x"), "Service2");
    EXPECT_EQ(ini.ReadString("Wx", "AlSound", ""), "1");
    EXPECT_EQ(ini.ReadString("Wx", "AlSoundAny", ""), "0");
    // The Options URL is the update server's base with a trailing slash.
    EXPECT_EQ(ini.ReadString("Options", "URL", ""), ServerBase(TServer::Update) + "/");

    // The first-time initialisation reached the disk (Default is chosen after it).
    TIniSettings disk(file);
    EXPECT_EQ(disk.ReadSections(), ini.ReadSections());
    // Reading Default from disk gives "" rather than the fallback "x", so the key exists in the
    // file but without a value.
    EXPECT_EQ(disk.ReadString("Service", "Default", "x"), "");
    // This first start flushed the store twice.
    EXPECT_EQ(ini.FlushCount(), 2);

    // A second start adds nothing and keeps the choice.
    const std::string before = ini.Text();
    // A different locale number on the second start does not change the choice, since Default is
    // no longer empty.
    TSettingsStartup again = RunSettingsStartup(ini, 1031);
    EXPECT_FALSE(again.FirstStart);
    EXPECT_EQ(again.ActiveSection, "Service2");
    // Comparing the whole text shows that nothing was added, reordered or rewritten.
    EXPECT_EQ(ini.Text(), before);
}

TEST(SettingsStartup, EmptyDefaultFollowsTheLocale) {
    struct Case { int locale; const char *expected; };
    // Everyone else starts on the worldwide service (AccuWeather's feeds are gone).
    for (Case c : {Case{1033, "Service2"}, Case{1031, "Service3"}, Case{2057, "Service3"}, Case{0, "Service3"}}) {
        TIniSettings ini;
        // Constructed without a file name, the store starts empty and holds everything in memory.
        TSettingsStartup r = RunSettingsStartup(ini, c.locale);
        EXPECT_EQ(r.ActiveSection, c.expected) << c.locale;
        EXPECT_EQ(ini.ReadString("Service", "Default", ""), c.expected) << c.locale;
    }
    // A [Service] section that lost its Default key still gets an active section.
    TIniSettings ini;
    // A [Service] section without Default is handled like an empty Default, and the unrelated Wx
    // value survives start-up.
    ini.SetStrings({"[Service]", "[Wx]", "NumDays=3"});
    EXPECT_EQ(RunSettingsStartup(ini, 1031).ActiveSection, "Service3");
    EXPECT_EQ(ini.ReadString("Wx", "NumDays", ""), "3");

    // A file that already has the two older services gets the live one next to them,
    // and US English picks it wherever it landed.
    TIniSettings old;
    // Service2 is already held by a custom service, so the added service lands in Service3, and US
    // English selects it by its Name rather than by a fixed number.
    old.SetStrings({"[Services]", "Service0=Acu display", "Service1=NWS display", "[Service0]", "Name=Acu",
                    "[Service1]", "Name=NWS", "[Service2]", "Name=Custom", "[Service]", "Default="});
    TSettingsStartup r = RunSettingsStartup(old, 1033);
    EXPECT_EQ(r.ActiveSection, "Service3");
    EXPECT_EQ(r.ServiceName, "NWSAPI");
}

TEST(SettingsStartup, FileNumberedTheOtherWayRoundKeepsItsNumbering) {
    TIniSettings ini;
    // A file that has every service keeps each where it is; the start-up adds nothing.
    ini.SetStrings({"[Services]", "Service0=Acu display", "Service1=NWS display", "Service3=Open-Meteo (worldwide)",
                    "[Service0]", "Name=Acu", "httpBase=a", "Port=80", "XML=b", "HTML=c", "Seek=d", "Location=X1",
                    "[Service1]", "Name=NWS", "httpBase=e", "Port=80", "XML=f", "HTML=g", "Seek=h", "Location=KSEA",
                    "[Service2]", "Name=NWSAPI", "httpBase=i", "Port=80", "XML=j", "HTML=k", "Seek=l", "Location=",
                    "[Service3]", "Name=OpenMeteo", "httpBase=m", "Port=80", "XML=n", "HTML=o", "Seek=p", "Location=",
                    "[Service]", "Default=Service1", "[Wx]", "NumDays=7"});
    const std::string before = ini.Text();
    TSettingsStartup r = RunSettingsStartup(ini, 1033);
    EXPECT_EQ(ini.Text(), before);
    // Default=Service1 is kept, even though an empty Default with this locale would lead to the
    // NWSAPI section.
    EXPECT_EQ(r.ActiveSection, "Service1");
    EXPECT_EQ(r.ServiceNumber, 1);
    EXPECT_EQ(r.ServiceName, "NWS");
    // Service1 has Location=KSEA, so LocationMissing is false.
    EXPECT_FALSE(r.LocationMissing);
    // EnsureWxDefaults also reports false for this file, whose [Wx] holds only NumDays.
    EXPECT_FALSE(EnsureWxDefaults(ini));
}

TEST(SettingsStartup, OnlyServiceNumberedSectionsCount) {
    // "Services", "Service" and a section whose 8th character is 's' are never service sections,
    // and a Name that differs in case is another service.
    TIniSettings ini;
    // [ServiceStuff] is not a service section despite Name=NWS, and Name=nws in Service7 does not
    // match NWS. All three services are therefore added, numbered 1 to 3, and no Service0 is
    // created.
    ini.SetStrings({"[Services]", "[Service]", "Default=", "[ServiceStuff]", "Name=NWS", "[Service7]", "Name=nws"});
    RunSettingsStartup(ini, 1033);
    EXPECT_EQ(ini.ReadString("Service1", "Name", ""), "NWS");
    EXPECT_EQ(ini.ReadString("Service2", "Name", ""), "Acu");
    EXPECT_EQ(ini.ReadString("Service3", "Name", ""), "NWSAPI");
    EXPECT_FALSE(ini.SectionExists("Service0"));
}

TEST(SettingsStartup, RadarIdentifierIsConvertedOnce) {
    // known says whether the lookup recognises the identifier; converted is both the expected
    // return and whether exactly one flush happens.
    struct Case { const char *radar; int number; bool known; const char *expected; bool converted; };
    const Case cases[] = {
        {"NatLoop", 0, true, "42", true},    // the set's own key for service 0
        {"NatLoop", 1, true, "168", true},   // a fixed key for every other service
        {"Unknown", 0, false, "Unknown", false},
        {"17", 0, true, "17", false},        // already an integer
        {"0x10", 0, true, "0x10", false},
    };
    TempProfile p;
    for (const Case &c : cases) {
        TIniSettings ini;
        // SetFileName gives the in-memory store a path, and FlushCount then shows whether a
        // conversion wrote the store out.
        ini.SetFileName(p.Root() + "Tolvu.ini");
        ini.WriteString("Service0", "Radar", c.radar);
        std::string asked;
        // The lookup records the identifier it was asked about and answers 42 whenever the case
        // marks it known.
        TImageSetLookup lookup = [&](const std::string &id, int &key) {
            asked = id;
            if (!c.known) return false;
            key = 42;
            return true;
        };
        // Values already written as an integer, in decimal or hex, are left as they are and cause
        // no flush.
        EXPECT_EQ(ConvertRadarSetting(ini, "Service0", c.number, lookup), c.converted) << c.radar;
        EXPECT_EQ(ini.ReadString("Service0", "Radar", ""), c.expected) << c.radar;
        EXPECT_EQ(ini.FlushCount(), c.converted ? 1 : 0) << c.radar;
    }
}

TEST(SettingsStartup, DisplaySettingsReadTheirDefaultsOnBadValues) {
    TIniSettings ini;
    // The boolean keys hold text that is not an integer, the colours hold hex, and fbTransparency
    // is out of range. Periods, ccInterval and Body are absent.
    ini.SetStrings({"[Wx]", "AlAuto=True", "AlRestore=True", "AlSwitch=0", "fbTransparency=0x1FF",
                    "[Options]", "TempColor=0x800000", "Color1=0x800000", "PopUp=0x800000", "Tray=yes"});
    TDisplaySettings s = ReadDisplaySettings(ini);
    EXPECT_TRUE(s.AlAuto);      // non-integer: default true
    EXPECT_FALSE(s.AlRestore);  // non-integer: default false
    EXPECT_FALSE(s.AlSwitch);
    // Tray=yes does not parse as an integer, so Tray takes its default, true.
    EXPECT_TRUE(s.Tray);
    EXPECT_EQ(s.TempColor, 0x800000u);
    EXPECT_EQ(s.Color1, 0x800000u);
    EXPECT_EQ(s.PopUp, 0x800000u);
    // 0x1FF (511) comes back as 0xFF, so a value above 255 is not kept as written.
    EXPECT_EQ(s.fbTransparency, 0xFF);
    EXPECT_TRUE(s.TwelveHourPeriods());  // Periods missing
    EXPECT_EQ(s.ccInterval, 15);
    // The missing Body defaults to the same 0xFF000014 that the read-rules test gets from its
    // negative value.
    EXPECT_EQ(s.Body, 0xFF000014u);
}
