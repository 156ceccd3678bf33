#include "gui/servo_manager/FirmwareUploader.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/FlashProgressDialog.h"
#include "logic/base/Guard.h"
#include "logic/firmware/BoardManager.h"
#include "logic/firmware/ControllerSketch.h"

#include <QComboBox>

#include <stdexcept>

FirmwareUploader::FirmwareUploader(ServoControllerApp& parent) : parent(parent), arduino_code(controller_sketch())
{
    QObject::connect(&flash_, &FirmwareFlash::step_started, &flash_,
                     [this](FirmwareFlash::Step step) { guarded([&] { on_step(step); }); });
    QObject::connect(&flash_, &FirmwareFlash::tool_printed, &flash_, [this](const QString& line) {
        guarded([&] {
            if (progress_)
                progress_->show_tool_line(line);
        });
    });
    QObject::connect(&flash_, &FirmwareFlash::board_found, &flash_, [this] { guarded([this] { on_board_found(); }); });
    QObject::connect(&flash_, &FirmwareFlash::finished, &flash_,
                     [this](const FirmwareFlash::Outcome& outcome) { guarded([&] { on_finished(outcome); }); });
}

FirmwareUploader::~FirmwareUploader()
{
    flash_.abandon();
    delete progress_.data();
}

FlashProgressDialog* FirmwareUploader::progress() const
{
    return progress_.data();
}

void FirmwareUploader::upload_firmware()
{
    if (flash_.running())
        return;
    const QString port = parent.serial_handler->chosen_port();
    const std::optional<QString> fqbn = parent.board_manager->fqbn_of(parent.ui->board_combobox->currentText());
    if (port.isEmpty() || port == port_placeholder()) {
        parent.dialogs.error(&parent, tr("Выберите COM порт."));
        return;
    }
    if (!fqbn || fqbn->isEmpty()) {
        parent.dialogs.error(&parent, tr("Выберите тип платы."));
        return;
    }
    port_ = port;
    // The box shows the end of a long output; the log keeps the whole of it.
    flash_.start({port, *fqbn, arduino_code, upload_time_limit_ms_, true});

    progress_ = new FlashProgressDialog(&parent);
    QObject::connect(progress_, &FlashProgressDialog::cancel_requested, &flash_, guard([this] {
                         if (flash_.cancel() && progress_)
                             progress_->set_cancellable(false);
                     }));
    progress_->show_step(FirmwareFlash::step_text(FirmwareFlash::Step::BoardList), true);
    progress_->show();
    // The window shows it is busy while it repaints behind the box.
    parent.setCursor(Qt::WaitCursor);
}

void FirmwareUploader::on_step(FirmwareFlash::Step step)
{
    if (progress_)
        progress_->show_step(FirmwareFlash::step_text(step), flash_.can_cancel());
}

// The three tests have passed: nothing may go on writing to the port while it is closed.
void FirmwareUploader::on_board_found()
{
    parent.command_manager->stop_playback_silently();
    parent.serial_handler->disconnect_port();
}

void FirmwareUploader::on_finished(const FirmwareFlash::Outcome& outcome)
{
    end_progress();
    if (outcome.kind == FirmwareFlash::Kind::Unexpected && !outcome.port_released) {
        // The tool is there but would not start: the failure goes where any unforeseen
        // failure of a handler goes, and the upload ends with nothing changed.
        throw std::runtime_error(outcome.detail.toStdString());
    }
    // The box runs an event loop: the window may go, and this uploader with it.
    const QPointer<ServoControllerApp> window(&parent);
    const QString port = port_;
    if (outcome.succeeded())
        parent.dialogs.success(&parent, outcome.text());
    else if (outcome.kind == FirmwareFlash::Kind::Cancelled)
        parent.dialogs.information(&parent, tr("Загрузка прошивки"), outcome.text());
    else
        parent.dialogs.error(&parent, outcome.text());
    if (window && outcome.port_released)
        window->serial_handler->reconnect_port(port);
}

void FirmwareUploader::end_progress()
{
    parent.unsetCursor();
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
    }
    progress_.clear();
}
