/*
 * Picks the radar loop frame names out of a directory listing page's lines, keeping only lines
 * that mention both "gif" and the site, in any letter case.
 */
#include "imagery/LoopListing.h"

#include "platform/Paths.h"
#include "service/Servers.h"

std::vector<std::string> ParseLoopListing(const std::vector<std::string> &lines, const std::string &siteId) {
    std::vector<std::string> names;
    const std::string id = LowerCase(siteId);
    for (const std::string &line : lines) {
        const std::string low = LowerCase(line);
        if (low.find("gif") == std::string::npos || low.find(id) == std::string::npos) continue;
        // Finds the end of a link like <a href="X_0.gif"> X_0.gif</a>, whose text, minus one
        // leading space, is the name.
        const size_t end = line.find("f\">");
        if (end == std::string::npos) continue;
        size_t start = end + 3;
        if (start < line.size() && line[start] == ' ') ++start;
        const size_t close = line.find("</a>", start);
        if (close == std::string::npos) continue;
        // Names that SafeFileName empties are dropped.
        const std::string name = SafeFileName(line.substr(start, close - start));
        if (!name.empty()) names.push_back(name);
    }
    return names;
}
