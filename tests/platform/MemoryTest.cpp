/*
 * Checks that ReleaseResidentMemory can push the pages of a read-only file mapping out of memory,
 * and that they read back unchanged. ResidentKb reads the kernel's per-mapping count in
 * /proc/self/smaps to measure the view before and after.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/Memory.h"
#include "support/TestSupport.h"

namespace {
// Resident kilobytes of the mapping that starts at addr, from the kernel's own account.
long ResidentKb(const void *addr) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        // A mapping's header starts with its address range and has its first colon after a space;
        // field lines such as Rss: put the colon first.
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
            inside = from == reinterpret_cast<std::uintptr_t>(addr);
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            // Rss is in kB; stol skips the padding and stops at the unit.
            return std::stol(line.substr(4));
        }
    }
    return -1;
}
}  // namespace

// Pages of a read-only file view leave the resident set and read back the same.
TEST(ResidentMemory, FilePagesLeaveAndComeBackIntact) {
    TempProfile tmp;
    const std::string path = tmp.Root() + "pages.bin";
    // 2 << 20 is 2 MiB, so a fully resident view counts 2048 kB.
    const std::size_t size = 2 << 20;
    {
        std::string data(size, '\0');
        for (std::size_t i = 0; i < size; ++i) data[i] = char(i * 31 % 251);
        WriteFile(path, data);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fsync(fd);
    auto *view = static_cast<const unsigned char *>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
    ::close(fd);
    ASSERT_NE(view, MAP_FAILED);
    auto sum = [&] {
        std::uint64_t s = 0;
        for (std::size_t i = 0; i < size; ++i) s += view[i];
        return s;
    };
    const std::uint64_t before = sum();
    // Summing touched every page, so all of it is resident now.
    ASSERT_EQ(ResidentKb(view), long(size / 1024));

    const std::size_t offered = ReleaseResidentMemory();
    if (offered == 0) {
        ::munmap(const_cast<unsigned char *>(view), size);
        GTEST_SKIP() << "this kernel keeps file pages resident on request";
    }
    EXPECT_GE(offered, size);
    // Under half, 1024 kB, may remain.
    EXPECT_LT(ResidentKb(view), long(size / 1024 / 2));
    EXPECT_EQ(sum(), before);
    ::munmap(const_cast<unsigned char *>(view), size);
}
