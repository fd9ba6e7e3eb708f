/*
 * Builds the page that lists a location's active alerts and shows one of them in detail: effective
 * and expiry times, a link, a headline and the full text. ShowAlerts refills the list from a
 * service's alert collection and tags each row with its alert index under kItemRole. A selection
 * change reaches clbAdvisoriesClick, which looks that index up in CurrentService's collection and
 * goes through showItem to ShowAlert. ShowAlert fills the labels and records them in shown_ for
 * Retranslate. filling_ is set around programmatic list changes so they skip the click path.
 */
#include "mainwindow/AdvisoryView.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <utility>

#include "controls/Lists.h"
#include "platform/FormatSettings.h"
#include "service/WxService.h"

const char *const kNoAdvisoryLink = "No Advisory Link";
const char *const kNoAlertsText = "There are no active watches, warnings or advisories.";

namespace {
QString q(const std::string &s) { return QString::fromStdString(s); }
// Holds each row's index into the service's alert collection, so rows can be matched back to items
// after the list is filled.
constexpr int kItemRole = Qt::UserRole + 1;
// A headline longer than 52 characters is cut to 53 and gets "..." appended, so a 60-character
// headline shows as 56 characters.
constexpr int kHeadlineMax = 52, kHeadlineCut = 53;

// A link longer than its line shows its start and end with "…" between, and
// the whole address as its hint; text(), the click and a reader keep it whole.
class TLinkLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const QRect area = contentsRect();
        // Elided to the contents width on every paint, so resizing shortens or restores the shown
        // text without changing text().
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
        // The hint is cleared when the whole address fits, so a tooltip appears only on shortened
        // links.
        setToolTip(shown == text() ? QString() : text());
        p.setPen(palette().color(foregroundRole()));
        p.drawText(area, int(alignment()), shown);
    }
};
}  // namespace

QString AdvisoryHeadline(const QString &upperHeadline) {
    if (upperHeadline.isEmpty()) return QStringLiteral("INFORMATION");
    if (upperHeadline.size() > kHeadlineMax) return upperHeadline.left(kHeadlineCut) + QStringLiteral("...");
    return upperHeadline;
}

// A zero date shows as "0", the same placeholder the constructor and Clear use.
QString AdvisoryDateText(TDateTime dt) { return dt == 0 ? QStringLiteral("0") : q(DateTimeToStr(dt)); }

QString AdvisoryLinkText(const QString &link) {
    if (link.isEmpty()) return QString::fromLatin1(kNoAdvisoryLink);
    // From the address itself when there is one: words before it may hold an
    // "h" of their own ("Read the http://...").
    int h = link.indexOf(QLatin1String("http"));
    if (h < 0) h = link.indexOf(QLatin1Char('h'));
    return h < 0 ? link : link.mid(h);
}

