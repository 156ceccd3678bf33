/*
 * Builds the servo manager window for UIComponents: the operations as QAction objects first, then
 * the menu bar, then the panels whose buttons and command list reuse those same actions. The
 * constructor runs the whole build through init_ui, whose order matters because later steps use
 * pointers that earlier ones stored, such as actions, playback_menu and easing_menu. After the
 * build a button click, a menu entry and a key all end in the same action's triggered signal, to
 * which the window attaches the work. The code here decides where an action is offered and where
 * its keys work, and keeps the widgets that others read and write. Operations of the virtual board
 * are created under a check for its presence, so their pointers may stay null and are tested
 * before use.
 */
#include "gui/servo_manager/UIComponents.h"

#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/shell/WindowIcon.h"
#include "gui/widgets/CommandListView.h"
#include "gui/widgets/GroupFrameStyle.h"
#include "gui/widgets/StatusLine.h"
#include "gui/widgets/UndoableLineEdit.h"
#include "gui/widgets/ValueLabel.h"
#include "logic/base/Config.h"
#include "logic/base/Guard.h"
#include "logic/commands/RecentFiles.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Measures with the widget's own font, so a fixed width follows the font size in use. If a zero is
// 8 px wide, 5 characters give 40 px.
int char_width(const QWidget* widget, int characters)
{
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters;
}

// Passing the panel to the grid's constructor installs the grid as the panel's layout, so the
// panel owns it and the caller must not give the panel another one.
QGridLayout* panel_grid(QGroupBox* panel)
{
    auto* grid = new QGridLayout(panel);
    // Five pixels left and right of every cell, two above and below.
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->setContentsMargins(10, 6, 10, 6);
    return grid;
}

// A button that runs an action. It shows the action's keys in its tooltip but carries none
// itself: the keys belong to the action and work where its context says.
QPushButton* action_button(const QString& text, QWidget* parent, QAction* action)
{
    auto* push = new QPushButton(text, parent);
    // text() returns a copy, so taking the ellipsis out changes the tooltip and not the menu
    // entry. shortcut() gives the first key of the action's list, and the tooltip is built once:
    // the action needs its final text and keys before its button is made.
    push->setToolTip(QStringLiteral("%1 (%2)").arg(action->text().remove(QChar(0x2026)),
                                                   action->shortcut().toString(QKeySequence::NativeText)));
    QObject::connect(push, &QPushButton::clicked, action, &QAction::trigger);
    return push;
}

// The window becomes the action's owner, but ownership alone does not make the keys work. A
// shortcut comes alive when the action is added to a widget, which the callers do through
// addAction or addActions on the window or on the list.
QAction* make_action(QWidget* window, const QString& text, const QList<QKeySequence>& keys, Qt::ShortcutContext context)
{
    auto* action = new QAction(text, window);
    // The order of the keys counts: the first is the primary one, which menus and tooltips show,
    // and the others work without being shown.
    action->setShortcuts(keys);
    action->setShortcutContext(context);
    return action;
}

// Servo 1 first.
constexpr std::array<const char*, 4> kServoNameSources{
    QT_TRANSLATE_NOOP("UIComponents", "Колонна"), QT_TRANSLATE_NOOP("UIComponents", "Левое плечо"),
    QT_TRANSLATE_NOOP("UIComponents", "Правое плечо"), QT_TRANSLATE_NOOP("UIComponents", "Захват")};

} // namespace

// Translates at the moment of the call, from the source text marked for the translation tools in
// the table above. The index runs from 0 to 3; at() throws std::out_of_range beyond that.
QString servo_name(std::size_t index)
{
    return QCoreApplication::translate("UIComponents", kServoNameSources.at(index));
}

std::array<QString, 4> servo_names()
{
    std::array<QString, 4> names;
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = servo_name(i);
    return names;
}

QString port_placeholder()
{
    return QCoreApplication::translate("UIComponents", "Нет доступных портов");
}

