// The yardstick of the start-up benchmark: an empty Qt 6 window of the main
// window's size with a tray icon and a timer that fires every second, and
// nothing else.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QWidget window;
    window.setWindowTitle("Minimal tray window");
    window.resize(509, 179);
    window.show();
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setBrush(Qt::blue);
    painter.drawEllipse(1, 1, 14, 14);
    painter.end();
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip("Minimal");
    tray.show();
    int seconds = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&seconds] { ++seconds; });
    timer.start(1000);
    return app.exec();
}
