/*
 * Checks the address builders for each server against fixed expected strings, and checks the
 * override table that points default hosts at other bases. Overrides are process-wide state. Each
 * test that sets one calls ClearServerOverrides before it ends, so later tests see the built-in
 * hosts again.
 */
#include <gtest/gtest.h>

#include "service/Servers.h"

TEST(Servers, RequestAddresses) {
    // Each case pairs a built address with its expected text. NWSNdfdUrl's flag picks the 12
    // hourly (true) or 24 hourly (false) format. NWSCapIndexUrl puts the region in lower case in
    // the path and in upper case in x. AcuWeatherQuery gives slat/slon when both coordinates are
    // present, a bare &lang= with the raw code when only latitude is given, and nothing when only
    // longitude is given. UpdateFileUrl puts exactly one slash between base and file, whether or
    // not the base ends with one.
    const struct { std::string got, want; } cases[] = {
        {NWSCurrentObsUrl("http://w", "/data/current_obs", "KSEA"), "http://w/data/current_obs/KSEA.xml"},
        {NWSNdfdUrl("http://w", "38.98", "-77.03", true, "2024-03-05T15:00:00-05:00", 0, 5),
         "http://w/forecasts/xml/SOAP_server/ndfdSOAPclientByDay.php?lat=38.98&lon=-77.03&format=12+hourly"
         "&startDate=2024-03-05T15:00:00-05:00&unit=0&numDays=5&Submit=Submit"},
        {NWSNdfdUrl("http://w", "1", "2", false, "d", 1, 7),
         "http://w/forecasts/xml/SOAP_server/ndfdSOAPclientByDay.php?lat=1&lon=2&format=24+hourly&startDate=d"
         "&unit=1&numDays=7&Submit=Submit"},
        {NWSMapClickUrl("http://f", "38.98", "-77.03", 1), "http://f/MapClick.php?lat=38.98&lon=-77.03&unit=1&FcstType=dwml"},
        {NWSCapIndexUrl("http://a", "Md"), "http://a/cap/md.php?x=MD"},
        {NWSRadarThumbUrl("http://r", "FTG"), "http://r/Thumbs/FTG_Thumb.gif"},
        {NWSNcrImageUrl("http://r", "LWX"), "http://r/RadarImg/NCR/LWX_NCR_0.gif"},
        {NWSRadarPageUrl("http://r", "lwx"), "http://r/ridge/radar.php?rid=lwx"},
        {NWSWarningMapUrl("http://w", "LWX"), "http://w/wwamap/png/lwx.png"},
        {USNOSunMoonUrl("http://u"), "http://u/cgi-bin/aa_pap.pl"},
        {AcuDataBaseUrl("http://d/"), "http://d/widget/kovix/"},
        {AcuWeatherUrl("http://d/widget/kovix/", AcuWeatherQuery("State College, PA", "", "", 0, "ENU")),
         "http://d/widget/kovix/weather-data.asp?location=State+College%2c+PA&metric=0&lang=en"},
        {AcuWeatherQuery("", "40.79", "-77.86", 1, "DEU"), "slat=40.79&slon=-77.86&metric=1&lang=de"},
        {AcuWeatherQuery("", "40.79", "", 1, "NLD"), "&lang=NLD"},
        {AcuWeatherQuery("", "", "-77.86", 1, "ENU"), ""},
        {AcuLocationDetailsUrl("http://d/widget/kovix/", "cityId:335315", 1),
         "http://d/widget/kovix/weather-data.asp?location=cityId%3a335315&metric=1"},
        {AcuSearchUrl("http://d/widget/kovix/", "city-find.asp?Location=", "O'Hare (IL)"),
         "http://d/widget/kovix/city-find.asp?Location=O'Hare+(IL)"},
        {AcuIconUrl(AcuIconBaseUrl("http://i"), 7), "http://i/adc2004/common/images/wxicons/PNG/07.png"},
        {UpdateFileUrl("http://u/tolvu/", kUpdateVersionFile), "http://u/tolvu/Version.txt"},
        {UpdateFileUrl("http://u/tolvu", kUpdatePromoFile), "http://u/tolvu/Promo.png"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.got, c.want);
    // AcuFormEncode leaves letters and *@._-$!'() as they are. It percent-encodes ~, / and each
    // UTF-8 byte of é, using lower-case hex digits.
    EXPECT_EQ(AcuFormEncode("a*@._-$!'()~/é"), "a*@._-$!'()%7e%2f%c3%a9");
}

TEST(Servers, RegionalServersShareOneOverride) {
    EXPECT_EQ(NWSRegionPageUrl("crh", "dvn"), "https://www.crh.noaa.gov/dvn");
    // A single NWSRegion override serves every region, with the region name moved into the path:
    // srh becomes /srh/wwamaps/ under the override base.
    SetServerOverride(TServer::NWSRegion, "http://127.0.0.1:9/");
    EXPECT_EQ(NWSRegionWarningMapsUrl("srh"), "http://127.0.0.1:9/srh/wwamaps/");
    ClearServerOverrides();
}

TEST(Servers, AddressesNamedInDocumentsFollowTheOverrides) {
    SetServerOverride(TServer::NWSWeb, "http://127.0.0.1:8080");
    SetServerOverride(TServer::NWSApi, "http://127.0.0.1:8081/api");
    struct Case {
        const char *in, *out;
    };
    // Only the scheme and host are swapped, and the path and query carry over. The host match
    // ignores case and drops the port. A host that only begins with a known name, an unoverridden
    // host, or text that is not an address comes back unchanged.
    const Case cases[] = {
        {"https://forecast.weather.gov/images/wtf/small/skc.png", "http://127.0.0.1:8080/images/wtf/small/skc.png"},
        {"http://FORECAST.weather.gov:443?x=1", "http://127.0.0.1:8080?x=1"},
        {"https://api.weather.gov/icons/land/day/skc?size=medium",
         "http://127.0.0.1:8081/api/icons/land/day/skc?size=medium"},
        // Not overridden, or not one of ours: as it was.
        {"https://radar.weather.gov/ridge/standard/KLWX_0.gif", "https://radar.weather.gov/ridge/standard/KLWX_0.gif"},
        {"https://forecast.weather.gov.example.com/x", "https://forecast.weather.gov.example.com/x"},
        {"not an address", "not an address"},
    };
    for (const Case &c : cases) EXPECT_EQ(FollowServerOverrides(c.in), c.out) << c.in;
    ClearServerOverrides();
    // After clearing, the same address passes through as it was.
    EXPECT_EQ(FollowServerOverrides(cases[0].in), cases[0].in);
}
