// The least a window showing each reading can cost: a bare Qt window whose five labels (as
// many as the monitor's read-outs and frequency panel) take a new text at the given rate,
// and nothing else. scripts/measure-load.sh runs it beside the monitor, on the same kind
// of display, so the monitor's figure can be read against what the toolkit itself takes
// on the machine.
//
//   ondrix_frame_floor [--rate R]   (default 6 texts a second)
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    double rate = 6;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rate") == 0)
            rate = std::stod(argv[i + 1]);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Frame floor"));
    window.resize(800, 570);
    QLabel* labels[5];
    for (int i = 0; i < 5; ++i) {
        labels[i] = new QLabel(&window);
        labels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        labels[i]->move(640, 20 + 40 * i);
        labels[i]->setFixedSize(90, 20);
    }
    window.show();

    QTimer tick;
    long long n = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++n;
        // Values that change every time, as a frequency and its derived read-outs do.
        for (int i = 0; i < 5; ++i)
            labels[i]->setText(
                QString::number(60 + static_cast<double>((n * (i + 3)) % 997) / 1000, 'f', 3));
    });
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(static_cast<int>(1000 / rate));
    return QApplication::exec();
}
