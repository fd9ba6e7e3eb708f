// Transfers that wait in the window's event loop: they still end by their
// limits when nothing at all happens, and a transfer started by an event
// handled meanwhile finishes without stopping the one it interrupted.
#include <gtest/gtest.h>

#include <QTimer>
#include <httplib.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "service/HttpClient.h"
#include "service/TransferWait.h"
#include "support/TestSupport.h"

TEST(EventLoopTransfers, EndByTheirLimitsAndLetATransferRunInside) {
    auto released = std::make_shared<std::atomic<bool>>(false);
    LocalHttpServer http;
    http.Server().Get("/doc.xml", [](const httplib::Request &, httplib::Response &r) {
        r.set_content("<doc/>", "text/xml");
    });
    // Half a body, then nothing until the test ends.
    http.Server().Get("/stall.xml", [released](const httplib::Request &, httplib::Response &r) {
        r.set_chunked_content_provider("text/xml", [released](size_t offset, httplib::DataSink &sink) {
            if (offset == 0) return sink.write("<half", 5);
            for (int i = 0; i < 500 && !*released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return false;
        });
    });
    http.Start();
    InstallEventLoopTransfers();
    SetTransferLimits(TTransferKind::Document, {1, 3});

    std::string inner;
    THttpResult innerResult;
    QTimer::singleShot(100, [&] { innerResult = HttpGet(http.Url("/doc.xml"), inner); });
    std::string outer;
    const auto t0 = std::chrono::steady_clock::now();
    const THttpResult r = HttpGet(http.Url("/stall.xml"), outer);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r.Cause, TTransferFailure::Stalled);
    EXPECT_LT(took, 2.5);
    EXPECT_TRUE(innerResult.Delivered()) << innerResult.Error;
    EXPECT_EQ(inner, "<doc/>");

    // Nothing is left watching the sockets of finished transfers.
    std::string again;
    EXPECT_TRUE(HttpGet(http.Url("/doc.xml"), again).Delivered());
    EXPECT_EQ(again, "<doc/>");

    *released = true;
    ResetTransferLimits();
    RemoveEventLoopTransfers();
    http.Stop();
}
