#pragma once

#include <QColor>
#include <QLabel>

// The colour of every warning the window shows: a thing went, but not as the user asked.
inline const QColor kWarningColor{0xC0, 0x50, 0x00};

// A one-line outcome label. A text set without a colour keeps the colour the line
// has, so once a colour is set it stays for later texts until another one is set.
class StatusLine : public QLabel {
public:
    StatusLine(const QString& text, const QColor& color, QWidget* parent = nullptr);

    void show_text(const QString& text);
    void show_text(const QString& text, const QColor& color);
    // `text` in the line's colour, and `warning` right after it in the warning colour.
    void show_text_with_warning(const QString& text, const QString& warning);
    // The text as the user reads it, without the markup of a warning.
    QString shown_text() const { return textFormat() == Qt::RichText ? shown_ : text(); }
    QColor color() const;

private:
    QString shown_;
};
