// The main window's Imagery page: the active service's imagery component, the
// options window and the radar choice stored in the settings.
#include <QTimer>
#include <charconv>
#include <cmath>

#include "controls/GrphCtrls.h"
#include "imagery/AcuRxImages.h"
#include "imagery/ImgOptions.h"
#include "imagery/NWSApiRxImages.h"
#include "imagery/NWSRxImages.h"
#include "imagery/RainViewerRxImages.h"
#include "mainwindow/ImageryView.h"
#include "mainwindow/Unit01.h"
#include "nwsapi/NWSApiService.h"
#include "service/Servers.h"
#include "service/DataMod.h"

void TWxForm::BuildImageryOptions() {
    if (!ImgOptions) {
        ImgOptions = new TImgOptionForm(this);
        ImgOptions->setObjectName("ImgOptionForm");
        ImgOptions->hide();
    }
    ImageryView->SetOptionsWindow(ImgOptions);
    // The Animate box runs the animation loop inside its handler; the
    // component must outlive that loop, so freeing waits for it to return.
    if (ImageryView->Animate) {
        ImageryView->Animate->OnCheck = [this](QWidget *) {
            ++animationDepth_;
            Guarded([this] { ImageryView->AnimateCheck(); });
            --animationDepth_;
            if (animationDepth_ == 0 && retiredImages_) {
                delete retiredImages_;
                retiredImages_ = nullptr;
            }
        };
    }
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { StopImageryAnimation(); });

    // Older settings files name the radar by its image-set identifier.
    if (!ImageSetLookup())
        ImageSetLookup() = [](const std::string &identifier, int &key) {
            if (!Data || identifier.empty()) return false;
            try {
                TDataSet &s = Data->ImageSet();
                const bool filtered = s.Filtered();
                s.SetFiltered(false);
                const bool found = s.Locate("ID", TValue(identifier), true) ||
                                   s.Locate("Name", TValue(identifier), true);
                if (found) key = int(s.AsInteger("Key"));
                s.SetFiltered(filtered);
                return found;
            } catch (const std::exception &) {
                return false;
            }
        };
}

void TWxForm::StopImageryAnimation() {
    if (ImageryView && ImageryView->Animate) ImageryView->Animate->SetChecked(false);
    if (rxImages_ && rxImages_->Animating()) rxImages_->SetAnimating(false);
}

void TWxForm::FreeImagery() {
    StopImageryAnimation();
    if (ImgOptions) {
        ImgOptions->hide();
        ImgOptions->SetImages(nullptr);
    }
    if (ImageryView) ImageryView->SetImages(nullptr, true);
    if (!rxImages_) return;
    if (animationDepth_ > 0) {
        // Still stepping further down the stack: detach now, free once it returns.
        if (!retiredImages_) retiredImages_ = rxImages_;
        else if (!rxImages_->Animating()) delete rxImages_;
        rxImages_ = nullptr;
        return;
    }
    delete rxImages_;
    rxImages_ = nullptr;
}

void TWxForm::LoadImagery(const std::string &serviceName) {
    FreeImagery();
    if (imageryReleased_ && !isVisible()) return;  // made when the window is next shown
    const std::string name = LowerCase(serviceName);
    bool nws = true;
    if (name == "nws") {
        auto *img = new TNWSRxImages(Data);
        img->IsHostVisible = [this] { return isVisible(); };
        rxImages_ = img;
    } else if (name == "nwsapi") {
        auto *img = new TNWSApiRxImages(Data);
        // The point's radar site, else the one the settings name (older profiles: "lwx").
        img->SiteSource = [this] {
            std::string site;
            if (auto *api = dynamic_cast<TNWSApiService *>(service_.get())) site = api->RadarSite();
            if (site.empty()) site = settings_.ReadString(startup_.ActiveSection, "Site", "");
            return site;
        };
        rxImages_ = img;
        nws = false;  // no warnings layer, so no legend for it
    } else if (name == "openmeteo") {
        auto *img = new TRainViewerRxImages();
        img->PlaceSource = [this](double &lat, double &lon) {
            if (!service_) return false;
            auto number = [](const std::string &text, double &v) {
                const std::string s = TCustomWxService::NormalizeCoordinate(text);
                const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
                return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
            };
            return number(service_->GetLatitude(), lat) && number(service_->GetLongitude(), lon);
        };
        rxImages_ = img;
        nws = false;
    } else if (name == "acu") {
        rxImages_ = new TAcuRxImages(Data);
        nws = false;
    }
    if (!ImageryView) return;
    ImageryView->SetContext(Data, &settings_, startup_.ActiveSection);
    if (!rxImages_) {
        ImageryView->SetImages(nullptr, true);
        return;
    }
    rxImages_->ProgressEnabled = true;
    rxImages_->OnWorkBegin = [this](TCustomRxImage &, int, std::int64_t n) { ProgressBegin(TWorkMode::Read, n); };
    rxImages_->OnWork = [this](TCustomRxImage &, int, std::int64_t n) { ProgressWork(TWorkMode::Read, n); };
    rxImages_->OnWorkEnd = [this](TCustomRxImage &, int) { ProgressEnd(TWorkMode::Read); };
    ImageryView->SetImages(rxImages_, nws);
    if (ImageryView->Animate) ImageryView->Animate->setEnabled(true);
}

void TWxForm::ReleaseImagery() {
    // An animation runs in a nested loop further down the stack: leave it be.
    if (animationDepth_ > 0 || imageryReleased_) return;
    FreeImagery();
    if (ImageryView) ImageryView->ReleasePicture();
    // The freed pages go back to the system with the rest when the window's
    // trim runs, a few seconds after it hid in the tray.
    imageryReleased_ = true;
}

void TWxForm::RestoreImagery() {
    if (!imageryReleased_) return;
    imageryReleased_ = false;
    if (!service_) return;
    LoadImagery(service_->GetName());
    SelectRadarImage();
    if (pageIndex_ == 2) RefreshImageryView();
}

void TWxForm::SelectRadarImage() {
    if (!ImageryView || !rxImages_ || !service_) return;
    if (pageIndex_ != 2) {
        radarPending_ = true;
        return;
    }
    radarPending_ = false;
    ImageryView->SelectImageSetByKey(settings_.ReadInteger(startup_.ActiveSection, "Radar", 0));
}

std::string TWxForm::ImagerySourcePage() { return rxImages_ ? rxImages_->GetSourcePage() : std::string(); }
