/*
 * Shows modal message dialogs and plays their scheme sounds. A call goes through the show helper,
 * which builds a TMsgDialog, calls Prepare to fill the labels, picture and buttons, then Run to
 * start the auto-close timer, play the sound and block in exec. A numeric icon code picks both a
 * picture number and a slot in a seven-entry table of sound event ids. That table is loaded on
 * first use and shared with the pop-up sound player. Pictures come from the data folder, then from
 * Qt resources, and are otherwise drawn in code.
 */
#include "dialogs/MsgUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/nPopUp.h"
#include "dialogs/MsgHook.h"
#include "platform/Paths.h"
#include "platform/Sound.h"

namespace {
// Sound event ids by slot: 0 to 2 hold the notification sound, 3 hand, 4 asterisk, 5 question and
// 6 exclamation.
std::string g_schemeSounds[7];
// Set by LoadSchemeSounds; SchemeSound and SetSchemeSound load the table on first access so the
// slots are filled before any read or single overwrite.
bool g_schemeLoaded = false;

QString q(const std::string &s) { return QString::fromStdString(s); }

// The kBtnHidden caption hides the button, an empty caption keeps the constructor's default text,
// and any other caption replaces it.
void applyCaption(QPushButton *b, const std::string &caption) {
    if (caption == kBtnHidden) b->hide();
    else if (!caption.empty()) b->setText(q(caption));
}

// Draws a round badge inside the 56-pixel picture: a radial gradient lighter at the upper left, a
// darker two-pixel ring, and the glyph centred in white.
void drawBadge(QPainter &p, const QColor &fill, const QString &glyph) {
    QRadialGradient g(QPointF(22, 20), 34);
    g.setColorAt(0, fill.lighter(160));
    g.setColorAt(1, fill);
    p.setPen(QPen(fill.darker(160), 2));
    p.setBrush(g);
    p.drawEllipse(QRectF(4, 4, 48, 48));
    QFont f("DejaVu Sans", 26, QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 4, 48, 48), Qt::AlignCenter, glyph);
}

// Picture numbers as MsgIconLookup yields them: 1 question, 2 information, 3 red exclamation
// badge, 4 yellow warning triangle; any other number gives a plain window.
QPixmap drawPicture(int n) {
    QPixmap pm(56, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (n) {
    case 1: drawBadge(p, QColor(0x1E, 0x5A, 0xC8), "?"); break;
    case 2: drawBadge(p, QColor(0x1E, 0x78, 0xD2), "i"); break;
    case 3: drawBadge(p, QColor(0xC8, 0x1E, 0x1E), "!"); break;
    case 4: {
        QPainterPath tri;
        tri.moveTo(28, 4);
        tri.lineTo(53, 50);
        tri.lineTo(3, 50);
        tri.closeSubpath();
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xFF, 0xD0, 0x20));
        p.drawPath(tri);
        p.setFont(QFont("DejaVu Sans", 24, QFont::Bold));
        p.setPen(Qt::black);
        p.drawText(QRectF(3, 14, 50, 36), Qt::AlignCenter, "!");
        break;
    }
    default: {  // a plain window
        p.setPen(QPen(QColor(0x30, 0x30, 0x50), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(5, 9, 46, 38), 3, 3);
        p.setBrush(QColor(0x20, 0x40, 0x90));
        p.drawRect(QRectF(5, 9, 46, 9));
        p.setPen(QPen(QColor(0x90, 0x90, 0xA0), 2));
        // Three grey text lines at y 25, 32 and 39.
        for (int y = 25; y <= 39; y += 7) p.drawLine(11, y, 45, y);
        break;
    }
    }
    return pm;
}
}  // namespace

// Caption value that makes applyCaption hide a button instead of labelling it.
const char *const kBtnHidden = "btnHidden";

// Function-local static, created on the first call and shared by every dialog and the sound
// player.
TMsgDialogSettings &MsgDialogSettings() {
    static TMsgDialogSettings s;
    return s;
}

