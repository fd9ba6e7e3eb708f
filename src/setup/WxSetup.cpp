/*
 * Builds the weather setup dialog in code, with Location, Weather and Options tabs, and moves
 * settings between its controls and the current service's ini settings and data sets. The
 * constructor builds all three pages, then fixes text colours and wires handlers. SetService, then
 * LoadServices, then LoadSettings fill the controls; `loading_` is set meanwhile, so the change
 * signals those fills raise write nothing back. After that, ControlChange writes each edit or
 * check straight into the ini, picking the section and modified flag from the widget's "Tag"
 * property. Every way of closing goes through CloseWith and FormCloseQuery, which can ask for a
 * default weather image, save the settings and update the autostart entry.
 */
#include "setup/WxSetup.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>

#include "app/IniSettings.h"
#include "app/Startup.h"
#include "controls/GrphCtrls.h"
#include "controls/Lists.h"
#include "controls/WinCtrls.h"
#include "controls/nSpin.h"
#include "dialogs/MsgHook.h"
#include "platform/Autostart.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "service/DataMod.h"
#include "service/Servers.h"
#include "service/WxService.h"

#include "lang/LangDlg.h"
#include "lang/LangTable.h"
#include "lang/StringKeys.h"

namespace {

// The program-wide text of a string key, or its English default.
std::string KeyText(const char *key, const char *english) {
    // An empty program-wide text counts as absent, so the language table is asked next, with the
    // English text as its fallback.
    std::string t = StrKey(std::string(key));
    if (!t.empty()) return t;
    return LanguageTable().TextOr(key, english);
}

// The five arrays fill the five product check lists in the order of the Advisories tree's children
// (Statements, Watches, Advisories, Warnings, Other). tvWeatherChange shows `checkLists_[index]`
// for child `index`, so that order must stay in step with `kinds` in nameKeyedTexts. The names are
// added with fromLatin1, so they must stay Latin-1 text.
const char *const kStatements[] = {"Coastal Flood Statement", "Flash Flood Statement", "Flood Statement",
                                   "Hurricane Local Statement", "Lakeshore Flood Statement",
                                   "Marine Weather Statement", "Severe Weather Statement",
                                   "Special Weather Statement", "Typhoon Local Statement"};
const char *const kWatches[] = {"Avalanche Watch", "Blizzard Watch", "Coastal Flood Watch", "Excessive Heat Watch",
                                "Fire Weather Watch", "Flash Flood Watch", "Flood Watch", "Freeze Watch",
                                "High Wind Watch", "Hurricane Watch", "Inland Hurricane Watch",
                                "Inland Tropical Storm Watch", "Lake Effect Snow Watch", "Lakeshore Flood Watch",
                                "Severe Thunderstorm Watch", "Tornado Watch", "Tropical Storm Watch",
                                "Tsunami Watch", "Typhoon Watch", "Wind Chill Watch", "Winter Storm Watch"};
const char *const kAdvisories[] = {
    "Air Stagnation Advisory", "Ashfall Advisory", "Blowing Dust Advisory", "Blowing Snow Advisory",
    "Brisk Wind Advisory", "Dense Fog Advisory", "Dense Smoke Advisory", "Flood Advisory",
    "Freezing Drizzle Advisory", "Freezing Fog Advisory", "Freezing Rain Advisory", "Frost Advisory",
    "Heat Advisory", "High Surf Advisory", "Lake Effect Snow Advisory", "Lake Wind Advisory",
    "Minor Flood Advisory", "Sleet Advisory", "Small Craft Advisory", "Small Stream Flood Advisory",
    "Snow Advisory", "Snow and Blowing Snow Advisory", "Urban and Small Stream Flood Advisory", "Wind Advisory",
    "Wind Chill Advisory", "Winter Weather Advisory"};
const char *const kWarnings[] = {
    "Avalanche Warning", "Blizzard Warning", "Civil Danger Warning", "Coastal Flood Warning",
    "Dust Storm Warning", "Earthquake Warning", "Excessive Heat Warning", "Fire Warning", "Flash Flood Warning",
    "Flood Warning", "Freeze Warning", "Gale Warning", "Hazardous Materials Warning",
    "Heavy Freezing Spray Warning", "Heavy Sleet Warning", "Heavy Snow Warning", "High Surf Warning",
    "High Wind Warning", "Hurricane Force Wind Warning", "Hurricane Warning", "Ice Storm Warning",
    "Inland Hurricane Warning", "Inland Tropical Storm Warning", "Lake Effect Snow Warning",
    "Lakeshore Flood Warning", "Law Enforcement Warning", "Nuclear Power Plant Warning",
    "Radiological Hazard Warning", "Red Flag Warning", "Severe Thunderstorm Warning", "Shelter In Place Warning",
    "Special Marine Warning", "Storm Warning", "Tornado Warning", "Tropical Storm Warning", "Tsunami Warning",
    "Typhoon Warning", "Volcano Warning", "Wind Chill Warning", "Winter Storm Warning"};
const char *const kOther[] = {"911 Telephone Outage",  "Child Abduction Emergency", "Civil Emergency Message",
                              "Evacuation - Immediate", "Extreme Fire Danger",      "Hazardous Weather Outlook",
                              "High Fire Danger",       "Local Area Emergency",     "Short Term Forecast",
                              "Very High Fire Danger"};

// Fallbacks for Color1, Color2 and Color3 when the service's Options section holds none;
// readControls passes them to ReadColor.
constexpr TColor kDefaultColor1 = 0x800000, kDefaultColor2 = 0xF0CAA6, kDefaultColor3 = 0xC0DCC0;

// Conversions between std::string and QString; QString::fromStdString and toStdString treat the
// bytes as UTF-8.
QString Q(const std::string &s) { return QString::fromStdString(s); }
std::string S(const QString &s) { return s.toStdString(); }

// Lowercases byte by byte. The unsigned char cast keeps bytes above 127 from reaching tolower as
// negative values, which would be undefined; multibyte UTF-8 characters are not decoded.
std::string Lower(std::string s) {
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The "Tag" property set by MakeCheck and buildWeatherPage, or -1 when a widget has none.
// ControlChange uses it to choose the ini section and the modified flag: 0 current conditions, 1
// forecast, 2 advisories, other values the options.
int Tag(const QObject *o) {
    const QVariant v = o->property("Tag");
    return v.isValid() ? v.toInt() : -1;
}

// Object names are more than labels: readControls and ControlChange use them, directly or through
// ControlKey, as the ini keys of the controls. Renaming a control therefore changes where its
// setting is stored.
template <class T>
T *Make(QWidget *parent, const char *name, QRect geometry) {
    T *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

// The geometry is applied again after the caption is set, so the label ends at the given rectangle
// whatever setting the caption did to its size.
TgLabel *MakeLabel(QWidget *parent, const char *name, const char *caption, QRect g) {
    TgLabel *l = Make<TgLabel>(parent, name, g);
    l->SetAutoSize(false);
    l->SetCaption(QString::fromUtf8(caption));
    l->setGeometry(g);
    return l;
}

// The tag is kept as a dynamic property so ControlChange can read it back from the sender alone;
// an explicit -1 matches what Tag returns for an untagged widget.
TgCheckLabel *MakeCheck(QWidget *parent, const char *name, const char *caption, QRect g, int tag) {
    TgCheckLabel *c = Make<TgCheckLabel>(parent, name, g);
    c->SetAutoSize(false);
    c->SetGradient(false);
    c->SetTransparent(true);
    c->SetCaption(QString::fromUtf8(caption));
    c->setGeometry(g);
    c->setProperty("Tag", tag);
    return c;
}

QLabel *MakeText(QWidget *parent, const char *name, const char *caption, QRect g) {
    QLabel *l = Make<QLabel>(parent, name, g);
    l->setText(QString::fromUtf8(caption));
    return l;
}

}  // namespace

// Returned by reference so callers can replace the picker for the whole program. The default shows
// QColorDialog, which returns an invalid colour on cancel; that becomes nullopt, and the click
// handlers then change nothing.
TWxSetupDlg::TColorPicker &TWxSetupDlg::ColorPicker() {
    static TColorPicker picker = [](TColor initial, QWidget *parent) -> std::optional<TColor> {
        const QColor c = QColorDialog::getColor(ToQColor(initial), parent);
        if (!c.isValid()) return std::nullopt;
        return RGBColor(c.red(), c.green(), c.blue());
    };
    return picker;
}

// Replaceable in the same way as ColorPicker. PageControlChange calls it to create the city and
// ZIP lookup only when an NWS-family service shows the Location page.
TWxSetupDlg::TCityZipFactory &TWxSetupDlg::CityZipFactory() {
    static TCityZipFactory factory = [] { return MakeCityZipSource(); };
    return factory;
}

// ------------------------------------------------------------------ building

TWxSetupDlg::TWxSetupDlg(QWidget *parent, TData *data) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("WxSetupDlg"));
    setWindowTitle(QStringLiteral("Weather Setup"));
    // Every child is placed at absolute coordinates, so the window keeps a fixed size. The tab
    // control takes the top 284 pixels and the three buttons sit below it at y 290.
    setFixedSize(522, 319);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    PageControl = Make<QTabWidget>(this, "PageControl", QRect(0, 0, 522, 284));
    LocationTab = new QWidget;
    LocationTab->setObjectName(QStringLiteral("LocationTab"));
    WeatherTab = new QWidget;
    WeatherTab->setObjectName(QStringLiteral("WeatherTab"));
    OptionsTab = new QWidget;
    OptionsTab->setObjectName(QStringLiteral("OptionsTab"));
    PageControl->addTab(LocationTab, QStringLiteral("Location"));
    PageControl->addTab(WeatherTab, QStringLiteral("Weather"));
    PageControl->addTab(OptionsTab, QStringLiteral("Options"));

