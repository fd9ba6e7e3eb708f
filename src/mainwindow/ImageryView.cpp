/*
 * Shows imagery in a zoomable, pannable widget, with a page around it holding filter and image
 * lists, a zoom slider, an Animate toggle, Options and Refresh. TZoomImage keeps a zoom level
 * (quarter steps through ZoomScale), a scale, and a pixel offset into the scaled picture. The
 * mouse wheel steps the level, a left drag pans, and a right drag zooms to fit the dragged area.
 * TImageryView links the widget to the filter, image and option sets of TData and to a
 * TCustomRxImage, which draws straight into the widget's picture. SetContext fills the lists, and
 * SetImages must come first for anything that uses images_. The slider and the widget update each
 * other, and each checks the value first so the exchange stops.
 */
#include "mainwindow/ImageryView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/IniSettings.h"
#include "controls/GrphCtrls.h"
#include "dialogs/MsgHook.h"
#include "imagery/ImgOptions.h"
#include "imagery/RxImages.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include "service/DataMod.h"
#include "service/Servers.h"

// Level 4 is scale 1.0 and each step is a quarter: level 2 gives 0.5 and level 6 gives 1.5.
double ZoomScale(int level) { return std::clamp(level, kZoomMin, kZoomMax) / 4.0; }

int ZoomLevelToFit(QSize rect, QSize view) {
    // An empty rectangle gives level 4, scale 1.0.
    if (rect.width() <= 0 || rect.height() <= 0) return 4;
    const double s = std::min(double(view.width()) / rect.width(), double(view.height()) / rect.height());
    // Takes the largest quarter step that still fits. For example, 800 x 600 in a 420 x 350 view
    // gives s = min(0.525, 0.583) = 0.525, so floor(2.1) = 2 before clamping. The 1e-9 stops exact
    // ratios such as 0.75 flooring to 2 through rounding.
    return std::clamp(int(std::floor(s * 4.0 + 1e-9)), kZoomMin, kZoomMax);
}

// ---------------------------------------------------------------- picture

TZoomImage::TZoomImage(QWidget *parent) : QWidget(parent) {
    setObjectName("FWxImage");
    setMinimumSize(420, 350);
    setToolTip("Mouse Wheel:       Zoom In/Zoom Out\nDrag Left Mouse:   Pan Image\nDrag Right Mouse: Define Zomm Area");
    setMouseTracking(false);
}

void TZoomImage::SetZoom(int level) {
    level = std::clamp(level, kZoomMin, kZoomMax);
    if (level == zoom_) return;
    // Keep the view's centre on the same picture point.
    const QPointF centre = (QPointF(offset_ - Margin()) + QPointF(width() / 2.0, height() / 2.0)) / scale_;
    zoom_ = level;
    scale_ = ZoomScale(zoom_);
    offset_ = (centre * scale_ - QPointF(width() / 2.0, height() / 2.0)).toPoint();
    ClampOffset();
    update();
    // Reached only when the level really changed, because an equal level returned above.
    if (OnZoomChange) OnZoomChange(zoom_);
}

void TZoomImage::ZoomToRect(const QRect &r) {
    const int level = ZoomLevelToFit(r.size(), size());
    const bool changed = level != zoom_;
    zoom_ = level;
    // The bar shows the level below; the picture fills the view exactly, as
    // quarter steps would leave up to a quarter of it empty.
    scale_ = ZoomScale(zoom_);
    // The scale is set to the exact fit ratio, clamped to the zoom range, while zoom_ keeps the
    // floored level that the slider shows.
    if (r.width() > 0 && r.height() > 0)
        scale_ = std::clamp(std::min(double(width()) / r.width(), double(height()) / r.height()),
                            ZoomScale(kZoomMin), ZoomScale(kZoomMax));
    // Puts the area's top-left at the view's top-left. The clamp may move it when the area lies
    // near the picture's far edge.
    offset_ = (QPointF(r.topLeft()) * scale_).toPoint();
    ClampOffset();
    update();
    // The callback fires only when the level changed, even though scale_ is always recomputed.
    if (changed && OnZoomChange) OnZoomChange(zoom_);
}

