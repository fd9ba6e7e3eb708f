#pragma once
// The live NWS service's imagery component: the pre-rendered radar pictures of
// radar.weather.gov, the still or animated loop of one radar site or of the
// national mosaic. No map layers; the only option is "Animate".
#include <QDateTime>
#include <functional>
#include <string>

#include "imagery/RxImages.h"

class TData;

// "lwx", "KLWX", " klwx " -> "KLWX"; three-letter ids get their ICAO prefix
// (K in the lower 48, P in Alaska, Hawaii and Guam, T in Puerto Rico).
// Anything else than 3 or 4 letters and digits gives "": the text goes into
// an address and a cache file name.
std::string NWSApiRadarSite(const std::string &text);

class TNWSApiRxImages : public TCustomRxImage {
public:
    // data: the data module whose current ImageSet row is shown.
    explicit TNWSApiRxImages(TData *data);
    ~TNWSApiRxImages() override;

    // The radar site of the place shown (asked at every picture, as the
    // service learns it from its point only once a refresh ran); its text
    // goes through NWSApiRadarSite.
    std::function<std::string()> SiteSource;

    void SetImageName(const std::string &name) override;
    std::string GetSourcePage() override;
    bool IsOnline() override;
    void ResetOptions() override;
    // "Animate" on fetches the loop afresh and runs the animation until it is switched off.
    void SetOption(const std::string &name, bool checked) override;
    // A picture older than FreshSeconds is asked for again; when that fails
    // the older one is still shown.
    bool LoadFrame(const std::string &key) override;
    void ReloadFrames() override;
    bool HasExtendedOptions(const std::string &filterName) override;

    // Lower-cased Region of the row being shown ("local" or "national").
    const std::string &Region() const { return region_; }
    // The picture's stem: the site for the local row, the row's ID ("CONUS") else; "" when unknown.
    std::string Stem() const;
    // The file of the current picture, "KLWX_0.gif" or "KLWX_loop.gif"; "" when there is none.
    std::string FileName();

    int FreshSeconds = 300;  // the server draws a new picture about every five minutes

private:
    void HandleGetURL(const std::string &key, int &index, std::string &file, std::string &folder);
    void HandleAnimate();
    std::string Row(const char *field) const;

    TData *data_ = nullptr;
    std::string region_, rowId_;
    bool loopFailed_ = false;  // this run's loop could not be had: stop asking for it
    std::string failedPath_;   // the picture whose last download failed, and when
    QDateTime failedAt_;
};
