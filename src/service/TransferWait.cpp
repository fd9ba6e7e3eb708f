#include "service/TransferWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <memory>
#include <utility>

#include "service/HttpClient.h"

namespace {
class TEventLoopWaiter : public TTransferWaiter {
public:
    void Watch(const std::vector<TTransferSocket> &sockets) override {
        std::map<Key, std::unique_ptr<QSocketNotifier>> next;
        auto keep = [&](int fd, QSocketNotifier::Type type) {
            const Key k{fd, type};
            auto it = watched_.find(k);
            // Qt disables a notifier whose socket went invalid; a new one serves the new socket.
            if (it != watched_.end() && it->second->isEnabled()) next[k] = std::move(it->second);
            else next[k] = std::make_unique<QSocketNotifier>(fd, type);
        };
        for (const TTransferSocket &s : sockets) {
            if (s.Read) keep(s.Fd, QSocketNotifier::Read);
            if (s.Write) keep(s.Fd, QSocketNotifier::Write);
        }
        watched_ = std::move(next);  // the rest stop watching before curl reuses their numbers
    }

    void Wait(int ms) override {
        if (ms <= 0) {
            QCoreApplication::processEvents();
            return;
        }
        // A socket's notifier, this timer or any event ends the wait.
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        deadline.start(ms);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    using Key = std::pair<int, QSocketNotifier::Type>;
    std::map<Key, std::unique_ptr<QSocketNotifier>> watched_;
};

TEventLoopWaiter *g_installed = nullptr;
}  // namespace

void InstallEventLoopTransfers() {
    if (!g_installed) g_installed = new TEventLoopWaiter;
    SetTransferWaiter(g_installed);  // the wait itself serves the window: no pump besides
}

void RemoveEventLoopTransfers() {
    SetTransferWaiter(nullptr);
    delete g_installed;
    g_installed = nullptr;
}