// Two whole sentences rather than one put together from pieces, so that a translator can order the
// words freely. The keys are written out in the text and must be changed together with those of
// connect_virtual in create_actions.
QString empty_list_hint(bool virtual_board)
{
    if (virtual_board)
        return QCoreApplication::translate(
            "UIComponents",
            "Нет платы? «Вид» → «Без платы» или «Плата» → «Подключить виртуальную плату» (Ctrl+Shift+B)");
    return QCoreApplication::translate("UIComponents", "Нет платы? «Вид» → «Без платы»");
}

// media_dir is filled in the initialiser list because init_ui, called from the body, already needs
// it for the window icon.
UIComponents::UIComponents(ServoControllerApp& parent)
    : parent(parent), media_dir(config::get_path(QStringLiteral("images_dir")))
{
    init_ui();
}

// The order is part of the contract. Menus take actions that exist already, the motion and arm
// entries are appended to menus kept by create_menu, and the command panel at the end needs both
// the list actions and easing_menu.
void UIComponents::init_ui()
{
    parent.setWindowTitle(tr("Менеджер Сервоприводов"));
    parent.setFixedSize(910, 700);
    set_window_icon(parent, media_dir);
    create_actions();
    create_menu();
    create_motion_menu_entries();
    create_arm_menu_entries();
    create_main_interface();
}

// Creates the actions and sets where their keys work. Those marked anywhere are added to the
// window at the end of this method or right after creation; those marked in_list stay without
// working keys until create_commands_panel adds them to the list.
void UIComponents::create_actions()
{
    ServoControllerApp* window = &parent;
    const auto anywhere = Qt::WindowShortcut;
    const auto in_list = Qt::WidgetShortcut;
    Actions& a = actions;

    a.new_list = make_action(window, tr("Новый список"), {QKeySequence(Qt::CTRL | Qt::Key_N)}, anywhere);
    a.load_commands = make_action(window, tr("Загрузить команды…"), {QKeySequence(Qt::CTRL | Qt::Key_O)}, anywhere);
    a.save = make_action(window, tr("Сохранить"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, anywhere);
    a.save_commands =
        make_action(window, tr("Сохранить команды…"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, anywhere);
    a.close = make_action(window, tr("Закрыть"), {QKeySequence(Qt::CTRL | Qt::Key_W)}, anywhere);
    a.undo = make_action(window, tr("Отменить"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, anywhere);
    a.redo =
        make_action(window, tr("Повторить"),
                    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}, anywhere);
    // A new window has no step to take back or repeat, so both start disabled; enabling them is
    // left to the code that binds them.
    a.undo->setEnabled(false);
    a.redo->setEnabled(false);

    // From here to delete_command the keys are limited to the list because text fields use some of
    // them too: Delete pressed in the delay field has to erase a character there, not remove a
    // command.
    a.add_command = make_action(window, tr("Добавить команду"), {QKeySequence(Qt::Key_Insert)}, in_list);
    a.insert_command = make_action(window, tr("Вставить текущую позу перед выбранной"),
                                   {QKeySequence(Qt::SHIFT | Qt::Key_Insert)}, in_list);
    a.duplicate_command = make_action(window, tr("Дублировать"), {QKeySequence(Qt::CTRL | Qt::Key_D)}, in_list);
    a.replace_command =
        make_action(window, tr("Заменить текущей позой"), {QKeySequence(Qt::CTRL | Qt::Key_R)}, in_list);
    a.go_to_pose = make_action(window, tr("Перейти к позе"), {QKeySequence(Qt::CTRL | Qt::Key_G)}, in_list);
    a.move_up = make_action(window, tr("Переместить вверх"), {QKeySequence(Qt::CTRL | Qt::Key_Up)}, in_list);
    a.move_down = make_action(window, tr("Переместить вниз"), {QKeySequence(Qt::CTRL | Qt::Key_Down)}, in_list);
    a.hold_time = make_action(window, tr("Задержка после команды…"), {QKeySequence(Qt::CTRL | Qt::Key_T)}, in_list);
    a.delete_command = make_action(window, tr("Удалить команду"), {QKeySequence(Qt::Key_Delete)}, in_list);

    a.connect_port = new QAction(tr("Подключиться"), window);
    a.disconnect_port = new QAction(tr("Отключиться"), window);
    // In a build without the virtual board the pointer stays null. The board menu, arm_view_keys
    // and the empty list's hint take that null as the sign that the entry is absent.
    if (VirtualBoardSession::available()) {
        a.connect_virtual = make_action(window, tr("Подключить виртуальную плату"),
                                        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)}, anywhere);
        window->addAction(a.connect_virtual);
    }

    // Enter first, so that menus and tooltips name the key as the keyboard does.
    a.play_selected = make_action(window, tr("Воспроизвести выбранную"),
                                  {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)}, in_list);
    // Unlike play_selected, whose Enter belongs to the list, stepping by F6 works from the whole
    // window.
    a.play_next = make_action(window, tr("Следующая команда"), {QKeySequence(Qt::Key_F6)}, anywhere);
    a.play_previous = make_action(window, tr("Предыдущая команда"), {QKeySequence(Qt::SHIFT | Qt::Key_F6)}, anywhere);
    a.auto_play = make_action(window, tr("Автоматическое воспроизведение"), {QKeySequence(Qt::Key_F5)}, anywhere);
    a.stop = make_action(window, tr("Остановить"), {QKeySequence(Qt::Key_Escape)}, anywhere);
    a.loop = make_action(window, tr("Повторять по кругу"), {QKeySequence(Qt::CTRL | Qt::Key_L)}, anywhere);
    a.verify = make_action(window, tr("Проверить последовательность"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
                           anywhere);
    if (VirtualBoardSession::available()) {
        a.verify_on_virtual = new QAction(tr("Проверять на виртуальной плате"), window);
        a.verify_on_virtual->setCheckable(true);
    }
    a.loop->setCheckable(true);
    a.arm_view = make_action(window, tr("Вид манипулятора"), {QKeySequence(Qt::Key_F3)}, anywhere);
    a.arm_view->setCheckable(true);
    // The action has no text because it is offered in no menu; it exists for its key alone.
    a.context_menu = make_action(window, QString(), {QKeySequence(Qt::SHIFT | Qt::Key_F10)}, in_list);
    // command_listbox is still null at this point. The lambda reads it when the key is pressed,
    // after create_commands_panel has set it. The cast holds because that method stores a
    // CommandListView there; putting another kind of list in its place would break it.
    QObject::connect(a.context_menu, &QAction::triggered, window,
                     guard([this] { static_cast<CommandListView*>(command_listbox)->request_menu_on_current(); }));

    // Window-wide keys work wherever the focus is in the window, menus or not.
    window->addActions(
        {a.load_commands, a.save, a.save_commands, a.close, a.undo, a.redo, a.auto_play, a.stop, a.loop});
    window->addAction(a.new_list);
    window->addActions({a.play_next, a.play_previous});
    window->addAction(a.arm_view);
    window->addAction(a.verify);
}

