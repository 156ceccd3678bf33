#include "logic/firmware/FirmwareFlash.h"

#include "logic/base/Guard.h"
#include "logic/firmware/SketchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace {

// The box shows the end of a long output, and where the rest went.
QString failed_run_text(const QString& output, bool cut, const QString& log_path)
{
    if (log_path.isEmpty()) {
        const QString text = cut ? FirmwareFlash::tr("Не удалось загрузить прошивку:\n"
                                                     "… (показаны последние строки)\n%1")
                                 : FirmwareFlash::tr("Не удалось загрузить прошивку:\n%1");
        return text.arg(output);
    }
    // The line naming the log starts a line of its own.
    QString body = output;
    if (!body.isEmpty() && !body.endsWith(u'\n'))
        body += u'\n';
    const QString text = cut ? FirmwareFlash::tr("Не удалось загрузить прошивку:\n"
                                                 "… (показаны последние строки)\n%1Полный вывод: %2")
                             : FirmwareFlash::tr("Не удалось загрузить прошивку:\n%1Полный вывод: %2");
    return text.arg(body, QDir::toNativeSeparators(log_path));
}

} // namespace

QString FirmwareFlash::Outcome::text() const
{
    switch (kind) {
    case Kind::Succeeded:
        return FirmwareFlash::tr("Прошивка успешно загружена!");
    case Kind::ToolMissing:
        return FirmwareFlash::tr("Программа arduino-cli не найдена: установите её "
                                 "(https://arduino.github.io/arduino-cli/latest/installation/) и добавьте в PATH.");
    case Kind::PortNotListed:
        return FirmwareFlash::tr("Выбранный порт не поддерживает Arduino плату.");
    case Kind::SketchInTheWay:
        return FirmwareFlash::tr("Файл %1 уже существует. Переименуйте или перенесите его, "
                                 "чтобы загрузить прошивку из этой папки.")
            .arg(QDir::toNativeSeparators(detail));
    case Kind::RunFailed:
        return failed_run_text(detail, detail_cut, log_path);
    case Kind::TimedOut:
        return FirmwareFlash::tr("Таймаут операции. Убедитесь, что плата подключена правильно.");
    case Kind::Unexpected:
        return FirmwareFlash::tr("Неожиданная ошибка: %1").arg(detail);
    case Kind::Cancelled:
        return FirmwareFlash::tr("Загрузка прошивки отменена.");
    }
    return {};
}

QString FirmwareFlash::Outcome::text_after_tool_lines() const
{
    if (kind == Kind::RunFailed)
        return FirmwareFlash::tr("Не удалось загрузить прошивку.");
    return text();
}

QString FirmwareFlash::step_text(Step step)
{
    switch (step) {
    case Step::BoardList:
        return tr("Поиск платы…");
    case Step::CoreInstall:
        return tr("Установка ядра arduino:avr…");
    case Step::LibInstall:
        return tr("Установка библиотеки Servo…");
    case Step::Compile:
        return tr("Компиляция…");
    case Step::Upload:
        return tr("Загрузка на плату…");
    }
    return {};
}

QString FirmwareFlash::sketch_file_name()
{
    return SketchFolder::file_name_in(QDir::current());
}

QString FirmwareFlash::create_ino_file(const QString& file_name, const QString& content)
{
    return SketchFolder::create_ino_file(file_name, content);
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
    connect(&cli_, &ArduinoCli::received, this, [this](const QByteArray& bytes) { log_.write(bytes); });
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
    log_.discard();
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
    // The board list's output is never shown; the others' may be too long for a box.
    if (request_.keep_log && step != Step::BoardList)
        log_.open(QStringLiteral("arduino-cli ") + tool_run.arguments.join(u' '));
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
    // A crash is a failed run like any other: the user sees what the tool said. So is a
    // run whose last words are a failure, whatever its exit status.
    if (!result.succeeded() || result.says_it_failed()) {
        const bool cut = result.failure_output_cut();
        const QString log_path = cut ? log_.keep() : QString();
        finish(Kind::RunFailed, result.failure_output(), cut, log_path);
        return;
    }
    log_.discard();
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
    const QDir working = QDir::current();
    const QFileInfo existing(working.filePath(sketch_file_name()));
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
        sketch_path_ = sketch_folder_.write(working, request_.sketch);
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

void FirmwareFlash::finish(Kind kind, const QString& detail, bool detail_cut, const QString& log_path)
{
    finishing_ = true;
    log_.discard(); // unless kept for this outcome
    // The sketch goes before anyone is told: a box may stay open for long.
    remove_sketch();
    const Outcome outcome{kind, step_, detail, port_released_, detail_cut, log_path};
    const QPointer<FirmwareFlash> alive(this);
    const unsigned upload = generation_;
    emit finished(outcome);
    // A handler may have destroyed or abandoned this upload and even started the next one.
    if (!alive || upload != generation_)
        return;
    running_ = false;
    finishing_ = false;
}

void FirmwareFlash::remove_sketch()
{
    sketch_folder_.remove();
    sketch_path_.clear();
}
