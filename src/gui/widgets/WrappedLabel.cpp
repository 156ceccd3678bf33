/*
 * Measures a wrapped text's height at no more than the label's maximum width.
 */
#include "gui/widgets/WrappedLabel.h"

#include <algorithm>

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setWordWrap(true);
}

int WrappedLabel::heightForWidth(int width) const
{
    // With a maximum of 300, a 600-wide column gets the height at 300.
    return QLabel::heightForWidth(std::min(width, maximumWidth()));
}
