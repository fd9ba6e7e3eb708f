/*
 * Lists the frame addresses of one image set. ProbeFramesJson finds the row by key and applies its
 * region's filter. It picks the live-service component for service 2 rows and the NWS component
 * otherwise. It then asks the component for one frame after another, recording each address and
 * cache path. RunFramesCommand parses the key, optionally points the radar server at a local one,
 * and turns the text back into JSON.
 */
#include "probe_imagery.h"

#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "Probe.h"

#include "imagery/NWSApiRxImages.h"
#include "imagery/NWSRxImages.h"
#include "platform/Paths.h"
#include "service/DataMod.h"
#include "service/Servers.h"

std::string ProbeFramesJson(TData &data, int key, bool animate, const std::string &site) {
    nlohmann::json out;
    out["key"] = key;
    TDataSet &images = data.ImageSet();
    // Clears any earlier filter so the key can be found among all rows.
    images.SetFiltered(false);
    if (!images.Locate("Key", TValue(int64_t(key)))) {
        out["error"] = "no image set with this key";
        return out.dump(2);
    }
    const std::string region = images.AsString("Region");
    // Service 2 rows are the live service's pictures, under that service's filters.
    const bool live = !images.IsNull("Service") && images.AsInteger("Service") == 2;
    // For a live row the option set is placed on row "2" before the component is built.
    if (live) data.OptionSet().Locate("Key", TValue(std::string("2")));
    // When the region has a filter row, it is applied and the key located again, since filtering
    // can move the cursor.
    if (data.FilterSet().Locate("Region", TValue(region), true)) {
        images.SetFilter(data.FilterSet().AsString("Filter"));
        images.SetFiltered(true);
        images.Locate("Key", TValue(int64_t(key)));
    }
    std::unique_ptr<TCustomRxImage> component;
    if (live) {
        auto live = std::make_unique<TNWSApiRxImages>(&data);
        // The lambda captures site by value, so it stays valid for the component's life.
        live->SiteSource = [site] { return site; };
        component = std::move(live);
    } else {
        component = std::make_unique<TNWSRxImages>(&data);
    }
    TCustomRxImage &rx = *component;
    rx.FindOption("Animate")->Checked = animate;  // the file list of a loop, without playing it
    const std::string name = images.AsString("Name");
    out["name"] = name;
    out["region"] = region;
    rx.SetImageName(name);
    nlohmann::json frames = nlohmann::json::array();
    std::string folder, url, file;
    int count = 0;
    // The first call fills folder, url, count and the first file; the loop then requests each next
    // index and stops at count or as soon as a call leaves file empty, which is why file is
    // cleared before each call.
    rx.GetFrameURL(name, folder, url, count, file);
    for (int i = 0; i < count && !file.empty(); ++i) {
        frames.push_back({{"url", url + file}, {"cache", NativePath(rx.GetCacheRoot() + folder) + file}});
        int next = i + 1;
        file.clear();
        rx.GetFrameURL(name, folder, url, next, file);
    }
    out["frames"] = frames;
    return out.dump(2);
}

int RunFramesCommand(const std::vector<std::string> &args, nlohmann::json &out) {
    const std::string keyText = ArgValue(args, "--image");
    char *end = nullptr;
    const long key = std::strtol(keyText.c_str(), &end, 10);
    // strtol with the end check rejects empty text and trailing characters such as "12a"; exit
    // code 2 marks bad usage, 1 a probe error.
    if (keyText.empty() || !end || *end) {
        out = {{"error", "--image needs a number: \"" + keyText + "\""}};
        return 2;
    }
    // Loop listings come from the radar server; a local one can stand in for it.
    const std::string radar = ArgValue(args, "--radar");
    if (!radar.empty()) SetServerOverride(TServer::NWSRadar, radar);
    TData data("");
    out = nlohmann::json::parse(ProbeFramesJson(data, int(key), HasArg(args, "--animate"), ArgValue(args, "--site")));
    // Overrides are cleared only when this command set one.
    if (!radar.empty()) ClearServerOverrides();
    return out.contains("error") ? 1 : 0;
}
