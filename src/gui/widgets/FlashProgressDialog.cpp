#include "gui/widgets/FlashProgressDialog.h"

#include "logic/base/Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

FlashProgressDialog::FlashProgressDialog(QWidget* parent)
    : QDialog(parent), step_(new QLabel(this)), line_(new QLabel(this)), cancel_(new QPushButton(tr("Отмена"), this))
{
    setWindowTitle(tr("Загрузка прошивки"));
    setWindowModality(Qt::WindowModal);
    // A title and the close button, which asks to cancel; nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    line_->setTextFormat(Qt::PlainText);
    line_->setStyleSheet(QStringLiteral("color: gray;"));
    line_->setMinimumWidth(460);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0); // busy: no run tells how far it has got
    bar->setTextVisible(false);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, guard([this] { reject(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(step_);
    layout->addWidget(line_);
    layout->addWidget(bar);
    layout->addLayout(buttons);
}

void FlashProgressDialog::show_step(const QString& text, bool cancellable)
{
    step_->setText(text);
    show_tool_line({});
    set_cancellable(cancellable);
}

void FlashProgressDialog::show_tool_line(const QString& line)
{
    tool_line_ = line;
    elide_tool_line();
}

void FlashProgressDialog::set_cancellable(bool cancellable)
{
    cancel_->setEnabled(cancellable);
}

QString FlashProgressDialog::step_text() const
{
    return step_->text();
}

bool FlashProgressDialog::cancellable() const
{
    return cancel_->isEnabled();
}

void FlashProgressDialog::reject()
{
    // The box stays until the upload's outcome: whoever listens closes it then.
    if (cancel_->isEnabled())
        emit cancel_requested();
}

// The tool's lines can be long (paths, URLs); the box keeps its width and shows both ends,
// where a download line has its package and its percentage.
void FlashProgressDialog::elide_tool_line()
{
    // A space keeps the line's height while the tool has printed nothing yet.
    const QString shown = line_->fontMetrics().elidedText(tool_line_, Qt::ElideMiddle, line_->minimumWidth());
    line_->setText(shown.isEmpty() ? QStringLiteral(" ") : shown);
    line_->setToolTip(tool_line_);
}
