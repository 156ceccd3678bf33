#include "gui/servo_manager/ServoControllerApp.h"

#include "gui/servo_manager/ArmViewWindow.h"
#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/FirmwareUploader.h"
#include "gui/servo_manager/SequenceCheck.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/shell/ProgramRestart.h"
#include "gui/shell/WindowState.h"
#include "gui/widgets/ArmSettingsDialog.h"
#include "gui/widgets/ArmView.h"
#include "gui/widgets/CommandListModel.h"
#include "gui/widgets/DocumentViewer.h"
#include "gui/widgets/StatusLine.h"
#include "gui/widgets/ValueLabel.h"
#include "logic/arm/ArmModelSettings.h"
#include "logic/arm/ArmPose.h"
#include "logic/arm/ArmSettingsStore.h"
#include "logic/arm/DamagedSettings.h"
#include "logic/base/Config.h"
#include "logic/base/Guard.h"
#include "logic/base/SettingsReadScope.h"
#include "logic/base/UiLanguage.h"
#include "logic/base/UserSettings.h"
#include "logic/firmware/BoardManager.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

#include <algorithm>
#include <utility>

// The order of construction carries weight. The arm's pose comes first: the serial link's
// channel writes what each servo was told into it. The servo handler's motion drives that
// channel, so the serial handler comes before it; the command manager connects to the servo
// handler's motion signals and asks it whether a motion runs, so it follows; the uploader
// uses both. The widgets come last, since bind_controls() binds them to every handler, and
// the lists are filled once the widgets exist. close_bound_ is set at the very end: until
// the window is whole, a close asks nothing and runs no close hook.
ServoControllerApp::ServoControllerApp(UserDialogs& dialogs, PortLister list_ports)
    : dialogs(dialogs), board_manager(std::make_unique<BoardManager>())
{
    // The start reads some sixty settings: through one open settings object, which the
    // initialisation list would not yet have open for the arm's pose.
    const SettingsReadScope settings_reads;
    // cppcheck-suppress useInitializationList
    arm_pose = std::make_unique<ArmPose>(arm_settings_store::load().settings);
    serial_handler = std::make_unique<SerialHandler>(*this, std::move(list_ports));
    servo_handler = std::make_unique<ServoHandler>(*this);
    command_manager = std::make_unique<CommandManager>(*this);
    firmware_uploader = std::make_unique<FirmwareUploader>(*this);
    sequence_check = new SequenceCheck(*this);
    about_info = config::get_path(QStringLiteral("about_file"));
    lic_info = config::get_path(QStringLiteral("LICENSE"));
    lic_info_gpl = config::get_path(QStringLiteral("LICENSE-GPL"));
    ui = std::make_unique<UIComponents>(*this);
    bind_controls();
    // Listing the ports walks every tty the system has and takes about as long as building
    // the widgets: both entries give a lister already running beside them
    // (listing_started_now), whose list is ready or nearly so by now.
    fill_lists(serial_handler->get_ports());
    restore_delay();
    close_bound_ = true;
}

ServoChannel& ServoControllerApp::servo_channel() const
{
    return serial_handler->ser;
}

namespace {

const QString kArmViewOpenKey = QStringLiteral("view/open");

template <typename Handler>
void on_trigger(QAction* action, QObject* context, Handler handler)
{
    QObject::connect(action, &QAction::triggered, context, guard([handler] { handler(); }));
}

template <typename Handler>
void on_click(QPushButton* button, QObject* context, Handler handler)
{
    QObject::connect(button, &QPushButton::clicked, context, guard([handler] { handler(); }));
}

} // namespace

