#pragma once

#include "PtyPair.h"
#include "servo_manager/ServoControllerApp.h"
#include "utils/UserDialogs.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

class CommandManager;
class SerialHandler;
class ServoHandler;
class UIComponents;

namespace test_support {

// A temporary application folder holding the shipped data files, with the
// configuration module pointed at it, and the user's settings at a folder of its own in
// it: a test never reads or writes the settings of whoever runs it.
class AppFolder {
public:
    AppFolder();
    ~AppFolder();

    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const;
    QString settings_path() const { return file(QStringLiteral("user-settings")); }
    void write(const QString& relative, const QByteArray& bytes) const;
    void remove(const QString& relative) const;
    // Replaces config/config.json and empties the configuration caches.
    void write_config(const QByteArray& json) const;
    // The shipped config with one key of "paths" removed (or set to value when given).
    void write_config_without(const QString& key) const;
    void activate() const;

private:
    QTemporaryDir dir_;
};

// Stands in for every box and file dialog: records what each said and answers
// file dialogs from a queue (an empty queue answers as if the user cancelled).
class RecordingDialogs : public UserDialogs {
public:
    struct Shown {
        QString title;
        QString text;
    };

    void show_box(QWidget* parent, Box box, const QString& title, const QString& text) override;
    QString save_file_name(QWidget* parent, const FileRequest& request) override;
    QString open_file_name(QWidget* parent, const FileRequest& request) override;
    CloseAnswer ask_save_before_close(QWidget* parent) override;
    std::optional<QString> ask_text(QWidget* parent, const TextRequest& request) override;

    QStringList texts() const;

    QList<Shown> boxes;
    QList<FileRequest> save_requests;
    QList<FileRequest> open_requests;
    QStringList save_answers;
    QStringList open_answers;
    // The close question: how often it was asked, and the answers in turn; with none left
    // the user discards, so a test's window always closes at its end.
    int close_questions = 0;
    QList<CloseAnswer> close_answers;
    // Input boxes: what each asked, and the answers in turn (nothing: the user cancels).
    QList<TextRequest> text_requests;
    QList<std::optional<QString>> text_answers;
    // Runs while a box is "open", as the user's reaction to it.
    std::function<void(const Shown&)> while_open;
};

// Captures what reaches standard output or standard error (stdout or stderr here) while it
// lives: the stream's file descriptor is pointed at a temporary file. text() reads only what
// reached the descriptor, so a line still waiting in a stream's buffer is not there. Qt's
// own messages (warnings, and the test log's copy of them) are held back meanwhile and
// passed on at the end; what was captured is written on to the real stream then too, so a
// failure the test reported meanwhile is still seen.
class StreamCapture {
public:
    explicit StreamCapture(std::FILE* stream);
    ~StreamCapture();
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    QString text() const;

private:
    QByteArray bytes() const;

    std::FILE* stream_;
    int descriptor_;
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

// Runs inspect on the next modal window once it is open (a viewer or a real box),
// from inside its event loop; inspect should close it.
void when_modal_opens(std::function<void(QWidget*)> inspect);

// A process of that id exists and has not ended (a zombie has ended: it only waits to be
// reaped, and in a container perhaps by nobody).
bool process_running(qint64 pid);

// The first widget of type T under root whose text() is text, or nullptr.
template <typename T>
T* find_by_text(QWidget* root, const QString& text)
{
    for (T* widget : root->findChildren<T*>())
        if (widget->text() == text)
            return widget;
    return nullptr;
}

// Shows a window and waits until it is active, so that its shortcuts and focus work.
// Use it as QVERIFY(show_active(window)).
[[nodiscard]] bool show_active(QWidget& window);

// A file's whole content; empty when it can't be read.
QByteArray read_file(const QString& path);

// The entries the command list box shows, top to bottom.
QStringList list_entries(const ServoControllerApp& window);

// Closes the window as its user would, and lets it delete itself as it does on close.
void close_window(ServoControllerApp* window);

// The stand-in arduino-cli (tests/firmware/standin) first on a PATH of its own, told what
// to do through files in tool_dir, and a fresh working folder "arm" made current, where
// the sketch file goes. Both are put back when it ends.
class StandInTool {
public:
    enum Presence { Installed, Missing };
    explicit StandInTool(Presence presence = Installed);
    ~StandInTool();
    StandInTool(const StandInTool&) = delete;
    StandInTool& operator=(const StandInTool&) = delete;

    // Writes one of the stand-in's instruction files (VERB.out, VERB.status, ...).
    void tell(const QString& name, const QByteArray& content) const;
    // The calls it took, one a line, arguments separated by |.
    QStringList calls() const;
    // The process ids of a sleeping call of `verb` and of its child, once both run.
    QList<qint64> pids(const QString& verb) const;
    QString sketch_path() const { return QDir(work_dir).filePath(QStringLiteral("arm.ino")); }

    QTemporaryDir tool_dir;  // the stand-in's instructions and records
    QTemporaryDir bin_dir;   // holds arduino-cli, first on PATH
    QTemporaryDir work_root; // the working folder "arm" lies in here
    QString work_dir = QDir(work_root.path()).filePath(QStringLiteral("arm"));

private:
    QString previous_cwd_ = QDir::currentPath();
    QByteArray previous_path_ = qgetenv("PATH");
};

// A servo manager window made the way the program makes it: it owns itself and deletes
// itself once closed. This handle only refers to it, and closes it when the test ends if
// the test has not.
class OpenWindow {
public:
    explicit OpenWindow(ServoControllerApp* window) : window_(window) {}
    ~OpenWindow() { close_window(window_); }
    OpenWindow(OpenWindow&& other) noexcept : window_(std::exchange(other.window_, nullptr)) {}
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;
    OpenWindow& operator=(OpenWindow&&) = delete;

    ServoControllerApp* get() const { return window_.data(); }
    ServoControllerApp* operator->() const { return window_.data(); }
    ServoControllerApp& operator*() const { return *window_; }
    explicit operator bool() const { return !window_.isNull(); }

private:
    QPointer<ServoControllerApp> window_;
};

// A servo manager window on the given ports (none by default), recording its boxes.
OpenWindow make_window(RecordingDialogs& dialogs, const QStringList& ports = {});

// The one rig of the window tests: a temporary application folder, recording dialogs, a
// pseudo-terminal offered in the port list (or no port at all), and the window on them.
class WindowRig {
public:
    enum class Ports { Pty, None };
    explicit WindowRig(Ports offered = Ports::Pty);

    AppFolder app;
    RecordingDialogs dialogs;
    PtyPair pty;
    // What the port list offers whenever it is asked; a test may change it.
    std::shared_ptr<QStringList> ports;
    OpenWindow window;

    UIComponents& ui() const;
    SerialHandler& link() const;
    ServoHandler& servos() const;
    CommandManager& commands() const;
    QString status() const;
    QStringList entries() const { return list_entries(*window); }
    // Makes the row current and selected, as a click on it does.
    void select(int row) const;
    bool has_selection() const;
    // The selected row, or -1.
    int selected_row() const;
    // Shows the window and waits until it is active, so its shortcuts work; QVERIFY it.
    [[nodiscard]] bool show_active() const;

    // Connects to the chosen port as the button does. Use it as QVERIFY(rig.connect()):
    // a failed open says why and must stop the test before anything is sent.
    [[nodiscard]] bool connect() const;
    void record(const std::array<int, 4>& angles, const std::array<int, 4>& speeds = {50, 50, 50, 50}) const;
    // The file dialogs answered with `path`.
    void save_to(const QString& path);
    void load_from(const QString& path);
};

} // namespace test_support
