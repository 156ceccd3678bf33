#pragma once

#include "AppFolder.h"
#include "PortHolder.h"
#include "Probes.h"
#include "PtyPair.h"
#include "StandInTool.h"
#include "StreamCapture.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/shell/UserDialogs.h"
#include "logic/arm/ArmPose.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <utility>

class ArmPose;
class CommandManager;
class SerialHandler;
class QSlider;
class ServoHandler;
class UIComponents;

namespace test_support {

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
    CloseAnswer ask_save_before_load(QWidget* parent) override;
    std::optional<QString> ask_text(QWidget* parent, const TextRequest& request) override;
    // Shown among the boxes; its action recorded, and answered from action_answers.
    bool offer_action(QWidget* parent, const QString& title, const QString& text, const QString& action) override;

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
    // The load question, the same way; with no answer left the user discards, as a load
    // over a list that was never saved did before anything asked.
    int load_questions = 0;
    QList<CloseAnswer> load_answers;
    // Input boxes: what each asked, and the answers in turn (nothing: the user cancels).
    QList<TextRequest> text_requests;
    QList<std::optional<QString>> text_answers;
    // What an input box showed under its entry for each answer it refused; a refused
    // answer keeps the box open for the next one.
    QStringList text_refusals;
    // The actions boxes offered, and the answers in turn: true chooses the action; with none
    // left the user just closes the box.
    QStringList offered_actions;
    QList<bool> action_answers;
    // Runs while a box is "open", as the user's reaction to it.
    std::function<void(const Shown&)> while_open;
};

// Runs inspect on the next modal window once it is open (a viewer or a real box),
// from inside its event loop; inspect should close it.
void when_modal_opens(std::function<void(QWidget*)> inspect);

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

// The entries the command list box shows, top to bottom.
QStringList list_entries(const ServoControllerApp& window);

// The user's drag of a slider to `value`: pressed, moved there and released, as the mouse
// does it. A refused step's box opens at the release.
void drag_slider(QSlider& slider, int value);

// Closes the window as its user would, and lets it delete itself as it does on close.
void close_window(ServoControllerApp* window);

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
    // The user's settings the window reads (INI text), written before it is made. By default
    // the board's restart is no wait and smooth motion is off, as a user can leave it, so a
    // connected window sends each change at once as one line; the tests of the wait give
    // settings without the wait, and the tests of smooth motion turn it on. Entries added
    // after these are arm entries.
    static inline const QByteArray kNoRestartWait = "[playback]\nsmooth_motion=false\n[arm]\nrestart_ms=0\n";
    explicit WindowRig(Ports offered = Ports::Pty, const QByteArray& settings = kNoRestartWait);

    AppFolder app;
    RecordingDialogs dialogs;
    PtyPair pty;
    // What the port list offers whenever it is asked; a test may change it.
    std::shared_ptr<QStringList> ports;
    OpenWindow window;

    UIComponents& ui() const;
    SerialHandler& link() const;
    ServoHandler& servos() const;
    ArmPose& pose() const;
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
