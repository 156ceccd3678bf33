/*
 * Runs arduino-cli as a child process to put the controller sketch on a board. upload_firmware
 * checks the user's choices and the working directory first, and only then closes the serial link,
 * runs the sequence and reopens the link. The steps of the sequence report trouble by throwing,
 * and run_upload_sequence turns the exception into one message box. The waits block the calling
 * thread without running the event loop, so the window does not react during a run.
 */
#include "servo_manager/FirmwareUploader.h"

#include "firmware/BoardManager.h"
#include "firmware/ControllerSketch.h"
#include "servo_manager/SerialHandler.h"
#include "servo_manager/ServoControllerApp.h"
#include "servo_manager/UIComponents.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

enum class Console { Shown, Hidden };

// Only the search path, never the working directory, where the sketch is written and
// anyone could leave a program of that name.
QString tool_path()
{
    // The result is an empty string when nothing is found, and both callers test for that before
    // starting a process.
    return QStandardPaths::findExecutable(QStringLiteral("arduino-cli"));
}

// Starts arduino-cli with an argument list, no shell, and nothing on its input.
void start_tool(QProcess& process, const QString& program, const QStringList& arguments, Console console)
{
    // Reading from the null device gives end of file at once, so a question asked by the tool
    // cannot leave the run waiting for an answer.
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    if (console == Console::Hidden) {
        process.setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
    }
#else
    Q_UNUSED(console);
#endif
    process.start(program, arguments);
    // A program that cannot be started is reported here with the subcommand in the text, as in
    // "arduino-cli compile: ...", so later code deals only with a process that did start.
    if (!process.waitForStarted(-1))
        throw std::runtime_error("arduino-cli " + arguments.value(0).toStdString() + ": " +
                                 process.errorString().toStdString());
}

// Runs arduino-cli to its end (or its time limit); fails unless it exits with status 0.
void run_tool(const QStringList& arguments, Console console, int time_limit_ms = -1)
{
    const QString program = tool_path();
    if (program.isEmpty())
        throw std::runtime_error("arduino-cli was not found on the search path");
    QProcess process;
    start_tool(process, program, arguments, console);
    // A false result does not always mean a timeout: it also comes back when the process has
    // already ended. Only a process still in some running state is killed, and the second wait
    // lets it end before the QProcess object is destroyed. With the default limit of -1 the wait
    // has no end.
    if (!process.waitForFinished(time_limit_ms)) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(-1);
            throw FirmwareUploader::TimeoutError();
        }
    }
    // Tested before the exit code, because that code means nothing after a crash.
    if (process.exitStatus() == QProcess::CrashExit)
        throw std::runtime_error("arduino-cli " + arguments.value(0).toStdString() +
                                 " stopped abnormally: " + process.errorString().toStdString());
    if (process.exitCode() != 0) {
        // The error output is preferred as the explanation; normal output is read only when the
        // tool wrote nothing there.
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        throw FirmwareUploader::ExitStatusError(
            err.isEmpty() ? QString::fromLocal8Bit(process.readAllStandardOutput()) : err, process.exitCode());
    }
}

QString sketch_file_name()
{
    // arduino-cli expects the main sketch file to be named after its folder, so a working
    // directory called arm gives arm.ino.
    return QDir::current().dirName() + QStringLiteral(".ino");
}

} // namespace

FirmwareUploader::ExitStatusError::ExitStatusError(const QString& program_output, int exit_code)
    : std::runtime_error("arduino-cli exited with status " + std::to_string(exit_code)), output(program_output)
{
}

FirmwareUploader::FirmwareUploader(ServoControllerApp& parent) : parent(parent), arduino_code(controller_sketch()) {}

QString FirmwareUploader::create_ino_file(const QString& file_name, const QString& content)
{
    // Refused before the file is opened, because opening truncates whatever already bears that
    // name.
    if (!file_name.endsWith(QStringLiteral(".ino")))
        throw std::runtime_error("Имя файла должно заканчиваться на '.ino'");
    QString path = QFileInfo(file_name).absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = content.toLocal8Bit();
    // A write may only fill QFile's buffer, so a full disk can first show at the flush; both
    // results must be good before the sketch counts as written.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The text is taken before remove(), which can replace the file's error state with its
        // own.
        const QString error = file.errorString();
        file.remove(); // a half-written sketch is of no use to anyone
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, error).toStdString());
    }
    file.close();
    return path;
}

bool FirmwareUploader::is_arduino_port(const QString& port)
{
    // A tool that is not installed gives false here, whereas run_tool throws for it.
    const QString program = tool_path();
    if (program.isEmpty())
        return false;
    QProcess process;
    start_tool(process, program, {QStringLiteral("board"), QStringLiteral("list")}, Console::Shown);
    process.waitForFinished(-1);
    // The answer rests on the text of the listing, so the port must be spelled the way the tool
    // prints it.
    return QString::fromLocal8Bit(process.readAllStandardOutput()).contains(port);
}

