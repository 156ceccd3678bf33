/*
 * Declares the builder of the window's widgets, whose public pointers are filled during
 * construction and then serve as the meeting point for the handlers. The pointers do not own
 * anything: the widgets belong to the window's Qt object tree and become invalid with it.
 */
#pragma once

#include <QString>

#include <array>

class CommandListModel;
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

// Builds the servo manager window's widgets and keeps those the handlers act on.
class UIComponents {
public:
    explicit UIComponents(ServoControllerApp& parent);

    // Run once by the constructor. A second call would add another help menu and replace the
    // central widget, along with everything the pointers referred to.
    void init_ui();
    void create_menu();
    void create_main_interface();
    void create_connection_panel(QVBoxLayout* main_frame);
    void create_servo_controls(QVBoxLayout* main_frame);
    void create_commands_panel(QVBoxLayout* main_frame);

    ServoControllerApp& parent;
    QString media_dir;
    QComboBox* board_combobox = nullptr;
    QComboBox* port_combobox = nullptr;
    StatusLine* connection_label = nullptr;
    // The four arrays share one 0-based servo index: angle_sliders[2] and angle_labels[2] belong
    // to the same row.
    std::array<QSlider*, 4> angle_sliders{};
    std::array<QSlider*, 4> speed_sliders{};
    std::array<QLabel*, 4> angle_labels{};
    std::array<QLabel*, 4> speed_labels{};
    QLineEdit* delay_entry = nullptr;
    QListView* command_listbox = nullptr;
    CommandListModel* command_model = nullptr;
    StatusLine* message_label = nullptr;

private:
    QGroupBox* make_panel(const QString& title);
    void add_servo_row(QGridLayout* grid, int index, const QString& name);

    // Shared by the panels and owned by the window.
    GroupFrameStyle* panel_style_ = nullptr;
};
