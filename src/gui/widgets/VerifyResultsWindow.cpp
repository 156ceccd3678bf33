/*
 * Shows a check's report as a summary over a list and turns the choice of a row into a command
 * number. Each row carries its finding's command as item data, which the selection handler reads
 * back. A new report replaces the rows of the last.
 */
#include "gui/widgets/VerifyResultsWindow.h"

#include "logic/base/Guard.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int kCommandRole = Qt::UserRole;
constexpr QSize kFirstSize{560, 320};

} // namespace

VerifyResultsWindow::VerifyResultsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Проверка последовательности"));
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    rows_ = new QListWidget(this);
    rows_->setWordWrap(true);
    layout->addWidget(summary_);
    layout->addWidget(rows_, 1);
    resize(kFirstSize);
    connect(rows_, &QListWidget::currentItemChanged, this, [this](const QListWidgetItem* item) {
        guarded([&] {
            // The current item may be null, as when the list is emptied; a number of 0 or less
            // names no command.
            if (item && item->data(kCommandRole).toInt() > 0)
                emit command_chosen(item->data(kCommandRole).toInt());
        });
    });
}

void VerifyResultsWindow::show_report(const VerifyReport& report)
{
    QStringList head{verify_text::summary(report)};
    if (report.start_unknown)
        head << verify_text::unknown_start_note();
    summary_->setText(head.join(u'\n'));
    rows_->clear();
    for (const VerifyFinding& finding : report.findings) {
        auto* row = new QListWidgetItem(verify_text::finding(finding), rows_);
        row->setData(kCommandRole, finding.command);
    }
    // With no row current, choosing the first one is a change too and is signalled.
    rows_->setCurrentItem(nullptr);
}
