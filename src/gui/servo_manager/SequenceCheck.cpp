/*
 * Takes a snapshot of the window's list and options, hands it to a verifier on a worker thread,
 * and turns the report into a results window, a status line and reasons kept by row. run() starts
 * the thread and a timer; the two sides then meet only in Shared, where the timer reads progress
 * and a cancel is passed back. The thread's finished signal brings control to end_run(), which
 * clears the run's state before showing the outcome. The kept reasons feed the list's findings
 * through a registered check, so each change to them is followed by a recheck.
 */
#include "gui/servo_manager/SequenceCheck.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "gui/widgets/VerifyResultsWindow.h"
#include "logic/arm/ArmPose.h"
#include "logic/base/Guard.h"
#include "logic/base/UserSettings.h"
#include "logic/verify/SequenceVerifier.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

const QString kOnVirtualBoardKey = QStringLiteral("playback/verify_on_virtual_board");
// The verifier's fraction is scaled to this range: 0.25 becomes step 250.
constexpr int kProgressSteps = 1000;
constexpr int kProgressLookMs = 50;
// A check shorter than this shows no progress at all.
constexpr int kProgressAfterMs = 400;

} // namespace

// What the check's thread and the window share: its progress, a cancel, and the report.
struct SequenceCheck::Shared {
    // The two atomics are used while the thread runs; the report and the failure are plain,
    // written by the thread and read only after it has finished.
    std::atomic<int> done{0};
    std::atomic<bool> cancel{false};
    VerifyReport report;
    QString failure;
};

SequenceCheck::SequenceCheck(ServoControllerApp& parent)
    : QObject(&parent), parent_(parent), on_virtual_board_(user_settings::flag(kOnVirtualBoardKey))
{
    CommandManager& commands = *parent.command_manager;
    commands.findings().add_check([this](const std::vector<Command>&, int row) { return reasons(row); });
    connect(&commands.command_list, &CommandList::edited, this, [this] { forget_findings(); });
    // The pose signals other changes than its settings too, so the settings are compared and a
    // mere movement keeps the findings.
    connect(parent.arm_pose.get(), &ArmPose::changed, this, [this] {
        if (!reasons_.empty() && parent_.arm_pose->settings() != checked_settings_)
            forget_findings();
    });
}

// The verifier sees the cancel at its next progress call, so the wait lasts until then at most, or
// until the check ends by itself.
SequenceCheck::~SequenceCheck()
{
    if (thread_) {
        shared_->cancel = true;
        thread_->wait();
    }
}

void SequenceCheck::set_on_virtual_board(bool on)
{
    on_virtual_board_ = on;
    user_settings::set_flag(kOnVirtualBoardKey, on);
}

// Rows count from zero; a row without findings gives an empty list.
QStringList SequenceCheck::reasons(int row) const
{
    const auto found = reasons_.find(row);
    return found == reasons_.end() ? QStringList() : found->second;
}

void SequenceCheck::forget_findings()
{
    if (reasons_.empty())
        return;
    reasons_.clear();
    parent_.command_manager->findings().recheck();
}

