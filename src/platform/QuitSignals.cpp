/*
 * Turns quit signals into bytes on a non-blocking pipe. The handler only writes to it, and the
 * event loop drains the read end with TakeQuitSignal.
 */
#include "platform/QuitSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

extern "C" void onQuitSignal(int sig) {
    // write() may change errno, and the interrupted code could be about to read it.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    // Only async-signal-safe calls here; a full pipe just drops the byte.
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &b, 1);
    errno = saved;
}
}  // namespace

int InstallQuitSignals() {
    if (g_pipe[0] >= 0) return g_pipe[0];
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
    return g_pipe[0];
}

int TakeQuitSignal(int fd) {
    unsigned char buf[16];
    int last = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // The read end is non-blocking, so an empty pipe ends the loop instead of waiting.
        if (n <= 0) break;
        last = buf[n - 1];
    }
    return last;
}
