#pragma once

#include "logic/firmware/FirmwareFlash.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

class FlashProgressDialog;
class ServoControllerApp;

// The window's side of the firmware upload: reads the port and board choices, runs the
// upload (FirmwareFlash) under a progress box with a cancel button, closes the link for
// it and opens it again, and reports the outcome in a box. The only firmware code that
// reads the window.
class FirmwareUploader {
    Q_DECLARE_TR_FUNCTIONS(FirmwareUploader)

public:
    explicit FirmwareUploader(ServoControllerApp& parent);
    // A window going away mid-upload stops the tool and removes the sketch file: no box,
    // no reconnect.
    ~FirmwareUploader();
    FirmwareUploader(const FirmwareUploader&) = delete;
    FirmwareUploader& operator=(const FirmwareUploader&) = delete;

    static QString create_ino_file(const QString& file_name, const QString& content)
    {
        return FirmwareFlash::create_ino_file(file_name, content);
    }

    // Tests port and board, then starts the upload and returns; the progress box, the
    // outcome box, the reconnect and the removal follow from the runs' signals. Does
    // nothing while an upload runs.
    void upload_firmware();
    bool upload_running() const { return flash_.running(); }
    // The progress box while an upload runs; null otherwise.
    FlashProgressDialog* progress() const;

    // The upload run's limit; tests lower it to avoid waiting half a minute.
    void set_upload_time_limit(int milliseconds) { upload_time_limit_ms_ = milliseconds; }

    ServoControllerApp& parent;
    const QString arduino_code;

private:
    void on_step(FirmwareFlash::Step step);
    void on_board_found();
    void on_finished(const FirmwareFlash::Outcome& outcome);
    void end_progress();

    FirmwareFlash flash_;
    QPointer<FlashProgressDialog> progress_;
    QString port_;
    int upload_time_limit_ms_ = 30000;
};