    btnOK = Make<QPushButton>(this, "btnOK", QRect(274, 290, 75, 25));
    btnOK->setText(QStringLiteral("&OK"));
    // OK starts disabled, and LoadSettings disables it again after filling the controls.
    btnOK->setEnabled(false);
    // OK, Cancel and Help are kept from becoming auto-default buttons, so Enter in the search box
    // goes to btnSearch, the dialog's default button.
    btnOK->setAutoDefault(false);
    btnCancel = Make<QPushButton>(this, "btnCancel", QRect(356, 290, 75, 25));
    btnCancel->setText(QStringLiteral("&Cancel"));
    btnCancel->setAutoDefault(false);
    btnSetupHelp = Make<QPushButton>(this, "btnSetupHelp", QRect(438, 290, 75, 25));
    btnSetupHelp->setText(QStringLiteral("&Help"));
    btnSetupHelp->setAutoDefault(false);

    // Order matters: buildWeatherPage calls nameKeyedTexts, which reads LocationsLabel and
    // CityName, so the Location page must exist first. keepTextReadable and wireHandlers reach
    // widgets on all three pages, so they come last.
    buildLocationPage();
    buildWeatherPage();
    buildOptionsPage();
    keepTextReadable();
    wireHandlers();

    // Every product starts checked; the checks are not stored.
    for (TclCheckListBox *l : {clbStatements, clbWatches, clbAdvisories, clbWarnings, clbOther})
        for (int i = 0; i < l->count(); ++i) l->SetChecked(i, true);
    // The tree has no current item yet, so this fires currentItemChanged through the handler wired
    // above, and tvWeatherChange shows the General group and its header.
    tvWeather->setCurrentItem(tvWeather->topLevelItem(0));
}

TWxSetupDlg::~TWxSetupDlg() {
    // The lookup source is released before the data module is touched.
    cityZip_.reset();
    // Station and Zone are deactivated when the dialog goes away; a destructor must not throw, so
    // any std::exception from the data module is swallowed.
    if (TData *d = data()) {
        try {
            d->Station().SetActive(false);
            d->Zone().SetActive(false);
        } catch (const std::exception &) {
        }
    }
}

void TWxSetupDlg::buildLocationPage() {
    QWidget *p = LocationTab;
    // The full-page gradient label is created first; Qt draws later siblings above earlier ones,
    // so every other Location widget sits on top of it.
    LocationBack = MakeLabel(p, "LocationBack", "", QRect(0, 0, 516, 258));
    LocationBack->SetColor(clSkyBlue);
    LocationBack->SetColor2(clWhite);
    ServiceLabel = MakeLabel(p, "ServiceLabel", " Configured service is. . .", QRect(8, 8, 244, 20));
    glCurrentService = MakeLabel(p, "glCurrentService", " The US National Weather Service", QRect(8, 30, 244, 20));
    glCurrentService->SetFontColor(clNavy);
    LocationLabel = MakeLabel(p, "LocationLabel", " To find a Location for this service . . . ", QRect(8, 60, 244, 20));
    EnterLabel = MakeLabel(p, "EnterLabel", " Please Enter one of the following . . .", QRect(8, 82, 244, 20));
    glCity = MakeLabel(p, "glCity", " City, Postal Code or State ", QRect(8, 104, 244, 20));
    // Transparent so LocationBack's gradient shows through behind the captions.
    for (TgLabel *l : {ServiceLabel, glCurrentService, LocationLabel, EnterLabel, glCity}) l->SetTransparent(true);

    Search = Make<QComboBox>(p, "Search", QRect(8, 128, 172, 24));
    Search->setEditable(true);
    // Typed queries are not added to the drop-down list. Enter in its line edit is caught by
    // eventFilter and starts a search.
    Search->setInsertPolicy(QComboBox::NoInsert);
    Search->setMaxVisibleItems(12);
    btnSearch = Make<QPushButton>(p, "btnSearch", QRect(186, 127, 66, 26));
    btnSearch->setText(QStringLiteral("&Search    "));
    btnSearch->setToolTip(QStringLiteral("Search for Cities/Location"));
    // The default button, so Enter anywhere that does not take it runs the search rather than OK.
    btnSearch->setDefault(true);

    LocationsLabel = MakeText(p, "LocationsLabel", "Locations : ", QRect(8, 162, 244, 18));
    cbLocations = Make<QComboBox>(p, "cbLocations", QRect(8, 182, 244, 24));
    cbLocations->setMaxVisibleItems(12);

    LocationGroup = Make<TnControl>(p, "LocationGroup", QRect(262, 8, 246, 198));
    LocationGroup->SetRoundCorners(true);
    LocationGroup->SetRadius(16);
    LocationGroup->SetColor(clWhite);
    LocationGroup->SetColor2(clSkyBlue);
    LocationGroup->SetClientColor(clWhite);
    LocationGroup->SetClientColor2(clSkyBlue);
    CityName = MakeText(LocationGroup, "CityName", "Current Location", QRect(10, 12, 226, 22));
    QFont bold = CityName->font();
    bold.setBold(true);
    CityName->setFont(bold);
    CityName->setAlignment(Qt::AlignCenter);
    glID = MakeLabel(LocationGroup, "glID", " ID: ", QRect(10, 56, 74, 22));
    Location = Make<QLineEdit>(LocationGroup, "Location", QRect(88, 56, 146, 22));
    glLatiLabel = MakeLabel(LocationGroup, "glLatiLabel", " Latitude: ", QRect(10, 92, 74, 22));
    Latitude = Make<QLineEdit>(LocationGroup, "Latitude", QRect(88, 92, 146, 22));
    glLongLabel = MakeLabel(LocationGroup, "glLongLabel", " Longitude: ", QRect(10, 128, 74, 22));
    Longitude = Make<QLineEdit>(LocationGroup, "Longitude", QRect(88, 128, 146, 22));
    for (TgLabel *l : {glID, glLatiLabel, glLongLabel}) l->SetTransparent(true);
    // Names a screen reader says for the fields that have no label of their own.
    Search->setAccessibleName(QStringLiteral("City, Postal Code or State"));
    cbLocations->setAccessibleName(QStringLiteral("Locations"));
    Location->setAccessibleName(QStringLiteral("ID"));
    Latitude->setAccessibleName(QStringLiteral("Latitude"));
    Longitude->setAccessibleName(QStringLiteral("Longitude"));
    CityName->setAccessibleName(QStringLiteral("Current Location"));
    // Hidden until a search has something to say. It uses plain text, so a result line is never
    // taken as rich text, and it wraps over its two-line height.
    SearchInfo = MakeText(p, "SearchInfo", "", QRect(8, 212, 500, 40));
    SearchInfo->setAccessibleName(QStringLiteral("Search result"));
    SearchInfo->setWordWrap(true);
    SearchInfo->setTextFormat(Qt::PlainText);
    QPalette info = SearchInfo->palette();
    info.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    SearchInfo->setPalette(info);
    SearchInfo->hide();
}

