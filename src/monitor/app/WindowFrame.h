#pragma once
// The outer frame of a top-level window (frame included, as the settings store it): put
// where stored bounds say and kept there while a window manager frames the window, which
// it does some time after the window is mapped and may do by moving it; and the last real
// frame the window had, for storing when it closes.
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QTimer;
class QWidget;

class TWindowFrame : public QObject {
    Q_OBJECT
public:
    // The frame of window, never smaller than minimum (an outer size).
    TWindowFrame(QWidget* window, QSize minimum);

    // The window's outer bounds now.
    QRect Outer() const;
    // The outer bounds to store: the frame now, or the last real one when the window
    // system already gave this one up (smaller than the minimum).
    QRect Stored() const;

    // Puts the window at stored outer bounds, kept at the minimum size or more, and moves
    // bounds on no screen onto the primary one. A window manager frames the window only
    // once it is on screen: the frame is then put where the bounds say.
    void Place(const QRect& stored);
    // Keeps the window's minimum, an outer size, as the client area's minimum Qt wants,
    // for the frame the window has now.
    void ApplyMinimumSize();
    // Notes the frame after a move or a resize.
    void Remember();

private:
    QMargins Margins() const;
    void ApplyWanted();
    void Settle();

    QWidget* FWindow;
    QSize FMinimum;
    QRect FWanted; // the outer bounds last placed
    QRect FLast;   // the last outer bounds the window really had
    QTimer* FSettle;
    int FSettleTicks = 0;
    int FStableTicks = 0;
    int FCorrections = 0;
};
