// The yardstick of scripts/window-memory.sh: a bare Qt window of the program's
// size with a tray icon, and nothing else. Quits after the seconds given.
#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(621, 490);
    window.show();
    QPixmap icon(32, 32);
    icon.fill(Qt::darkBlue);
    QSystemTrayIcon tray;
    tray.setIcon(QIcon(icon));
    tray.show();
    QTimer::singleShot((argc > 1 ? atoi(argv[1]) : 20) * 1000, &app, &QApplication::quit);
    return app.exec();
}
