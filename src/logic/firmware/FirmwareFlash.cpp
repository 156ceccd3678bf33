#include "logic/firmware/FirmwareFlash.h"

#include "logic/base/Guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace {

const QString kNotAnArduinoPort = QStringLiteral("Выбранный порт не поддерживает Arduino плату.");

} // namespace

QString FirmwareFlash::Outcome::text() const
{
    switch (kind) {
    case Kind::Succeeded:
        return QStringLiteral("Прошивка успешно загружена!");
    case Kind::ToolMissing:
        return kNotAnArduinoPort +
               QStringLiteral("\nПрограмма arduino-cli не найдена: установите её и добавьте в PATH.");
    case Kind::PortNotListed:
        return kNotAnArduinoPort;
    case Kind::SketchInTheWay:
        return QStringLiteral("Файл %1 уже существует. Переименуйте или перенесите его, "
                              "чтобы загрузить прошивку из этой папки.")
            .arg(QDir::toNativeSeparators(detail));
    case Kind::RunFailed:
        return QStringLiteral("Не удалось загрузить прошивку:\n%1").arg(detail);
    case Kind::TimedOut:
        return QStringLiteral("Таймаут операции. Убедитесь, что плата подключена правильно.");
    case Kind::Unexpected:
        return QStringLiteral("Неожиданная ошибка: %1").arg(detail);
    case Kind::Cancelled:
        return QStringLiteral("Загрузка прошивки отменена.");
    }
    return {};
}

QString FirmwareFlash::step_text(Step step)
{
    switch (step) {
    case Step::BoardList:
        return QStringLiteral("Поиск платы…");
    case Step::CoreInstall:
        return QStringLiteral("Установка ядра arduino:avr…");
    case Step::LibInstall:
        return QStringLiteral("Установка библиотеки Servo…");
    case Step::Compile:
        return QStringLiteral("Компиляция…");
    case Step::Upload:
        return QStringLiteral("Загрузка на плату…");
    }
    return {};
}

QString FirmwareFlash::sketch_file_name()
{
    return QDir::current().dirName() + QStringLiteral(".ino");
}

QString FirmwareFlash::create_ino_file(const QString& file_name, const QString& content)
{
    if (!file_name.endsWith(QStringLiteral(".ino")))
        throw std::runtime_error("Имя файла должно заканчиваться на '.ino'");
    QString path = QFileInfo(file_name).absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = content.toLocal8Bit();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.remove(); // a half-written sketch is of no use to anyone
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, error).toStdString());
    }
    file.close();
    return path;
}

bool FirmwareFlash::lists_port(const QString& board_list_output, const QString& port)
{
    return board_list_output.contains(port);
}

FirmwareFlash::FirmwareFlash(QObject* parent) : QObject(parent)
{
    // Nothing happens inside start(): the caller connects and shows what it likes first.
    begin_.setSingleShot(true);
    begin_.setInterval(0);
    connect(&begin_, &QTimer::timeout, this, guard([this] { begin(); }));
    connect(&cli_, &ArduinoCli::printed, this, &FirmwareFlash::tool_printed);
    connect(&cli_, &ArduinoCli::finished, this,
            [this](const ArduinoCli::Result& result) { guarded([&] { on_run_finished(result); }); });
}

FirmwareFlash::~FirmwareFlash()
{
    abandon();
}

bool FirmwareFlash::start(const Request& request)
{
    if (running_)
        return false;
    request_ = request;
    running_ = true;
    cancelled_ = false;
    finishing_ = false;
    port_released_ = false;
    sketch_path_.clear();
    step_ = Step::BoardList;
    ++generation_;
    begin_.start();
    return true;
}

bool FirmwareFlash::can_cancel() const
{
    return running_ && !finishing_ && !cancelled_ && step_ != Step::Upload;
}

bool FirmwareFlash::cancel()
{
    if (!can_cancel())
        return false;
    cancelled_ = true;
    cli_.stop(); // between runs there is nothing to stop: the next one is not started
    return true;
}

void FirmwareFlash::abandon()
{
    if (!running_)
        return;
    ++generation_;
    begin_.stop();
    cli_.abandon();
    remove_sketch();
    running_ = false;
    finishing_ = false;
}