TAdvisoryView::TAdvisoryView(QWidget *parent) : QWidget(parent) {
    setObjectName("AdvisoryView");
    setAutoFillBackground(true);

    gLabel7 = new QLabel(QStringLiteral("For Your AREA"), this);
    gLabel7->setObjectName("gLabel7");
    // The language texts know these two captions by other names.
    gLabel7->setProperty("resourceName", QStringLiteral("AlertListLabel"));
    clbAdvisories = new TclListBox(this);
    clbAdvisories->setObjectName("clbAdvisories");
    clbAdvisories->SetColor1(RowColor1);
    clbAdvisories->SetColor2(RowColor2);
    // Titles may hold any character; none of them should split the entry.
    clbAdvisories->SetNameValueSeperator(QChar(0x1F));
    // The fixed width leaves all horizontal resizing to the right-hand column.
    clbAdvisories->setFixedWidth(190);
    clbAdvisories->setAccessibleName(QStringLiteral("Advisories"));

    glStartTime = new QLabel(QStringLiteral("Effective: "), this);
    glStartTime->setObjectName("glStartTime");
    glEffective = new QLabel(QStringLiteral("0"), this);
    glEffective->setObjectName("glEffective");
    gLabel12 = new QLabel(QStringLiteral("Expires: "), this);
    gLabel12->setObjectName("gLabel12");
    gLabel12->setProperty("resourceName", QStringLiteral("glExpireTime"));
    glExpires = new QLabel(QStringLiteral("0"), this);
    glExpires->setObjectName("glExpires");
    glAlertLink = new TLinkLabel(QString::fromLatin1(kNoAdvisoryLink), this);
    glAlertLink->setObjectName("glAlertLink");
    glAlertLink->setCursor(Qt::PointingHandCursor);
    glHeadline = new QLabel(QStringLiteral("INFORMATION"), this);
    glHeadline->setObjectName("glHeadline");
    mAdvisory = new QPlainTextEdit(this);
    mAdvisory->setObjectName("mAdvisory");
    mAdvisory->setReadOnly(true);
    mAdvisory->setAccessibleName(QStringLiteral("Advisory text"));
    mAdvisory->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mAdvisory->setPlainText(QStringLiteral("No Current Advisory. . ."));

    for (QLabel *l : {gLabel7, glStartTime, glEffective, gLabel12, glExpires, glAlertLink, glHeadline}) {
        // Plain text makes alert fields containing "<" or "&" show as typed instead of as markup.
        l->setTextFormat(Qt::PlainText);
        // Auto-fill lets the Window colour that SetColors puts in each label's palette paint the
        // label's background.
        l->setAutoFillBackground(true);
        l->setContentsMargins(6, 2, 6, 2);
    }
    QFont bold = font();
    bold.setBold(true);
    for (QLabel *l : {gLabel7, glStartTime, gLabel12, glHeadline}) l->setFont(bold);
    QFont big = bold;
    big.setPointSize(big.pointSize() + 2);
    glHeadline->setFont(big);
    // A headline keeps up to 56 characters: in this font that takes two lines.
    glHeadline->setWordWrap(true);
    glAlertLink->setMinimumWidth(1);
    // An ignored horizontal policy and a 1-pixel minimum keep a long address from widening the
    // page; TLinkLabel shortens it instead.
    glAlertLink->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont link = font();
    link.setUnderline(true);
    glAlertLink->setFont(link);

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(gLabel7);
    left->addWidget(clbAdvisories, 1);
    root->addLayout(left);

    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    auto *times = new QGridLayout;
    times->setHorizontalSpacing(0);
    times->setVerticalSpacing(2);
    times->addWidget(glStartTime, 0, 0);
    times->addWidget(glEffective, 0, 1);
    times->addWidget(gLabel12, 1, 0);
    times->addWidget(glExpires, 1, 1);
    times->setColumnStretch(1, 1);
    right->addLayout(times);
    right->addWidget(glAlertLink);
    right->addWidget(glHeadline);
    right->addWidget(mAdvisory, 1);
    root->addLayout(right, 1);

    // Programmatic refills set filling_, so only user selections and SelectItem's row changes run
    // clbAdvisoriesClick.
    connect(clbAdvisories, &QListWidget::currentRowChanged, this, [this](int) {
        if (!filling_) clbAdvisoriesClick();
    });
    // Presses inside the list and the memo land on their viewports, so mousePressEvent never sees
    // them. The filter watches those viewports, and the link label for its clicks.
    for (QObject *o : {static_cast<QObject *>(clbAdvisories->viewport()), static_cast<QObject *>(mAdvisory->viewport()),
                       static_cast<QObject *>(glAlertLink)})
        o->installEventFilter(this);

    SetColors(0x800000, 0xF0CAA6, 0xC0DCC0);
}

void TAdvisoryView::SetColors(TColor color, TColor color1, TColor color2) {
    QPalette pal = palette();
    // The page background takes color1. Captions get color with white text, value fields color2
    // with black, the link color2 with dark blue, and the headline color with pale yellow.
    pal.setColor(QPalette::Window, ToQColor(color1));
    setPalette(pal);
    auto paint = [](QLabel *l, TColor bg, const QColor &fg) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, ToQColor(bg));
        p.setColor(QPalette::WindowText, fg);
        l->setPalette(p);
    };
    const QColor light(Qt::white), dark(Qt::black);
    paint(gLabel7, color, light);
    paint(glStartTime, color, light);
    paint(gLabel12, color, light);
    paint(glEffective, color2, dark);
    paint(glExpires, color2, dark);
    paint(glAlertLink, color2, QColor(0, 0, 160));
    paint(glHeadline, color, QColor(255, 230, 120));
}

