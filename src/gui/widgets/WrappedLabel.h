#pragma once

#include <QLabel>

// A word-wrapped label narrower than the column it is centred in, whose height follows its
// text. A layout asks an item's height for the width of its column, and a plain label
// answers for that width, with fewer lines than it wraps into at its own: its last lines
// would be cut off.
class WrappedLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
};
