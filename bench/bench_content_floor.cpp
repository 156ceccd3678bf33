// Any change that adds widgets or menus to the servo manager window must add them here too:
// this program is the floor that the window's start-up, memory and idle figures are held against.
//
// The servo manager window's widget tree in plain Qt: the same menus, entries and their keys,
// panels, labels, lists, buttons and their tooltips, sliders, line edit, list view and its
// context menu, title, size and icon, built the way src/gui/servo_manager/UIComponents.cpp
// builds them, and nothing else. No project code, no
// library beyond Qt Widgets, no thread of its own, no translation, setting or file: the icon
// is the staged logo.png compiled in as a Qt resource, so its bytes come from the binary
// and every file the window opens counts as the window's own cost. The lists stay empty:
// what they hold is read from files.
//
// With --view it also opens the arm view's window: a second window of the same size, title
// and owner that only fills its background, the floor of the servo manager started with its
// view open.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QSlider>
#include <QStringListModel>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// Width of that many digits in the widget's current font, so the font must be set before the call.
// If a 0 advances 8 px, five characters give 40.
int char_width(const QWidget* widget, int characters)
{
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters;
}

// The window's actions, with their keys and where the keys work.
struct Actions {
    // Makes the actions and attaches the window-wide ones to the window. The menus and the
    // commands panel take their entries from here, so it has to run before they are built.
    explicit Actions(QMainWindow& window);
    // The nine edits of the command list in the order they are shown. "Правка", the list view and
    // its context menu take this same list, so a change of order or content reaches all three.
    QList<QAction*> list() const
    {
        return {add, insert, duplicate, replace, go_to_pose, move_up, move_down, hold_time, remove};
    }

    // Plain pointers to actions the window owns: this struct deletes nothing. They have no initial
    // value, so an action added here needs its line in the constructor before anything reads it.
    QAction *load, *save_here, *save, *close, *undo, *redo;
    QAction *add, *insert, *duplicate, *replace, *go_to_pose, *move_up, *move_down, *hold_time, *remove;
    QAction *play_selected, *play_next, *play_previous, *auto_play, *stop, *loop, *context_menu;
    QAction* arm_view;
};

// With the default context the keys work only while the widget that carries the action has the
// focus; Qt::WindowShortcut makes them work wherever the focus is in the window.
QAction* action(QMainWindow& window, const QString& text, const QList<QKeySequence>& keys,
                Qt::ShortcutContext context = Qt::WidgetShortcut)
{
    auto* made = new QAction(text, &window);
    // The first key is the one shortcut() returns, and so the one a button's tooltip shows; the
    // later ones work as well.
    made->setShortcuts(keys);
    made->setShortcutContext(context);
    return made;
}

