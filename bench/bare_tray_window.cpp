// The yardstick of scripts/window-memory.sh: a bare Qt window of the program's
// size with a tray icon, and nothing else. Quits after the seconds given.
// With "text" as the second argument the window also shows one line of text
// in the program's face: what drawing any text at all costs.
#include <QApplication>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(621, 490);
    if (argc > 2 && std::strcmp(argv[2], "text") == 0) {
        auto *line = new QLabel(QStringLiteral("Washington/Reagan National Airport, DC"), &window);
        line->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        line->move(8, 8);
    }
    window.show();
    QPixmap icon(32, 32);
    icon.fill(Qt::darkBlue);
    QSystemTrayIcon tray;
    tray.setIcon(QIcon(icon));
    tray.show();
    QTimer::singleShot((argc > 1 ? std::atoi(argv[1]) : 20) * 1000, &app, &QApplication::quit);
    return app.exec();
}
