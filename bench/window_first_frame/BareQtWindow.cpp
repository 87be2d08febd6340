// The floor for any Qt Widgets program: one label in a 1200 x 800 window, nothing else. Started by
// bench_window_first_frame beside MIRVAK.qx and measured the same way.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("A bare Qt Widgets window"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(1200, 800);
    label.show();
    return application.exec();
}
