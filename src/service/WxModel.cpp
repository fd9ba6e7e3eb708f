/*
 * Implements the weather model's items and collections. A collection owns its items through
 * unique_ptr and sets each item's back-pointer on insertion, so an item can find its own index and
 * report changes to its collection. TForecasts and TAlerts add typed Add methods, and TAlerts
 * builds its items through an optional factory.
 */
#include "service/WxModel.h"

// The qualified call runs the base Initialize; TForecastItem's constructor then runs initForecast
// for its own fields.
TWxItem::TWxItem() { TWxItem::Initialize(); }

void TWxItem::Assign(const TWxItem &source) {
    if (&source == this) return;
    Name = source.Name;
    Date = source.Date;
    IconBase = source.IconBase;
    IconName = source.IconName;
}

std::string TWxItem::GetDisplayName() const { return Name.empty() ? "WeatherItem" : Name; }

void TWxItem::SetDisplayName(const std::string &value) {
    if (value == Name) return;
    Name = value;
    Changed();
}

void TWxItem::Initialize() {
    Name.clear();
    Date = Clock::Now();
    IconBase.clear();
    IconName.clear();
}

// A linear search through the collection, so each call costs one pass over its items.
int TWxItem::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

// An item outside any collection changes without notifying anyone.
void TWxItem::Changed() {
    if (collection_) collection_->itemChanged(*this);
}

TForecastItem::TForecastItem() { initForecast(); }

void TForecastItem::initForecast() {
    HighTemp = 0;
    LowTemp = 0;
    Summary = "No Info..";
    Detail.clear();
    PrecipText = "0%";
}

void TForecastItem::Assign(const TWxItem &source) {
    TWxItem::Assign(source);
    // Forecast fields are copied only when the source really is a TForecastItem; from a plain
    // TWxItem, only the base fields come over.
    if (auto *f = dynamic_cast<const TForecastItem *>(&source); f && f != this) {
        HighTemp = f->HighTemp;
        LowTemp = f->LowTemp;
        Summary = f->Summary;
        Detail = f->Detail;
        PrecipText = f->PrecipText;
    }
}

std::string TForecastItem::GetDisplayName() const { return Name.empty() ? "Forecast" : Name; }

void TForecastItem::Initialize() {
    TWxItem::Initialize();
    initForecast();
}

void TCustomAlertItem::Assign(const TWxItem &source) { TWxItem::Assign(source); }

std::string TCustomAlertItem::GetDisplayName() const { return Name.empty() ? "Alert" : Name; }

std::string TCustomAlertItem::GetIdentityArea() const {
    const std::string geocode = GetGeocode(0);
    // The first geocode identifies the area when there is one; otherwise the first area
    // description does.
    return geocode.empty() ? GetAreaDesc(0) : geocode;
}

TWxItem *TWxCollection::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

void TWxCollection::Clear() { items_.clear(); }

// Deleting destroys the item, so pointers to it obtained from Item or Add dangle afterwards.
// Out-of-range indexes do nothing.
void TWxCollection::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
}

int TWxCollection::IndexOf(const TWxItem *item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

TWxItem *TWxCollection::Insert(std::unique_ptr<TWxItem> item) {
    item->collection_ = this;
    items_.push_back(std::move(item));
    return items_.back().get();
}

void TWxCollection::itemChanged(TWxItem &item) {
    // Every report is counted, whether or not a handler is set.
    ++changes_;
    if (OnItemChanged) OnItemChanged(item);
}

TForecastItem *TForecasts::Add() {
    return static_cast<TForecastItem *>(Insert(std::make_unique<TForecastItem>()));
}

TAlerts::TAlerts(void *owner, TItemFactory factory) : TWxCollection(owner), factory_(std::move(factory)) {}

TCustomAlertItem *TAlerts::Add() {
    // A factory that is empty or returns null falls back to a plain TCustomAlertItem.
    std::unique_ptr<TCustomAlertItem> item = factory_ ? factory_() : nullptr;
    if (!item) item = std::make_unique<TCustomAlertItem>();
    return static_cast<TCustomAlertItem *>(Insert(std::move(item)));
}
