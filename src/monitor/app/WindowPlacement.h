#pragma once
// Where a window with stored outer bounds goes: where it was, unless that puts it on no
// screen (a monitor since unplugged, a hand-edited file), in which case it moves onto the
// primary screen's free area, shrunk to fit when it is larger.
#include <QList>
#include <QRect>

// frame: the stored outer bounds. screens: every screen's whole area. primaryArea: the
// primary screen's area without panels. A window counts as on a screen when at least
// 100 pixels (or its whole width, when narrower) of its title strip lie on one.
QRect KeepOnScreens(const QRect& frame, const QList<QRect>& screens, const QRect& primaryArea);