// The tree's items and the location captions have no texts of their own
// in the language data: its string keys name them.
void TWxSetupDlg::nameKeyedTexts() {
    // The location captions come from string keys; the place's caption is reset only while the ID
    // field is empty, so a known place keeps its name.
    if (LocationsLabel) LocationsLabel->setText(Q(KeyText("LocationsLabel", "Locations : ")));
    // The place's caption until there is a place.
    if (CityName && (!Location || Location->text().isEmpty()))
        CityName->setText(Q(KeyText("CurrentLocation", "Current Location")));
    // `tops` follows the top-level items built in buildWeatherPage (General, Advisories, Imagery);
    // `kinds` follows the five children of Advisories and the order of checkLists_.
    static const char *const tops[][2] = {
        {"SETUP_TREE_GENERAL", "General"}, {"SETUP_TREE_ADVISORIES", "Advisories"}, {"SETUP_TREE_IMAGERY", "Imagery"}};
    static const char *const kinds[][2] = {{"SETUP_TREE_STATEMENTS", "Statements"},
                                           {"SETUP_TREE_WATCHES", "Watches"},
                                           {"SETUP_TREE_ADVISORY", "Advisories"},
                                           {"SETUP_TREE_WARNINGS", "Warnings"},
                                           {"SETUP_TREE_OTHER", "Other"}};
    // The `i < 3` and `i < 5` bounds keep the loops inside the arrays whatever number of items the
    // tree holds.
    for (int i = 0; i < tvWeather->topLevelItemCount() && i < 3; ++i)
        tvWeather->topLevelItem(i)->setText(0, Q(KeyText(tops[i][0], tops[i][1])));
    // topLevelItem returns null when there are fewer than two items; the loop condition tests
    // `adv` before using it.
    QTreeWidgetItem *adv = tvWeather->topLevelItem(1);
    for (int i = 0; adv && i < adv->childCount() && i < 5; ++i) adv->child(i)->setText(0, Q(KeyText(kinds[i][0], kinds[i][1])));
}

void TWxSetupDlg::buildWeatherPage() {
    QWidget *p = WeatherTab;
    tvWeather = Make<QTreeWidget>(p, "tvWeather", QRect(4, 4, 132, 250));
    tvWeather->setHeaderHidden(true);
    // The tree is item 0 General, item 1 Advisories with five children, then item 2 Imagery. The
    // items start without text; nameKeyedTexts names them just below. tvWeatherChange and
    // FormCloseQuery rely on these positions.
    new QTreeWidgetItem(tvWeather);
    auto *adv = new QTreeWidgetItem(tvWeather);
    for (int i = 0; i < 5; ++i) new QTreeWidgetItem(adv);
    new QTreeWidgetItem(tvWeather);
    nameKeyedTexts();
    tvWeather->expandAll();

    glSettings = MakeLabel(p, "glSettings", "General Settings", QRect(142, 4, 368, 22));
    glSettings->SetColor(clNavy);
    glSettings->SetColor2(clSkyBlue);
    glSettings->SetVertical(false);
    glSettings->SetFontColor(clWhite);
    glSettings->SetLayout(TTextLayout::Center);

    // The General, Advisories and Imagery groups share this rectangle; tvWeatherChange keeps just
    // one of them visible.
    const QRect group(142, 30, 368, 224);
    gbGeneral = Make<QGroupBox>(p, "gbGeneral", group);
    cbServices = Make<QComboBox>(gbGeneral, "cbServices", QRect(10, 18, 270, 24));
    cbServices->setToolTip(QStringLiteral("Choose the Desired service."));
    // Each row holds references to the dialog's member pointers, so the loop below assigns the
    // fields themselves. The tag is 0 for ccInterval (current conditions) and 1 for the forecast
    // settings.
    struct Row {
        QLabel *&label;
        const char *labelName, *caption;
        QLineEdit *&edit;
        const char *editName;
        TnSpinButton *&spin;
        const char *spinName;
        int tag;
    } rows[] = {
        {glForecastHrs, "glForecastHrs", "with forecast periods of (hrs)", Periods, "Periods", PeriodsSpin,
         "PeriodsSpin", 1},
        {glForecastDays, "glForecastDays", "Number of days to forecast", NumDays, "NumDays", NumDaysSpin,
         "NumDaysSpin", 1},
        {glForUpdateInt, "glForUpdateInt", "Forecast update interval(min.)", fcInterval, "fcInterval",
         fcIntervalSpin, "fcIntervalSpin", 1},
        {glCurUpdateInt, "glCurUpdateInt", "Current conditions update interval(min.)", ccInterval, "ccInterval",
         ccIntervalSpin, "ccIntervalSpin", 0},
        {glFbTransparent, "glFbTransparent", "Forecast balloon Transparency ", fbTransparency, "fbTransparency",
         fbTransparencySpin, "fbTransparencySpin", 1},
    };
    // Rows are 26 pixels apart: y runs 50, 76, 102, 128, 154, which leaves the two checks below at
    // 184 and 202.
    int y = 50;
    for (Row &r : rows) {
        r.label = MakeText(gbGeneral, r.labelName, r.caption, QRect(10, y, 240, 20));
        r.edit = Make<QLineEdit>(gbGeneral, r.editName, QRect(256, y, 40, 22));
        r.edit->setProperty("Tag", r.tag);
        r.spin = Make<TnSpinButton>(gbGeneral, r.spinName, QRect(297, y, 17, 22));
        r.spin->SetFocusControl(r.edit);
        TSetupSpin range;
        // Called with no service name yet; LoadSettings repeats the call for NumDays with the
        // service's name and its maximum days, and resets that spin's limits.
        SetupSpinRange(r.editName, "", 7, range);
        // In a Qt input mask '0' allows a digit without requiring it, and "; " makes a blank the
        // fill character. With Digits 3 the mask is "000; ": up to three digits, and empty places
        // show as spaces.
        r.edit->setInputMask(QString(range.Digits, QLatin1Char('0')) + QStringLiteral("; "));
        r.spin->SetIncrement(range.Step);
        r.spin->SetMin(range.Min);
        r.spin->SetMax(range.Max);
        r.spin->SetPlaces(range.Digits);
        y += 26;
    }
    glFbTransparent->setToolTip(QStringLiteral("Transparency, 254 is Non-Transparent"));
    fbTransparency->setToolTip(glFbTransparent->toolTip());
    // WebImages carries tag 1 (forecast) and ServiceIcons tag 4 (options); ServiceIcons has its
    // own handler in wireHandlers.
    WebImages = MakeCheck(gbGeneral, "WebImages", "Use Images from  the Internet ", QRect(10, 184, 200, 18), 1);
    ServiceIcons = MakeCheck(gbGeneral, "ServiceIcons", "Use Service's Icon set", QRect(10, 202, 200, 18), 4);

    gbAdvisories = Make<QGroupBox>(p, "gbAdvisories", group);
    // The options panel and the five check lists below share the rectangle (6, 14, 356, 176);
    // tvWeatherChange shows the panel for the Advisories item and one list for each child.
    nAdvisories = Make<TnControl>(gbAdvisories, "nAdvisories", QRect(6, 14, 356, 176));
    nAdvisories->SetClientColor(clWhite);
    nAdvisories->SetClientColor2(clSkyBlue);
    struct Chk {
        TgCheckLabel *&box;
        const char *name, *caption;
    } checks[] = {{AlAnimate, "AlAnimate", " Animate Tray Icon for Advisories "},
                  {AlAuto, "AlAuto", " Automatically check for Advisory updates "},
                  {AlRestore, "AlRestore", " Restore window view on Advisory "},
                  {AlSound, "AlSound", " Play sounds for advisory messages "},
                  {AlSoundAny, "AlSoundAny", " Play if ANY Active advisory"},
                  {AlSwitch, "AlSwitch", " Switch to the Advisories Page on New"}};
    // After the six checks y is 6 + 6 × 22 = 138, so the sound file row starts at 144–146.
    y = 6;
    for (Chk &c : checks) {
        c.box = MakeCheck(nAdvisories, c.name, c.caption, QRect(8, y, 300, 20), 2);
        y += 22;
    }
    glSoundFile = MakeText(nAdvisories, "glSoundFile", "Sound File", QRect(12, y + 8, 70, 20));
    AlSoundFile = Make<QComboBox>(nAdvisories, "AlSoundFile", QRect(86, y + 6, 160, 24));
    AlSoundFile->setEditable(true);
    // A placeholder until readControls loads the AlFile setting.
    AlSoundFile->setEditText(QStringLiteral("Warning"));
    const QRect listRect(6, 14, 356, 176);
    // `auto &items` binds the arrays by reference, so the range-for sees their full length. Every
    // product is added checked and the list hidden.
    auto makeList = [&](const char *name, auto &items) {
        TclCheckListBox *l = Make<TclCheckListBox>(gbAdvisories, name, listRect);
        for (const char *i : items) l->AddItem(QString::fromLatin1(i), true);
        l->hide();
        return l;
    };
    clbStatements = makeList("clbStatements", kStatements);
    clbWatches = makeList("clbWatches", kWatches);
    clbAdvisories = makeList("clbAdvisories", kAdvisories);
    clbWarnings = makeList("clbWarnings", kWarnings);
    clbOther = makeList("clbOther", kOther);
    // Index i of checkLists_ is the list for child i of the Advisories tree item.
    checkLists_ = {clbStatements, clbWatches, clbAdvisories, clbWarnings, clbOther};
    btnAdvSelectAll = Make<QPushButton>(gbAdvisories, "btnAdvSelectAll", QRect(6, 194, 90, 24));
    btnAdvSelectAll->setText(QStringLiteral("Select All"));
    btnAdvSelectNone = Make<QPushButton>(gbAdvisories, "btnAdvSelectNone", QRect(102, 194, 90, 24));
    btnAdvSelectNone->setText(QStringLiteral("Select None"));
    // The select buttons act on one product list and stay hidden until tvWeatherChange shows one.
    btnAdvSelectAll->hide();
    btnAdvSelectNone->hide();
    gbAdvisories->hide();

    // Its two combo boxes stay empty here; fillImageLists fills them from the data module's filter
    // and image sets.
    gbRadar = Make<QGroupBox>(p, "gbRadar", group);
    ImageryLabel = MakeText(gbRadar, "ImageryLabel", "Weather Image Default", QRect(10, 20, 250, 20));
    dlbRxFilter = Make<QComboBox>(gbRadar, "dlbRxFilter", QRect(10, 44, 250, 24));
    dlbRxFilter->setToolTip(QStringLiteral("Filter by an Area"));
    dblRxImagery = Make<QComboBox>(gbRadar, "dblRxImagery", QRect(10, 76, 250, 24));
    dblRxImagery->setMaxVisibleItems(16);
    gbRadar->hide();
}

