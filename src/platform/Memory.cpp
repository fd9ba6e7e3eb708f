#include "platform/Memory.h"

#include <sys/mman.h>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21  // Linux 5.4; older headers lack the name
#endif

void UseOneHeap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

void ReturnFreedHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

std::size_t ReleaseResidentMemory() {
    ReturnFreedHeap();
    std::FILE *maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return 0;
    std::size_t offered = 0;
    char line[768];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0, inode = 0;
        char perms[8] = {};
        // address range, permissions, offset, device, inode
        if (std::sscanf(line, "%lx-%lx %7s %*x %*s %lu", &from, &to, perms, &inode) != 4) continue;
        // Only read-only private views of files: their pages are clean and are
        // read again from the file. Writable or anonymous memory would need
        // swap, and shared mappings belong to others as well. The kernel
        // itself leaves pages that another process also maps.
        if (inode == 0 || perms[0] != 'r' || perms[1] == 'w' || perms[3] != 'p' || to <= from) continue;
        if (::madvise(reinterpret_cast<void *>(from), to - from, MADV_PAGEOUT) == 0) offered += to - from;
    }
    std::fclose(maps);
    return offered;
}