void ServoControllerApp::bind_controls()
{
    CommandManager* commands = command_manager.get();
    ServoHandler* servos = servo_handler.get();
    SerialHandler* link = serial_handler.get();
    const UIComponents::Actions& a = ui->actions;

    on_trigger(a.new_list, this, [commands] { commands->new_list(); });
    on_trigger(a.load_commands, this, [commands] { commands->load_commands(); });
    on_trigger(a.save, this, [commands] { commands->save(); });
    on_trigger(a.save_commands, this, [commands] { commands->save_commands(); });
    ui->open_recent = [commands](const QString& path) { commands->load_recent_file(path); };
    commands->show_recent_files();
    on_trigger(a.close, this, [this] { close(); });
    on_trigger(a.undo, this, [commands] { commands->undo(); });
    on_trigger(a.redo, this, [commands] { commands->redo(); });
    connect(&commands->undo_stack(), &EditHistory::canUndoChanged, a.undo, &QAction::setEnabled);
    connect(&commands->undo_stack(), &EditHistory::canRedoChanged, a.redo, &QAction::setEnabled);
    on_trigger(a.add_command, this, [commands] { commands->add_command(); });
    on_trigger(a.insert_command, this, [commands] { commands->insert_command(); });
    on_trigger(a.duplicate_command, this, [commands] { commands->duplicate_command(); });
    on_trigger(a.replace_command, this, [commands] { commands->replace_command(); });
    on_trigger(a.go_to_pose, this, [commands] { commands->go_to_pose(); });
    on_trigger(a.move_up, this, [commands] { commands->move_up(); });
    on_trigger(a.move_down, this, [commands] { commands->move_down(); });
    on_trigger(a.hold_time, this, [commands] { commands->edit_hold_time(); });
    on_trigger(a.delete_command, this, [commands] { commands->delete_command(); });
    on_trigger(a.play_selected, this, [commands] { commands->step_play(); });
    on_trigger(a.play_next, this, [commands] { commands->play_next(); });
    on_trigger(a.play_previous, this, [commands] { commands->play_previous(); });
    on_trigger(a.auto_play, this, [commands] { commands->auto_play(); });
    on_trigger(a.stop, this, [commands] { commands->stop_auto_play(); });
    connect(a.loop, &QAction::toggled, this, [commands](bool on) { commands->set_loop(on); });
    SequenceCheck* check = sequence_check;
    on_trigger(a.verify, this, [check] { check->run(); });
    if (a.verify_on_virtual) {
        a.verify_on_virtual->setChecked(check->on_virtual_board());
        connect(a.verify_on_virtual, &QAction::toggled, this,
                [check](bool on) { guarded([&] { check->set_on_virtual_board(on); }); });
    }
    // What the motion choices and the delay change, a check found with the others.
    for (QAction* choice : {ui->smooth_motion_action, ui->synchronized_action})
        connect(choice, &QAction::toggled, check, [check] { guarded([&] { check->forget_findings(); }); });
    connect(ui->delay_entry, &QLineEdit::textChanged, check, [check] { guarded([&] { check->forget_findings(); }); });

    on_trigger(a.program_info, this, [this] { show_program_info(); });
    on_trigger(a.license_info, this, [this] { show_license_info(); });
    on_trigger(a.license_gpl_info, this, [this] { show_license_gpl_info(); });
    on_trigger(a.wiring_info, this, [this] { show_wiring_info(); });
    on_trigger(a.arm_settings, this, [this] { edit_arm_settings(); });
    on_trigger(a.go_home, this, [this, servos] {
        if (servos->go_home())
            ui->message_label->show_text(tr("Отправлена домашняя поза"));
    });

    // The saved choices are shown before the entries are bound, so showing them saves nothing.
    servos->show_limits();
    using damaged_settings::Setting;
    const QString damaged =
        damaged_settings::one_line(damaged_settings::warnings({Setting::Arm, Setting::Model, Setting::Language}));
    if (!damaged.isEmpty())
        ui->message_label->show_text(damaged, kWarningColor);
    ui->smooth_motion_action->setChecked(servos->smooth_motion());
    ui->sliders_follow_action->setChecked(servos->sliders_follow_playback());
    ui->synchronized_action->setChecked(servos->synchronized());
    connect(ui->synchronized_action, &QAction::toggled, this,
            [servos](bool on) { guarded([&] { servos->set_synchronized(on); }); });
    for (std::size_t i = 0; i < ui->easing_actions.size(); ++i)
        on_trigger(ui->easing_actions[i], this, [commands, i] { commands->set_easing(static_cast<Easing>(i)); });
    connect(ui->smooth_motion_action, &QAction::toggled, this,
            [servos](bool on) { guarded([&] { servos->set_smooth_motion(on); }); });
    connect(ui->sliders_follow_action, &QAction::toggled, this,
            [servos](bool on) { guarded([&] { servos->set_sliders_follow_playback(on); }); });

    connect(a.arm_view, &QAction::toggled, this, [this](bool on) {
        guarded([&] {
            show_arm_view(on);
            user_settings::set_flag(kArmViewOpenKey, on);
        });
    });
    // A board is there now, so working without one ends.
    connect(link, &SerialHandler::port_opened, this, [this] { ui->actions.offline->setChecked(false); });
    ui->actions.offline->setChecked(servos->offline());
    show_offline_line(servos->offline());
    connect(ui->actions.offline, &QAction::toggled, this, [this](bool on) { guarded([&] { set_offline(on); }); });
    wire_language_menu();

    FirmwareUploader* uploader = firmware_uploader.get();
    on_click(ui->upload_button, this, [uploader] { uploader->upload_firmware(); });
    on_click(ui->refresh_ports_button, this, [link] { link->refresh_ports(); });
    on_click(ui->connect_button, this, [link] { link->connect_port(); });
    on_trigger(a.connect_port, this, [link] { link->connect_port(); });
    on_trigger(a.disconnect_port, this, [link] { link->disconnect_by_user(); });
    if (a.connect_virtual)
        on_trigger(a.connect_virtual, this, [link] { link->connect_virtual(); });
    // The view is what shows the virtual board's arm.
    connect(link, &SerialHandler::virtual_board_opened, this, [this] { ui->actions.arm_view->setChecked(true); });

    for (int index = 0; index < 4; ++index) {
        const auto i = static_cast<std::size_t>(index);
        connect(ui->angle_sliders[i], &QSlider::valueChanged, this,
                [servos, index](int value) { guarded([&] { servos->update_angle_slider(index, value); }); });
        connect(ui->speed_sliders[i], &QSlider::valueChanged, this,
                [servos, index](int value) { guarded([&] { servos->update_speed_slider(index, value); }); });
        for (QSlider* slider : {ui->angle_sliders[i], ui->speed_sliders[i]})
            connect(slider, &QSlider::sliderReleased, this, [servos] { guarded([&] { servos->slider_released(); }); });
        // A number typed in a value label goes as the slider's step, a gesture ended at once.
        for (auto [label, slider] : {std::pair{ui->angle_labels[i], ui->angle_sliders[i]},
                                     std::pair{ui->speed_labels[i], ui->speed_sliders[i]}})
            connect(label, &ValueLabel::entered, this, [servos, slider = slider](int value) {
                guarded([&] {
                    slider->setValue(value);
                    servos->slider_released();
                });
            });
    }

    ui->command_model = new CommandListModel(commands->command_list, ui->command_listbox);
    ui->command_model->move_requested = [commands](int from, int to) {
        guarded([&] { commands->move_command(from, to); });
    };
    ui->command_model->set_findings(&commands->findings());
    ui->command_listbox->setModel(ui->command_model);
    // The easing shown checked is the selected command's.
    connect(ui->command_listbox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [commands] { guarded([&] { commands->show_selected_easing(); }); });
}