void TWxSetupDlg::buildOptionsPage() {
    QWidget *p = OptionsTab;
    glOptions = MakeLabel(p, "glOptions", " Program Options ", QRect(6, 4, 502, 22));
    glOptions->SetColor(clNavy);
    glOptions->SetColor2(clSkyBlue);
    glOptions->SetVertical(false);
    glOptions->SetFontColor(clWhite);
    glOptions->SetLayout(TTextLayout::Center);
    // Starts with no caption. Its font colour is the tray temperature colour: readControls loads
    // it and a click, caught by eventFilter, opens the colour picker.
    glTempColor = MakeLabel(p, "glTempColor", "", QRect(8, 32, 64, 30));
    glTempColor->SetGradient(false);
    glTempColor->SetTransparent(true);
    glTempColor->SetAlignment(Qt::AlignCenter);
    QFont big = glTempColor->font();
    big.setPointSize(14);
    big.setBold(true);
    glTempColor->setFont(big);
    glTempColor->setCursor(Qt::PointingHandCursor);
    glTempColor->setToolTip(QStringLiteral("To choose Tray Temp. color, click on this number."));
    TempColorLabel = MakeText(p, "TempColorLabel", "To choose Tray Temp. color, click on this number.",
                              QRect(76, 30, 220, 34));
    TempColorLabel->setWordWrap(true);
    // Tag 4: each of these checks counts as an options change in ControlChange.
    Tray = MakeCheck(p, "Tray", " Show Tray Icon", QRect(8, 70, 270, 20), 4);
    Notify = MakeCheck(p, "Notify", " Show Tray Notifications ", QRect(8, 92, 270, 20), 4);
    Minimize = MakeCheck(p, "Minimize", " Minimize to System Tray on startup ", QRect(8, 114, 270, 20), 4);
    cNotify = MakeCheck(p, "cNotify", "  Play Sound on Current Conditions", QRect(8, 136, 270, 20), 4);
    fNotify = MakeCheck(p, "fNotify", "  Play Sound on Forecast", QRect(8, 158, 270, 20), 4);
    // Not a setting: the autostart entry itself is the state, written on OK.
    AutoStart = MakeCheck(p, "AutoStart", " Start at login (in the tray)", QRect(8, 180, 290, 18), -1);

    // The three labels show the dialog's colours; SetColor1–3 paint them and eventFilter turns a
    // click on one into its colour picker.
    gbColors = Make<QGroupBox>(p, "gbColors", QRect(302, 30, 206, 122));
    gbColors->setTitle(QStringLiteral("Pick Colors"));
    glColor1 = MakeLabel(gbColors, "glColor1", "Color 1", QRect(10, 18, 186, 32));
    glColor2 = MakeLabel(gbColors, "glColor2", "Color 2", QRect(10, 50, 186, 32));
    glColor3 = MakeLabel(gbColors, "glColor3", "Color 3", QRect(10, 82, 186, 32));
    for (TgLabel *l : {glColor1, glColor2, glColor3}) {
        l->SetAlignment(Qt::AlignCenter);
        l->SetLayout(TTextLayout::Center);
        l->setCursor(Qt::PointingHandCursor);
    }
    btnLanguage = Make<QPushButton>(p, "btnLanguage", QRect(302, 158, 90, 24));
    btnLanguage->setText(QStringLiteral("Language"));

    glURL = MakeText(p, "glURL", "Update Location :", QRect(8, 204, 100, 22));
    URL = Make<QLineEdit>(p, "URL", QRect(110, 204, 280, 22));
    URL->setText(QStringLiteral("http://tolvu.example.org/update/"));
    // Tag 4, so ControlChange stores an edit of the address as an options change.
    URL->setProperty("Tag", 4);
    // The user's update address: a language brings no text for it.
    URL->setProperty("resourceName", QString());
    btnUpdate = Make<QPushButton>(p, "btnUpdate", QRect(396, 203, 110, 24));
    btnUpdate->setText(QStringLiteral("Update Now"));
    EmailLabel = MakeText(p, "EmailLabel", "Contact e-mail :", QRect(8, 232, 100, 22));
    email = Make<QLineEdit>(p, "email", QRect(110, 232, 280, 22));
    email->setText(QStringLiteral("support@tolvu.example.org"));
    btnEmail = Make<QPushButton>(p, "btnEmail", QRect(396, 231, 110, 24));
    btnEmail->setText(QStringLiteral("email Support"));
    // btnSearch is in the list but skipped, so it alone stays a default button; every other button
    // loses auto-default.
    for (QPushButton *b : {btnLanguage, btnUpdate, btnEmail, btnSearch, btnAdvSelectAll, btnAdvSelectNone})
        if (b != btnSearch) b->setAutoDefault(false);
}