void FirmwareFlash::begin()
{
    if (ArduinoCli::program().isEmpty()) {
        emit step_started(Step::BoardList);
        finish(Kind::ToolMissing);
        return;
    }
    run(Step::BoardList, ArduinoCli::board_list());
}

void FirmwareFlash::run(Step step, const ArduinoCli::Run& tool_run)
{
    step_ = step;
    const QPointer<FirmwareFlash> alive(this);
    emit step_started(step);
    if (!alive || !running_)
        return;
    if (cancelled_) {
        finish(Kind::Cancelled);
        return;
    }
    cli_.start(tool_run);
}

void FirmwareFlash::on_run_finished(const ArduinoCli::Result& result)
{
    if (cancelled_ || result.end == ArduinoCli::End::Stopped) {
        finish(Kind::Cancelled);
        return;
    }
    if (step_ == Step::BoardList) {
        after_board_list(result);
        return;
    }
    if (result.end == ArduinoCli::End::TimedOut) {
        finish(Kind::TimedOut);
        return;
    }
    if (result.end == ArduinoCli::End::FailedToStart) {
        finish(Kind::Unexpected, result.error);
        return;
    }
    // A crash is a failed run like any other: the user sees what the tool said.
    if (!result.succeeded()) {
        finish(Kind::RunFailed, result.failure_output());
        return;
    }
    switch (step_) {
    case Step::BoardList:
        break;
    case Step::CoreInstall:
        run(Step::LibInstall, ArduinoCli::lib_install());
        break;
    case Step::LibInstall:
        compile_sketch(sketch_path_, request_.fqbn);
        break;
    case Step::Compile:
        upload_sketch(sketch_path_, request_.port, request_.fqbn);
        break;
    case Step::Upload:
        finish(Kind::Succeeded);
        break;
    }
}

// The board list's exit status is not looked at: a tool that fails and names no port
// refuses the port just the same.
void FirmwareFlash::after_board_list(const ArduinoCli::Result& result)
{
    if (result.end == ArduinoCli::End::FailedToStart) {
        finish(Kind::Unexpected, result.error);
        return;
    }
    if (!lists_port(result.output, request_.port)) {
        finish(Kind::PortNotListed);
        return;
    }
    // The sketch file bears its folder's name; a file of the user's standing there is
    // neither overwritten nor removed.
    const QFileInfo existing(QDir::current().filePath(sketch_file_name()));
    if (existing.exists() || existing.isSymLink()) {
        finish(Kind::SketchInTheWay, existing.absoluteFilePath());
        return;
    }
    port_released_ = true;
    const QPointer<FirmwareFlash> alive(this);
    emit board_found();
    if (!alive || !running_)
        return;
    try {
        sketch_path_ = create_ino_file(sketch_file_name(), request_.sketch);
    } catch (const std::exception& e) {
        finish(Kind::Unexpected, QString::fromUtf8(e.what()));
        return;
    }
    install_arduino_components();
}

void FirmwareFlash::install_arduino_components()
{
    run(Step::CoreInstall, ArduinoCli::core_install());
}

void FirmwareFlash::compile_sketch(const QString& sketch_path, const QString& board)
{
    run(Step::Compile, ArduinoCli::compile(sketch_path, board));
}

void FirmwareFlash::upload_sketch(const QString& sketch_path, const QString& port, const QString& board)
{
    run(Step::Upload, ArduinoCli::upload(sketch_path, port, board, request_.upload_time_limit_ms));
}

void FirmwareFlash::finish(Kind kind, const QString& detail)
{
    finishing_ = true;
    const Outcome outcome{kind, step_, detail, port_released_};
    const QPointer<FirmwareFlash> alive(this);
    const unsigned upload = generation_;
    emit finished(outcome);
    // A handler may have destroyed or abandoned this upload (which removed the sketch) and
    // even started the next one.
    if (!alive || upload != generation_)
        return;
    remove_sketch();
    running_ = false;
    finishing_ = false;
}

void FirmwareFlash::remove_sketch()
{
    // A failure to remove it is not worth a word: it is only a copy of the program's sketch.
    if (!sketch_path_.isEmpty() && QFileInfo::exists(sketch_path_))
        QFile::remove(sketch_path_);
    sketch_path_.clear();
}