// Overwrites all seven slots, including any value set earlier through SetSchemeSound.
void LoadSchemeSounds() {
    const char *n = SchemeEventId(TSchemeSound::Notification);
    g_schemeSounds[0] = g_schemeSounds[1] = g_schemeSounds[2] = n;
    g_schemeSounds[3] = SchemeEventId(TSchemeSound::Hand);
    g_schemeSounds[4] = SchemeEventId(TSchemeSound::Asterisk);
    g_schemeSounds[5] = SchemeEventId(TSchemeSound::Question);
    g_schemeSounds[6] = SchemeEventId(TSchemeSound::Exclamation);
    g_schemeLoaded = true;
}

// An index outside 0 to 6 returns a static empty string, which callers treat as no sound.
const std::string &SchemeSound(int index) {
    static const std::string empty;
    if (!g_schemeLoaded) LoadSchemeSounds();
    return index >= 0 && index < 7 ? g_schemeSounds[index] : empty;
}

void SetSchemeSound(int index, const std::string &eventId) {
    if (!g_schemeLoaded) LoadSchemeSounds();
    if (index >= 0 && index < 7) g_schemeSounds[index] = eventId;
}

// Maps a message icon code to a picture number and a sound slot; for example 48 gives picture 3
// and slot 3 (hand). Unknown codes return false and leave both outputs untouched.
bool MsgIconLookup(int code, int &picture, int &soundIndex) {
    switch (code) {
    case 0: picture = 0; soundIndex = 2; return true;
    case 16: picture = 4; soundIndex = 6; return true;
    case 32: picture = 1; soundIndex = 5; return true;
    case 48: picture = 3; soundIndex = 3; return true;
    case 64: picture = 2; soundIndex = 4; return true;
    default: return false;
    }
}

// Breaks words wider than the label with zero-width spaces so word wrap can split them; spaces and
// words that fit are copied unchanged. With width 100 and 8-pixel characters, a 30-character word
// becomes pieces of 12, 12 and 6.
QString WrapForLabel(const QString &text, const QFontMetrics &metrics, int labelWidth) {
    const QChar zwsp(0x200B);
    QString out;
    out.reserve(text.size() + 8);
    int i = 0;
    while (i < text.size()) {
        if (text[i].isSpace()) {
            out += text[i++];
            continue;
        }
        int j = i;
        while (j < text.size() && !text[j].isSpace()) ++j;
        const QString word = text.mid(i, j - i);
        i = j;
        if (metrics.horizontalAdvance(word) <= labelWidth) {
            out += word;
            continue;
        }
        // Whole characters only: a surrogate pair stays together.
        QString piece;
        for (int k = 0; k < word.size();) {
            const int len = word[k].isHighSurrogate() && k + 1 < word.size() && word[k + 1].isLowSurrogate() ? 2 : 1;
            const QString ch = word.mid(k, len);
            // The non-empty check lets a piece take at least one character, even one wider than
            // the label, so the loop always advances.
            if (!piece.isEmpty() && metrics.horizontalAdvance(piece + ch) > labelWidth) {
                out += piece;
                out += zwsp;
                piece.clear();
            }
            piece += ch;
            k += len;
        }
        out += piece;
    }
    return out;
}

// The file in the data folder wins over the resource copy; each is tried only if it exists and
// loads, else the picture is drawn.
QPixmap MsgDialogPicture(int n) {
    const QString name = QString("dialog/%1.png").arg(n);
    QPixmap pm;
    const QString file = q(DataPath()) + "Images/" + name;
    if (QFile::exists(file) && pm.load(file)) return pm;
    if (QFile::exists(":/" + name) && pm.load(":/" + name)) return pm;
    return drawPicture(n);
}

