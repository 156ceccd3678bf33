#pragma once

#include <QWidget>

class QDoubleSpinBox;
class StatusLine;

// A dialog's number entry that reads and writes numbers as the interface's language does
// ("2,5" in Russian, "2.5" in English, whatever the system's locale) and takes either mark
// as typed. Anything else is refused on a line under the entry, where the text typed stays
// to be mended; until then the entry keeps the last number it read, and a dialog that asks
// all_readable() does not close.
class NumberField : public QWidget {
    Q_OBJECT

public:
    explicit NumberField(QWidget* parent = nullptr);

    // The entry itself: its range, decimals and suffix are the caller's to set.
    QDoubleSpinBox* box() const { return box_; }
    // Hidden until a text is refused; hidden again at the next change the entry takes.
    StatusLine* refusal() const { return refusal_; }

    // Whether the entry's text reads as a number of its range.
    bool readable() const;
    // Says why under the entry and puts the focus there.
    void refuse();

    // Refuses the first field under `root` whose text does not read; true when all read, each
    // field then holding the number its text reads.
    static bool all_readable(const QWidget& root);

private:
    QDoubleSpinBox* box_ = nullptr;
    StatusLine* refusal_ = nullptr;
};
