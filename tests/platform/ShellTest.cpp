/*
 * Checks that OpenWebLink hands only well-formed http, https and mailto links to the opener, using
 * a recording opener swapped in with SetShellOpener and put back afterwards.
 */
#include <gtest/gtest.h>

#include "platform/Shell.h"

TEST(Shell, OnlyWellFormedWebAndMailLinksReachTheOpener) {
    std::vector<std::string> opened;
    TShellOpener old = SetShellOpener([&](const std::string &t) {
        opened.push_back(t);
        return true;
    });
    // Each entry uses another scheme, hides http outside the scheme, or breaks the form:
    // credentials, spaces, control characters, a bad escape, a port above 65535, an empty host or
    // address.
    const char *refused[] = {
        "file:///etc/passwd#http",
        "smb://server/share/http",
        "javascript:alert('http://x')",
        "FILE:/etc/passwd",
        "/etc/passwd",
        "http:/missing-slash",
        "http://",
        "http://user:pw@evil.example/",
        "http://host name/",
        "http://host/\npath",
        "http://host/%zz",
        "http://host:99999/",
        "http://.host/",
        "https://host/\x7f",
        "mailto:",
        "mailto:nobody",
        "mailto:a@b@c",
        "ftp://example.com/",
        "data:text/html,<b>http</b>",
    };
    for (const char *t : refused) EXPECT_FALSE(OpenWebLink(t)) << t;
    // A refused link must never reach the opener.
    EXPECT_TRUE(opened.empty());

    const char *accepted[] = {
        "https://www.weather.gov/",
        "HTTP://forecast.weather.gov/MapClick.php?zoneid=NYZ072&x=1#top",
        "http://127.0.0.1:8080/alerts?id=urn%3Aoid%3A2.49",
        "http://[::1]:80/",
        "mailto:support@example.com?subject=Tolvu%20Support",
    };
    for (const char *t : accepted) EXPECT_TRUE(OpenWebLink(t)) << t;
    // The opener saw as many links as were accepted.
    EXPECT_EQ(opened.size(), std::size(accepted));
    SetShellOpener(std::move(old));
}
