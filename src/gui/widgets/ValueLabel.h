#pragma once

#include <QLabel>
#include <QPointer>
#include <QSpinBox>

class QAbstractSlider;

// A slider's value label ("90°", "50°/с") that a double click turns into a small number box
// in place, for a value the slider is too coarse to hit: Enter gives the number typed
// (entered()), Esc or leaving the box gives it up. The rest of the time it is the plain label.
// The box takes the slider's range and value, the label's unit and the slider's accessible
// name as it opens.
class ValueLabel : public QLabel {
    Q_OBJECT

public:
    ValueLabel(const QString& text, const QAbstractSlider& slider, QWidget* parent = nullptr);

    // Opens the box, as a double click does.
    void open_box();
    // The open box, or null.
    QSpinBox* box() const { return box_.data(); }

signals:
    void entered(int value);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void close_box();
    // The box over the label, as wide as its number needs, right-aligned to the label as the
    // label's text is.
    void place_box();

    const QAbstractSlider& slider_;
    QPointer<QSpinBox> box_;
};