// An action made without `anywhere` keeps the focus-bound context, so the last argument of each
// call decides where its keys work.
Actions::Actions(QMainWindow& window)
{
    const auto anywhere = Qt::WindowShortcut;
    load = action(window, QStringLiteral("Загрузить команды…"), {QKeySequence(Qt::CTRL | Qt::Key_O)}, anywhere);
    save_here = action(window, QStringLiteral("Сохранить"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, anywhere);
    save = action(window, QStringLiteral("Сохранить команды…"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                  anywhere);
    close = action(window, QStringLiteral("Закрыть"), {QKeySequence(Qt::CTRL | Qt::Key_W)}, anywhere);
    undo = action(window, QStringLiteral("Отменить"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, anywhere);
    redo = action(window, QStringLiteral("Повторить"),
                  {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}, anywhere);
    // The command history starts empty, so both entries begin greyed; nothing in this program
    // enables them.
    undo->setEnabled(false);
    redo->setEnabled(false);
    // From here to `remove` the keys are bound to the focus, because a line edit needs some of
    // them itself: Delete typed in the delay field must erase a character, not act on the command
    // list.
    add = action(window, QStringLiteral("Добавить команду"), {QKeySequence(Qt::Key_Insert)});
    insert = action(window, QStringLiteral("Вставить текущую позу перед выбранной"),
                    {QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    duplicate = action(window, QStringLiteral("Дублировать"), {QKeySequence(Qt::CTRL | Qt::Key_D)});
    replace = action(window, QStringLiteral("Заменить текущей позой"), {QKeySequence(Qt::CTRL | Qt::Key_R)});
    go_to_pose = action(window, QStringLiteral("Перейти к позе"), {QKeySequence(Qt::CTRL | Qt::Key_G)});
    move_up = action(window, QStringLiteral("Переместить вверх"), {QKeySequence(Qt::CTRL | Qt::Key_Up)});
    move_down = action(window, QStringLiteral("Переместить вниз"), {QKeySequence(Qt::CTRL | Qt::Key_Down)});
    hold_time = action(window, QStringLiteral("Задержка после команды…"), {QKeySequence(Qt::CTRL | Qt::Key_T)});
    remove = action(window, QStringLiteral("Удалить команду"), {QKeySequence(Qt::Key_Delete)});
    // Qt tells the keypad's Enter from the main Return, so both are given. Enter comes first and
    // is the one the tooltip names.
    play_selected = action(window, QStringLiteral("Воспроизвести выбранную"),
                           {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    play_next = action(window, QStringLiteral("Следующая команда"), {QKeySequence(Qt::Key_F6)}, anywhere);
    play_previous =
        action(window, QStringLiteral("Предыдущая команда"), {QKeySequence(Qt::SHIFT | Qt::Key_F6)}, anywhere);
    auto_play = action(window, QStringLiteral("Автоматическое воспроизведение"), {QKeySequence(Qt::Key_F5)}, anywhere);
    stop = action(window, QStringLiteral("Остановить"), {QKeySequence(Qt::Key_Escape)}, anywhere);
    loop = action(window, QStringLiteral("Повторять по кругу"), {QKeySequence(Qt::CTRL | Qt::Key_L)}, anywhere);
    loop->setCheckable(true);
    // Has no text because it goes into no menu: it just carries Shift+F10 for the list view.
    context_menu = action(window, QString(), {QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    arm_view = action(window, QStringLiteral("Вид манипулятора"), {QKeySequence(Qt::Key_F3)}, anywhere);
    arm_view->setCheckable(true);
    // A shortcut works only once its action is on a widget. The list's edits, play_selected and
    // context_menu are left out here: commands_panel puts them on the list view, whose focus their
    // keys depend on.
    window.addActions({load, save_here, save, close, undo, redo, auto_play, stop, loop});
    window.addActions({play_next, play_previous});
    window.addAction(arm_view);
}

// Fills the bar from left to right in the order of the calls. The bar needs a parent widget, since
// the home action is added to it near the end; QMainWindow::menuBar() gives one.
void add_menus(QMenuBar* bar, const Actions& a)
{
    QMenu* file = bar->addMenu(QStringLiteral("Файл"));
    file->addAction(a.load);
    file->addAction(a.save_here);
    file->addAction(a.save);
    // Empty at first run: the window lists the recent files its settings keep.
    QMenu* recent = file->addMenu(QStringLiteral("Недавние файлы"));
    // A QMenu doesn't show its entries' tooltips unless told to.
    recent->setToolTipsVisible(true);
    recent->menuAction()->setEnabled(false);
    file->addSeparator();
    file->addAction(a.close);
    QMenu* edit = bar->addMenu(QStringLiteral("Правка"));
    edit->addAction(a.undo);
    edit->addAction(a.redo);
    edit->addSeparator();
    // These are the same QAction objects the list view gets, so a changed text or enabled state
    // shows in both places.
    edit->addActions(a.list());
    QMenu* view = bar->addMenu(QStringLiteral("Вид"));
    view->addAction(a.arm_view);
    view->addAction(QStringLiteral("Без платы"))->setCheckable(true);
    view->addSeparator();
    QMenu* language = view->addMenu(QStringLiteral("Язык"));
    // An action group is exclusive by default: checking one language unchecks the other.
    auto* languages = new QActionGroup(language);
    for (const QString& name : {QStringLiteral("Русский"), QStringLiteral("English")}) {
        QAction* choice = language->addAction(name);
        choice->setCheckable(true);
        languages->addAction(choice);
    }
    // The first entry, Russian, is the language of the texts built in here.
    languages->actions().constFirst()->setChecked(true);
    QMenu* board = bar->addMenu(QStringLiteral("Плата"));
    board->addAction(QStringLiteral("Подключиться"));
    board->addAction(QStringLiteral("Отключиться"));
#ifdef KINETRA_VIRTUAL_BOARD
    // Made by the menu itself and not by action(), so it keeps QAction's default window-wide
    // context.
    board->addAction(QStringLiteral("Подключить виртуальную плату"))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)});
#endif
    QMenu* playback = bar->addMenu(QStringLiteral("Воспроизведение"));
    playback->addActions({a.play_selected, a.play_next, a.play_previous, a.auto_play, a.stop, a.loop});
    QMenu* help = bar->addMenu(QStringLiteral("Справка"));
    help->addAction(QStringLiteral("О программе"));
    help->addAction(QStringLiteral("Пользовательское соглашение"));
    help->addAction(QStringLiteral("LICENSE-GPL"));
    help->addAction(QStringLiteral("Схема подключения"));
    // The window adds these two after its menus are made, with the state its settings keep.
    playback->addSeparator();
    for (const QString& text :
         {QStringLiteral("Плавное движение"), QStringLiteral("Слайдеры следуют за воспроизведением")})
        playback->addAction(text)->setCheckable(true);
    // And the arm's: home at the end of the playback menu, its settings at the end of "Правка".
    playback->addSeparator();
    QAction* home = playback->addAction(QStringLiteral("Домой"));
    home->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // The parent is the window, so the home key is registered there as well as in the menu.
    bar->parentWidget()->addAction(home);
    edit->addSeparator();
    edit->addAction(QStringLiteral("Настройка манипулятора…"));
}

// Makes a button that triggers the action when clicked and borrows its text and first key for the
// tooltip. The action needs a shortcut, or the brackets stay empty. For `load` the tooltip reads
// "Загрузить команды (Ctrl+O)", though the button's own text is passed separately.
QPushButton* action_button(const QString& text, QWidget* parent, QAction* action)
{
    auto* push = new QPushButton(text, parent);
    // text() returns a copy, so taking out the ellipsis leaves the menu entry as it was. The
    // tooltip is made once and doesn't follow later changes of the action.
    push->setToolTip(QStringLiteral("%1 (%2)").arg(action->text().remove(QChar(0x2026)),
                                                   action->shortcut().toString(QKeySequence::NativeText)));
    QObject::connect(push, &QPushButton::clicked, action, &QAction::trigger);
    return push;
}

// Colours the text through the label's palette, which spares the program Qt's style sheet
// machinery. The label has no parent until a layout takes it.
QLabel* coloured_label(const QString& text, const QColor& color)
{
    auto* label = new QLabel(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The window paints its panels' frames as one plain rectangle under Fusion, whose own frame
// stretches a translucent picture over each panel on Qt's painting threads (a flat panel
// still gets the picture). The floor draws a rectangle too, so it does no more painting
// than the window and starts no thread.
class PanelStyle : public QProxyStyle {
public:
    // Passing the name makes the proxy create a base style of its own. Passing the QStyle pointer
    // would hand it ownership of the application's style. The QApplication must exist by now.
    PanelStyle() : QProxyStyle(QApplication::style()->name()) {}

    // Replaces just the group box frame; other primitives go to the base style unchanged.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_FrameGroupBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The painter is shared with the rest of the group box's drawing, so the pen must be put
        // back.
        painter->save();
        painter->setPen(option->palette.color(QPalette::Mid));
        // The top edge drops below the title, and the right and bottom edges come in because
        // drawRect's one-pixel outline reaches one pixel past the width and height. For a 400x200
        // panel and a font 16 high the rectangle is 398x179 at (1, 20), so its outline ends on the
        // last pixels, 399 and 199.
        painter->drawRect(option->rect.adjusted(1, option->fontMetrics.height() + 4, -1, -1));
        painter->restore();
    }
};

// setStyle takes no ownership, so one style can serve several panels and main gives it its parent.
// It applies to the box alone: the widgets inside keep the application's style.
QGroupBox* panel(QStyle* style, const QString& title)
{
    auto* box = new QGroupBox(title);
    box->setStyle(style);
    return box;
}

// Building the grid on the box installs it as the box's layout, so call this once for each box.
// Widgets added to the grid later become the box's children.
QGridLayout* panel_grid(QGroupBox* box)
{
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->setContentsMargins(10, 6, 10, 6);
    return grid;
}

// A slider above its value label, as one grid cell. The label shows the text it is given and isn't
// tied to the slider, so `start` and `text` must be passed to match.
QWidget* slider_cell(int minimum, int maximum, int start, const QString& text)
{
    auto* slider = new QSlider(Qt::Horizontal);
    // The range comes before the value because setValue clamps to the range in force: under
    // QSlider's default of 0 to 99, a start of 120 would become 99.
    slider->setRange(minimum, maximum);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setValue(start);
    auto* value = new QLabel(text);
    // Room for five characters, the length of "50°/с", and 4 px more: 44 px when a digit is 8 px
    // wide.
    value->setFixedWidth(char_width(value, 5) + 4);
    auto* cell = new QWidget;
    auto* layout = new QVBoxLayout(cell);
    // The cell adds no margins, so the panel's grid alone sets the distances between rows.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(slider);
    layout->addWidget(value, 0, Qt::AlignRight);
    return cell;
}

QGroupBox* connection_panel(QStyle* style)
{
    QGroupBox* box = panel(style, QStringLiteral("Настройки подключения"));
    QGridLayout* grid = panel_grid(box);
    grid->addWidget(new QLabel(QStringLiteral("Выберите плату:")), 0, 0, Qt::AlignLeft);
    grid->addWidget(new QComboBox, 0, 1);
    grid->addWidget(new QPushButton(QStringLiteral("Загрузить прошивку"), box), 0, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Выберите COM порт:")), 1, 0, Qt::AlignLeft);
    auto* ports = new QComboBox;
    // Shown while the box has no current entry, which is its state here since no ports are added.
    ports->setPlaceholderText(QStringLiteral("Нет доступных портов"));
    grid->addWidget(ports, 1, 1);
    grid->addWidget(new QPushButton(QStringLiteral("Обновить порты"), box), 1, 2, Qt::AlignCenter);
    grid->addWidget(new QPushButton(QStringLiteral("Подключиться"), box), 1, 3, Qt::AlignCenter);
    // Row 2, spanning one row and all four columns, so a long status text doesn't widen the first
    // column.
    grid->addWidget(coloured_label(QStringLiteral("Нет соединения"), Qt::red), 2, 0, 1, 4, Qt::AlignLeft);
    // Column 1, which holds both combo boxes, takes the spare width; the labels and buttons keep
    // theirs.
    grid->setColumnStretch(1, 1);
    return box;
}

QGroupBox* servo_panel(QStyle* style)
{
    QGroupBox* box = panel(style, QStringLiteral("Управление сервоприводами"));
    QGridLayout* grid = panel_grid(box);
    grid->addWidget(new QLabel(QStringLiteral("Сервопривод")), 0, 0, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Угол поворота (0-180°)")), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Скорость (1-100°/с)")), 0, 2, Qt::AlignCenter);
    const QString names[] = {QStringLiteral("Колонна"), QStringLiteral("Левое плечо"), QStringLiteral("Правое плечо"),
                             QStringLiteral("Захват")};
    // Row 0 holds the headings, so the servos start at row 1 and the name is one index behind: row
    // 1 takes names[0], row 4 takes names[3].
    for (int row = 1; row <= 4; ++row) {
        grid->addWidget(new QLabel(names[row - 1]), row, 0, Qt::AlignLeft);
        grid->addWidget(slider_cell(0, 180, 90, QStringLiteral("90°")), row, 1);
        grid->addWidget(slider_cell(1, 100, 50, QStringLiteral("50°/с")), row, 2);
    }
    // Equal stretch shares the spare width evenly between the angle and speed sliders.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return box;
}

// Stacks the row of buttons, the delay row and the command list. The buttons and the list use the
// actions already made, so a button, a menu entry and a key lead to one QAction.
QGroupBox* commands_panel(QStyle* style, const Actions& actions)
{
    QGroupBox* box = panel(style, QStringLiteral("Управление командами"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 6, 10, 10);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(action_button(QStringLiteral("Добавить команду"), box, actions.add));
    buttons->addWidget(action_button(QStringLiteral("Удалить команду"), box, actions.remove));
    buttons->addWidget(action_button(QStringLiteral("Пошаговое воспроизведение"), box, actions.play_selected));
    buttons->addWidget(action_button(QStringLiteral("Автоматическое воспроизведение"), box, actions.auto_play));
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* delay_row = new QHBoxLayout;
    delay_row->setSpacing(4);
    delay_row->addWidget(new QLabel(QStringLiteral("Задержка (мс):")));
    auto* delay = new QLineEdit(QStringLiteral("500"));
    // Ten characters and 8 px more: 88 px when a digit is 8 px wide.
    delay->setFixedWidth(char_width(delay, 10) + 8);
    delay_row->addSpacing(5);
    delay_row->addWidget(delay);
    // The stretch between the field and the two file buttons pushes those buttons to the right
    // edge.
    delay_row->addStretch(1);
    delay_row->addWidget(action_button(QStringLiteral("Загрузить команды"), box, actions.load));
    delay_row->addWidget(action_button(QStringLiteral("Сохранить команды"), box, actions.save));
    layout->addLayout(delay_row);

    auto* list = new QListView;
    // setModel takes no ownership, so the list is made the model's parent and deletes it.
    list->setModel(new QStringListModel(list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setDropIndicatorShown(true);
    // This gives the focus-bound keys their widget: Insert, Delete, Ctrl+D and the others work
    // while the list has the focus.
    list->addActions(actions.list());
    list->addActions({actions.play_selected, actions.context_menu});
    // Owned by the list and filled with the same actions as the menu bar, so it adds entries but
    // no new QAction except its separator.
    auto* menu = new QMenu(list);
    menu->addActions(actions.list());
    menu->addSeparator();
    menu->addAction(actions.play_selected);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and use that size for the rest.
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The one stretch factor in this column, so the list takes the height the two rows above
    // leave.
    layout->addWidget(list, 1);
    return box;
}

} // namespace

// Builds the window in order of need: the application before any widget or style, the actions
// before the menus and panels that use them, and the first window shown before the second is
// placed beside it.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    // kinetra_bench finds the mapped window by process id and this exact title. If it differs from
    // the one in kContentFloor, the wait runs to its ten-second deadline and the start time is -1.
    window.setWindowTitle(QStringLiteral("Менеджер Сервоприводов"));
    window.setFixedSize(910, 700);
    window.setWindowIcon(QIcon(QPixmap(QStringLiteral(":/logo.png"))));

    const Actions actions(window);
    add_menus(window.menuBar(), actions);

    auto* style = new PanelStyle;
    // The window owns the style, since the panels that share it don't.
    style->setParent(&window);
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(15, 15, 15, 10);
    layout->setSpacing(10);
    layout->addWidget(connection_panel(style));
    layout->addWidget(servo_panel(style));
    // The commands panel takes the spare height; the other two panels and the label below have no
    // stretch.
    layout->addWidget(commands_panel(style, actions), 1);
    layout->addWidget(coloured_label(QString(), Qt::blue));
    window.setCentralWidget(central);

    window.show();
    // kContentFloorWithView passes this argument.
    if (app.arguments().contains(QStringLiteral("--view"))) {
        // The Qt::Window flag makes it a top-level window of its own, while the parent still owns
        // it.
        auto* view = new QWidget(&window, Qt::Window);
        // With the view open the benchmark waits for this title instead of the main window's, so
        // it must equal kViewTitle.
        view->setWindowTitle(QStringLiteral("Вид манипулятора"));
        view->setMinimumSize(320, 240);
        view->resize(480, 360);
        // A window-wide key works in the window its action is on. The view is a separate window,
        // so it needs these actions added again for F3, F5, F6 and the rest to work there.
        view->addActions({actions.arm_view, actions.auto_play, actions.stop, actions.loop, actions.play_next,
                          actions.play_previous});
        // Puts the view at the main window's top right corner, frame included. QRect's right edge
        // is left + width - 1, so a frameless 910-wide window at x 0 gives x 909.
        view->move(window.frameGeometry().topRight());
        view->show();
    }
    return app.exec();
}