// Call this after init_ui, since go_home is made as late as create_arm_menu_entries. A
// window-context key works in the windows its action has been added to, so the same action objects
// can serve a second window.
QList<QAction*> UIComponents::arm_view_keys() const
{
    QList<QAction*> keys{actions.arm_view,  actions.auto_play,     actions.stop,   actions.loop,
                         actions.play_next, actions.play_previous, actions.go_home};
    if (actions.connect_virtual)
        keys << actions.connect_virtual;
    return keys;
}

// One list feeds the edit menu, the list's context menu and the list widget's own keys, so an
// action added here appears in all three, in this order.
QList<QAction*> UIComponents::list_actions() const
{
    const Actions& a = actions;
    return {a.add_command, a.insert_command, a.duplicate_command, a.replace_command, a.go_to_pose,
            a.move_up,     a.move_down,      a.hold_time,         a.delete_command};
}

// The calls set the order of the menus from left to right. The edit menu also creates easing_menu,
// which the list's context menu takes over later.
void UIComponents::create_menu()
{
    QMenuBar* bar = parent.menuBar();
    create_file_menu(bar);
    create_edit_menu(bar);
    create_view_menu(bar);
    create_board_menu(bar);
    create_playback_menu(bar);
    create_help_menu(bar);
}

void UIComponents::create_file_menu(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(tr("Файл"));
    file->addAction(actions.new_list);
    file->addAction(actions.load_commands);
    file->addAction(actions.save);
    file->addAction(actions.save_commands);
    recent_menu = file->addMenu(tr("Недавние файлы"));
    // Menus hide the tooltips of their entries by default; without this the full path behind a
    // shortened name would not be seen.
    recent_menu->setToolTipsVisible(true);
    // Called with no paths, this leaves the submenu disabled until a list of files is given.
    show_recent_files({});
    file->addSeparator();
    file->addAction(actions.close);
}

