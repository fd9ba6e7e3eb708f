#pragma once
// The program's help: HTML pages beside the program (Help/<language>/), shown
// in a window of their own with contents, back and forward.
#include <QDialog>
#include <QString>
#include <string>

class QTextBrowser;
class QToolButton;

// The page of a topic: Help/<language>/<topic>.html in the data folder, the
// English page when the language has none, the contents page for an unknown
// topic. Empty when no help is installed.
QString HelpPagePath(const std::string &dataPath, const std::string &language, const std::string &topic);

class THelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);
    // Shows the page (a file path); false when it cannot be read.
    bool ShowPage(const QString &file);
    QString CurrentPage() const;

    QTextBrowser *Browser = nullptr;
    QToolButton *btnContents = nullptr, *btnBack = nullptr, *btnForward = nullptr, *btnClose = nullptr;

private:
    QString contents_;
};