// A call during a running check does nothing and emits no finished(); an empty list or a bad delay
// emits it at once, with no thread begun.
void SequenceCheck::run()
{
    if (thread_)
        return;
    CommandManager& commands = *parent_.command_manager;
    StatusLine& status = *parent_.ui->message_label;
    if (commands.command_list.empty()) {
        status.show_text(tr("Нет команд для проверки"), Qt::red);
        emit finished();
        return;
    }
    const auto delay = CommandManager::parse_delay(parent_.ui->delay_entry->text());
    if (!delay) {
        parent_.dialogs.error(&parent_, tr("Введите корректное значение задержки (положительное число)"));
        emit finished();
        return;
    }
    SequenceVerifier::Options options;
    options.delay_ms = *delay;
    options.smooth = parent_.servo_handler->smooth_motion();
    options.synchronized = parent_.servo_handler->synchronized();
    options.restarting = parent_.serial_handler->chosen_board_wait_ms() > 0;
    options.on_virtual_board = on_virtual_board_;
    // Kept as the settings this check judges by, so that a later pose change can be told from
    // them.
    checked_settings_ = parent_.arm_pose->settings();
    forget_findings();

    shared_ = std::make_shared<Shared>();
    // Commands, verifier and options are captured by value: the thread reads nothing of the
    // window, and edits made meanwhile don't reach it.
    thread_ = QThread::create([shared = shared_, commands = commands.command_list.commands(),
                               verifier = SequenceVerifier(checked_settings_, commands.findings().model(), options)] {
        // An exception leaving the thread's function would end the program, so its text is carried
        // to end_run() instead.
        try {
            shared->report = verifier.verify(commands, [&shared](double done) {
                shared->done = static_cast<int>(std::lround(done * kProgressSteps));
                return !shared->cancel;
            });
        } catch (const std::exception& e) {
            shared->failure = QString::fromUtf8(e.what());
        }
    });
    // The context object lives in the window's thread, so end_run() is queued there and may touch
    // widgets.
    connect(thread_, &QThread::finished, this, [this] { guarded([this] { end_run(); }); });

    progress_ = new QProgressDialog(tr("Проверка последовательности…"), tr("Отмена"), 0, kProgressSteps, &parent_);
    progress_->setWindowTitle(tr("Проверка последовательности"));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(kProgressAfterMs);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    connect(progress_, &QProgressDialog::canceled, this, [shared = shared_] { shared->cancel = true; });
    progress_look_ = new QTimer(this);
    connect(progress_look_, &QTimer::timeout, this, [this] { show_progress(); });
    progress_look_->start(kProgressLookMs);
    // Set before the thread starts, so the dialog begins timing its delayed appearance from here.
    progress_->setValue(0);
    status.show_text(tr("Проверка последовательности…"));
    thread_->start();
}

void SequenceCheck::show_progress()
{
    if (!progress_ || !shared_)
        return;
    if (progress_->wasCanceled())
        shared_->cancel = true;
    // Held at 999 of 1000 at most, so the bar looks complete only when end_run() removes it.
    // Setting a modal dialog's value can process events, end_run() among them, so no member is
    // used after this call.
    progress_->setValue(std::min(shared_->done.load(), kProgressSteps - 1));
}

void SequenceCheck::end_run()
{
    progress_look_->deleteLater();
    progress_look_ = nullptr;
    if (progress_)
        progress_->deleteLater();
    thread_->deleteLater();
    thread_ = nullptr;
    // Moving the pointer out empties the member, which makes show_progress() return early; the
    // local copy keeps the report alive to the end of this method.
    const std::shared_ptr<Shared> shared = std::move(shared_);
    StatusLine& status = *parent_.ui->message_label;
    if (!shared->failure.isEmpty())
        status.show_text(tr("Проверка не удалась: %1").arg(shared->failure), Qt::red);
    else if (shared->report.cancelled)
        status.show_text(tr("Проверка отменена"), Qt::black);
    else
        show_result(shared->report);
    // Comes last, when thread_ is already null, so a listener may start the next check from here.
    emit finished();
}

// Findings number commands from one, reasons_ from zero: command 3 goes to row 2. Several findings
// on one command are appended in report order; those tied to no command appear only in the results
// window.
void SequenceCheck::show_result(const VerifyReport& report)
{
    // The list may have changed while the check ran only through what the dialog let by; its
    // findings hold only for the list they were found in.
    for (const VerifyFinding& finding : report.findings)
        if (finding.check == VerifyFinding::Check::Command && finding.command > 0)
            reasons_[finding.command - 1]
                << (finding.at_ns ? tr("%1 с: %2").arg(verify_text::seconds(*finding.at_ns), finding.what)
                                  : finding.what);
    parent_.command_manager->findings().recheck();

    // Created at the first result and reused, so later reports replace its content.
    if (!results_) {
        results_ = new VerifyResultsWindow(&parent_);
        connect(results_, &VerifyResultsWindow::command_chosen, this, [this](int command) { choose(command); });
    }
    results_->show_report(report);
    results_->show();
    results_->raise();
    StatusLine& status = *parent_.ui->message_label;
    if (report.passed())
        status.show_text(tr("Проверка пройдена: замечаний нет"), Qt::darkGreen);
    else
        status.show_text(verify_text::summary(report), kWarningColor);
}

// The results window can outlast edits to the list, so the number is checked against the present
// size: with two commands left, command 3 gives row 2 and is ignored.
void SequenceCheck::choose(int command)
{
    CommandManager& commands = *parent_.command_manager;
    const int row = command - 1;
    if (row < 0 || row >= commands.command_list.size())
        return;
    // The pose may be the faulty one: it is shown as the view's target only, never sent, and
    // the sliders stay where they are.
    commands.select_command(row);
    parent_.servo_handler->show_target(commands.command_list.at(row));
}
