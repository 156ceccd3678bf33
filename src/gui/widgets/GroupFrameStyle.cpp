/*
 * Paints the group box frame itself when the base style is Fusion and hands every other case to
 * the proxied style.
 */
#include "gui/widgets/GroupFrameStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace {

// Fusion's own gap between a panel's title line and the top of its frame.
constexpr int kTitleGap = 3;

} // namespace

// Built from the style's name, so the proxy gets an instance of its own; given the QStyle object,
// it would take ownership of the application's style.
GroupFrameStyle::GroupFrameStyle(QObject* owner) : QProxyStyle(QApplication::style()->name())
{
    setParent(owner);
}

void GroupFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element != PE_FrameGroupBox || baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The title line is as tall as the larger of the indicator and the font: with 13 and 16 the
    // frame starts 16 + 3 + 1 = 20 pixels down.
    const int title = qMax(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) + kTitleGap;
    const QRect frame = option->rect.adjusted(1, title + 1, -1, -1);
    const QColor window = option->palette.color(QPalette::Window);
    painter->save();
    painter->setPen(window.darker(111));
    painter->setBrush(window.darker(101));
    painter->drawRect(frame);
    painter->restore();
}
