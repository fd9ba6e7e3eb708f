/*
 * Finds the help page for a topic and a language under the data folder, and shows local HTML help
 * pages in a dialog with Contents, Back, Forward and Close buttons. HelpPagePath gives the file to
 * open. ShowPage loads that file and records its folder's index.html as the contents page. The
 * QTextBrowser keeps its own history, and its signals keep the Back and Forward buttons and the
 * window title up to date. Link clicks are routed by hand: local files stay in the browser and
 * other addresses are passed to ShellOpen.
 */
#include "mainwindow/HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Shell.h"

QString HelpPagePath(const std::string &dataPath, const std::string &language, const std::string &topic) {
    const QString base = QString::fromStdString(dataPath) + QStringLiteral("Help/");
    // Topics are our own words; anything else (a path, say) gets the contents.
    QString name = QString::fromStdString(topic).toLower();
    // The name is lower-cased first. Any character other than a letter, a digit or '-' throws the
    // whole topic away, so "../x" or "a/b" falls back to the index page instead of being used as a
    // path.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-'))) {
            name.clear();
            break;
        }
    if (name.isEmpty()) name = QStringLiteral("index");
    QStringList languages;
    // The language is upper-cased and ENU is added only if it is not already there. For example,
    // language "deu" and topic "Radar" try DEU/radar.html, DEU/index.html, ENU/radar.html and then
    // ENU/index.html.
    if (!language.empty()) languages << QString::fromStdString(language).toUpper();
    if (!languages.contains(QStringLiteral("ENU"))) languages << QStringLiteral("ENU");
    for (const QString &lang : languages)
        for (const QString &page : {name, QStringLiteral("index")}) {
            const QString file = base + lang + QLatin1Char('/') + page + QStringLiteral(".html");
            if (QFileInfo(file).isFile()) return file;
        }
    return {};
}

THelpWindow::THelpWindow(QWidget *parent) : QDialog(parent) {
    setObjectName("HelpWindow");
    setWindowTitle(QStringLiteral("Tolvu Help"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    resize(640, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    auto button = [this, bar](const QString &text, const char *name) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        b->setAccessibleName(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    btnContents = button(QStringLiteral("Contents"), "btnContents");
    btnBack = button(QStringLiteral("Back"), "btnBack");
    btnForward = button(QStringLiteral("Forward"), "btnForward");
    bar->addStretch();
    btnClose = button(QStringLiteral("Close"), "btnClose");
    layout->addLayout(bar);
    Browser = new QTextBrowser(this);
    Browser->setObjectName("Browser");
    // With automatic link opening off, every click goes through anchorClicked below, so non-local
    // addresses are never loaded into the browser.
    Browser->setOpenLinks(false);
    layout->addWidget(Browser, 1);

    // There is no history yet. From here on, backwardAvailable and forwardAvailable keep both
    // buttons in step.
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
    connect(Browser, &QTextBrowser::backwardAvailable, btnBack, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, btnForward, &QToolButton::setEnabled);
    connect(btnBack, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(btnForward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(btnContents, &QToolButton::clicked, this, [this] {
        if (!contents_.isEmpty()) Browser->setSource(QUrl::fromLocalFile(contents_));
    });
    connect(btnClose, &QToolButton::clicked, this, &QDialog::close);
    // Pages of the help stay here; web addresses and mail go to the desktop.
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // A relative link is resolved against the current page, so "radar.html" opens the file
        // beside it. Anything that does not resolve to a local file is handed to ShellOpen as the
        // link was written.
        const QUrl target = Browser->source().resolved(url);
        if (target.isLocalFile()) Browser->setSource(target);
        else ShellOpen(url.toString().toStdString());
    });
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = Browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Tolvu Help") : QStringLiteral("Tolvu Help - ") + title);
    });
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this, [this] { Browser->backward(); });
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this, [this] { Browser->forward(); });
}

bool THelpWindow::ShowPage(const QString &file) {
    QFileInfo info(file);
    // A missing or unreadable file leaves the current page and the contents page unchanged.
    if (!info.isFile() || !info.isReadable()) return false;
    // The Contents button returns to the index.html in the folder of the page shown last, even if
    // that file does not exist.
    contents_ = info.dir().filePath(QStringLiteral("index.html"));
    // Relative images and style sheets in the page are looked up in the page's own folder.
    Browser->setSearchPaths({info.absolutePath()});
    Browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    return true;
}

// Empty when no page has been shown or the current source is not a local file.
QString THelpWindow::CurrentPage() const { return Browser->source().toLocalFile(); }
