#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a second window of the program goes, worked out on plain rectangles so it holds
// for any set of screens.
namespace window_placement {

// Beside the owner's right edge; at its left edge when the screen has no room on the
// right; at the screen's right edge over the owner when it has room on neither side.
QRect beside(const QRect& owner_frame, const QSize& size, const QRect& screen);

// A saved place as it is while some screen shows part of it; otherwise moved, whole if it
// fits, onto the screen nearest to it.
QRect onto_screens(const QRect& saved, const QList<QRect>& screens);

} // namespace window_placement
