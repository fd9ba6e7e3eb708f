// The Naval Observatory's replies: the old one-day HTML table and the JSON of
// its current API.
#include "FuzzSupport.h"
#include "nws/NWSSunMoon.h"
#include "nwsapi/NWSApiJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Init();
    const std::string_view in = fuzz::View(data, size);
    TSunMoonTexts texts;
    ScanSunMoonReply(fuzz::Lines(in), texts);
    fuzz::Use(texts.Sunrise + texts.Sunset + texts.MoonPhase);
    NWSApi::TUsnoDay day;
    if (NWSApi::ReadUsnoOneDay(std::string(in), day)) fuzz::Use(day.Sunrise + day.Sunset + day.CurPhase);
    return 0;
}