// Rebuilds the submenu from scratch on each call and keeps the order of the paths given. The loop
// over the old entries runs on the copy that actions() returns, so removing entries from the menu
// does not disturb it.
void UIComponents::show_recent_files(const QStringList& paths)
{
    // Later, not at once: the entry chosen is still delivering its signal when a load
    // lists the files anew.
    for (QAction* old : recent_menu->actions()) {
        recent_menu->removeAction(old);
        old->deleteLater();
    }
    for (const QString& path : paths) {
        // An ampersand in a file name would otherwise mark the next letter as a menu key.
        QAction* entry = recent_menu->addAction(
            RecentFiles::shown_name(path, QDir::homePath()).replace(QLatin1Char('&'), QLatin1String("&&")));
        entry->setToolTip(path);
        // The path is copied into the lambda, as the caller's list may be gone when the entry is
        // chosen. open_recent is tested at that moment too, so it may be set after the files are
        // listed.
        QObject::connect(entry, &QAction::triggered, recent_menu, guard([this, path] {
                             if (open_recent)
                                 open_recent(path);
                         }));
    }
    // With no files the submenu's own entry is greyed out, rather than opening an empty menu.
    recent_menu->menuAction()->setEnabled(!paths.isEmpty());
}

void UIComponents::create_edit_menu(QMenuBar* bar)
{
    QMenu* edit = bar->addMenu(tr("Правка"));
    edit_menu = edit;
    edit->addAction(actions.undo);
    edit->addAction(actions.redo);
    edit->addSeparator();
    edit->addActions(list_actions());
    create_easing_menu();
    edit->addMenu(easing_menu);
}

