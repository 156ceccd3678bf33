#include "TestSupport.h"

#include "servo_manager/CommandManager.h"
#include "servo_manager/SerialHandler.h"
#include "servo_manager/ServoControllerApp.h"
#include "servo_manager/ServoHandler.h"
#include "servo_manager/StatusLine.h"
#include "servo_manager/UIComponents.h"
#include "utils/Config.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace test_support {
namespace {

void copy_tree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir())
            copy_tree(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

} // namespace

AppFolder::AppFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    const QString staged = QStringLiteral(KINETRA_STAGE_DIR);
    for (const QString& part : {QStringLiteral("config"), QStringLiteral("resources")})
        copy_tree(QDir(staged).filePath(part), QDir(path()).filePath(part));
    for (const QString& file : {QStringLiteral("LICENSE"), QStringLiteral("LICENSE-GPL-3.0")})
        QFile::copy(QDir(staged).filePath(file), QDir(path()).filePath(file));
    activate();
}

AppFolder::~AppFolder() = default;

QString AppFolder::file(const QString& relative) const
{
    return QDir(path()).filePath(relative);
}

void AppFolder::write(const QString& relative, const QByteArray& bytes) const
{
    QDir().mkpath(QFileInfo(file(relative)).absolutePath());
    QFile out(file(relative));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + relative.toStdString());
}

void AppFolder::remove(const QString& relative) const
{
    QFile::remove(file(relative));
}

void AppFolder::write_config(const QByteArray& json) const
{
    write(QStringLiteral("config/config.json"), json);
    activate();
}

void AppFolder::write_config_without(const QString& key) const
{
    QFile shipped(QDir(QStringLiteral(KINETRA_STAGE_DIR)).filePath(QStringLiteral("config/config.json")));
    shipped.open(QIODevice::ReadOnly);
    auto config = nlohmann::ordered_json::parse(shipped.readAll().toStdString());
    config["paths"].erase(key.toStdString());
    write_config(QByteArray::fromStdString(config.dump(4)));
}

void AppFolder::activate() const
{
    config::set_base_directory(path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_path());
}

void RecordingDialogs::show_box(QWidget*, Box, const QString& title, const QString& text)
{
    boxes.append({title, text});
    if (while_open)
        while_open(boxes.last());
}

QString RecordingDialogs::save_file_name(QWidget*, const FileRequest& request)
{
    save_requests.append(request);
    return save_answers.isEmpty() ? QString() : save_answers.takeFirst();
}

QString RecordingDialogs::open_file_name(QWidget*, const FileRequest& request)
{
    open_requests.append(request);
    return open_answers.isEmpty() ? QString() : open_answers.takeFirst();
}

UserDialogs::CloseAnswer RecordingDialogs::ask_save_before_close(QWidget*)
{
    ++close_questions;
    return close_answers.isEmpty() ? CloseAnswer::Discard : close_answers.takeFirst();
}

std::optional<QString> RecordingDialogs::ask_text(QWidget*, const TextRequest& request)
{
    text_requests.append(request);
    return text_answers.isEmpty() ? std::nullopt : text_answers.takeFirst();
}

QStringList RecordingDialogs::texts() const
{
    QStringList result;
    for (const Shown& shown : boxes)
        result << shown.text;
    return result;
}

namespace {

// Qt's messages while a capture lives, to be handed to the handler they were meant for.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
int capture_depth = 0;
QtMessageHandler released_to = nullptr;
QList<HeldMessage> held_messages;

void hold_message(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        released_to(type, context, text);
        return;
    }
    held_messages.append({type, context.file, context.function, context.category, context.line, text});
}

void release_messages()
{
    qInstallMessageHandler(released_to);
    for (const HeldMessage& message : std::exchange(held_messages, {})) {
        const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                         message.category.constData());
        released_to(message.type, context, message.text);
    }
}

} // namespace

StreamCapture::StreamCapture(std::FILE* stream) : stream_(stream), descriptor_(::fileno(stream))
{
    // What the stream holds from before belongs to the real output.
    std::fflush(stream_);
    saved_ = ::dup(descriptor_);
    file_ = std::tmpfile();
    if (saved_ < 0 || !file_ || ::dup2(::fileno(file_), descriptor_) < 0) {
        if (saved_ >= 0)
            ::close(saved_);
        if (file_)
            std::fclose(file_);
        throw std::runtime_error("cannot capture a standard stream");
    }
    if (capture_depth++ == 0)
        released_to = qInstallMessageHandler(hold_message);
}

