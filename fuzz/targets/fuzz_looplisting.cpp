// The radar loop's directory listing page: every name it gives must be a plain
// file name, or the frames would be written outside the cache.
#include <cstdlib>

#include "FuzzSupport.h"
#include "imagery/LoopListing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Init();
    const std::vector<std::string> lines = fuzz::Lines(fuzz::View(data, size));
    for (const std::string &name : ParseLoopListing(lines, "lwx")) {
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
            std::abort();
    }
    return 0;
}
