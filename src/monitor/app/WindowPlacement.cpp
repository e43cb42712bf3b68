/*
 * Decides whether stored outer bounds still show on some screen and, when they show on none, moves
 * them and shrinks them into the primary screen's free area.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace {

constexpr int TitleStripHeight = 20;
constexpr int MinVisibleWidth = 100;

// The strip is the frame's top 20 rows; a 300-wide frame passes when at least 100 columns and 10
// rows of it lie on the screen.
bool TitleStripShows(const QRect& frame, const QRect& screen) {
    const QRect strip(frame.left(), frame.top(), frame.width(),
                      std::min(TitleStripHeight, frame.height()));
    const QRect shown = strip.intersected(screen);
    return shown.width() >= std::min(MinVisibleWidth, frame.width()) &&
           shown.height() * 2 >= strip.height();
}

} // namespace

QRect KeepOnScreens(const QRect& frame, const QList<QRect>& screens, const QRect& primaryArea) {
    if (primaryArea.isEmpty() ||
        std::any_of(screens.begin(), screens.end(),
                    [&](const QRect& screen) { return TitleStripShows(frame, screen); }))
        return frame;
    const int width = std::min(frame.width(), primaryArea.width());
    const int height = std::min(frame.height(), primaryArea.height());
    // The width is already clipped to the area, so the clamp's range is never inverted.
    const int left = std::clamp(frame.left(), primaryArea.left(), primaryArea.right() - width + 1);
    const int top = std::clamp(frame.top(), primaryArea.top(), primaryArea.bottom() - height + 1);
    return {left, top, width, height};
}