void TZoomImage::ClampOffset() {
    const double s = scale_;
    // The offset ranges from 0 up to the scaled size minus the view size. A picture smaller than
    // the view gets 0 and is centred by Margin instead.
    const int maxX = std::max(0, int(picture_.width() * s) - width());
    const int maxY = std::max(0, int(picture_.height() * s) - height());
    offset_.setX(std::clamp(offset_.x(), 0, maxX));
    offset_.setY(std::clamp(offset_.y(), 0, maxY));
}

QPoint TZoomImage::Margin() const {
    // Half the unused space on each axis, and 0 when the scaled picture is larger than the view.
    return QPoint(std::max(0, (width() - int(picture_.width() * scale_)) / 2),
                  std::max(0, (height() - int(picture_.height() * scale_)) / 2));
}

void TZoomImage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x20, 0x20, 0x30));
    if (!picture_.isNull()) {
        const double s = scale_;
        const QPoint origin = Margin() - offset_;
        // Smooth filtering is used only below scale 1.0. At 1.0 and above, pixels are drawn
        // unfiltered.
        p.setRenderHint(QPainter::SmoothPixmapTransform, s < 1.0);
        p.drawImage(QRectF(origin.x(), origin.y(), picture_.width() * s, picture_.height() * s), picture_);
    }
    if (!band_.isNull()) {
        p.setPen(QPen(Qt::yellow, 1, Qt::DashLine));
        p.drawRect(band_.normalized());
    }
}

void TZoomImage::WheelStep(int angleDelta) {
    // Any non-zero delta is one level, however large it is. A zero vertical delta, such as a
    // horizontal scroll, is ignored.
    if (angleDelta != 0) SetZoom(zoom_ + (angleDelta > 0 ? 1 : -1));
}

void TZoomImage::wheelEvent(QWheelEvent *e) {
    WheelStep(e->angleDelta().y());
    e->accept();
}

void TZoomImage::mousePressEvent(QMouseEvent *e) {
    // Records whichever button was pressed. Only left and right have move and release handling;
    // other buttons just clear the band.
    dragging_ = e->button();
    pressPos_ = e->pos();
    pressOffset_ = offset_;
    band_ = QRect();
}

void TZoomImage::mouseMoveEvent(QMouseEvent *e) {
    if (dragging_ == Qt::LeftButton) {
        // The offset moves opposite to the mouse, so the picture follows the cursor.
        offset_ = pressOffset_ - (e->pos() - pressPos_);
        ClampOffset();
        update();
    } else if (dragging_ == Qt::RightButton) {
        band_ = QRect(pressPos_, e->pos());
        update();
    }
}

void TZoomImage::mouseReleaseEvent(QMouseEvent *e) {
    if (dragging_ == Qt::RightButton) {
        const QRect view = QRect(pressPos_, e->pos()).normalized();
        band_ = QRect();
        // A band of 4 pixels or less either way counts as a click: it is cleared and nothing
        // zooms.
        if (view.width() > 4 && view.height() > 4) {
            const double s = scale_;
            // Converts view pixels to picture pixels. For example, at scale 2 with offset (100, 0)
            // and no margin, a band at (10, 10) of size 200 x 100 becomes the picture rectangle
            // (55, 5, 100, 50).
            const QPoint at = view.topLeft() - Margin() + offset_;
            const QRect pic(int(at.x() / s), int(at.y() / s),
                            int(view.width() / s), int(view.height() / s));
            ZoomToRect(pic);
        }
        update();
    }
    dragging_ = Qt::NoButton;
}

// ---------------------------------------------------------------- page

namespace {
QLabel *LegendLabel(QWidget *parent, const char *name, const char *text, const char *colour) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QString("background:%1; color:white; padding:2px 6px;").arg(colour));
    return l;
}
}  // namespace