void TWxSetupDlg::wireHandlers() {
    // OK is routed through CloseWith, which can refuse to close when FormCloseQuery keeps the
    // dialog open.
    connect(btnOK, &QPushButton::clicked, this, [this] { CloseWith(QDialog::Accepted); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnSetupHelp, &QPushButton::clicked, this, [this] { HelpClick(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    // activated is emitted only for a user's pick, not for setCurrentIndex, so filling the combo
    // boxes in code runs none of these handlers.
    connect(Search, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { SearchSelect(i); });
    // The line edit inside the editable combo gets the key events; the filter on it catches Return
    // and Enter.
    Search->lineEdit()->installEventFilter(this);
    connect(cbLocations, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { cbLocationsSelect(i); });
    for (QLineEdit *e : {Location, Latitude, Longitude})
        connect(e, &QLineEdit::textChanged, this, [this, e] { LocationChanged(e); });

    for (QLineEdit *e : {Periods, NumDays, fcInterval, ccInterval, fbTransparency, URL})
        connect(e, &QLineEdit::textChanged, this, [this, e] { ControlChange(e); });
    // ServiceIcons is left out here and gets its own handler below, which also enables WebImages
    // and marks the location as modified.
    for (TgCheckLabel *c : {WebImages, AlAnimate, AlAuto, AlRestore, AlSound, AlSoundAny, AlSwitch, Tray, Notify,
                            Minimize, cNotify, fNotify, AutoStart})
        c->OnCheck = [this](QWidget *sender) { ControlChange(sender); };
    ServiceIcons->OnCheck = [this](QWidget *) { ServiceIconsCheck(); };
    connect(cbServices, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { cbServicesChange(i); });
    connect(tvWeather, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item, QTreeWidgetItem *) { tvWeatherChange(item); });
    connect(dblRxImagery, QOverload<int>::of(&QComboBox::activated), this, [this] { RxImageSelect(); });
    connect(dlbRxFilter, QOverload<int>::of(&QComboBox::activated), this, [this] { dlbRxFilterCloseUp(); });

    // The labels have no click signal, so the dialog's eventFilter handles a mouse release on
    // them.
    for (TgLabel *l : {glColor1, glColor2, glColor3, glTempColor}) l->installEventFilter(this);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { btnEmailClick(); });
    connect(btnAdvSelectAll, &QPushButton::clicked, this, [this] { SelectAllProducts(true); });
    connect(btnAdvSelectNone, &QPushButton::clicked, this, [this] { SelectAllProducts(false); });
    connect(btnLanguage, &QPushButton::released, this, [this] { btnLanguageMouseUp(); });
}

bool TWxSetupDlg::eventFilter(QObject *watched, QEvent *event) {
    // Return and Enter in the search field run the search on key release. The event still goes on
    // to the base filter, which is not told it was handled.
    if (event->type() == QEvent::KeyRelease && watched == Search->lineEdit()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) btnSearchClick();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // Any mouse button released over a colour label opens that label's picker.
        if (watched == glColor1) glColor1Click();
        else if (watched == glColor2) glColor2Click();
        else if (watched == glColor3) glColor3Click();
        else if (watched == glTempColor) glTempColorClick();
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ state

TData *TWxSetupDlg::data() const { return data_ ? data_ : Data; }

bool TWxSetupDlg::hasSettings() const { return service_ && service_->Settings(); }

void TWxSetupDlg::setOptionsModified() {
    // Changes made before the dialog is shown, such as LoadSettings run from SetService, do not
    // count as option changes.
    if (!isVisible()) return;
    flags_.OptionsModified = true;
    MarkChanged();
}

void TWxSetupDlg::SetService(TCustomWxService *service) {
    // Setting the same service again reloads nothing.
    if (service == service_) return;
    service_ = service;
    if (service_) LoadServices();
}

void TWxSetupDlg::SetImages(const QList<QIcon> *images) {
    if (images == images_) return;
    images_ = images;
    if (!images_) return;
    // General, Advisories (and its children), Imagery take the first glyphs.
    int n = 0;
    for (int i = 0; i < tvWeather->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tvWeather->topLevelItem(i);
        if (n < images_->size()) top->setIcon(0, images_->at(n));
        ++n;
    }
}

void TWxSetupDlg::SelectPage(int page) {
    if (page >= 0 && page < PageControl->count()) PageControl->setCurrentIndex(page);
}

std::string ServiceListText(const std::string &displayName, const std::string &serviceName) {
    // A word on what each service delivers today; the retired ones stay
    // selectable (older servers and the replay server still answer them).
    std::string state;
    // The service name is compared in upper case. With the default English texts, display
    // "Weather" and service "nws" give "Weather (retired feeds)"; "nwsapi" gives "Weather (live
    // data)"; any other name returns the display name unchanged.
    const std::string name = UpperCase(serviceName);
    if (name == "NWSAPI") state = KeyText("SERVICE_LIVE", "live data");
    else if (name == "NWS" || name == "ACU") state = KeyText("SERVICE_RETIRED", "retired feeds");
    if (state.empty()) return displayName;
    // "... (live)" already says so.
    if (displayName.find("(live)") != std::string::npos && name == "NWSAPI") return displayName;
    return displayName + " (" + state + ")";
}

void TWxSetupDlg::LoadServices() {
    if (!service_) return;
    cbServices->clear();
    TIniSettings *ini = service_->Settings();
    bool selected = false;
    if (ini && ini->SectionExists("Services")) {
        // The entries are read from Service0 to Service4 and stop at the first missing key, so a
        // gap hides the entries after it. Each label comes from [Services] ServiceN and the name
        // from section ServiceN, key Name.
        for (int i = 0; i < 5; ++i) {
            const std::string key = "Service" + std::to_string(i);
            if (!ini->ValueExists("Services", key)) break;
            cbServices->addItem(Q(ServiceListText(ini->ReadString("Services", key, ""), ini->ReadString(key, "Name", ""))));
            // The entry whose key equals the service's section name is selected and loaded, once
            // only.
            if (!selected && key == service_->SectionName()) {
                cbServices->setCurrentIndex(i);
                selected = true;
                LoadSettings();
            }
        }
    }
    // No entry matched: the first one is selected and its settings loaded, so the controls are
    // never left unfilled while entries exist.
    if (!selected && cbServices->count() > 0) {
        cbServices->setCurrentIndex(0);
        LoadSettings();
    }
}

void TWxSetupDlg::readControls() {
    // Dereferences Settings() without a check; both callers run it only after hasSettings.
    TIniSettings &ini = *service_->Settings();
    auto text = [&](QLineEdit *e, const char *section, const char *def) {
        e->setText(Q(ini.ReadString(section, S(e->objectName()), def)));
    };
    auto check = [&](TgCheckLabel *c, const char *section, bool def) {
        c->SetChecked(ini.ReadBool(section, ControlKey(S(c->objectName())), def));
    };
    text(ccInterval, "Wx", "30");
    text(fcInterval, "Wx", "60");
    // Missing, the box shows the days the service asks for, not an empty box.
    text(NumDays, "Wx", std::to_string(service_->GetNumDays()).c_str());
    text(Periods, "Wx", "12");
    text(fbTransparency, "Wx", "212");
    check(WebImages, "Wx", false);
    check(AlAuto, "Wx", true);
    check(AlRestore, "Wx", false);
    check(AlSwitch, "Wx", true);
    check(AlSound, "Wx", false);
    // AlSound is read before its dependant, so AlSoundAny's enabled state follows the stored
    // value.
    AlSoundAny->setEnabled(AlSound->Checked());
    check(AlSoundAny, "Wx", false);
    check(AlAnimate, "Wx", true);
    AlSoundFile->setEditText(Q(ini.ReadString("Wx", "AlFile", "Warning")));
    check(ServiceIcons, "Options", false);
    // WebImages can be changed only while the service's own icon set is in use.
    WebImages->setEnabled(ServiceIcons->Checked());
    check(Tray, "Options", true);
    check(Notify, "Options", true);
    check(cNotify, "Options", true);
    check(fNotify, "Options", false);
    check(Minimize, "Options", false);
    // Autostart comes from the system entry itself, not from the ini; CloseWith writes it back on
    // OK.
    AutoStart->SetChecked(AutostartEnabled());
    // When the ini has no URL, the address already in the field is kept.
    URL->setText(Q(ini.ReadString("Options", "URL", S(URL->text()))));
    glTempColor->SetFontColor(ini.ReadColor("Options", "TempColor", 0));
    cNotify->setEnabled(Notify->Checked());
    // The forecast sound check is disabled for the "acu" service, compared in lower case.
    fNotify->setEnabled(Lower(service_->GetName()) != "acu");
    // loading_ is set here, so the SetColor calls only paint the labels and write nothing.
    SetColor1(ini.ReadColor("Options", "Color1", kDefaultColor1));
    SetColor2(ini.ReadColor("Options", "Color2", kDefaultColor2));
    SetColor3(ini.ReadColor("Options", "Color3", kDefaultColor3));
}

void TWxSetupDlg::LoadSettings() {
    if (!service_) return;
    // Set so the textChanged signals raised by the setText calls below, and the SetColor calls,
    // write nothing back to the ini.
    loading_ = true;
    glCurrentService->SetCaption(QStringLiteral(" ") + Q(service_->GetDescription()));
    Location->setText(Q(service_->GetLocation()));
    TSetupSpin days;
    SetupSpinRange("NumDays", service_->GetName(), service_->GetMaxDays(), days);
    NumDaysSpin->SetMax(days.Max);
    NumDaysSpin->SetMin(days.Min);
    // With no location ID the coordinates and captions are left as they were.
    if (!Location->text().isEmpty()) {
        Latitude->setText(Q(service_->GetLatitude()));
        Longitude->setText(Q(service_->GetLongitude()));
        const std::string caption = service_->GetLocationCaption();
        // Made editable so the stored caption can show although it is not one of the list's items.
        cbLocations->setEditable(true);
        cbLocations->setEditText(Q(caption));
        const std::string city = service_->GetCityName();
        CityName->setText(Q(city.empty() ? caption : city));
    }
    if (hasSettings()) {
        readControls();
        // Fill, select, fill again. The first fill puts the lists up; SelectDefaultImage writes
        // the stored Radar key into the option row's Location. The second fill then finds that key
        // and selects the image.
        fillImageLists();
        SelectDefaultImage(service_->Settings()->ReadInteger(service_->SectionName(), "Radar", 0));
        fillImageLists();
    }
    loading_ = false;
    // The fills above may have raised flags through handlers; a freshly loaded dialog starts with
    // the current, forecast and advisory flags clear.
    flags_.CurrentModified = flags_.ForecastModified = flags_.AdvisoryModified = false;
    // The stored location at opening, kept for comparison, and the working place both start from
    // it.
    openedLocation_ = StoredLocation();
    place_ = openedLocation_;
    changed_ = false;
    btnOK->setEnabled(false);
}

void TWxSetupDlg::ControlChange(QWidget *sender) {
    // During loading nothing is written and nothing is marked changed.
    if (loading_ || !sender) return;
    if (sender == AlSound) AlSoundAny->setEnabled(AlSound->Checked());
    if (hasSettings()) {
        const int tag = Tag(sender);
        const std::string section = TagSection(tag);
        if (!section.empty()) {
            TIniSettings &ini = *service_->Settings();
            // A line edit stores its text and a check label its state; another widget type stores
            // nothing but still sets its flag. Example: ccInterval (tag 0) marks current
            // conditions, Periods (tag 1) the forecast, AlAuto (tag 2) the advisories, and Tray
            // (tag 4) the options.
            const std::string key = ControlKey(S(sender->objectName()));
            if (auto *e = qobject_cast<QLineEdit *>(sender)) ini.WriteString(section, key, S(e->text()));
            else if (auto *c = qobject_cast<TgCheckLabel *>(sender)) ini.WriteBool(section, key, c->Checked());
            // WebImages is tagged as a forecast setting but also changes the current conditions.
            if (sender == WebImages) flags_.CurrentModified = true;
            switch (tag) {
            case 0: flags_.CurrentModified = true; break;
            case 1: flags_.ForecastModified = true; break;
            case 2: flags_.AdvisoryModified = true; break;
            default: setOptionsModified(); break;
            }
        }
    }
    // Runs for every change, even without settings, so the dialog always learns of the edit.
    MarkChanged();
}

void TWxSetupDlg::ServiceIconsCheck() {
    WebImages->setEnabled(ServiceIcons->Checked());
    ControlChange(ServiceIcons);
    if (!loading_) flags_.LocationModified = true;
}

// ------------------------------------------------------------------ colours

void TWxSetupDlg::SetColor1(TColor c) {
    glColor1->SetColor(c);
    if (loading_) return;  // shown as read, nothing to store
    if (hasSettings()) service_->Settings()->WriteColor("Options", "Color1", c);
    setOptionsModified();
}

void TWxSetupDlg::SetColor2(TColor c) {
    // Color 2 feeds several labels: the second gradient colour and the font of glColor1, both
    // colours of glColor2, and the first colour of glColor3. glColor2Click therefore reads
    // glColor2's Color.
    glColor1->SetColor2(c);
    glColor1->SetFontColor(c);
    glColor2->SetColor(c);
    glColor2->SetColor2(c);
    glColor3->SetColor(c);
    if (loading_) return;  // shown as read, nothing to store
    if (hasSettings()) service_->Settings()->WriteColor("Options", "Color2", c);
    setOptionsModified();
}

void TWxSetupDlg::SetColor3(TColor c) {
    // Color 3 lives only in glColor3's second colour, which is why glColor3Click starts the picker
    // from Color2.
    glColor3->SetColor2(c);
    if (loading_) return;  // shown as read, nothing to store
    if (hasSettings()) service_->Settings()->WriteColor("Options", "Color3", c);
    setOptionsModified();
}

void TWxSetupDlg::glColor1Click() {
    if (auto c = ColorPicker()(glColor1->Color(), this)) SetColor1(*c);
}
void TWxSetupDlg::glColor2Click() {
    if (auto c = ColorPicker()(glColor2->Color(), this)) SetColor2(*c);
}
void TWxSetupDlg::glColor3Click() {
    if (auto c = ColorPicker()(glColor3->Color2(), this)) SetColor3(*c);
}

void TWxSetupDlg::glTempColorClick() {
    auto c = ColorPicker()(glTempColor->FontColor(), this);
    // A cancelled pick or the same colour writes and flags nothing.
    if (!c || *c == glTempColor->FontColor()) return;
    glTempColor->SetFontColor(*c);
    if (hasSettings()) service_->Settings()->WriteColor("Options", "TempColor", *c);
    setOptionsModified();
}

// ------------------------------------------------------------------ service and pages

void TWxSetupDlg::cbServicesChange(int index) {
    if (hasSettings()) {
        // Written to section "Service", not "Services": index 2 stores "Service2" as the default.
        service_->Settings()->WriteString("Service", "Default", "Service" + std::to_string(index));
        setOptionsModified();
    }
    // Only the second service in the list shows the WebImages check.
    WebImages->setVisible(index == 1);
    flags_.LocationModified = true;
    if (OnServiceChange) OnServiceChange(*this);
    // setCurrentIndex emits nothing when the Location page is already current, so
    // PageControlChange is called directly. The search then runs against the service now selected.
    PageControl->setCurrentIndex(LocationPage);
    PageControlChange();
    btnSearchClick();
    MarkChanged();  // OK once the new service has a whole location
}

void TWxSetupDlg::PageControlChange() {
    QCoreApplication::processEvents();
    const int page = PageControl->currentIndex();
    if (page == WeatherPage && isVisible()) tvWeather->setFocus();
    if (page == LocationPage && service_) {
        // Before the dialog is shown, an empty location list triggers a first search.
        if (!isVisible() && cbLocations->count() == 0) btnSearchClick();
        if (NwsFamily()) {
            // The lookup is created once, on the first visit to the Location page; when Connect
            // fails it is dropped, so a later visit tries again.
            if (!cityZip_ && CityZipFactory()) {
                cityZip_ = CityZipFactory()();
                if (cityZip_ && !cityZip_->Connect()) cityZip_.reset();
            }
        } else {
            // Other services use no city and ZIP lookup, so it is released and its matches
            // forgotten.
            cityZip_.reset();
            matches_.clear();
            currentMatch_ = -1;
        }
    }
}

void TWxSetupDlg::tvWeatherChange(QTreeWidgetItem *item) {
    if (!item) return;
    if (QTreeWidgetItem *parent = item->parent()) {
        // Only the Advisories item's children show product lists; a child of any other item
        // changes nothing.
        if (parent != tvWeather->topLevelItem(1)) return;
        const int index = parent->indexOfChild(item);
        // The header names the list shown: "Advisories - Watches".
        glSettings->SetCaption(parent->text(0) + QStringLiteral(" - ") + item->text(0));
        gbGeneral->hide();
        gbRadar->hide();
        gbAdvisories->show();
        nAdvisories->hide();
        // The child's index picks the list, which relies on checkLists_ keeping the tree's child
        // order.
        for (int i = 0; i < checkLists_.size(); ++i) checkLists_[i]->setVisible(i == index);
        btnAdvSelectAll->show();
        btnAdvSelectNone->show();
        return;
    }
    const int top = tvWeather->indexOfTopLevelItem(item);
    static const char *const headers[][2] = {{"glSettings", "General Settings"},
                                             {"glSettingsAdvisories", "Advisory Settings"},
                                             {"glSettingsImagery", "Imagery Settings"}};
    if (top >= 0 && top < 3) glSettings->SetCaption(Q(KeyText(headers[top][0], headers[top][1])));
    gbGeneral->setVisible(top == 0);
    gbAdvisories->setVisible(top == 1);
    gbRadar->setVisible(top == 2);
    // Select All and Select None act on a list; the options panel has none.
    btnAdvSelectAll->hide();
    btnAdvSelectNone->hide();
    // gbAdvisories may still show a product list from an earlier child selection, so the options
    // panel returns and every list is hidden.
    if (top == 1) {
        nAdvisories->show();
        for (QWidget *l : checkLists_) l->hide();
    }
}

void TWxSetupDlg::SelectAllProducts(bool checked) {
    for (QWidget *w : checkLists_) {
        // Only the list not hidden, the one shown for the current child, is changed. checkLists_
        // holds only TclCheckListBox widgets, which the static_cast relies on.
        if (w->isHidden()) continue;
        auto *list = static_cast<TclCheckListBox *>(w);
        for (int i = 0; i < list->count(); ++i) list->SetChecked(i, checked);
    }
}

// ------------------------------------------------------------------ default image

void TWxSetupDlg::fillImageLists() {
    TData *d = data();
    if (!d || !service_) return;
    try {
        // The option row of the service: "0" NWS, "1" AccuWeather, "2" the live NWS service.
        TDataSet &option = d->OptionSet();
        const std::string name = UpperCase(service_->GetName());
        // "OPENMETEO" gives row "3"; any unlisted name falls to row "0". The upper-case compare
        // makes "Acu" and "ACU" the same.
        const std::string row = name == "ACU" ? "1" : name == "NWSAPI" ? "2" : name == "OPENMETEO" ? "3" : "0";
        // Locate runs only when the option set is not already on that row.
        if (!option.HasRecord() || option.AsString("Key") != row) option.Locate("Key", row);

        dlbRxFilter->clear();
        TDataSet &filter = d->FilterSet();
        // -1 when the option row has no filter, so no filter entry is preselected.
        const int64_t filterKey = option.HasRecord() && !option.IsNull("Filter") ? option.AsInteger("Filter") : -1;
        for (filter.First(); !filter.Eof(); filter.Next()) {
            dlbRxFilter->addItem(Q(filter.AsString("Name")), QVariant::fromValue<qlonglong>(filter.AsInteger("Key")));
            if (filter.AsInteger("Key") == filterKey) dlbRxFilter->setCurrentIndex(dlbRxFilter->count() - 1);
        }

        dblRxImagery->clear();
        TDataSet &image = d->ImageSet();
        const int64_t imageKey =
            option.HasRecord() && !option.IsNull("Location") ? option.AsInteger("Location") : -1;
        int current = -1;
        for (image.First(); !image.Eof(); image.Next()) {
            std::string text = image.AsString("Name");
            const std::string state = image.AsString("State");
            // An image with a state reads "Name, State"; one without keeps its name alone.
            if (!state.empty()) text += ", " + state;
            dblRxImagery->addItem(Q(text), QVariant::fromValue<qlonglong>(image.AsInteger("Key")));
            if (image.AsInteger("Key") == imageKey) current = dblRxImagery->count() - 1;
        }
        // No stored image, or one not in the list, leaves -1: no selection.
        dblRxImagery->setCurrentIndex(current);
    } catch (const std::exception &) {
    }
}

void TWxSetupDlg::SelectDefaultImage(int key) {
    TData *d = data();
    if (!d) return;
    try {
        TDataSet &image = d->ImageSet();
        // The image set's filter is lifted so the key is found even when the current filter hides
        // it, and restored before any return.
        const bool filtered = image.Filtered();
        image.SetFiltered(false);
        const bool found = image.Locate("Key", int64_t(key));
        const std::string id = found ? image.AsString("ID") : std::string();
        image.SetFiltered(filtered);
        // An unknown key changes nothing in the option row.
        if (!found) return;
        TDataSet &option = d->OptionSet();
        if (!option.HasRecord()) return;
        option.Edit();
        option.SetValue("Location", int64_t(key));
        option.SetValue("ID", id);
        option.Post();
    } catch (const std::exception &) {
    }
}

void TWxSetupDlg::storeCurrentImage() {
    TData *d = data();
    if (!hasSettings() || !d) return;
    try {
        // Without a pick the image table stands on its first row.
        int index = dblRxImagery->currentIndex();
        // Nothing picked: the first image is taken, which is the row the image table stands on.
        if (index < 0 && dblRxImagery->count() > 0) index = 0;
        if (index < 0) return;
        const int64_t key = dblRxImagery->itemData(index).toLongLong();
        TDataSet &image = d->ImageSet();
        // The key came from an item filled from this set, so it is looked up without changing the
        // filter.
        if (!image.Locate("Key", key)) return;
        const std::string id = image.AsString("ID");
        TDataSet &option = d->OptionSet();
        if (option.HasRecord()) {
            option.Edit();
            option.SetValue("Location", key);
            option.SetValue("ID", id);
            option.Post();
        }
        // Stored as an int under the service's section; LoadSettings and FormCloseQuery read it
        // back as "Radar".
        service_->Settings()->WriteInteger(service_->SectionName(), "Radar", int(key));
        flags_.LocationModified = true;
        setOptionsModified();
    } catch (const std::exception &) {
    }
}

void TWxSetupDlg::RxImageSelect() { storeCurrentImage(); }

void TWxSetupDlg::dlbRxFilterCloseUp() {
    TData *d = data();
    const int index = dlbRxFilter->currentIndex();
    if (!d || index < 0) return;
    try {
        const int64_t key = dlbRxFilter->itemData(index).toLongLong();
        TDataSet &filter = d->FilterSet();
        if (!filter.Locate("Key", key)) return;
        // The filter row's "Filter" column is the expression applied to the image set below.
        const std::string where = filter.AsString("Filter");
        TDataSet &option = d->OptionSet();
        // The option row is edited only when its filter differs from the pick.
        if (option.HasRecord() && (option.IsNull("Filter") || option.AsInteger("Filter") != key)) {
            option.Edit();
            option.SetValue("Filter", key);
            option.Post();
        }
        TDataSet &image = d->ImageSet();
        image.SetFilter(where);
        image.SetFiltered(true);
        // The refill rebuilds both combo boxes: the filter list is reselected from the option row,
        // and the images are those the new filter lets through.
        fillImageLists();
    } catch (const std::exception &) {
    }
}

// ------------------------------------------------------------------ closing and buttons

bool TWxSetupDlg::FormCloseQuery() {
    bool canClose = true;
    if (!service_) return true;
    // Nothing to check or save unless a modified flag is set.
    if (flags_.Any() && hasSettings()) {
        const int radar = service_->Settings()->ReadInteger(service_->SectionName(), "Radar", 0);
        if (DefaultImageMissing(service_->GetName(), radar)) {
            // Applies the current filter first, so the image list the question refers to is up to
            // date.
            dlbRxFilterCloseUp();
            TMsgRequest q;
            q.Caption = KeyText("SETUP_CAPTION", "Setup");
            q.Message = KeyText("SETUP_IMAGE", "You should also pick a default Weather Image.");
            q.Detail = KeyText("SETUP_IMAGE_QUERY",
                               "This is available on the Weather <Tab>, \"Imagery\" options. Choose one now?");
            q.Icon = miQuestion;
            q.Button1 = KeyText("BTN_YES", "Yes");
            q.Button2 = KeyText("BTN_NO", "No");
            // Button 1 ("Yes") keeps the dialog open on the Imagery options with the first image
            // picked.
            if (RequestMessage(q).Result == 1) {
                canClose = false;
                if (dblRxImagery->count() > 0) dblRxImagery->setCurrentIndex(0);
                PageControl->setCurrentIndex(WeatherPage);
                tvWeather->setCurrentItem(tvWeather->topLevelItem(2));
            }
            // Stores the image then selected whatever the answer: the first one after "Yes", the
            // current or first image after "No".
            storeCurrentImage();
        }
    }
    // Settings are saved only when closing and something was modified.
    if (flags_.Any() && canClose) service_->SaveSettings();
    // The qualified call runs TCustomWxService's own SearchLocations with an empty text, not an
    // override.
    if (canClose) service_->TCustomWxService::SearchLocations(std::string());
    return canClose;
}

bool TWxSetupDlg::CloseWith(int result) {
    if (!FormCloseQuery()) return false;
    // The autostart entry is written only on OK, and only when the check differs from the system
    // state.
    if (result == QDialog::Accepted && AutoStart->Checked() != AutostartEnabled())
        SetAutostart(AutoStart->Checked(), ExecutablePath());
    // Calls the base done directly; the override below sends every other done through CloseWith,
    // and calling it here would recurse.
    QDialog::done(result);
    return true;
}

// QDialog's reject, used by Escape and the close button, calls done, so these also go through
// FormCloseQuery.
void TWxSetupDlg::done(int result) { CloseWith(result); }

void TWxSetupDlg::btnCancelClick() { CloseWith(QDialog::Rejected); }

void TWxSetupDlg::btnUpdateClick() {
    // The flag is set before closing, so whoever reads the flags after the dialog sees the update
    // request.
    flags_.UpdateRequested = true;
    CloseWith(QDialog::Accepted);
}

void TWxSetupDlg::btnEmailClick() {
    // Only the mail: the dialog stays as it is, nothing saved or closed.
    ShellOpen(SupportMailLink(S(email->text())));
}

void TWxSetupDlg::HelpClick() {
    // When the help system does not open the "setup" topic, the help file in the data folder is
    // opened if it exists.
    if (OpenHelp("setup")) return;
    const std::string file = DataPath() + ApplicationHelpFile();
    if (FileExists(file)) ShellOpen(file);
}

void TWxSetupDlg::btnLanguageMouseUp() {
    if (!service_) return;
    TLanguageDlg chooser(this);
    chooser.Preset(service_->GetLanguage());
    // A cancelled chooser or the same language changes nothing.
    if (chooser.exec() == QDialog::Rejected) return;
    const std::string code = chooser.LanguageCode();
    if (code == service_->GetLanguage()) return;
    service_->SetLanguage(code);
    // The key-named texts and the header of the shown page are refreshed for the new language.
    nameKeyedTexts();
    if (QTreeWidgetItem *shown = tvWeather->currentItem()) tvWeatherChange(shown);
    MarkChanged();
    // The service may keep its old language; the user is told, and the answer is not acted on
    // here.
    if (service_->GetLanguage() != code) {
        TMsgRequest q;
        q.Message = KeyText("SETUP_LANG", "Language not supported by current service.");
        q.Detail = KeyText("SETUP_LANG_QUERY", "Would you like to switch to the next service that does?");
        q.Icon = miQuestion;
        q.Caption = KeyText("SETUP_LANGUAGE", "Setup - Language");
        RequestMessage(q);
    }
    // Stores the language the service actually kept, not the one picked.
    if (hasSettings()) service_->Settings()->WriteString("Options", "Language", service_->GetLanguage());
    setOptionsModified();
}

// The Location page and the advisory options keep their own light colours;
// the texts on them keep a matching colour of their own rather than the
// palette's, which under a dark theme would be light as well.
void TWxSetupDlg::keepTextReadable() {
    // The text colour is chosen against the two background colours and set for the Active and
    // Inactive groups only, in WindowText and ButtonText; the Disabled group keeps the palette's
    // own colours.
    auto keep = [](std::initializer_list<QWidget *> widgets, TColor back1, TColor back2) {
        const QColor text = ReadableOn(ToQColor(back1), ToQColor(back2));
        for (QWidget *w : widgets) {
            QPalette pal = w->palette();
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
                pal.setColor(QPalette::Active, role, text);
                pal.setColor(QPalette::Inactive, role, text);
            }
            w->setPalette(pal);
        }
    };
    keep({ServiceLabel, LocationLabel, EnterLabel, glCity, LocationsLabel}, LocationBack->Color(),
         LocationBack->Color2());
    keep({CityName, glID, glLatiLabel, glLongLabel}, LocationGroup->ClientColor(), LocationGroup->ClientColor2());
    keep({AlAnimate, AlAuto, AlRestore, AlSound, AlSoundAny, AlSwitch, glSoundFile}, nAdvisories->ClientColor(),
         nAdvisories->ClientColor2());
}
