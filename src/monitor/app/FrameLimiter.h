#pragma once
// At most one paint of a window per interval. Every change of a widget asks its window for
// a paint at the next turn of the event loop, so at 60 readings a second the chart, the
// read-outs and the status panels were painted and sent to the display 60 times a second,
// more often than anyone can read them, and each of those frames costs about as much as
// the reading itself. A request that comes sooner than the interval after the last frame
// waits for the interval's end; whatever changed until then is painted in that one frame.
// Frames the windowing system asks for (a window shown, uncovered or resized) are not
// held back.
#include <QElapsedTimer>
#include <QObject>

class QTimer;
class QWidget;

class TFrameLimiter : public QObject {
    Q_OBJECT
public:
    // Limits the paints of window, a top-level widget, to one every minIntervalMs.
    TFrameLimiter(QWidget* window, int minIntervalMs);

    // Paint requests held back for a later frame.
    quint64 Deferrals() const { return FDeferrals; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintHeldFrame();

    QWidget* FWindow;
    int FMinIntervalMs;
    QElapsedTimer FSinceFrame;
    QTimer* FHeld;
    quint64 FDeferrals = 0;
};