StreamCapture::~StreamCapture()
{
    std::fflush(stream_);
    const QByteArray seen = bytes();
    ::dup2(saved_, descriptor_);
    ::close(saved_);
    std::fclose(file_);
    for (qsizetype done = 0; done < seen.size();) {
        const ssize_t n = ::write(descriptor_, seen.constData() + done, static_cast<size_t>(seen.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    if (--capture_depth == 0)
        release_messages();
}

QByteArray StreamCapture::bytes() const
{
    QByteArray seen;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(::fileno(file_), buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        seen.append(buffer, n);
        at += n;
    }
    return seen;
}

QString StreamCapture::text() const
{
    return QString::fromUtf8(bytes());
}

void when_modal_opens(std::function<void(QWidget*)> inspect)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, inspect = std::move(inspect)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            inspect(modal);
        }
    });
    poll->start();
}

bool show_active(QWidget& window)
{
    window.show();
    window.activateWindow();
    if (QTest::qWaitForWindowActive(&window))
        return true;
    qWarning("the window did not become active");
    return false;
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QStringList list_entries(const ServoControllerApp& window)
{
    QStringList shown;
    const QAbstractItemModel* model = window.ui->command_listbox->model();
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, 0).data().toString();
    return shown;
}

StandInTool::StandInTool(Presence presence)
{
    if (presence == Installed)
        QFile::link(QStringLiteral(KINETRA_TEST_DIR "/firmware/standin/arduino-cli"),
                    QDir(bin_dir.path()).filePath(QStringLiteral("arduino-cli")));
    qputenv("PATH", bin_dir.path().toLocal8Bit() + ":/usr/bin:/bin");
    qputenv("KINETRA_STANDIN_DIR", tool_dir.path().toLocal8Bit());
    QDir().mkpath(work_dir);
    QDir::setCurrent(work_dir);
}

StandInTool::~StandInTool()
{
    QDir::setCurrent(previous_cwd_);
    qputenv("PATH", previous_path_);
}

void StandInTool::tell(const QString& name, const QByteArray& content) const
{
    QFile file(QDir(tool_dir.path()).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot tell the stand-in " + name.toStdString());
}

QStringList StandInTool::calls() const
{
    return QString::fromUtf8(read_file(QDir(tool_dir.path()).filePath(QStringLiteral("calls"))))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<qint64> StandInTool::pids(const QString& verb) const
{
    QList<qint64> ids;
    const QString file = QDir(tool_dir.path()).filePath(verb + QStringLiteral(".pids"));
    if (!QFileInfo::exists(file))
        return ids;
    const QString text = QString::fromUtf8(read_file(file));
    for (const QString& id : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ids << id.trimmed().toLongLong();
    return ids;
}

bool process_running(qint64 pid)
{
    // /proc/PID/stat: "PID (name) STATE ...", and the name may hold spaces or parentheses.
    const QString file = QStringLiteral("/proc/%1/stat").arg(pid);
    if (!QFileInfo::exists(file))
        return false;
    const QByteArray stat = read_file(file);
    const qsizetype name_end = stat.lastIndexOf(')');
    if (name_end < 0 || name_end + 2 >= stat.size())
        return false;
    const char state = stat[name_end + 2];
    return state != 'Z' && state != 'X';
}

void close_window(ServoControllerApp* window)
{
    if (!window)
        return;
    const QPointer<ServoControllerApp> alive(window);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A test that left the window refusing to close still must not leak it.
    if (alive)
        delete alive.data();
}

OpenWindow make_window(RecordingDialogs& dialogs, const QStringList& ports)
{
    return OpenWindow(new ServoControllerApp(dialogs, [ports] { return ports; }));
}

WindowRig::WindowRig(Ports offered)
    : ports(std::make_shared<QStringList>(offered == Ports::Pty ? QStringList{pty.slave_name()} : QStringList{})),
      window(new ServoControllerApp(dialogs, [list = ports] { return *list; }))
{
}

UIComponents& WindowRig::ui() const
{
    return *window->ui;
}

SerialHandler& WindowRig::link() const
{
    return *window->serial_handler;
}

ServoHandler& WindowRig::servos() const
{
    return *window->servo_handler;
}

CommandManager& WindowRig::commands() const
{
    return *window->command_manager;
}

QString WindowRig::status() const
{
    return ui().message_label->text();
}

void WindowRig::select(int row) const
{
    QListView* list = ui().command_listbox;
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

bool WindowRig::has_selection() const
{
    return ui().command_listbox->selectionModel()->hasSelection();
}

int WindowRig::selected_row() const
{
    const QModelIndexList rows = ui().command_listbox->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool WindowRig::show_active() const
{
    return test_support::show_active(*window);
}

bool WindowRig::connect() const
{
    link().connect_port();
    if (link().is_open())
        return true;
    qWarning("not connected: %s", qPrintable(ui().connection_label->text()));
    return false;
}

void WindowRig::record(const std::array<int, 4>& angles, const std::array<int, 4>& speeds) const
{
    servos().target_angles = angles;
    servos().target_speeds = speeds;
    commands().add_command();
}

void WindowRig::save_to(const QString& path)
{
    dialogs.save_answers << path;
    commands().save_commands();
}

void WindowRig::load_from(const QString& path)
{
    dialogs.open_answers << path;
    commands().load_commands();
}

} // namespace test_support