// Nothing waits on a window that has gone: playback and motion stop, the widgets go
// while the handlers they show are still there, and the port is released with its handler.
ServoControllerApp::~ServoControllerApp()
{
    stop_everything_pending();
    delete takeCentralWidget();
}

void ServoControllerApp::stop_everything_pending()
{
    if (command_manager)
        command_manager->stop_playback_silently();
    if (servo_handler)
        servo_handler->stop_motion();
}

namespace {

const QString kBoardKey = QStringLiteral("connection/board");
const QString kPortKey = QStringLiteral("connection/port");
const QString kDelayKey = QStringLiteral("playback/delay");

// The entry kept from the last run when the list has it, else the first.
int start_entry(const QComboBox* list, const QString& key)
{
    if (list->count() == 0)
        return -1;
    return std::max(list->findText(user_settings::text(key)), 0);
}

// The user's own choices are kept for the next run; the window's choices at start are not.
void remember_choice(QComboBox* list, const QString& key)
{
    QObject::connect(list, &QComboBox::activated, list,
                     [list, key] { guarded([&] { user_settings::set_text(key, list->currentText()); }); });
}

} // namespace

void ServoControllerApp::show_arm_view(bool open)
{
    if (!open) {
        if (arm_view && arm_view->isVisible()) {
            arm_view->keep_place();
            arm_view->hide();
        }
        return;
    }
    if (!arm_view) {
        arm_view = new ArmViewWindow(*this, ui->arm_view_keys(), dialogs);
        connect(arm_view, &ArmViewWindow::closed, ui->actions.arm_view,
                [this] { ui->actions.arm_view->setChecked(false); });
        connect(arm_pose.get(), &ArmPose::changed, arm_view, [this] { guarded([&] { refresh_arm_view(); }); });
        // The list's warnings judge the poses by the arm the view draws.
        connect(arm_view, &ArmViewWindow::model_changed, this, [this](const ArmModel& model) {
            guarded([&] {
                sequence_check->forget_findings();
                command_manager->findings().set_model(model);
            });
        });
        bind_grip_placement();
    }
    refresh_arm_view();
    arm_view->open();
}

