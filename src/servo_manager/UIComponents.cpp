/*
 * Builds the window's menu, three titled panels and message line in one pass from the constructor,
 * and binds the buttons, menu entries and sliders to the code that acts on them. The firmware,
 * serial and servo handlers are looked up through the window at the moment of a click or slider
 * change, so they may be created after the widgets. The command manager is different: its pointer
 * is taken and used while the commands panel is built, so it must exist before this class is
 * constructed and outlive the buttons. Widgets needed later are kept in members, while Qt's parent
 * chain owns them.
 */
#include "servo_manager/UIComponents.h"

#include "servo_manager/CommandListModel.h"
#include "servo_manager/CommandManager.h"
#include "servo_manager/FirmwareUploader.h"
#include "servo_manager/GroupFrameStyle.h"
#include "servo_manager/SerialHandler.h"
#include "servo_manager/ServoControllerApp.h"
#include "servo_manager/ServoHandler.h"
#include "servo_manager/StatusLine.h"
#include "utils/Config.h"
#include "utils/Guard.h"
#include "utils/WindowIcon.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The order is the servo index: the name at position i labels the row whose sliders report index
// i, so reordering the names would mislabel the servos.
const std::array<QString, 4> kServoNames{QStringLiteral("Колонна"), QStringLiteral("Левое плечо"),
                                         QStringLiteral("Правое плечо"), QStringLiteral("Захват")};

// Measures in the widget's own font, so fixed widths follow the font in use. With a zero 8 pixels
// wide, 5 characters give 40 pixels.
int char_width(const QWidget* widget, int characters)
{
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters;
}

// Constructing the grid with the panel makes it the panel's layout, so widgets later added to it
// without a parent are adopted and deleted by the panel.
QGridLayout* panel_grid(QGroupBox* panel)
{
    auto* grid = new QGridLayout(panel);
    // Five pixels left and right of every cell, two above and below.
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->setContentsMargins(10, 6, 10, 6);
    return grid;
}

// The click runs a copy of the handler inside guard(), so an exception from it never reaches Qt.
// The parent is also the connection's context: once it is destroyed the handler can no longer run.
// What the handler captures by pointer must live that long.
template <typename Handler>
QPushButton* button(const QString& text, QWidget* parent, Handler handler)
{
    auto* push = new QPushButton(text, parent);
    QObject::connect(push, &QPushButton::clicked, parent, guard([handler] { handler(); }));
    return push;
}

} // namespace

// media_dir is filled in before the body runs, because init_ui() already reads the window icon
// from it.
UIComponents::UIComponents(ServoControllerApp& parent)
    : parent(parent), media_dir(config::get_path(QStringLiteral("images_dir")))
{
    init_ui();
}

void UIComponents::init_ui()
{
    parent.setWindowTitle(QStringLiteral("Менеджер Сервоприводов"));
    parent.setFixedSize(910, 700);
    set_window_icon(parent, media_dir);
    create_menu();
    create_main_interface();
}

void UIComponents::create_menu()
{
    QMenu* help = parent.menuBar()->addMenu(QStringLiteral("Справка"));
    // The entries capture the window rather than this object, and the window is also their
    // context, so they stay valid for exactly as long as the window exists.
    ServoControllerApp* window = &parent;
    QObject::connect(help->addAction(QStringLiteral("О программе")), &QAction::triggered, window,
                     guard([window] { window->show_program_info(); }));
    QObject::connect(help->addAction(QStringLiteral("Пользовательское соглашение")), &QAction::triggered, window,
                     guard([window] { window->show_license_info(); }));
    QObject::connect(help->addAction(QStringLiteral("LICENSE-GPL")), &QAction::triggered, window,
                     guard([window] { window->show_license_gpl_info(); }));
}

// The panel starts without a parent and gets one when its creator adds it to the main layout.
// setStyle() takes no ownership, which is why one style object can serve several panels.
QGroupBox* UIComponents::make_panel(const QString& title)
{
    auto* panel = new QGroupBox(title);
    panel->setStyle(panel_style_);
    return panel;
}

