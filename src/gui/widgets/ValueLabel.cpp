/*
 * Edits a slider's value in place through a temporary spin box laid over the label. A left double
 * click opens it as a sibling of the label, filled from the slider and the label's text. From then
 * on the label watches the box's events, and a key or loss of focus closes it. Only Enter emits a
 * number; neither the slider nor the label's text is changed here.
 */
#include "gui/widgets/ValueLabel.h"

#include "logic/base/Guard.h"

#include <QAbstractSlider>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpinBox>

#include <algorithm>

ValueLabel::ValueLabel(const QString& text, const QAbstractSlider& slider, QWidget* parent)
    : QLabel(text, parent), slider_(slider)
{
}

void ValueLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    guarded([this] { open_box(); });
}

void ValueLabel::open_box()
{
    // The box is a child of the label's parent, so it can outgrow the label; without a parent it
    // can't open.
    if (box_ || !parentWidget())
        return;
    auto* box = new QSpinBox(parentWidget());
    box_ = box;
    box->setRange(slider_.minimum(), slider_.maximum());
    box->setValue(slider_.value());
    // The unit is what follows the number in the label: "°", "°/с".
    const QString shown = text();
    // For "90°" the count stops at 2 and the suffix is "°".
    qsizetype digits = 0;
    while (digits < shown.size() && (shown[digits].isDigit() || shown[digits] == u'-'))
        ++digits;
    box->setSuffix(shown.mid(digits));
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    box->setAccessibleName(slider_.accessibleName());
    box->installEventFilter(this);
    place_box();
    box->show();
    box->raise();
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void ValueLabel::place_box()
{
    QRect area = geometry();
    const QSize wanted = box_->sizeHint();
    const int width = std::max(area.width(), wanted.width());
    const int height = std::max(area.height(), wanted.height());
    // QRect::right() is the last pixel inside, hence the + 1: a label at 100, 30 wide, and a box
    // of 50 give 130 - 50 = 80, so both end at 129.
    area.setLeft(std::max(0, area.right() + 1 - width));
    area.setTop(std::max(0, area.center().y() - height / 2));
    area.setSize({width, height});
    box_->setGeometry(area);
}

void ValueLabel::close_box()
{
    if (!box_)
        return;
    QSpinBox* box = box_.data();
    // Forgotten and unwatched before it is hidden, since hiding takes the focus and would come
    // back here through FocusOut.
    box_.clear();
    box->removeEventFilter(this);
    box->hide();
    // The box may still be in the middle of delivering the event that closes it, so it is deleted
    // later.
    box->deleteLater();
}

bool ValueLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_.data())
        return QLabel::eventFilter(watched, event);
    bool handled = false;
    guarded([&] {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Esc and Enter belong to the box while it is open, not to the window's keys.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
                event->accept();
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                close_box();
                handled = true;
            } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                box_->interpretText();
                const int value = box_->value();
                // The value is read first, as closing clears box_; receivers of entered() then
                // find no box open.
                close_box();
                emit entered(value);
                handled = true;
            }
            break;
        }
        case QEvent::FocusOut:
            close_box();
            break;
        default:
            break;
        }
    });
    return handled;
}