// Button1 and the auto-close timer end the dialog with 1, Button2 with 2.
TMsgDialog::TMsgDialog(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Message");
    // A title and a close box only: nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont f("Tahoma");
    f.setPointSize(8);
    setFont(f);
    setFixedSize(372, 142);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    auto *top = new QHBoxLayout;
    root->addLayout(top, 1);

    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setFixedSize(56, 56);
    top->addWidget(Image, 0, Qt::AlignTop);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setFixedWidth(280);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidgetResizable(true);
    auto *inner = new QWidget;
    auto *texts = new QVBoxLayout(inner);
    texts->setContentsMargins(0, 0, 0, 0);
    Message = new QLabel(inner);
    Message->setObjectName("Message");
    QFont mf = Message->font();
    mf.setPixelSize(13);
    Message->setFont(mf);
    Detail = new QLabel("Details", inner);
    Detail->setObjectName("Detail");
    for (QLabel *l : {Message, Detail}) {
        l->setTextFormat(Qt::PlainText);  // server texts are never markup
        l->setWordWrap(true);
        // A fixed width, so Prepare can wrap text by label->width() before the dialog is ever
        // shown.
        l->setFixedWidth(260);
        l->setMinimumHeight(39);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        texts->addWidget(l);
    }
    texts->addStretch();
    ScrollBox->setWidget(inner);
    top->addWidget(ScrollBox, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    cbAsk = new QCheckBox("Don't ask again.", this);
    cbAsk->setObjectName("cbAsk");
    cbAsk->hide();
    bottom->addWidget(cbAsk);
    bottom->addStretch();
    Button1 = new QPushButton("&Ok", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("&Cancel", this);
    Button2->setObjectName("Button2");
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(2); });

    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    Timer->setInterval(MsgDialogSettings().AutoCloseInterval);
    connect(Timer, &QTimer::timeout, this, [this] { done(1); });
}

// Escape and the close box answer 2, the same as Button2.
void TMsgDialog::reject() { done(2); }

void TMsgDialog::changeEvent(QEvent *e) {
    QDialog::changeEvent(e);
    // Some window managers give every window a minimise button whatever it asks
    // for: a message waiting for its answer comes straight back instead of
    // vanishing, with the window it blocks, where nothing can reach it.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued so it runs after the minimise has been processed; it checks again in case
                // the dialog was hidden or restored in the meantime.
                if (!isVisible() || !(windowState() & Qt::WindowMinimized)) return;
                setWindowState(windowState() & ~Qt::WindowMinimized);
                raise();
                activateWindow();
            },
            Qt::QueuedConnection);
}