void UIComponents::create_main_interface()
{
    // Must come before the panels, since make_panel() hands this pointer to each of them. The
    // window as parent keeps the style alive while the panels use it.
    panel_style_ = new GroupFrameStyle(&parent);
    auto* main_frame = new QWidget(&parent);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(15, 15, 15, 10);
    layout->setSpacing(10);
    // The order of these calls is the order on screen from top to bottom. Only the commands panel
    // is added with a stretch factor, so it takes the height the others leave over.
    create_connection_panel(layout);
    create_servo_controls(layout);
    create_commands_panel(layout);
    message_label = new StatusLine(QString(), Qt::blue, main_frame);
    layout->addWidget(message_label);
    parent.setCentralWidget(main_frame);
}

void UIComponents::create_connection_panel(QVBoxLayout* main_frame)
{
    QGroupBox* panel = make_panel(QStringLiteral("Настройки подключения"));
    auto* grid = panel_grid(panel);
    ServoControllerApp* window = &parent;

    grid->addWidget(new QLabel(QStringLiteral("Выберите плату:")), 0, 0, Qt::AlignLeft);
    board_combobox = new QComboBox;
    grid->addWidget(board_combobox, 0, 1);
    grid->addWidget(
        button(QStringLiteral("Загрузить прошивку"), panel, [window] { window->firmware_uploader->upload_firmware(); }),
        0, 2, Qt::AlignCenter);

    grid->addWidget(new QLabel(QStringLiteral("Выберите COM порт:")), 1, 0, Qt::AlignLeft);
    port_combobox = new QComboBox;
    // Qt shows the placeholder only while no entry is current, so it never becomes an item that
    // could be selected as a port.
    port_combobox->setPlaceholderText(kPortPlaceholder);
    grid->addWidget(port_combobox, 1, 1);
    grid->addWidget(
        button(QStringLiteral("Обновить порты"), panel, [window] { window->serial_handler->refresh_ports(); }), 1, 2,
        Qt::AlignCenter);
    grid->addWidget(button(QStringLiteral("Подключиться"), panel, [window] { window->serial_handler->connect_port(); }),
                    1, 3, Qt::AlignCenter);

    // Spans all four columns, so a long connection message does not widen the column of captions
    // above it.
    connection_label = new StatusLine(QStringLiteral("Нет соединения"), Qt::red);
    grid->addWidget(connection_label, 2, 0, 1, 4, Qt::AlignLeft);
    // The column with the two combo boxes takes the spare width; captions and buttons keep their
    // natural size.
    grid->setColumnStretch(1, 1);
    main_frame->addWidget(panel);
}

void UIComponents::create_servo_controls(QVBoxLayout* main_frame)
{
    QGroupBox* panel = make_panel(QStringLiteral("Управление сервоприводами"));
    auto* grid = panel_grid(panel);
    grid->addWidget(new QLabel(QStringLiteral("Сервопривод")), 0, 0, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Угол поворота (0-180°)")), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Скорость (1-100°/с)")), 0, 2, Qt::AlignCenter);
    for (int i = 0; i < 4; ++i)
        add_servo_row(grid, i, kServoNames[static_cast<std::size_t>(i)]);
    // Equal stretch shares the spare width between the angle and speed sliders, leaving the name
    // column as narrow as its text.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    main_frame->addWidget(panel);
}

namespace {

// A slider over the cell's width with its value label under it at the right edge.
QWidget* slider_cell(QSlider* slider, QLabel* value_label)
{
    auto* cell = new QWidget;
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(slider);
    layout->addWidget(value_label, 0, Qt::AlignRight);
    return cell;
}

// The range is set before the value because setValue() clamps to the range in force: under Qt's
// default of 0 to 99, a start of 120 would end up as 99.
QSlider* make_slider(int minimum, int maximum, int start)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setValue(start);
    return slider;
}

// The fixed width keeps the layout from shifting when the text changes length, for example from 5°
// to 180°. It is measured from the label itself, so the label has to exist first.
QLabel* value_label(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFixedWidth(char_width(label, 5) + 4);
    return label;
}

} // namespace