// The analyser can't see that the menu, the group's parent, deletes the group.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void UIComponents::create_easing_menu()
{
    // The window owns this menu because it hangs in two others, the edit menu and the list's
    // context menu. Both show the same entries, so a check set through one is seen in the other.
    easing_menu = new QMenu(tr("Сглаживание"), &parent);
    auto* choices = new QActionGroup(easing_menu);
    const std::array<QString, 4> names{tr("Равномерно"), tr("Синус"), tr("Квадратичное"), tr("Кубическое")};
    // The position in names becomes the index in easing_actions, which has to match the order of
    // Easing: entry 0 is the even motion. Reordering the names alone would tie the labels to the
    // wrong easings.
    for (std::size_t i = 0; i < names.size(); ++i) {
        QAction* choice = easing_menu->addAction(names[i]);
        choice->setCheckable(true);
        choices->addAction(choice);
        easing_actions[i] = choice;
    }
    // A group is exclusive by default, so one entry has to be checked to begin with. setChecked
    // emits toggled but not triggered, so code bound to triggered does not take this for a user's
    // choice.
    easing_actions[0]->setChecked(true);
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

void UIComponents::create_view_menu(QMenuBar* bar)
{
    view_menu = bar->addMenu(tr("Вид"));
    view_menu->addAction(actions.arm_view);
    actions.offline = view_menu->addAction(tr("Без платы"));
    actions.offline->setCheckable(true);
    view_menu->addSeparator();
    create_language_menu(view_menu);
}

// Each language is named in its own tongue, so a user lost in the other one finds theirs.
void UIComponents::create_language_menu(QMenu* view)
{
    QMenu* language = view->addMenu(tr("Язык"));
    // The exclusive group unchecks one language when the other is checked. Neither is checked
    // here; that is left to the code that knows the language in force.
    language_choices = new QActionGroup(language);
    actions.russian = language->addAction(tr("Русский"));
    actions.english = language->addAction(QStringLiteral("English"));
    for (QAction* choice : {actions.russian, actions.english}) {
        choice->setCheckable(true);
        language_choices->addAction(choice);
    }
}

void UIComponents::create_board_menu(QMenuBar* bar)
{
    QMenu* board = bar->addMenu(tr("Плата"));
    board->addActions({actions.connect_port, actions.disconnect_port});
    // Testing the pointer keeps a null action out of the menu in a build without the virtual
    // board.
    if (actions.connect_virtual)
        board->addAction(actions.connect_virtual);
}

void UIComponents::create_playback_menu(QMenuBar* bar)
{
    playback_menu = bar->addMenu(tr("Воспроизведение"));
    playback_menu->addActions({actions.play_selected, actions.play_next, actions.play_previous, actions.auto_play,
                               actions.stop, actions.loop});
    playback_menu->addSeparator();
    playback_menu->addAction(actions.verify);
    if (actions.verify_on_virtual)
        playback_menu->addAction(actions.verify_on_virtual);
}

void UIComponents::create_help_menu(QMenuBar* bar)
{
    QMenu* help = bar->addMenu(tr("Справка"));
    actions.program_info = help->addAction(tr("О программе"));
    actions.license_info = help->addAction(tr("Пользовательское соглашение"));
    actions.license_gpl_info = help->addAction(QStringLiteral("LICENSE-GPL"));
    actions.wiring_info = help->addAction(tr("Схема подключения"));
}

// Makes the entry under the pointer current and selected before the menu opens, so that the
// actions work on the entry the user sees chosen. The list needs a model by then, as its selection
// model comes with it. popup() returns at once, and the chosen action fires later.
void UIComponents::open_command_menu(const QModelIndex& entry, const QPoint& global_position)
{
    command_listbox->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    command_menu->popup(global_position);
}

void UIComponents::create_motion_menu_entries()
{
    QMenu* playback = playback_menu;
    // The separator sets these choices apart from entries already in the menu; an empty menu would
    // otherwise begin with a line.
    if (!playback->isEmpty())
        playback->addSeparator();
    smooth_motion_action = playback->addAction(tr("Плавное движение"));
    smooth_motion_action->setCheckable(true);
    synchronized_action = playback->addAction(tr("Согласованное движение"));
    synchronized_action->setCheckable(true);
    sliders_follow_action = playback->addAction(tr("Слайдеры следуют за воспроизведением"));
    sliders_follow_action->setCheckable(true);
}

// Runs after create_menu, since it appends to playback_menu and edit_menu. Until it has run,
// go_home and arm_settings are null.
void UIComponents::create_arm_menu_entries()
{
    actions.go_home = make_action(&parent, tr("Домой"), {QKeySequence(Qt::CTRL | Qt::Key_H)}, Qt::WindowShortcut);
    parent.addAction(actions.go_home);
    playback_menu->addSeparator();
    playback_menu->addAction(actions.go_home);
    edit_menu->addSeparator();
    actions.arm_settings = edit_menu->addAction(tr("Настройка манипулятора…"));
}

// panel_style_ must be set first, as create_main_interface does: with a null style the group box
// would fall back to the application's. setStyle does not take ownership, which is why one style
// object can serve several panels and belongs to the window.
QGroupBox* UIComponents::make_panel(const QString& title)
{
    auto* panel = new QGroupBox(title);
    panel->setStyle(panel_style_);
    return panel;
}

// Stacks the panels from top to bottom with the message line under them. Widgets made without a
// parent get one when their layout is attached to a widget that has a place in the window.
void UIComponents::create_main_interface()
{
    panel_style_ = new GroupFrameStyle(&parent);
    auto* main_frame = new QWidget(&parent);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(15, 15, 15, 10);
    layout->setSpacing(10);
    create_connection_panel(layout);
    create_servo_controls(layout);
    create_commands_panel(layout);
    message_label = new StatusLine(QString(), Qt::blue, main_frame);
    layout->addWidget(message_label);
    parent.setCentralWidget(main_frame);
}

void UIComponents::create_connection_panel(QVBoxLayout* main_frame)
{
    QGroupBox* panel = make_panel(tr("Настройки подключения"));
    auto* grid = panel_grid(panel);

    grid->addWidget(new QLabel(tr("Выберите плату:")), 0, 0, Qt::AlignLeft);
    board_combobox = new QComboBox;
    grid->addWidget(board_combobox, 0, 1);
    upload_button = new QPushButton(tr("Загрузить прошивку"), panel);
    grid->addWidget(upload_button, 0, 2, Qt::AlignCenter);

    grid->addWidget(new QLabel(tr("Выберите COM порт:")), 1, 0, Qt::AlignLeft);
    port_combobox = new QComboBox;
    // A port the list doesn't show (a /dev/serial/by-id/… link, a pty) may be typed; what is
    // typed stays out of the list.
    port_combobox->setEditable(true);
    // The line edit used just below exists only once the box is editable, so setEditable has to
    // stay ahead of it; before that, lineEdit() returns null.
    port_combobox->setInsertPolicy(QComboBox::NoInsert);
    port_combobox->setPlaceholderText(port_placeholder());
    port_combobox->lineEdit()->setPlaceholderText(port_placeholder());
    grid->addWidget(port_combobox, 1, 1);
    refresh_ports_button = new QPushButton(tr("Обновить порты"), panel);
    grid->addWidget(refresh_ports_button, 1, 2, Qt::AlignCenter);
    connect_button = new QPushButton(tr("Подключиться"), panel);
    grid->addWidget(connect_button, 1, 3, Qt::AlignCenter);

    connection_label = new StatusLine(tr("Нет соединения"), Qt::red);
    // The status spans all four columns of the grid, so a long message does not widen the column
    // of labels.
    grid->addWidget(connection_label, 2, 0, 1, 4, Qt::AlignLeft);
    // The column with the two boxes takes the spare width, while labels and buttons keep their
    // own.
    grid->setColumnStretch(1, 1);
    main_frame->addWidget(panel);
}

void UIComponents::create_servo_controls(QVBoxLayout* main_frame)
{
    QGroupBox* panel = make_panel(tr("Управление сервоприводами"));
    auto* grid = panel_grid(panel);
    grid->addWidget(new QLabel(tr("Сервопривод")), 0, 0, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Угол поворота (0-180°)")), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Скорость (1-100°/с)")), 0, 2, Qt::AlignCenter);
    for (int i = 0; i < 4; ++i)
        add_servo_row(grid, i, servo_name(static_cast<std::size_t>(i)));
    // Equal stretch gives the angle and speed columns equal shares of the spare width, and the
    // names keep what they need.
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