void FirmwareUploader::install_arduino_components()
{
    // The AVR core and the Servo library have to be in place before compile_sketch runs. Either
    // call throws on failure, which ends the sequence there.
    run_tool({QStringLiteral("core"), QStringLiteral("install"), QStringLiteral("arduino:avr")}, Console::Hidden);
    run_tool({QStringLiteral("lib"), QStringLiteral("install"), QStringLiteral("Servo")}, Console::Hidden);
}

void FirmwareUploader::compile_sketch(const QString& sketch_path, const QString& board)
{
    run_tool({QStringLiteral("compile"), QStringLiteral("--fqbn"), board, sketch_path}, Console::Hidden);
}

void FirmwareUploader::upload_sketch(const QString& sketch_path, const QString& port, const QString& board)
{
    // The one tool run with a time limit, and so the only one that can end in TimeoutError.
    run_tool({QStringLiteral("upload"), QStringLiteral("-p"), port, QStringLiteral("--fqbn"), board, sketch_path},
             Console::Hidden, upload_time_limit_ms_);
}

void FirmwareUploader::upload_firmware()
{
    const QString port = parent.ui->port_combobox->currentText();
    const std::optional<QString> fqbn = parent.board_manager->fqbn_of(parent.ui->board_combobox->currentText());
    if (port.isEmpty() || port == kPortPlaceholder) {
        parent.dialogs.error(&parent, QStringLiteral("Выберите COM порт."));
        return;
    }
    if (!fqbn || fqbn->isEmpty()) {
        parent.dialogs.error(&parent, QStringLiteral("Выберите тип платы."));
        return;
    }
    if (!is_arduino_port(port)) {
        parent.dialogs.error(&parent, QStringLiteral("Выбранный порт не поддерживает Arduino плату."));
        return;
    }
    // The sketch file bears its folder's name; a file of the user's standing there is
    // neither overwritten nor removed.
    const QFileInfo existing(QDir::current().filePath(sketch_file_name()));
    // exists() follows a link to its target and is false for a dangling one, so isSymLink() is
    // asked too; otherwise the sketch would be written through the link.
    if (existing.exists() || existing.isSymLink()) {
        parent.dialogs.error(&parent, QStringLiteral("Файл %1 уже существует. Переименуйте или перенесите его, "
                                                     "чтобы загрузить прошивку из этой папки.")
                                          .arg(QDir::toNativeSeparators(existing.absoluteFilePath())));
        return;
    }

    // The tool needs the port for itself, so the link is closed only after every check has passed
    // and is opened again whether or not the upload worked.
    parent.serial_handler->disconnect_port();
    QString sketch_path;
    run_upload_sequence(port, *fqbn, sketch_path);
    parent.serial_handler->reconnect_port(port);
    // The path is still empty when the sketch could not be created, and then there is nothing to
    // remove.
    if (!sketch_path.isEmpty() && QFileInfo::exists(sketch_path))
        QFile::remove(sketch_path);
}

void FirmwareUploader::run_upload_sequence(const QString& port, const QString& fqbn, QString& sketch_path)
{
    // The tool runs hold the window; say so with the cursor until the outcome is shown.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore_cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    QString failure;
    // Each step needs the one before it, and the first exception skips the rest. The two specific
    // types are caught ahead of std::exception because both derive from it; placed later they
    // would never be reached.
    try {
        sketch_path = create_ino_file(sketch_file_name(), arduino_code);
        install_arduino_components();
        compile_sketch(sketch_path, fqbn);
        upload_sketch(sketch_path, port, fqbn);
    } catch (const TimeoutError&) {
        failure = QStringLiteral("Таймаут операции. Убедитесь, что плата подключена правильно.");
    } catch (const ExitStatusError& e) {
        failure = QStringLiteral("Не удалось загрузить прошивку:\n%1").arg(e.output);
    } catch (const std::exception& e) {
        failure = QStringLiteral("Неожиданная ошибка: %1").arg(QString::fromUtf8(e.what()));
    }
    // Override cursors form a stack, so one set needs exactly one restore. The guard covers an
    // exception that leaves this function; on the normal path it is dismissed and the cursor
    // restored by hand, so that the message box appears with the ordinary pointer.
    restore_cursor.dismiss();
    QGuiApplication::restoreOverrideCursor();
    if (failure.isEmpty())
        parent.dialogs.success(&parent, QStringLiteral("Прошивка успешно загружена!"));
    else
        parent.dialogs.error(&parent, failure);
}