// Without a detail the detail label is hidden and the message grows to 10 points and 78 pixels.
// The font is set before wrapping because WrapForLabel measures with the label's current font.
void TMsgDialog::Prepare(const std::string &message, const std::string &detail, bool showAsk, int icon,
                         const QPixmap &picture, const std::string &button2, const std::string &button1,
                         const std::string &caption) {
    auto wrap = [](QLabel *label, const std::string &text) {
        return WrapForLabel(q(text), QFontMetrics(label->font()), label->width());
    };
    if (!detail.empty()) {
        Detail->setText(wrap(Detail, detail));
        Message->setText(wrap(Message, message));
    } else {
        Detail->hide();
        Message->setMinimumHeight(78);
        QFont f = Message->font();
        f.setPointSize(10);
        Message->setFont(f);
        Message->setAutoFillBackground(true);
        Message->setText(wrap(Message, message));
    }
    // Each label as tall as its wrapped text, so the scroll box reaches the last line.
    for (QLabel *l : {Message, Detail})
        if (!l->isHidden()) l->setMinimumHeight(std::max(l->minimumHeight(), l->heightForWidth(l->width())));
    // Hidden unless the caller asked for the box.
    cbAsk->setVisible(showAsk);
    applyCaption(Button2, button2);
    applyCaption(Button1, button1);
    setWindowTitle(q(caption));

    // A supplied picture takes precedence and leaves soundIndex_ at -1, so Run plays nothing. An
    // unknown icon code shows picture 0, the plain window, also without sound.
    int pictureIndex = 0;
    soundIndex_ = -1;
    if (!picture.isNull()) {
        Image->setPixmap(picture.scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        if (!MsgIconLookup(icon, pictureIndex, soundIndex_)) soundIndex_ = -1;
        Image->setPixmap(MsgDialogPicture(pictureIndex));
    }
}

// Reads the interval again so settings changed after construction still apply; if auto close
// fires, the result is 1.
int TMsgDialog::Run() {
    const TMsgDialogSettings &s = MsgDialogSettings();
    Timer->setInterval(s.AutoCloseInterval);
    if (s.AutoClose) Timer->start();
    // Plays only when sounds are enabled, a slot was chosen and that slot has a non-empty event
    // id.
    if (s.PlaySounds && soundIndex_ >= 0 && !SchemeSound(soundIndex_).empty()) PlayEventSound(SchemeSound(soundIndex_));
    raise();
    activateWindow();
    return exec();
}

bool TMsgDialog::AskChecked() const { return cbAsk->isChecked(); }

namespace {
// The ask pointer is both input and output: on entry it says whether to offer the box, and on
// return it holds whether the box was ticked. A null pointer means no box and no output.
int show(QWidget *owner, const std::string &message, const std::string &detail, bool *ask, int icon,
         const QPixmap &picture, const std::string &button2, const std::string &button1, const std::string &caption) {
    TMsgDialog dlg(owner);
    const bool showAsk = ask && *ask;
    // Cleared first, so the value reflects this dialog's checkbox; AskChecked is false when the
    // box stays hidden.
    if (ask) *ask = false;
    dlg.Prepare(message, detail, showAsk, icon, picture, button2, button1, caption);
    const int result = dlg.Run();
    if (ask) *ask = dlg.AskChecked();
    return result;
}
}  // namespace

int ShowMsgDialog(QWidget *owner, const std::string &message, const std::string &detail, bool *ask, int icon,
                  const std::string &button2, const std::string &button1, const std::string &caption) {
    return show(owner, message, detail, ask, icon, QPixmap(), button2, button1, caption);
}

int ShowMsgDialog(QWidget *owner, const std::string &message, const std::string &detail, bool *ask,
                  const QPixmap &picture, const std::string &button2, const std::string &button1,
                  const std::string &caption) {
    // Passes icon code 0. If the picture is null, Prepare falls back to that code, giving the
    // plain window and slot 2.
    return show(owner, message, detail, ask, 0, picture, button2, button1, caption);
}

// No detail and no ask box; the result is 1 or 2 as TMsgDialog returns it.
int MsgBox(QWidget *owner, const std::string &message, const std::string &caption, int icon,
           const std::string &button2, const std::string &button1) {
    return ShowMsgDialog(owner, message, "", nullptr, icon, button2, button1, caption);
}

int MsgBoxDetail(QWidget *owner, const std::string &message, const std::string &detail, int icon,
                 const std::string &button2, const std::string &button1, const std::string &caption) {
    return ShowMsgDialog(owner, message, detail, nullptr, icon, button2, button1, caption);
}

int MsgBoxAsk(QWidget *owner, const std::string &message, const std::string &detail, bool &ask, int icon,
              const std::string &button2, const std::string &button1, const std::string &caption) {
    return ShowMsgDialog(owner, message, detail, &ask, icon, button2, button1, caption);
}

// Maps a pop-up icon kind to the dialog's sound slots, so pop-ups and dialogs share the same event
// ids; other kinds give -1 and no sound.
int IconKindSoundIndex(int iconKind) {
    switch (iconKind) {
    case ikApplication: return 0;
    case ikError: return 3;
    case ikInformation: return 4;
    case ikQuestion: return 5;
    case ikWarning: return 6;
    default: return -1;
    }
}

// PlaySounds is checked each time a sound plays, so changing the setting takes effect without
// reinstalling the player.
void InstallIconSoundPlayer() {
    SetIconSoundPlayer([](TIconKind kind) {
        const int index = IconKindSoundIndex(kind);
        if (MsgDialogSettings().PlaySounds && index >= 0 && !SchemeSound(index).empty())
            PlayEventSound(SchemeSound(index));
    });
}

// Loads the sound table again, which replaces any earlier SetSchemeSound values, then installs the
// player and the handler. Each request is shown over the active window, and the request's ShowAsk
// flag comes back as Asked, holding the checkbox state.
void InstallMsgDialogHandler() {
    LoadSchemeSounds();
    InstallIconSoundPlayer();
    SetMsgHandler([](const TMsgRequest &r) {
        TMsgAnswer a;
        bool ask = r.ShowAsk;
        a.Result = ShowMsgDialog(QApplication::activeWindow(), r.Message, r.Detail, &ask, r.Icon, r.Button2,
                                 r.Button1, r.Caption);
        a.Asked = ask;
        return a;
    });
}
