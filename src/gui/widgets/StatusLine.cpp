/*
 * Switches one label between plain and rich text as messages come in, keeping the colour in the
 * palette and the readable text in shown_.
 */
#include "gui/widgets/StatusLine.h"

StatusLine::StatusLine(const QString& text, const QColor& color, QWidget* parent) : QLabel(parent)
{
    show_text(text, color);
}

void StatusLine::show_text(const QString& text)
{
    // Plain, so a file name such as "<b>.json" is shown as it is named.
    setTextFormat(Qt::PlainText);
    setText(text);
    shown_ = text;
}

void StatusLine::show_text(const QString& text, const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
    show_text(text);
}

void StatusLine::show_text_with_warning(const QString& text, const QString& warning)
{
    setTextFormat(Qt::RichText);
    // Both parts are escaped, or a "<" in them would be read as markup. The single arg call with
    // three values also leaves a "%2" inside the text alone.
    setText(QStringLiteral("%1<span style=\"color: %2\">%3</span>")
                .arg(text.toHtmlEscaped(), kWarningColor.name(QColor::HexRgb).toUpper(), warning.toHtmlEscaped()));
    shown_ = text + warning;
}

QColor StatusLine::color() const
{
    return palette().color(QPalette::WindowText);
}
