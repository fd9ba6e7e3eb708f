#pragma once
// The radar loop's directory listing page, read without any picture code so
// the reader can be tested and fuzzed on its own.
#include <string>
#include <vector>

// Link names of the radar loop frames for a site in a directory listing page,
// reduced to plain file names; unusable names are left out.
std::vector<std::string> ParseLoopListing(const std::vector<std::string> &lines, const std::string &siteId);