// The range is set before the value because setValue clamps to the range in force. A new slider
// covers 0 to 99, so a start of 150 set first would end up as 99 even after the range grew to 180.
QSlider* make_slider(int minimum, int maximum, int start)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setValue(start);
    return slider;
}

// The width is fixed, so the label keeps its place and size as its text grows from one digit to
// three. With zeros 8 px wide it is 5 * 8 + 4 = 44 px.
ValueLabel* value_label(const QString& text, const QSlider& slider)
{
    auto* label = new ValueLabel(text, slider);
    label->setFixedWidth(char_width(label, 5) + 4);
    return label;
}

} // namespace

// The index counts from 0 and has to stay below 4, as the arrays are read without a bounds check.
// Row 0 of the grid holds the headings, so servo index 3 goes into row 4.
void UIComponents::add_servo_row(QGridLayout* grid, int index, const QString& name)
{
    const auto i = static_cast<std::size_t>(index);
    const int row = index + 1;
    grid->addWidget(new QLabel(name), row, 0, Qt::AlignLeft);

    // Start positions are set before the window binds the sliders, so building sends nothing.
    angle_sliders[i] = make_slider(0, 180, 90);
    angle_labels[i] = value_label(QStringLiteral("90°"), *angle_sliders[i]);
    grid->addWidget(slider_cell(angle_sliders[i], angle_labels[i]), row, 1);

    // The starts of 90 and 50 equal the initial target_angles and target_speeds in ServoHandler,
    // so sliders and targets agree before the first move. Change them in both places, and in the
    // label texts here.
    speed_sliders[i] = make_slider(1, 100, 50);
    speed_labels[i] = value_label(tr("%1°/с").arg(50), *speed_sliders[i]);
    grid->addWidget(slider_cell(speed_sliders[i], speed_labels[i]), row, 2);

    // Eight sliders alike: a screen reader tells them apart by these, and the number boxes
    // of their labels take the same.
    angle_sliders[i]->setAccessibleName(tr("%1: угол").arg(name));
    speed_sliders[i]->setAccessibleName(tr("%1: скорость").arg(name));
}

