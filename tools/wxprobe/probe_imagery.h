#pragma once
// wxprobe command of the imagery: "frames --image KEY [--animate] [--site SITE]".
#include <string>

class TData;

// The frame addresses and cache paths the imagery uses for the image set KEY,
// as JSON: {"key", "name", "region", "frames": [{"url", "cache"}]}: the NWS
// component's, or the live service's for a service 2 row (its local picture
// is that of site). Missing loop listings are fetched from the radar server in use.
std::string ProbeFramesJson(TData &data, int key, bool animate, const std::string &site = "");