// The index counts from 0 and also selects the slot in the four widget arrays. Grid row 0 holds
// the headings, so index 2 lands in row 3.
void UIComponents::add_servo_row(QGridLayout* grid, int index, const QString& name)
{
    const auto i = static_cast<std::size_t>(index);
    const int row = index + 1;
    grid->addWidget(new QLabel(name), row, 0, Qt::AlignLeft);

    // Start positions are set before the sliders are bound, so building sends nothing.
    angle_sliders[i] = make_slider(0, 180, 90);
    // This text repeats the slider's start value by hand: the slider is not yet connected, so
    // nothing would update the label. Change both together, and likewise for the speed below.
    angle_labels[i] = value_label(QStringLiteral("90°"));
    grid->addWidget(slider_cell(angle_sliders[i], angle_labels[i]), row, 1);

    // The lower bound of 1 means the slider can never deliver a speed of zero.
    speed_sliders[i] = make_slider(1, 100, 50);
    speed_labels[i] = value_label(QStringLiteral("50°/с"));
    grid->addWidget(slider_cell(speed_sliders[i], speed_labels[i]), row, 2);

    ServoControllerApp* window = &parent;
    // valueChanged also fires when code moves the slider, not just on a drag, so setting a
    // position later runs the handler too. The index is captured by value because this call has
    // returned by then. guarded() is used directly since guard() only wraps handlers without
    // arguments.
    QObject::connect(angle_sliders[i], &QSlider::valueChanged, window, [window, index](int value) {
        guarded([&] { window->servo_handler->update_angle_slider(index, value); });
    });
    QObject::connect(speed_sliders[i], &QSlider::valueChanged, window, [window, index](int value) {
        guarded([&] { window->servo_handler->update_speed_slider(index, value); });
    });
}

void UIComponents::create_commands_panel(QVBoxLayout* main_frame)
{
    QGroupBox* panel = make_panel(QStringLiteral("Управление командами"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 6, 10, 10);
    // The buttons below keep this raw pointer, so replacing the window's command manager later
    // would leave them calling a destroyed object.
    CommandManager* commands = parent.command_manager.get();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(button(QStringLiteral("Добавить команду"), panel, [commands] { commands->add_command(); }));
    buttons->addWidget(button(QStringLiteral("Удалить команду"), panel, [commands] { commands->delete_command(); }));
    buttons->addWidget(
        button(QStringLiteral("Пошаговое воспроизведение"), panel, [commands] { commands->step_play(); }));
    buttons->addWidget(
        button(QStringLiteral("Автоматическое воспроизведение"), panel, [commands] { commands->auto_play(); }));
    // The trailing stretch absorbs the spare width and keeps the buttons together at the left.
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* delay_row = new QHBoxLayout;
    delay_row->setSpacing(4);
    delay_row->addWidget(new QLabel(QStringLiteral("Задержка (мс):")));
    delay_entry = new QLineEdit(QStringLiteral("500"));
    delay_entry->setFixedWidth(char_width(delay_entry, 10) + 8);
    delay_row->addSpacing(5);
    delay_row->addWidget(delay_entry);
    // A stretch in the middle pushes the load and save buttons to the right edge, away from the
    // delay field.
    delay_row->addStretch(1);
    delay_row->addWidget(button(QStringLiteral("Загрузить команды"), panel, [commands] { commands->load_commands(); }));
    delay_row->addWidget(button(QStringLiteral("Сохранить команды"), panel, [commands] { commands->save_commands(); }));
    layout->addLayout(delay_row);

    command_listbox = new QListView;
    // The view is given as parent because setModel() does not take ownership; this way the model
    // is deleted with the list.
    command_model = new CommandListModel(commands->command_list, command_listbox);
    command_listbox->setModel(command_model);
    // At most one row can be selected, which suits handlers that work on a single selected index.
    command_listbox->setSelectionMode(QAbstractItemView::SingleSelection);
    command_listbox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and reuse its size, so rows of differing height would be laid
    // out wrongly.
    command_listbox->setUniformItemSizes(true);
    // Hiding the bars does not stop scrolling: the wheel and the arrow keys still reach rows
    // outside the visible area.
    command_listbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    command_listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(command_listbox, 1);
    main_frame->addWidget(panel, 1);
}
