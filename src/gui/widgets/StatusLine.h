#pragma once

#include <QColor>
#include <QLabel>

// A one-line outcome label. A text set without a colour keeps the colour the line
// has, so once a colour is set it stays for later texts until another one is set.
class StatusLine : public QLabel {
public:
    StatusLine(const QString& text, const QColor& color, QWidget* parent = nullptr);

    void show_text(const QString& text);
    void show_text(const QString& text, const QColor& color);
    QColor color() const;
};
