#include "gui/widgets/NumberField.h"

#include "gui/widgets/StatusLine.h"
#include "logic/base/UiLanguage.h"

#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

// The spin box of the field: the other decimal mark stands for the language's own, and a
// text that does not read is kept and told instead of put back silently.
class EitherMarkBox : public QDoubleSpinBox {
public:
    std::function<void()> refused;

    QLineEdit* entry() const { return lineEdit(); }

    // A text holding more than one mark is no number, but it stands until it is left, so
    // that the refusal can name what was typed.
    QValidator::State validate(QString& text, int& pos) const override
    {
        QString read = with_own_mark(text);
        if (read.isNull())
            return QValidator::Intermediate;
        return QDoubleSpinBox::validate(read, pos);
    }

    double valueFromText(const QString& text) const override
    {
        return QDoubleSpinBox::valueFromText(with_own_mark(text));
    }

    // The box would drop group separators to mend a text, and in English the comma is one:
    // "2,,5" would become 25. A text that does not read is refused, never mended.
    void fixup(QString& /*text*/) const override {}

    bool readable() const
    {
        QString text = lineEdit()->text();
        int pos = 0;
        return validate(text, pos) == QValidator::Acceptable;
    }

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        if (readable()) {
            QDoubleSpinBox::focusOutEvent(event);
            return;
        }
        // The box puts its last number back as it loses the focus; the text typed is shown
        // again, to be mended.
        const QString typed = lineEdit()->text();
        QDoubleSpinBox::focusOutEvent(event);
        lineEdit()->setText(typed);
        refused();
    }

    // Enter with a text that does not read is refused here and goes no further, so it
    // does not press the dialog's default button either.
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !readable()) {
            refused();
            event->accept();
            return;
        }
        QDoubleSpinBox::keyPressEvent(event);
    }

private:
    // The text with its one decimal mark, either one, made the language's; null when it
    // holds more than one. The prefix and suffix carry no mark.
    QString with_own_mark(const QString& text) const
    {
        const QChar own = locale().decimalPoint().front();
        const QChar other = own == u',' ? u'.' : u',';
        if (text.count(u',') + text.count(u'.') > 1)
            return {};
        QString read = text;
        read.replace(other, own);
        return read;
    }
};

} // namespace

NumberField::NumberField(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* box = new EitherMarkBox;
    box->setLocale(ui_language::locale());
    // The number changes once the text is left or entered, so a refused text leaves the
    // number as it was before the edit, not at what a part of the text read.
    box->setKeyboardTracking(false);
    box_ = box;
    layout->addWidget(box_);
    refusal_ = new StatusLine(QString(), kWarningColor);
    refusal_->setWordWrap(true);
    refusal_->hide();
    layout->addWidget(refusal_);
    box->refused = [this] { refuse(); };
    connect(box->entry(), &QLineEdit::inputRejected, this, [this] { refuse(); });
    connect(box->entry(), &QLineEdit::textEdited, refusal_, &QWidget::hide);
}

bool NumberField::readable() const
{
    return static_cast<const EitherMarkBox*>(box_)->readable();
}

void NumberField::refuse()
{
    refusal_->show_text(
        tr("Нужно число от %1 до %2").arg(box_->textFromValue(box_->minimum()), box_->textFromValue(box_->maximum())));
    refusal_->show();
    box_->setFocus();
}

bool NumberField::all_readable(const QWidget& root)
{
    const QList<NumberField*> fields = root.findChildren<NumberField*>();
    for (NumberField* field : fields) {
        if (!field->readable()) {
            field->refuse();
            return false;
        }
    }
    // A text typed and not yet left is the number the dialog goes on with.
    for (NumberField* field : fields)
        field->box()->interpretText();
    return true;
}