bool TImageryView::eventFilter(QObject *watched, QEvent *event) {
    // A wheel turn over either list zooms the picture instead of changing the list's selection,
    // and returning true stops the list from seeing it.
    if (event->type() == QEvent::Wheel && (watched == dbFilters || watched == dblImages) && FWxImage) {
        FWxImage->WheelStep(static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TImageryView::TImageryView(QWidget *parent) : QWidget(parent) {
    setObjectName("ImageryView");
    dbFilters = new QComboBox(this);
    dbFilters->setObjectName("dbFilters");
    dblImages = new QComboBox(this);
    dblImages->setObjectName("dblImages");
    dblImages->setMinimumWidth(220);
    dbFilters->installEventFilter(this);
    dblImages->installEventFilter(this);
    FWxImage = new TZoomImage(this);
    FWxImage->setAccessibleName(QStringLiteral("Imagery"));
    ZoomBar = new QSlider(Qt::Horizontal, this);
    ZoomBar->setObjectName("ZoomBar");
    ZoomBar->setRange(kZoomMin, kZoomMax);
    ZoomBar->setValue(3);
    ZoomBar->setToolTip("Mouse Wheel: +/- Zoom\nLeft Mouse:     +/- Zoom");
    gLabel11 = new QLabel("ZOOM Level", this);
    gLabel11->setObjectName("gLabel11");
    gLabel11->setProperty("resourceName", QStringLiteral("AoomLevelLabel"));  // the language data's name for it
    gLabel11->setStyleSheet("color: white;");
    Animate = new TgCheckLabel(this);
    Animate->setObjectName("Animate");
    Animate->SetCaption("   Animate");
    Animate->setMinimumSize(90, 20);
    iBtnImgOptions = new QPushButton("Options", this);
    iBtnImgOptions->setObjectName("iBtnImgOptions");
    iBtnImgRefresh = new QPushButton("Refresh", this);
    iBtnImgRefresh->setObjectName("iBtnImgRefresh");
    imgTornado = LegendLabel(this, "imgTornado", "Tornado", "#d00000");
    imgHazardous = LegendLabel(this, "imgHazardous", "Hazardous", "#ff8c00");
    imgFlood = LegendLabel(this, "imgFlood", "Flood", "#00a000");
    imgMarine = LegendLabel(this, "imgMarine", "Marine", "#4060ff");

    auto *top = new QHBoxLayout;
    top->addWidget(dbFilters);
    top->addWidget(dblImages, 1);
    auto *legend = new QHBoxLayout;
    for (QLabel *l : {imgTornado, imgHazardous, imgFlood, imgMarine}) legend->addWidget(l);
    legend->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(gLabel11);
    bottom->addWidget(ZoomBar, 1);
    bottom->addWidget(Animate);
    bottom->addWidget(iBtnImgOptions);
    bottom->addWidget(iBtnImgRefresh);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addLayout(top);
    main->addWidget(FWxImage, 1);
    main->addLayout(legend);
    main->addLayout(bottom);

    FWxImage->OnZoomChange = [this](int level) {
        // The guard stops the slider's valueChanged from calling SetZoom again for the same level.
        if (ZoomBar->value() != level) ZoomBar->setValue(level);
    };
    connect(ZoomBar, &QSlider::valueChanged, this, [this](int v) {
        if (FWxImage->Zoom() != v) FWxImage->SetZoom(v);
    });
    connect(dbFilters, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!data_) return;
        // Moves the filter set to the chosen record by its Key before FilterChange reads it.
        data_->FilterSet().Locate("Key", TValue(int64_t(dbFilters->currentData().toInt())));
        FilterChange();
    });
    connect(dblImages, qOverload<int>(&QComboBox::activated), this, [this] { ImageChange(); });
    Animate->OnCheck = [this](QWidget *) { AnimateCheck(); };
    connect(iBtnImgOptions, &QPushButton::clicked, this, [this] { ImgOptionsClick(); });
    connect(iBtnImgRefresh, &QPushButton::clicked, this, [this] { RefreshImageryView(); });
}

void TImageryView::SetContext(TData *data, TIniSettings *settings, const std::string &section) {
    data_ = data;
    settings_ = settings;
    section_ = section;
    FillFilters();
    FillImages();
}

void TImageryView::SetImages(TCustomRxImage *images, bool nationalWeatherService) {
    images_ = images;
    // The colour legend is shown only for nationalWeatherService imagery.
    for (QLabel *l : {imgTornado, imgHazardous, imgFlood, imgMarine}) l->setVisible(nationalWeatherService);
    if (images_) {
        images_->OnDrawn = [this](TCustomRxImage &) { FWxImage->update(); };
        // The image source paints straight into the widget's picture, and OnDrawn repaints the
        // widget after each drawing.
        images_->SetTargetPicture(&FWxImage->Picture());
    }
    FWxImage->update();
}

void TImageryView::ReleasePicture() {
    FWxImage->Picture() = QImage();
    FWxImage->update();
}

bool TImageryView::Online() { return images_ && images_->IsOnline(); }

// Returns 0 when no settings have been given.
int TImageryView::RadarKey() const { return settings_ ? settings_->ReadInteger(section_, "Radar", 0) : 0; }

void TImageryView::FillFilters() {
    // While filling_ is set, ImageChange returns at once.
    filling_ = true;
    dbFilters->clear();
    if (data_) {
        TDataSet &f = data_->FilterSet();
        // Walking the set moves its cursor, so the current key is kept and located again
        // afterwards. If it is not among the items, findData gives -1 and the list shows item 0.
        const int keep = f.HasRecord() ? int(f.AsInteger("Key")) : -1;
        for (f.First(); !f.Eof(); f.Next())
            dbFilters->addItem(QString::fromStdString(f.AsString("Name")), int(f.AsInteger("Key")));
        if (keep >= 0) f.Locate("Key", TValue(int64_t(keep)));
        dbFilters->setCurrentIndex(std::max(0, dbFilters->findData(keep)));
    }
    filling_ = false;
}

void TImageryView::FillImages() {
    filling_ = true;
    dblImages->clear();
    if (data_) {
        TDataSet &s = data_->ImageSet();
        const int keep = s.HasRecord() ? int(s.AsInteger("Key")) : -1;
        for (s.First(); !s.Eof(); s.Next()) {
            QString text = QString::fromStdString(s.AsString("Name"));
            const std::string state = s.AsString("State");
            // A non-empty state is added after two spaces.
            if (!state.empty()) text += "  " + QString::fromStdString(state);
            dblImages->addItem(text, int(s.AsInteger("Key")));
        }
        if (keep >= 0) s.Locate("Key", TValue(int64_t(keep)));
        dblImages->setCurrentIndex(std::max(0, dblImages->findData(keep)));
    }
    filling_ = false;
}

void TImageryView::StoreLocation(int key) {
    TDataSet &o = data_->OptionSet();
    // Without an option record nothing is stored.
    if (!o.HasRecord()) return;
    o.Edit();
    o.SetValue("Location", TValue(int64_t(key)));
    o.Post();
}

void TImageryView::SelectImageSetByKey(int key) {
    // Returns without touching the sets or the Radar setting unless settings, images and an online
    // source are all present.
    if (!settings_ || !images_ || !Online()) return;
    if (data_) {
        TDataSet &s = data_->ImageSet();
        const std::string oldFilter = s.Filter();
        const bool wasFiltered = s.Filtered();
        const int64_t oldKey = s.HasRecord() ? s.AsInteger("Key") : -1;
        // The filter is removed so that the key can be found in the whole image set.
        s.SetFiltered(false);
        if (s.Locate("Key", TValue(int64_t(key)))) {
            const std::string name = s.AsString("Name"), region = s.AsString("Region"), id = s.AsString("ID");
            TDataSet &f = data_->FilterSet();
            if (f.Locate("Region", TValue(region), true)) {
                // The filter record for the image's region filters the image set, and the cursor
                // is moved back to the same key inside it.
                s.SetFilter(f.AsString("Filter"));
                s.SetFiltered(true);
                s.Locate("Key", TValue(int64_t(key)));
                TCustomRxImage::ProcessMessages();
                TDataSet &o = data_->OptionSet();
                // The option record is written only when the stored location differs from this
                // key.
                if (o.HasRecord() && o.AsInteger("Location") != key) {
                    o.Edit();
                    o.SetValue("Filter", TValue(f.AsInteger("Key")));
                    o.SetValue("Location", TValue(int64_t(key)));
                    o.SetValue("ID", TValue(id));
                    o.Post();
                }
            }
            FillFilters();
            FillImages();
            images_->SetImageName(name);
        } else {
            // An unknown key keeps the list as it was.
            s.SetFilter(oldFilter);
            // For an unknown key the old filter comes back. With no old filter the cursor goes to
            // the first record; otherwise it goes back to the old key, or -1 when there was no
            // record.
            s.SetFiltered(wasFiltered || !oldFilter.empty());
            if (oldFilter.empty()) s.First();
            else s.Locate("Key", TValue(oldKey));
        }
    }
    // Runs for unknown keys too, so Radar is set to the key that was asked for.
    settings_->WriteInteger(section_, "Radar", key);
}

void TImageryView::RefreshImageryView() {
    if (images_ && !images_->ImageName().empty()) {
        // ForceReload is set before Reload so the picture is fetched again.
        images_->ForceReload = true;
        if (OnTabVisible) OnTabVisible(true);
        images_->Reload();
        const QString when = QString::fromStdString(FormatDateTime("mmmmm dd, h:nn AM/PM", Clock::Now()));
        if (OnCurrentTime) OnCurrentTime(TabCaption + ": " + when + ' ');
        // A reader hears which picture it is and when it was fetched.
        const std::string shows = images_->PictureCaption();
        FWxImage->setAccessibleDescription(dblImages->currentText() + QStringLiteral(", ") +
                                           (shows.empty() ? when : QString::fromStdString(shows) + QStringLiteral(", ") + when));
        // Zooms to show the whole picture, but only while the page is visible.
        if (isVisible()) FWxImage->ZoomToRect(QRect(QPoint(0, 0), FWxImage->Picture().size()));
        FWxImage->update();
    } else if (OnTabVisible) {
        OnTabVisible(false);
    }
}

void TImageryView::ImageChange() {
    if (filling_ || !data_) return;
    TDataSet &s = data_->ImageSet();
    if (!s.Locate("Key", TValue(int64_t(dblImages->currentData().toInt())))) return;
    const std::string name = s.AsString("Name");
    // Switching needs a different name and an online source. Only then are the Radar setting and
    // the stored location updated.
    if (name != (images_ ? images_->ImageName() : std::string()) && Online()) {
        images_->SetImageName(name);
        if (settings_) settings_->WriteInteger(section_, "Radar", int(s.AsInteger("Key")));
        StoreLocation(int(s.AsInteger("Key")));
    }
    FWxImage->update();
}

void TImageryView::FilterChange() {
    if (!data_ || !images_) return;
    // Any filter change stops animation and unchecks the box first.
    images_->SetAnimating(false);
    Animate->SetChecked(false);
    TDataSet &s = data_->ImageSet();
    TDataSet &f = data_->FilterSet();
    if (f.HasRecord()) {
        s.SetFilter(f.AsString("Filter"));
        s.SetFiltered(true);
    }
    // The current image is kept if its name is still in the filtered set. Otherwise the first name
    // containing the current one, ignoring case, is chosen, then the saved Radar key, then the
    // first record.
    if (s.HasRecord() && s.AsString("Name") != images_->ImageName()) {
        bool found = false;
        const std::string want = LowerCase(images_->ImageName());
        if (!want.empty())
            for (s.First(); !s.Eof(); s.Next())
                if (LowerCase(s.AsString("Name")).find(want) != std::string::npos) {
                    found = true;
                    break;
                }
        if (!found && !s.Locate("Key", TValue(int64_t(RadarKey())))) s.First();
    }
    if (s.HasRecord()) {
        images_->ForceReload = true;
        images_->SetImageName(s.AsString("Name"));
        StoreLocation(int(s.AsInteger("Key")));
    }
    FillImages();
    const int z = ZoomBar->value();
    // Setting z - 1 and then z makes SetZoom recompute and clamp the offset for the new picture.
    // At kZoomMin the slider clamps z - 1 to z, so neither call changes anything.
    ZoomBar->setValue(z - 1);
    ZoomBar->setValue(z);
    FWxImage->update();
}

void TImageryView::AnimateCheck() {
    // Only image sources that report options get the Animate value.
    if (images_ && !images_->GetOptions().empty()) images_->SetOption("Animate", Animate->Checked());
    FWxImage->update();
}

void TImageryView::ImgOptionsClick() {
    if (images_ && options_ && images_->HasExtendedOptions(dbFilters->currentText().toStdString())) {
        options_->SetImages(images_);
        // First showing: over the picture's top right corner, not wherever the
        // window system puts a new tool window (the screen's corner without one).
        if (!options_->isVisible() && !optionsPlaced_) {
            options_->adjustSize();
            const QPoint corner = FWxImage->mapToGlobal(QPoint(FWxImage->width() - options_->width() - 8, 8));
            options_->move(corner);
            optionsPlaced_ = true;
        }
        options_->show();
        options_->raise();
        return;
    }
    // Without extended options for the current filter, or without an image source or options
    // window, an information message is shown instead.
    TMsgRequest req;
    req.Message = "Sorry, there are no extended options for the current Imagery.";
    req.Caption = "Imagery Options";
    req.Icon = miInformation;
    req.Button2 = "btnHidden";
    RequestMessage(req);
}
