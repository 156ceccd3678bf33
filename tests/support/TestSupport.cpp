/*
 * Drives the servo manager window from a test in the user's place. RecordingDialogs logs each
 * request and answers at once from its queues, so answers have to be queued before the step that
 * asks. WindowRig sets up the folder, dialogs, pseudo-terminal and window, and its methods reach
 * through the window to the parts a test acts on or checks. Windows end through close_window(),
 * which OpenWindow calls on destruction.
 */
#include "TestSupport.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace test_support {

void RecordingDialogs::show_box(QWidget*, Box, const QString& title, const QString& text)
{
    // Recorded before the callback runs, so while_open already finds this box in the list.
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

UserDialogs::CloseAnswer RecordingDialogs::ask_save_before_load(QWidget*)
{
    ++load_questions;
    return load_answers.isEmpty() ? CloseAnswer::Discard : load_answers.takeFirst();
}

std::optional<QString> RecordingDialogs::ask_text(QWidget*, const TextRequest& request)
{
    text_requests.append(request);
    // One call can use up several answers: with "a" refused and "b" accepted, the refusal text for
    // "a" is recorded and "b" is returned. A queued nullopt cancels at once and leaves later
    // answers for the next question.
    while (!text_answers.isEmpty()) {
        std::optional<QString> answer = text_answers.takeFirst();
        if (!answer)
            return std::nullopt;
        const QString why = request.refusal ? request.refusal(*answer) : QString();
        if (why.isEmpty())
            return answer;
        text_refusals << why;
    }
    return std::nullopt;
}

bool RecordingDialogs::offer_action(QWidget* parent, const QString& title, const QString& text, const QString& action)
{
    offered_actions << action;
    // Showing the box runs while_open before the answer is taken, so that callback can still queue
    // one.
    show_box(parent, Box::Information, title, text);
    return !action_answers.isEmpty() && action_answers.takeFirst();
}

QStringList RecordingDialogs::texts() const
{
    QStringList result;
    for (const Shown& shown : boxes)
        result << shown.text;
    return result;
}

void when_modal_opens(std::function<void(QWidget*)> inspect)
{
    // A modal dialog's exec() blocks its caller, so this has to be called before the step that
    // opens it; the timer then fires inside the dialog's own event loop.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, inspect = std::move(inspect)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before inspect runs, since inspect may process events and would otherwise be
            // entered again. The timer is deleted later because this code is running from its own
            // signal.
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

QStringList list_entries(const ServoControllerApp& window)
{
    QStringList shown;
    const QAbstractItemModel* model = window.ui->command_listbox->model();
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, 0).data().toString();
    return shown;
}

void drag_slider(QSlider& slider, int value)
{
    // While the slider is down, moving it also emits sliderMoved, and letting go emits
    // sliderReleased; a plain setValue would give neither.
    slider.setSliderDown(true);
    slider.setSliderPosition(value);
    slider.setSliderDown(false);
}

void close_window(ServoControllerApp* window)
{
    if (!window)
        return;
    // The pointer turns null if closing deletes the window, so the delete below cannot hit it
    // twice.
    const QPointer<ServoControllerApp> alive(window);
    window->close();
    // Deferred deletions normally wait for the event loop; delivering them here means the window
    // is gone when this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A test that left the window refusing to close still must not leak it.
    if (alive)
        delete alive.data();
}

OpenWindow make_window(RecordingDialogs& dialogs, const QStringList& ports)
{
    // The lambda holds its own copy of the list, so this window's ports stay fixed, unlike those
    // of WindowRig.
    return OpenWindow(new ServoControllerApp(dialogs, [ports] { return ports; }));
}

namespace {

// The ports to offer, once the settings the window will read are in place: the window is
// made right after, in the rig's next member.
std::shared_ptr<QStringList> offered_ports(const AppFolder& app, const QByteArray& settings, WindowRig::Ports offered,
                                           const PtyPair& pty)
{
    // Empty settings write no file at all, leaving the window to start without one.
    if (!settings.isEmpty())
        app.write_settings(settings);
    return std::make_shared<QStringList>(offered == WindowRig::Ports::Pty ? QStringList{pty.slave_name()}
                                                                          : QStringList{});
}

} // namespace

// Members are built in declaration order, so the folder, dialogs and pty exist before the ports
// and window that use them, and the window is closed first at the end. The lambda shares the list,
// so a test's later change to it shows up the next time the ports are asked for.
WindowRig::WindowRig(Ports offered, const QByteArray& settings)
    : ports(offered_ports(app, settings, offered, pty)),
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

ArmPose& WindowRig::pose() const
{
    return *window->arm_pose;
}

CommandManager& WindowRig::commands() const
{
    return *window->command_manager;
}

QString WindowRig::status() const
{
    return ui().message_label->shown_text();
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
    // Success is read from the link's state afterwards, and the connection label supplies the
    // reason for the warning.
    link().connect_port();
    if (link().is_open())
        return true;
    qWarning("not connected: %s", qPrintable(ui().connection_label->text()));
    return false;
}

void WindowRig::record(const std::array<int, 4>& angles, const std::array<int, 4>& speeds) const
{
    // add_command() is given no values, so the angles and speeds have to be in place as targets
    // first.
    servos().set_targets(angles, speeds);
    commands().add_command();
}

void WindowRig::save_to(const QString& path)
{
    // The path joins the back of the queue, so an answer left over from earlier would be used
    // before it.
    dialogs.save_answers << path;
    commands().save_commands();
}

void WindowRig::load_from(const QString& path)
{
    dialogs.open_answers << path;
    commands().load_commands();
}

} // namespace test_support
