#pragma once

#include "logic/arm/ArmSettings.h"
#include "logic/verify/VerifyReport.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>

class QThread;
class QTimer;
class ServoControllerApp;
class VerifyResultsWindow;

// "Проверить последовательность": the logic's sequence check on the window's list, with the
// window's delay, arm settings, model and motion choices, and on the emulated board when
// "Проверять на виртуальной плате" is on. It runs on a thread of its own behind a progress
// dialog that can cancel it; what it found goes to the results window and, command by
// command, to the list's warning icons, until the list, the settings or the choices change.
class SequenceCheck : public QObject {
    Q_OBJECT

public:
    explicit SequenceCheck(ServoControllerApp& parent);
    ~SequenceCheck() override;

    void run();
    bool running() const { return thread_ != nullptr; }

    // "Проверять на виртуальной плате", kept between runs.
    bool on_virtual_board() const { return on_virtual_board_; }
    void set_on_virtual_board(bool on);

    // The last check's findings about the command at `row`, as its entry's tooltip says them.
    QStringList reasons(int row) const;
    // They may no longer hold: they go from the list's entries.
    void forget_findings();

    VerifyResultsWindow* results_window() const { return results_; }
    QProgressDialog* progress_dialog() const { return progress_; }

signals:
    // A check ended: shown, cancelled, or not begun for want of a list or a delay.
    void finished();

private:
    struct Shared;
    void show_progress();
    void end_run();
    void show_result(const VerifyReport& report);
    void choose(int command);

    ServoControllerApp& parent_;
    bool on_virtual_board_ = false;
    QThread* thread_ = nullptr;
    std::shared_ptr<Shared> shared_;
    QPointer<QProgressDialog> progress_;
    QTimer* progress_look_ = nullptr;
    VerifyResultsWindow* results_ = nullptr;
    // The reasons of each command found, by row; and what they were found with.
    std::map<int, QStringList> reasons_;
    ArmSettings checked_settings_;
};
