// The Location page of the setup dialog: from a typed city, ZIP code, state
// or station to a location of the current service. A pick replaces the whole
// location (see LocationPick.h); a search that finds nothing says so and
// leaves the last good location as it was.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cctype>

#include "app/IniSettings.h"
#include "lang/LangTable.h"
#include "lang/StringKeys.h"
#include "service/WxService.h"
#include "setup/WxSetup.h"

namespace {
QString Q(const std::string &s) { return QString::fromStdString(s); }
std::string S(const QString &s) { return s.toStdString(); }

std::string Trim(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The applied language's text for the key, else the English one.
std::string Text(const char *key, const char *english) {
    std::string t = StrKey(std::string(key));
    return t.empty() ? LanguageTable().TextOr(key, english) : t;
}

// "%s" replaced by the value.
std::string Fill(const std::string &templ, const std::string &value) {
    std::string r = templ;
    const size_t p = r.find("%s");
    if (p != std::string::npos) r.replace(p, 2, value);
    return r;
}

// What a station ID looks like: "KDCA", "K0J4", "WASD2".
bool LooksLikeStationId(const std::string &text) {
    if (text.empty() || text.size() > 5 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

bool AllDigits(const std::string &text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}
}  // namespace

// Longer than any place name or ZIP code with its state.
constexpr int kMaxSearchText = 64;

bool TWxSetupDlg::NwsFamily() const { return service_ && IsNwsFamily(service_->GetName()); }

TLocationKeys TWxSetupDlg::StoredLocation() const {
    if (!hasSettings()) return {};
    return ReadLocationKeys(*service_->Settings(), service_->SectionName());
}

void TWxSetupDlg::ShowSearchMessage(const std::string &text) {
    SearchInfo->setText(Q(text));
    SearchInfo->setAccessibleDescription(Q(text));  // what a reader says after the name
    SearchInfo->setVisible(!text.empty());
}

void TWxSetupDlg::btnSearchClick() {
    if (!service_) return;
    const std::string search = Trim(S(Search->currentText()));
    ShowSearchMessage({});
    if (search.empty()) {
        // On opening, the list offers what lies around the stored location.
        if (!isVisible()) {
            if (NwsFamily()) {
                if (!service_->GetLatitude().empty() && !service_->GetLongitude().empty())
                    FindLocations(S(Latitude->text() + QStringLiteral(", ") + Longitude->text()), TSearchKind::Refill);
            } else if (!Location->text().isEmpty()) {
                FindLocations(S(Location->text()), TSearchKind::Refill);
            }
            return;
        }
        ShowSearchMessage(Text("SETUP_SEARCH_EMPTY", "Type a city, a ZIP code, a state or a station ID first."));
        return;
    }
    if (search.size() > size_t(kMaxSearchText)) {
        ShowSearchMessage(Text("SETUP_SEARCH_LONG", "That text is too long for a place name."));
        return;
    }
    if (!NwsFamily()) {
        if (FindLocations(search, TSearchKind::Service) == 0) reportNothingFound(search);
        return;
    }
    const int places = LookupUSCity(search);
    if (places == 1) {
        SearchSelect(0);
    } else if (places > 1) {
        ShowSearchMessage(Fill(Text("SETUP_SEARCH_PLACES", "%s places found: choose one in the list."),
                               std::to_string(places)));
    } else if (LooksLikeStationId(search) && FindLocations(search, TSearchKind::ById) > 0) {
        // found as a station
    } else if (AllDigits(search)) {
        ShowSearchMessage(Fill(Text("SETUP_SEARCH_ZIP", "No US place has the ZIP code %s."), search));
    } else {
        reportNothingFound(search);
    }
}

void TWxSetupDlg::reportNothingFound(const std::string &search) {
    std::string text = Fill(Text("SETUP_SEARCH_NONE", "Nothing was found for \"%s\"."), search);
    if (service_ && !NwsFamily() && !service_->CheckConnection())
        text = Text("SETUP_SEARCH_OFFLINE", "The service cannot be reached: check the network connection.");
    ShowSearchMessage(text);
}

void TWxSetupDlg::SetCityName(const QString &text) {
    if (CityName->text() == text) return;
    CityName->setText(text);
    CityNameChange();
}

void TWxSetupDlg::CityNameChange() { LocationChanged(CityName); }

int TWxSetupDlg::LookupUSCity(const std::string &text) {
    if (text.empty() || !cityZip_) return 0;
    const QString typed = Search->currentText();
    Search->clear();
    Search->setEditText(typed);
    currentMatch_ = -1;
    const int count = cityZip_->Lookup(text, matches_);
    if (count > 0) {
        for (const TCityEntry &e : CityEntries(matches_)) Search->addItem(Q(e.Text), e.Match);
    }
    // Nothing is taken before the user chooses: with several places the list opens.
    Search->setEditText(typed);
    if (Search->count() > 1 && isVisible()) Search->showPopup();
    return Search->count() > 0 ? count : 0;
}

void TWxSetupDlg::FindNearestZone() {
    if (!cityZip_ || currentMatch_ < 0 || size_t(currentMatch_) >= matches_.size()) return;
    TNearestZone zone;
    ::FindNearestZone(data(), matches_[size_t(currentMatch_)].Latitude, matches_[size_t(currentMatch_)].Longitude,
                      zone);
}

void TWxSetupDlg::SearchSelect(int index) {
    if (!NwsFamily() || !cityZip_ || Search->count() == 0) return;
    if (index < 0 || index >= Search->count()) return;
    const int match = Search->itemData(index).toInt();
    if (match < 0 || size_t(match) >= matches_.size()) return;
    currentMatch_ = match;
    Search->setCurrentIndex(index);
    FindNearestZone();
    const TCityMatch &m = matches_[size_t(currentMatch_)];
    // The place stands in for the whole location (no station yet) while its
    // stations are searched; without any, the last good location comes back.
    const TLocationKeys before = StoredLocation();
    place_ = PickUsCity(m, CurrentZone(data()));
    ApplyLocation(place_);
    if (FindLocations(place_.Latitude + ", " + place_.Longitude, TSearchKind::NearPlace) == 0) {
        ApplyLocation(before);
        ShowSearchMessage(Fill(Text("SETUP_SEARCH_NO_STATION", "No weather station was found near %s."),
                               UsCityText(m)));
    } else if (Location->text().isEmpty()) {
        ShowSearchMessage(Fill(Text("SETUP_SEARCH_STATIONS", "Choose a station near %s in the Locations list."),
                               UsCityText(m)));
    }
}

int TWxSetupDlg::FindLocations(const std::string &text, TSearchKind kind) {
    if (!service_ || PageControl->currentIndex() != LocationPage) return 0;
    if (text.empty()) return 0;
    cbLocations->clear();
    searchKind_ = kind;
    service_->SearchLocations(text);
    for (const std::string &line : service_->GetSearchLines()) cbLocations->addItem(Q(line));
    QCoreApplication::processEvents();
    // Listing what lies around the stored location picks nothing.
    if (kind == TSearchKind::Refill) return cbLocations->count();
    if (cbLocations->count() == 1) {
        cbLocations->setCurrentIndex(0);
        cbLocationsSelect(0);
    } else if (cbLocations->count() > 1 && isVisible()) {
        cbLocations->showPopup();
    }
    return cbLocations->count();
}

void TWxSetupDlg::cbLocationsSelect(int index) {
    if (!service_ || index < 0) return;
    if (size_t(index) >= service_->GetSearchIds().size()) return;
    // The entry itself, not a new search for its code (which may list another place first).
    const TWxLocationRec rec = service_->GetSearchResult(index);
    if (rec.ID.empty()) return;
    TLocationKeys keys;
    switch (searchKind_) {
    case TSearchKind::NearPlace: keys = PickStationNearPlace(place_, rec); break;
    case TSearchKind::Refill:
        // Another station for the stored place; other services list places of their own.
        keys = NwsFamily() ? PickStationNearPlace(StoredLocation(), rec) : PickServiceRecord(rec, false);
        break;
    case TSearchKind::ById:
    case TSearchKind::Service: keys = PickServiceRecord(rec, service_->GetName() == "NWS"); break;
    }
    if (!LocationWhole(keys, service_->GetName() == "NWS")) {
        ShowSearchMessage(Fill(Text("SETUP_SEARCH_INCOMPLETE", "The service did not say where %s lies: try again."),
                               rec.Name.empty() ? rec.ID : rec.Name));
        return;
    }
    ShowSearchMessage({});
    ApplyLocation(keys);
}

void TWxSetupDlg::ApplyLocation(const TLocationKeys &keys) {
    if (!hasSettings()) return;
    const TLocationKeys before = StoredLocation();
    TCustomWxService &svc = *service_;
    // Through the service, which keeps its own copy of each: read first, so a
    // value it remembers from before does not make it skip the write.
    svc.GetLocation();
    svc.SetLocation(keys.Location);
    svc.GetLatitude();
    svc.SetLatitude(keys.Latitude);
    svc.GetLongitude();
    svc.SetLongitude(keys.Longitude);
    svc.GetCityName();
    svc.SetCityName(keys.CityName);
    svc.GetStateCode();
    svc.SetStateCode(keys.StateCode);
    svc.GetCountyCode();
    svc.SetCountyCode(keys.CountyCode);
    TIniSettings &ini = *svc.Settings();
    ini.WriteString(svc.SectionName(), "CountryCode", keys.CountryCode);
    ini.WriteString(svc.SectionName(), "Site", keys.Site);

    const bool wasLoading = loading_;
    loading_ = true;  // the fields show the pick; they are not separate edits
    Location->setText(Q(keys.Location));
    Latitude->setText(Q(svc.GetLatitude()));
    Longitude->setText(Q(svc.GetLongitude()));
    CityName->setText(Q(keys.CityName));
    loading_ = wasLoading;
    if (StoredLocation() != before) {
        if (isVisible()) flags_.LocationModified = true;
        setOptionsModified();
        MarkChanged();
    } else {
        UpdateOk();
    }
}

void TWxSetupDlg::LocationChanged(QObject *sender) {
    if (loading_) return;
    if (service_) {
        const std::string before = service_->GetLocation() + '\n' + service_->GetCityName() + '\n' +
                                   service_->GetLatitude() + '\n' + service_->GetLongitude();
        if (sender == Location) service_->SetLocation(S(Location->text()));
        else if (sender == CityName) service_->SetCityName(S(CityName->text()));
        else if (sender == Latitude) service_->SetLatitude(S(Latitude->text()));
        else if (sender == Longitude) service_->SetLongitude(S(Longitude->text()));
        else flags_.LocationModified = true;
        const std::string after = service_->GetLocation() + '\n' + service_->GetCityName() + '\n' +
                                  service_->GetLatitude() + '\n' + service_->GetLongitude();
        // A new place must be fetched on OK, not only written to the file.
        if (after != before && isVisible()) flags_.LocationModified = true;
    }
    setOptionsModified();
    MarkChanged();
}

bool TWxSetupDlg::LocationAcceptable() const {
    if (!service_) return true;
    const TLocationKeys now = StoredLocation();
    if (LocationWhole(now, service_->GetName() == "NWS")) return true;
    // A location kept as it was found does not block other changes; an empty
    // or half-made one does.
    return !openedLocation_.Location.empty() && now == openedLocation_;
}

void TWxSetupDlg::MarkChanged() {
    changed_ = true;
    UpdateOk();
}

void TWxSetupDlg::UpdateOk() { btnOK->setEnabled(changed_ && LocationAcceptable()); }
