#pragma once

#include <QProxyStyle>

// The application's style with one change for the servo manager's large panels: under
// Fusion their frame is painted as a plain rectangle in Fusion's colours. Fusion itself
// stretches a translucent picture over the whole panel, which wakes Qt's painting threads
// on every repaint and keeps seven of them alive for the rest of the process.
class GroupFrameStyle : public QProxyStyle {
public:
    // Goes with `owner`, which must outlive the widgets that use it.
    explicit GroupFrameStyle(QObject* owner);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