// Needs the actions and easing_menu, so it has to follow create_menu. The local pointer keeps the
// type CommandListView for its own signal and hint, while the member is held as a plain QListView.
void UIComponents::create_commands_panel(QVBoxLayout* main_frame)
{
    QGroupBox* panel = make_panel(tr("Управление командами"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 6, 10, 10);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    // "button": a translation may word a button otherwise than the menu entry of the same text.
    buttons->addWidget(action_button(tr("Добавить команду", "button"), panel, actions.add_command));
    buttons->addWidget(action_button(tr("Удалить команду", "button"), panel, actions.delete_command));
    buttons->addWidget(action_button(tr("Пошаговое воспроизведение"), panel, actions.play_selected));
    buttons->addWidget(action_button(tr("Автоматическое воспроизведение", "button"), panel, actions.auto_play));
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* delay_row = new QHBoxLayout;
    delay_row->setSpacing(4);
    delay_row->addWidget(new QLabel(tr("Задержка (мс):")));
    delay_entry = new UndoableLineEdit(QStringLiteral("500"));
    delay_entry->setFixedWidth(char_width(delay_entry, 10) + 8);
    delay_row->addSpacing(5);
    delay_row->addWidget(delay_entry);
    // The stretch keeps the delay field at the left edge and pushes the load and save buttons to
    // the right.
    delay_row->addStretch(1);
    delay_row->addWidget(action_button(tr("Загрузить команды"), panel, actions.load_commands));
    delay_row->addWidget(action_button(tr("Сохранить команды"), panel, actions.save_commands));
    layout->addLayout(delay_row);

    auto* list = new CommandListView;
    command_listbox = list;
    command_listbox->setSelectionMode(QAbstractItemView::SingleSelection);
    // Entries can be dragged within this list alone, and a drop moves the entry rather than
    // copying it.
    command_listbox->setDragDropMode(QAbstractItemView::InternalMove);
    command_listbox->setDefaultDropAction(Qt::MoveAction);
    command_listbox->setDropIndicatorShown(true);
    // Adding the actions to the list is what makes their keys work, and their widget context then
    // limits them to the time the list has focus.
    command_listbox->addActions(list_actions());
    command_listbox->addActions({actions.play_selected, actions.context_menu});
    // A double click plays; `activated` would, on desktops where one click activates.
    QObject::connect(command_listbox, &QAbstractItemView::doubleClicked, actions.play_selected, &QAction::trigger);
    command_menu = new QMenu(command_listbox);
    command_menu->addActions(list_actions());
    command_menu->addMenu(easing_menu);
    command_menu->addSeparator();
    command_menu->addAction(actions.play_selected);
    QObject::connect(
        list, &CommandListView::menu_requested, command_listbox,
        [this](const QModelIndex& entry, const QPoint& at) { guarded([&] { open_command_menu(entry, at); }); });
    // No gesture opens an editor in the list, so a double click or Enter on an entry is left to
    // play_selected.
    command_listbox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view measures one entry and takes its height for the rest, which speeds up a long list
    // but is right only while the entries really are alike; the icon size set below keeps flagged
    // ones from growing.
    command_listbox->setUniformItemSizes(true);
    command_listbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    command_listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->set_empty_hint(empty_list_hint(actions.connect_virtual != nullptr));
    // A flagged entry's warning icon no taller than its text, so every entry keeps one height.
    const int line = command_listbox->fontMetrics().height();
    command_listbox->setIconSize(QSize(line, line));
    layout->addWidget(command_listbox, 1);
    // This panel has the only stretch in the main layout, so the list takes the height the other
    // panels and the message line leave over.
    main_frame->addWidget(panel, 1);
}
