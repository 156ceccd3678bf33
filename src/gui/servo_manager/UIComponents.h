#pragma once

// Complete, so that whoever reads a value label's text reads it as a QLabel's.
#include "gui/widgets/ValueLabel.h"

#include <QCoreApplication>
#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>

class CommandListModel;
class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QPushButton;
class GroupFrameStyle;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QSlider;
class QVBoxLayout;
class ServoControllerApp;
class StatusLine;

// The servos' names in the window's order, servo 1 first, in the interface's language.
// Functions rather than constants: a name built before the translator is installed would
// stay Russian.
QString servo_name(std::size_t index);
std::array<QString, 4> servo_names();

// Shown in the port list when no port is found; reading it counts as no port chosen.
QString port_placeholder();

// The empty command list's hint: where to start without a board, the virtual board named
// only in a build that has it.
QString empty_list_hint(bool virtual_board);

// Builds the servo manager window's widgets and keeps those the handlers act on. It knows
// no handler: the window binds the actions, buttons and sliders to them once they are built.
class UIComponents {
    Q_DECLARE_TR_FUNCTIONS(UIComponents)

public:
    explicit UIComponents(ServoControllerApp& parent);

    // Every operation of the menus, the list's context menu, the shortcuts and the buttons:
    // one action each, wherever it is offered.
    struct Actions {
        QAction* new_list = nullptr;
        QAction* load_commands = nullptr;
        QAction* save = nullptr;
        QAction* save_commands = nullptr;
        QAction* close = nullptr;
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* add_command = nullptr;
        QAction* insert_command = nullptr;
        QAction* duplicate_command = nullptr;
        QAction* replace_command = nullptr;
        QAction* go_to_pose = nullptr;
        QAction* move_up = nullptr;
        QAction* move_down = nullptr;
        QAction* hold_time = nullptr;
        QAction* delete_command = nullptr;
        QAction* connect_port = nullptr;
        QAction* disconnect_port = nullptr;
        // Absent from a build without the virtual board.
        QAction* connect_virtual = nullptr;
        QAction* play_selected = nullptr;
        QAction* play_next = nullptr;
        QAction* play_previous = nullptr;
        QAction* auto_play = nullptr;
        QAction* stop = nullptr;
        QAction* loop = nullptr;
        QAction* verify = nullptr;
        QAction* verify_on_virtual = nullptr; // none where the virtual board is not built
        QAction* arm_view = nullptr;
        QAction* offline = nullptr;
        // "Язык": the language of the next start, one of the two checked.
        QAction* russian = nullptr;
        QAction* english = nullptr;
        QAction* context_menu = nullptr;
        QAction* program_info = nullptr;
        QAction* license_info = nullptr;
        QAction* license_gpl_info = nullptr;
        QAction* wiring_info = nullptr;
        QAction* go_home = nullptr;
        QAction* arm_settings = nullptr;
    };

    void init_ui();
    void create_actions();
    void create_menu();
    void create_file_menu(QMenuBar* bar);
    void create_edit_menu(QMenuBar* bar);
    void create_easing_menu();
    void create_view_menu(QMenuBar* bar);
    void create_language_menu(QMenu* view);
    void create_board_menu(QMenuBar* bar);
    void create_playback_menu(QMenuBar* bar);
    void create_help_menu(QMenuBar* bar);
    // Smooth motion, synchronized arrival and sliders that follow playback, at the end of the
    // playback menu.
    void create_motion_menu_entries();
    // The entries of "Недавние файлы", newest first; each loads its file through open_recent.
    void show_recent_files(const QStringList& paths);
    // "Домой" at the end of the playback menu, the arm's settings at the end of "Правка".
    void create_arm_menu_entries();
    void create_main_interface();
    void create_connection_panel(QVBoxLayout* main_frame);
    void create_servo_controls(QVBoxLayout* main_frame);
    void create_commands_panel(QVBoxLayout* main_frame);

    ServoControllerApp& parent;
    QString media_dir;
    QComboBox* board_combobox = nullptr;
    QComboBox* port_combobox = nullptr;
    QPushButton* upload_button = nullptr;
    QPushButton* refresh_ports_button = nullptr;
    QPushButton* connect_button = nullptr;
    StatusLine* connection_label = nullptr;
    std::array<QSlider*, 4> angle_sliders{};
    std::array<QSlider*, 4> speed_sliders{};
    // A double click on one opens a number box in its place (see ValueLabel).
    std::array<ValueLabel*, 4> angle_labels{};
    std::array<ValueLabel*, 4> speed_labels{};
    QLineEdit* delay_entry = nullptr;
    QListView* command_listbox = nullptr;
    CommandListModel* command_model = nullptr;
    StatusLine* message_label = nullptr;
    Actions actions;
    QMenu* playback_menu = nullptr;
    QMenu* recent_menu = nullptr;
    // What choosing a recent file does; the window sets it.
    std::function<void(const QString& path)> open_recent;
    QMenu* view_menu = nullptr;
    QActionGroup* language_choices = nullptr; // one language checked at a time
    QMenu* edit_menu = nullptr;
    // The list's context menu: the list actions of "Правка" and "Воспроизвести выбранную".
    QMenu* command_menu = nullptr;
    QAction* smooth_motion_action = nullptr;
    QAction* sliders_follow_action = nullptr;
    QAction* synchronized_action = nullptr;
    // "Сглаживание" of the selected command, in "Правка" and in the list's menu: one entry an
    // easing, in the order of Easing, one of them checked.
    QMenu* easing_menu = nullptr;
    std::array<QAction*, 4> easing_actions{};

    // The window-wide entries whose keys also work in the arm view's window.
    QList<QAction*> arm_view_keys() const;

private:
    // The actions that act on the list's entries; their keys work while the list has focus.
    QList<QAction*> list_actions() const;
    void open_command_menu(const QModelIndex& entry, const QPoint& global_position);

    QGroupBox* make_panel(const QString& title);
    void add_servo_row(QGridLayout* grid, int index, const QString& name);

    // Shared by the panels and owned by the window.
    GroupFrameStyle* panel_style_ = nullptr;
};