void TAdvisoryView::Clear() {
    // filling_ covers clear(), whose row change to -1 must not run clbAdvisoriesClick.
    filling_ = true;
    clbAdvisories->clear();
    filling_ = false;
    mAdvisory->clear();
    glEffective->setText(QStringLiteral("0"));
    glExpires->setText(QStringLiteral("0"));
    glAlertLink->setText(noLink_);
    link_.clear();
    // Resetting shown_ leaves Retranslate nothing to show again until ShowAlert runs.
    shown_ = TShown();
}

void TAdvisoryView::Retranslate(const QString &noLink, const QString &noAlerts) {
    // An empty argument keeps the current text.
    if (!noLink.isEmpty()) noLink_ = noLink;
    if (!noAlerts.isEmpty()) noAlerts_ = noAlerts;
    if (shown_.valid) {
        // The copy is taken before ShowAlert overwrites shown_. In the no-alerts state, the new
        // noAlerts_ text replaces the stored description, and none is put back afterwards because
        // ShowAlert clears it.
        const TShown s = shown_;
        ShowAlert(s.headline, s.none ? noAlerts_ : s.description, s.expires, s.effective, s.sent, s.link);
        shown_.none = s.none;
    } else {
        glAlertLink->setText(noLink_);
    }
}

void TAdvisoryView::ShowAlert(const QString &headline, const QString &description, TDateTime expires,
                              TDateTime effective, TDateTime sent, const QString &link) {
    // The sent time is reported, as "Advisory: " plus the formatted date, only when both callbacks
    // are set and the tab is showing.
    if (IsPageActive && IsPageActive() && OnCurrentTime)
        OnCurrentTime(TabCaption + QStringLiteral(": ") + q(FormatDateTime("mmmmm dd, h:nn AM/PM ", sent)));
    glEffective->setText(AdvisoryDateText(effective));
    glExpires->setText(AdvisoryDateText(expires));
    // A reader hears what each time is, named by the caption beside it.
    for (auto [value, caption] : {std::pair{glEffective, glStartTime}, std::pair{glExpires, gLabel12}}) {
        // "Effective: " becomes "Effective" once simplified() trims the space and the loop chops
        // the colon; the value's own text becomes its description.
        QString name = caption->text().simplified();
        while (name.endsWith(':')) name.chop(1);
        value->setAccessibleName(name);
        value->setAccessibleDescription(value->text());
    }
    // Kept upper case and uncut for CurrentHeadline and for the matching in ShowAlerts.
    headline_ = headline.toUpper();
    glHeadline->setText(AdvisoryHeadline(headline_));
    mAdvisory->setPlainText(description);
    const QString linkText = AdvisoryLinkText(link);
    // link_ stays empty when there is no link, so clicking the placeholder text does nothing.
    link_ = link.isEmpty() ? QString() : linkText;
    glAlertLink->setText(link.isEmpty() ? noLink_ : linkText);
    // shown_ keeps the raw arguments so Retranslate can call ShowAlert again with the same values.
    shown_ = TShown{true, false, headline, description, link, expires, effective, sent};
}

void TAdvisoryView::showItem(TCustomWxService *service, int index) {
    TAlerts *alerts = service ? service->Alerts() : nullptr;
    const TCustomAlertItem *a = alerts ? alerts->Items(index) : nullptr;
    // A null service, a missing collection or an absent item leaves the page as it is.
    if (!a) return;
    ShowAlert(q(a->GetHeadline()), q(a->GetDescription()), a->GetExpires(), a->GetEffective(), alerts->GetSent(),
              q(a->GetWeb()));
}

