#include "gui/widgets/StatusLine.h"

StatusLine::StatusLine(const QString& text, const QColor& color, QWidget* parent) : QLabel(parent)
{
    show_text(text, color);
}

void StatusLine::show_text(const QString& text)
{
    setText(text);
}

void StatusLine::show_text(const QString& text, const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
    setText(text);
}

QColor StatusLine::color() const
{
    return palette().color(QPalette::WindowText);
}
