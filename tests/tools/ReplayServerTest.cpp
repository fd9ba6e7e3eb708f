/*
 * Drives TReplayServer over real loopback connections. Each test gets a TempProfile holding a docs
 * folder with a routes file and the files it names, and starts the server on that folder. The
 * tests then check routing, the modes posted to /__control and the request log. get and control
 * wrap HttpGet and HttpPostForm, while rawRead opens its own socket so a test can see what arrives
 * before the body.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "ReplayServer.h"
#include "service/HttpClient.h"
#include "support/TestSupport.h"

namespace {
struct Replay : ::testing::Test {
    TempProfile dir;
    std::unique_ptr<TReplayServer> server;
    void SetUp() override {
        // Each route names a method, a path with an optional query and a file under docs, with an
        // optional content type. secret.txt sits outside docs, so the traversal checks have a real
        // file to reach.
        WriteFile(dir.Root() + "docs/routes.txt",
                  "# NWS alerts\n"
                  "GET /cap/md.php?x=MD -> cap/md.cap\n"
                  "GET /cap/md.php -> cap/other.cap text/plain\n"
                  "POST /cgi-bin/aa_pap.pl -> usno.html\n");
        WriteFile(dir.Root() + "docs/cap/md.cap", "<feed>md</feed>");
        WriteFile(dir.Root() + "docs/cap/other.cap", "other");
        WriteFile(dir.Root() + "docs/usno.html", "<pre>Sunrise 6:12</pre>");
        WriteFile(dir.Root() + "docs/data/current_obs/KSEA.xml", "<current_observation/>");
        WriteFile(dir.Root() + "secret.txt", "outside");
        server = std::make_unique<TReplayServer>(dir.Root() + "docs");
        ASSERT_TRUE(server->Start());
    }
    THttpResult get(const std::string &target, std::string &body) {
        body.clear();
        return HttpGet(server->Url(target), body);
    }
    // What a raw client has read within waitMs of sending its request.
    std::string rawRead(const std::string &target, int waitMs) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(server->Port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string got;
        if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
            std::string req = "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n";
            (void)!write(fd, req.data(), req.size());
            // A 50 ms receive timeout makes read return -1 now and then, so the loop keeps
            // checking its deadline even when the server sends nothing. A read of 0 means the
            // server closed the connection.
            timeval tv{0, 50000};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
            char buf[4096];
            while (std::chrono::steady_clock::now() < until) {
                ssize_t n = read(fd, buf, sizeof buf);
                if (n == 0) break;
                if (n > 0) got.append(buf, static_cast<size_t>(n));
            }
        }
        close(fd);
        return got;
    }
    void control(const std::vector<std::string> &fields) {
        std::string body;
        ASSERT_EQ(HttpPostForm(server->Url("/__control"), fields, body).Status, 200) << body;
    }
};
}  // namespace

TEST_F(Replay, RoutesByQueryThenPathThenFile) {
    std::string body;
    EXPECT_EQ(get("/cap/md.php?x=MD", body).Status, 200);
    EXPECT_EQ(body, "<feed>md</feed>");
    EXPECT_EQ(get("/cap/md.php?x=VA", body).Status, 200);
    EXPECT_EQ(body, "other");
    EXPECT_EQ(get("/data/current_obs/KSEA.xml", body).Status, 200);
    EXPECT_EQ(body, "<current_observation/>");
    EXPECT_EQ(get("/data/current_obs/KBOS.xml", body).Status, 404);
    // Both the plain and the percent-encoded parent path must stay inside docs and give 404.
    EXPECT_EQ(get("/../secret.txt", body).Status, 404);
    EXPECT_EQ(get("/%2e%2e/secret.txt", body).Status, 404);

    std::string reply;
    EXPECT_TRUE(HttpPostForm(server->Url("/cgi-bin/aa_pap.pl"), {"FFX=1", "ID=AA"}, reply).Delivered());
    EXPECT_EQ(reply, "<pre>Sunrise 6:12</pre>");
    THttpResult head = HttpHead(server->Url("/cap/md.php?x=MD"));
    EXPECT_EQ(head.Status, 200);
    // 15 is the length of "<feed>md</feed>".
    EXPECT_EQ(head.ContentLength, 15);
    // The count ignores the query: the two GETs and the HEAD on /cap/md.php make 3.
    EXPECT_EQ(server->Hits("/cap/md.php"), 3);
}

TEST_F(Replay, ModesSwitchWhileRunning) {
    std::string body;
    // With route= the mode applies to that path only; without it, as in the next control, it
    // applies to every route.
    control({"mode=status=503", "route=/data/current_obs/KSEA.xml"});
    EXPECT_EQ(get("/data/current_obs/KSEA.xml", body).Status, 503);
    EXPECT_EQ(get("/cap/md.php?x=MD", body).Status, 200);  // other routes unaffected

    control({"mode=html"});
    EXPECT_TRUE(get("/cap/md.php?x=MD", body).Delivered());
    EXPECT_NE(body.find("<html>"), std::string::npos);

    // clear=1 drops the earlier modes first. Eight redirects still reach the file, but nine do not
    // complete.
    control({"clear=1", "mode=redirects=8"});
    EXPECT_TRUE(get("/cap/md.php?x=MD", body).Delivered());
    EXPECT_EQ(body, "<feed>md</feed>");
    control({"mode=redirects=9"});
    EXPECT_FALSE(get("/cap/md.php?x=MD", body).Completed);

    control({"mode=truncate"});
    EXPECT_FALSE(get("/cap/md.php?x=MD", body).Completed);
    control({"mode=empty"});
    THttpResult r = get("/cap/md.php?x=MD", body);
    EXPECT_EQ(r.Status, 200);
    EXPECT_TRUE(body.empty());

    std::string reply;
    EXPECT_EQ(HttpPostForm(server->Url("/__control"), {"mode=bogus"}, reply).Status, 400);
    TReplayMode m;
    EXPECT_TRUE(ParseReplayMode("status=500, delay=20 stall", m));
    EXPECT_EQ(m.Status, 500);
    EXPECT_EQ(m.DelayMs, 20);
    // stall without a number gives 30000 ms.
    EXPECT_EQ(m.StallMs, 30000);
}

TEST_F(Replay, FaultsAfterTheHeaders) {
    const std::string log = dir.Root() + "requests.log";
    server->SetLogFile(log);
    // hang sends the status line and headers, then holds the body far longer than the 400 ms that
    // rawRead waits.
    control({"mode=hang=3000", "route=/cap/md.php"});
    std::string got = rawRead("/cap/md.php?x=MD", 400);
    EXPECT_NE(got.find("HTTP/1.1 200"), std::string::npos) << got;
    EXPECT_NE(got.find("Content-Length: 15\r\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("<feed>"), std::string::npos) << "the body came: " << got;

    control({"mode=close", "route=/cap/md.php"});
    std::string body;
    THttpResult closed = get("/cap/md.php?x=MD", body);
    EXPECT_FALSE(closed.Completed);
    EXPECT_TRUE(body.empty());

    control({"mode=trickle=100", "route=/cap/md.php"});  // 15 bytes at 100 a second
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(get("/cap/md.php?x=MD", body).Delivered());
    EXPECT_EQ(body, "<feed>md</feed>");
    // At 100 bytes a second the 15 bytes need about 150 ms; checking for 120 leaves room for
    // timing jitter.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120));

    std::ifstream in(log);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_NE(line.find(" GET /cap/md.php?x=MD"), std::string::npos) << line;
    }
    // Only the three GETs are logged; the /__control posts add no lines.
    EXPECT_EQ(lines, 3);
}