void TAdvisoryView::ShowAlerts(TCustomWxService *service) {
    // A refresh keeps the alert the user was reading when it is still there.
    const QListWidgetItem *was = clbAdvisories->currentItem();
    // Read before Clear empties the list. Clear does not touch headline_, so it still holds the
    // previous headline.
    const QString wasEvent = was ? was->text() : QString(), wasHeadline = headline_;
    Clear();
    TAlerts *alerts = service ? service->Alerts() : nullptr;
    if (!alerts) return;
    if (alerts->Count() == 0) {
        // An empty collection still shows the sent time and the references link, with the
        // no-alerts text and "0" dates. The none flag lets Retranslate swap in new no-alerts text.
        ShowAlert(QString(), noAlerts_, 0, 0, alerts->GetSent(), q(alerts->GetReferences()));
        shown_.none = true;
        return;
    }
    int keep = 0;
    // The old selection is kept only when both its event text and its upper-cased headline match;
    // otherwise index 0 is shown.
    for (int i = 0; i < alerts->Count() && !wasEvent.isEmpty(); ++i) {
        const TCustomAlertItem *a = alerts->Items(i);
        if (q(a->GetEvent()) == wasEvent && q(a->GetHeadline()).toUpper() == wasHeadline) {
            keep = i;
            break;
        }
    }
    // filling_ stays set until the row is selected, so the alert is shown once, from the given
    // service, not again through CurrentService.
    filling_ = true;
    for (int i = 0; i < alerts->Count(); ++i) {
        const TCustomAlertItem *a = alerts->Items(i);
        clbAdvisories->AddItem(q(a->GetEvent()));
        clbAdvisories->item(clbAdvisories->count() - 1)->setData(kItemRole, i);
    }
    showItem(service, keep);
    clbAdvisories->setCurrentRow(keep);
    filling_ = false;
}

void TAdvisoryView::clbAdvisoriesClick() {
    TCustomWxService *service = CurrentService ? CurrentService() : nullptr;
    TAlerts *alerts = service ? service->Alerts() : nullptr;
    if (!alerts || alerts->Count() == 0 || clbAdvisories->count() == 0) return;
    const QListWidgetItem *it = clbAdvisories->currentItem();
    if (!it) return;
    bool ok = false;
    // The stored index is checked against the current collection, which may have changed since the
    // list was filled.
    const int index = it->data(kItemRole).toInt(&ok);
    if (ok && index >= 0 && index < alerts->Count()) showItem(service, index);
}

void TAdvisoryView::glAlertLinkClick() {
    if (!link_.isEmpty() && OpenLink) OpenLink(link_.toStdString());
}

std::vector<int> TAdvisoryView::ListedItems() const {
    std::vector<int> out;
    for (int r = 0; r < clbAdvisories->count(); ++r) {
        bool ok = false;
        // Rows whose role data is not a number are skipped, so the result can be shorter than the
        // list.
        const int i = clbAdvisories->item(r)->data(kItemRole).toInt(&ok);
        if (ok) out.push_back(i);
    }
    return out;
}

bool TAdvisoryView::SelectItem(int itemIndex) {
    for (int r = 0; r < clbAdvisories->count(); ++r) {
        bool ok = false;
        // Rows are matched on the stored item index, not on their position, and the first match
        // wins.
        if (clbAdvisories->item(r)->data(kItemRole).toInt(&ok) != itemIndex || !ok) continue;
        clbAdvisories->setCurrentRow(r);
        clbAdvisoriesClick();  // also when the row was already the current one
        return true;
    }
    return false;
}

bool TAdvisoryView::eventFilter(QObject *watched, QEvent *event) {
    // A press on any watched child except the link counts as a press on the page.
    if (event->type() == QEvent::MouseButtonPress && watched != glAlertLink) emit PagePressed();
    // The link opens when the left button is released over it.
    if (watched == glAlertLink && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        glAlertLinkClick();
    // The event is passed on, so the children still handle it themselves.
    return QWidget::eventFilter(watched, event);
}

void TAdvisoryView::mousePressEvent(QMouseEvent *event) {
    emit PagePressed();
    QWidget::mousePressEvent(event);
}
