#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

class ServoControllerApp;

// Flashes the controller sketch onto the chosen board with arduino-cli: tests port
// and board, closes the link, writes the sketch file, installs, compiles, uploads,
// reports, reopens the link and removes the sketch file.
class FirmwareUploader {
public:
    // A tool run that ended with an exit status other than 0.
    class ExitStatusError : public std::runtime_error {
    public:
        ExitStatusError(const QString& program_output, int exit_code);
        QString output; // the error output, or the normal output when that is empty
    };
    // The upload run outlived its time limit and was stopped.
    class TimeoutError : public std::runtime_error {
    public:
        TimeoutError() : std::runtime_error("the upload run timed out") {}
    };

    explicit FirmwareUploader(ServoControllerApp& parent);

    static QString create_ino_file(const QString& file_name, const QString& content);
    static bool is_arduino_port(const QString& port);

    void upload_firmware();
    void install_arduino_components();
    void compile_sketch(const QString& sketch_path, const QString& board);
    void upload_sketch(const QString& sketch_path, const QString& port, const QString& board);

    // The upload run's limit; tests lower it to avoid waiting half a minute.
    void set_upload_time_limit(int milliseconds) { upload_time_limit_ms_ = milliseconds; }

    ServoControllerApp& parent;
    const QString arduino_code;

private:
    void run_upload_sequence(const QString& port, const QString& fqbn, QString& sketch_path);

    int upload_time_limit_ms_ = 30000;
};