void ServoControllerApp::bind_grip_placement()
{
    ArmView* view = arm_view->view;
    connect(view, &ArmView::grip_placed, this, [this](const ArmView::GripTargets& angles, bool reachable) {
        guarded([&] { place_grip(angles, reachable); });
    });
    // A slider, a command, "Домой" or playback: the asked point follows the targets again.
    connect(servo_handler.get(), &ServoHandler::targets_moved, view, [view] { view->forget_asked_grip(); });
}

void ServoControllerApp::place_grip(const std::array<int, 4>& angles, bool reachable)
{
    servo_handler->place_grip(angles);
    const QString stopped = tr("Точка недостижима: захват остановлен на границе");
    StatusLine& status = *ui->message_label;
    if (!reachable)
        status.show_text(stopped, kWarningColor);
    else if (status.shown_text() == stopped) // back in reach: the line no longer holds
        status.show_text(QString(), Qt::blue);
}

void ServoControllerApp::refresh_arm_view()
{
    if (arm_view)
        arm_view->view->show_pose(*arm_pose);
}

void ServoControllerApp::wire_language_menu()
{
    const bool english = ui_language::saved() == ui_language::Language::English;
    (english ? ui->actions.english : ui->actions.russian)->setChecked(true);
    // Asked about a changed list as closing asks, then the program as it was started, in the
    // language now kept; the window goes without asking twice, and the program with it.
    const auto restart = [this] {
        if (!may_close())
            return;
        if (!ProgramRestart::start(ProgramRestart::of_this_program())) {
            dialogs.error(this, tr("Не удалось перезапустить программу."));
            return;
        }
        close_bound_ = false;
        on_close();
        close();
        QCoreApplication::quit();
    };
    const auto choose = [this, restart](ui_language::Language language) {
        guarded([&] {
            if (ui_language::saved() == language)
                return;
            ui_language::save(language);
            // In both languages: the user may not read the one being left.
            if (dialogs.offer_action(
                    this, tr("Язык"),
                    tr("Язык сменится после перезапуска программы. / The language changes when the program restarts."),
                    tr("Перезапустить сейчас")))
                restart();
        });
    };
    connect(ui->actions.russian, &QAction::triggered, this, [choose] { choose(ui_language::Language::Russian); });
    connect(ui->actions.english, &QAction::triggered, this, [choose] { choose(ui_language::Language::English); });
}

void ServoControllerApp::set_offline(bool on)
{
    servo_handler->set_offline(on);
    show_offline_line(on);
}

void ServoControllerApp::show_offline_line(bool on)
{
    StatusLine& line = *ui->connection_label;
    const QString offline_line = tr("Без платы: на плату ничего не отправляется");
    if (on && !serial_handler->is_open() && line.text() != offline_line) {
        line_before_offline_ = line.text();
        color_before_offline_ = line.color();
        line.show_text(offline_line, kWarningColor);
    } else if (!on && line.text() == offline_line) {
        line.show_text(line_before_offline_, color_before_offline_);
    }
}

void ServoControllerApp::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The view opens beside this window, so only once this one has its place.
    if (!std::exchange(shown_before_, true) && user_settings::flag(kArmViewOpenKey))
        guarded([this] { ui->actions.arm_view->setChecked(true); });
}

void ServoControllerApp::fill_lists(const QStringList& ports)
{
    ui->board_combobox->addItems(board_manager->get_board_options());
    // The board kept may have been chosen in the other language, under its other name.
    const QString kept_board = board_manager->current_name_of(user_settings::text(kBoardKey));
    if (ui->board_combobox->count() > 0)
        ui->board_combobox->setCurrentIndex(std::max(ui->board_combobox->findText(kept_board), 0));
    ui->port_combobox->addItems(ports);
    ui->port_combobox->setCurrentIndex(start_entry(ui->port_combobox, kPortKey));
    remember_choice(ui->board_combobox, kBoardKey);
    remember_choice(ui->port_combobox, kPortKey);
}

void ServoControllerApp::restore_delay()
{
    const QString kept = user_settings::text(kDelayKey);
    if (!kept.isEmpty())
        ui->delay_entry->setText(kept);
    QLineEdit* entry = ui->delay_entry;
    connect(entry, &QLineEdit::textEdited, this,
            [](const QString& text) { guarded([&] { user_settings::set_text(kDelayKey, text); }); });
}

