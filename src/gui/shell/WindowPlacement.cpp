/*
 * Works out window rectangles without touching a real window or screen. Both public functions
 * leave the final cut and shift to inside(): beside() always, onto_screens() only when no screen
 * shows any of the saved place.
 */
#include "gui/shell/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace window_placement {
namespace {

// The window moved, and if need be cut, so that it lies inside `area`.
QRect inside(QRect window, const QRect& area)
{
    // The size is cut first, because clamp needs its lower bound not to exceed its upper one.
    window.setWidth(std::min(window.width(), area.width()));
    window.setHeight(std::min(window.height(), area.height()));
    // QRect's right() is left + width - 1, hence the + 1: in an area from 0 to 1919, a window 400
    // wide can start at 1520 at most.
    window.moveLeft(std::clamp(window.left(), area.left(), area.right() - window.width() + 1));
    window.moveTop(std::clamp(window.top(), area.top(), area.bottom() - window.height() + 1));
    return window;
}

// How far apart two rectangles are: zero when they touch or overlap.
long long gap(const QRect& a, const QRect& b)
{
    const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    // Left squared, which is enough for comparing: 300 across and 400 down give 250000.
    return dx * dx + dy * dy;
}

} // namespace

QRect beside(const QRect& owner_frame, const QSize& size, const QRect& screen)
{
    QRect window(QPoint(owner_frame.right() + 1, owner_frame.top()), size);
    if (window.right() > screen.right()) {
        window.moveLeft(owner_frame.left() - size.width());
        if (window.left() < screen.left())
            window.moveLeft(screen.right() - size.width() + 1);
    }
    return inside(window, screen);
}

QRect onto_screens(const QRect& saved, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return saved;
    const auto shows_part = [&](const QRect& screen) { return screen.intersects(saved); };
    if (std::any_of(screens.begin(), screens.end(), shows_part))
        return saved;
    const QRect* nearest = &screens.front();
    long long nearest_gap = std::numeric_limits<long long>::max();
    for (const QRect& screen : screens) {
        // The strict comparison keeps the earlier screen in the list when two are equally near.
        if (const long long g = gap(saved, screen); g < nearest_gap) {
            nearest_gap = g;
            nearest = &screen;
        }
    }
    return inside(saved, *nearest);
}

} // namespace window_placement