void ServoControllerApp::show_document(const QString& path, const QString& title, bool large, const QString& failure,
                                       const QString& picture)
{
    try {
        const QString text = DocumentViewer::read_document(config::readable_localized_file(path));
        DocumentViewer::Layout layout{title, QSize(), 80, 20, 0, QString()};
        if (large)
            layout = {title, QSize(800, 600), 100, 30, 10, QString()};
        if (!picture.isEmpty())
            layout = {title, QSize(), 80, 9, 10, ui_language::localized_file(picture)};
        DocumentViewer viewer(this, layout, text);
        viewer.exec();
    } catch (const std::exception& e) {
        dialogs.error(this, failure.arg(QString::fromUtf8(e.what())));
    }
}

void ServoControllerApp::show_program_info()
{
    show_document(about_info, tr("О программе"), false, tr("Не удалось загрузить информацию о программе: %1"));
}

void ServoControllerApp::show_license_info()
{
    show_document(lic_info, tr("Пользовательское соглашение"), true,
                  tr("Не удалось загрузить лицензионное соглашение: %1"));
}

void ServoControllerApp::show_license_gpl_info()
{
    show_document(lic_info_gpl, tr("Пользовательское соглашение"), true,
                  tr("Не удалось загрузить лицензионное соглашение: %1"));
}

void ServoControllerApp::show_wiring_info()
{
    show_document(QStringLiteral(":/help/wiring.txt"), tr("Схема подключения"), false,
                  tr("Не удалось загрузить схему подключения: %1"), QStringLiteral(":/help/wiring.png"));
}

void ServoControllerApp::edit_arm_settings()
{
    ArmSettingsDialog dialog(this, dialogs, servo_names(), arm_pose->settings(), arm_model_settings::load());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An imported file's build of the arm is the window's from now on, as "Размеры…" keeps it.
    if (const std::optional<ArmModel>& model = dialog.imported_model()) {
        arm_model_settings::save(sane_model(*model));
        if (arm_view)
            arm_view->view->set_model(*model);
    }
    const ArmSettings settings = dialog.settings();
    const ServoHandler::Applied applied = servo_handler->apply_arm_settings(settings);
    arm_settings_store::save(settings);
    if (!applied.moved && !applied.limited)
        return;
    const QString text = tr("Настройка применена: сервоприводы переходят в новое положение");
    if (!applied.limited) {
        ui->message_label->show_text(text);
        return;
    }
    const auto servo = static_cast<std::size_t>(applied.limited->index);
    // As a played command says the limits held an angle back.
    ui->message_label->show_text(
        CommandManager::with_limited_angle(text, servo, applied.limited_from, applied.limited->angle), kWarningColor);
}

void ServoControllerApp::on_close()
{
    // Not a line more once the window is closed, though it goes only on the next turn.
    stop_everything_pending();
    serial_handler->leave_virtual();
    // The view goes with this window and opens with it next time, where it stands now.
    if (arm_view && arm_view->isVisible())
        arm_view->keep_place();
    WindowState::instance().set_window_instance(nullptr);
    deleteLater();
}

bool ServoControllerApp::may_close()
{
    if (!command_manager->has_unsaved_changes())
        return true;
    switch (dialogs.ask_save_before_close(this)) {
    case UserDialogs::CloseAnswer::Save:
        return command_manager->save();
    case UserDialogs::CloseAnswer::Discard:
        return true;
    case UserDialogs::CloseAnswer::Cancel:
        return false;
    }
    return false;
}

void ServoControllerApp::closeEvent(QCloseEvent* event)
{
    if (!close_bound_) {
        event->accept();
        return;
    }
    // A failure while asking keeps the window, and with it the list, open.
    bool closing = false;
    guarded([&] { closing = may_close(); });
    if (!closing) {
        event->ignore();
        return;
    }
    guarded([this] { on_close(); });
    event->accept();
}

QPointer<ServoControllerApp> start_servo_manager(UserDialogs& dialogs, PortLister list_ports)
{
    try {
        // Resolving the images folder first reads the configuration, as loading the
        // module does; a broken configuration stops here before any window exists.
        config::get_path(QStringLiteral("images_dir"));
        auto* window = new ServoControllerApp(dialogs, std::move(list_ports));
        WindowState::instance().set_window_instance(window);
        return window;
    } catch (const std::exception& e) {
        report_startup_failure(dialogs, e);
        return nullptr;
    }
}
