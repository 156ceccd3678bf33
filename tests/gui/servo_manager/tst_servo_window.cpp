/*
 * Checks the servo window as a whole: its layout and start values, the hint painted in an empty
 * list, accessible names, reports of damaged settings, choices kept for the next run, and what
 * stops its construction. Files and settings are changed before the window is built, because
 * building it is what reads them. Tests about two runs build one window in an inner scope, let it
 * be destroyed, and build a second over the same folder. Painted output is judged by counting
 * pixels in a grabbed picture, the rest through the widgets and the recorded dialogs.
 */
#include "TestSupport.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/shell/WindowState.h"
#include "gui/widgets/ArmSettingsDialog.h"
#include "gui/widgets/CommandListView.h"
#include "gui/widgets/StatusLine.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

using namespace test_support;

namespace {

// The pixels painted in the middle band of the list box, and the darkest lightness among them.
struct Ink {
    int pixels = 0;
    // Starts at the top of the 0 to 255 lightness range, so a painted pixel can only lower it. It
    // stays 255 when nothing was painted, so look at pixels before trusting it.
    int darkest = 255;
};

// Grabs the list's viewport and takes each pixel that differs from the palette's base colour as
// painted, the softened edges of letters included. Only the middle fifth is read, where the hint
// is expected, so that an entry at the top of the list does not count.
Ink ink_in_the_middle(QListView* list)
{
    const QImage shot = list->viewport()->grab().toImage();
    const QColor base = list->palette().color(QPalette::Base);
    Ink ink;
    // Rows from two fifths to three fifths of the height: a picture 500 pixels high gives rows 200
    // to 299. The bounds come from the picture, not the widget, as a scaled screen gives the
    // picture more pixels than the widget's own size.
    for (int y = shot.height() * 2 / 5; y < shot.height() * 3 / 5; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (pixel.rgb() == base.rgb())
                continue;
            ++ink.pixels;
            ink.darkest = std::min(ink.darkest, pixel.lightness());
        }
    return ink;
}

} // namespace

class ServoWindowTest : public QObject {
    Q_OBJECT

private slots:
    void the_window_has_its_title_size_menu_and_panels()
    {
        AppFolder app;
        RecordingDialogs dialogs;
        auto window = make_window(dialogs);
        QCOMPARE(window->windowTitle(), QStringLiteral("Менеджер Сервоприводов"));
        QCOMPARE(window->size(), QSize(910, 700));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!window->windowIcon().isNull());

        const QList<QAction*> menus = window->menuBar()->actions();
        QCOMPARE(menus.size(), 6); // the others are the command editor's, the view's and the link's
        QCOMPARE(menus[5]->text(), QStringLiteral("Справка"));
        QStringList entries;
        for (QAction* entry : menus[5]->menu()->actions())
            entries << entry->text();
        QCOMPARE(entries,
                 (QStringList{"О программе", "Пользовательское соглашение", "LICENSE-GPL", "Схема подключения"}));

        // findChildren walks the object tree, so this fixes the number and order of the panels as
        // well as their titles. The same goes for the buttons below, where a new one has to be put
        // into the list at its place.
        QStringList panels;
        for (QGroupBox* panel : window->findChildren<QGroupBox*>())
            panels << panel->title();
        QCOMPARE(panels, (QStringList{"Настройки подключения", "Управление сервоприводами", "Управление командами"}));

        QStringList buttons;
        for (QPushButton* button : window->findChildren<QPushButton*>())
            buttons << button->text();
        QCOMPARE(buttons, (QStringList{"Загрузить прошивку", "Обновить порты", "Подключиться", "Добавить команду",
                                       "Удалить команду", "Пошаговое воспроизведение", "Автоматическое воспроизведение",
                                       "Загрузить команды", "Сохранить команды"}));
        // Labels are only looked for one by one, in no order, so others may be added freely. The
        // label's text doubles as the failure message, to tell which one is missing.
        for (const char* label :
             {"Выберите плату:", "Выберите COM порт:", "Сервопривод", "Угол поворота (0-180°)", "Скорость (1-100°/с)",
              "Колонна", "Левое плечо", "Правое плечо", "Захват", "Задержка (мс):"})
            QVERIFY2(find_by_text<QLabel>(window.get(), QString::fromUtf8(label)), label);
    }

    void the_empty_lists_hint_names_the_virtual_board_where_there_is_one_data()
    {
        QTest::addColumn<bool>("virtual_board");
        QTest::addColumn<QString>("hint");
        QTest::newRow("with the virtual board")
            << true << "Нет платы? «Вид» → «Без платы» или «Плата» → «Подключить виртуальную плату» (Ctrl+Shift+B)";
        QTest::newRow("without") << false << "Нет платы? «Вид» → «Без платы»";
    }

    void the_empty_lists_hint_names_the_virtual_board_where_there_is_one()
    {
        QFETCH(bool, virtual_board);
        QFETCH(QString, hint);
        // The function is checked for both values in every build, but the window can only show the
        // hint that fits its own build. The row that does not fit ends at the return below.
        QCOMPARE(empty_list_hint(virtual_board), hint);
        if (virtual_board != VirtualBoardSession::available())
            return;
        const WindowRig rig(WindowRig::Ports::None);
        QCOMPARE(qobject_cast<CommandListView*>(rig.ui().command_listbox)->empty_hint(), hint);
    }

    void the_hint_is_painted_in_grey_while_the_list_is_empty()
    {
        const WindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.show_active());
        QListView* list = rig.ui().command_listbox;
        const Ink empty = ink_in_the_middle(list);
        // Has to come before the lightness check: with nothing painted, darkest would be 255 and
        // pass it. For black text, of lightness 0, that check asks the darkest pixel of the hint
        // to be above 60.
        QVERIFY(empty.pixels > 0);
        // Lighter than the entries' text.
        QVERIFY2(empty.darkest > list->palette().color(QPalette::Text).lightness() + 60,
                 qPrintable(QString::number(empty.darkest)));
        QCOMPARE(list->model()->rowCount(), 0); // painted, not an entry
        rig.commands().add_command();
        // The single entry lies above the measured band, so zero pixels means the hint is gone.
        QCOMPARE(ink_in_the_middle(list).pixels, 0);
        // Undoing the addition empties the list again, and an equal pixel count shows that the
        // same hint is back.
        rig.commands().undo();
        QCOMPARE(ink_in_the_middle(list).pixels, empty.pixels);
    }

    void a_fresh_window_shows_its_start_values_and_sends_nothing()
    {
        AppFolder app;
        RecordingDialogs dialogs;
        auto window = make_window(dialogs);
        const UIComponents& ui = *window->ui;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(ui.angle_sliders[i]->minimum(), 0);
            QCOMPARE(ui.angle_sliders[i]->maximum(), 180);
            QCOMPARE(ui.angle_sliders[i]->value(), 90);
            // Speed starts at 1, not 0, unlike the angle.
            QCOMPARE(ui.speed_sliders[i]->minimum(), 1);
            QCOMPARE(ui.speed_sliders[i]->maximum(), 100);
            QCOMPARE(ui.speed_sliders[i]->value(), 50);
            QCOMPARE(ui.angle_labels[i]->text(), QStringLiteral("90°"));
            QCOMPARE(ui.speed_labels[i]->text(), QStringLiteral("50°/с"));
        }
        // The handler keeps its targets apart from the sliders, so both are checked to start from
        // the same 90 and 50.
        QCOMPARE(window->servo_handler->target_angles, (std::array<int, 4>{90, 90, 90, 90}));
        QCOMPARE(window->servo_handler->target_speeds, (std::array<int, 4>{50, 50, 50, 50}));
        QCOMPARE(ui.delay_entry->text(), QStringLiteral("500"));
        QCOMPARE(ui.command_listbox->model()->rowCount(), 0);
        QCOMPARE(ui.command_listbox->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(ui.message_label->text(), QString());
        QCOMPARE(ui.message_label->color(), QColor(Qt::blue));
        QCOMPARE(ui.connection_label->text(), QStringLiteral("Нет соединения"));
        QCOMPARE(ui.connection_label->color(), QColor(Qt::red));
        QVERIFY(dialogs.boxes.isEmpty());
    }

    // Kept settings that were there but unusable take their defaults and say so at start,
    // all on one orange line.
    // Eight sliders and their number boxes alike, and the arm settings' four rows: each has
    // a name of its own for a screen reader.
    void every_slider_and_number_box_has_a_name_of_its_own()
    {
        WindowRig rig(WindowRig::Ports::None);
        QStringList sliders;
        for (const QSlider* slider : rig.window->findChildren<QSlider*>())
            sliders << slider->accessibleName();
        QCOMPARE(sliders,
                 (QStringList{"Колонна: угол", "Колонна: скорость", "Левое плечо: угол", "Левое плечо: скорость",
                              "Правое плечо: угол", "Правое плечо: скорость", "Захват: угол", "Захват: скорость"}));
        QStringList boxes;
        // Goes through all the angles first and then all the speeds, opening each label's number
        // box before its name is read.
        for (const auto& labels : {rig.ui().angle_labels, rig.ui().speed_labels})
            for (ValueLabel* label : labels) {
                label->open_box();
                boxes << label->box()->accessibleName();
            }
        QCOMPARE(boxes.size(), 8);
        // The sliders come servo by servo and the boxes by kind, so they are compared as sets.
        // With eight boxes and eight different slider names, equal sets mean each name is used by
        // exactly one box.
        QCOMPARE(QSet<QString>(boxes.begin(), boxes.end()), QSet<QString>(sliders.begin(), sliders.end()));

        std::array<QString, ArmSettings::kServos> names;
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = ArmSettings::servo_name(i);
        ArmSettingsDialog dialog(rig.window.get(), rig.dialogs, names, ArmSettings{});
        QStringList in_dialog;
        // The common base class finds whole-number and decimal boxes alike. Boxes without a name
        // are passed over, so one that loses its name shows up as a count below 24.
        for (const QAbstractSpinBox* box : dialog.findChildren<QAbstractSpinBox*>())
            if (!box->accessibleName().isEmpty())
                in_dialog << box->accessibleName();
        QCOMPARE(in_dialog.size(), 24); // six boxes a servo
        // A set drops repeats, so 24 here as well means no two boxes share a name.
        QCOMPARE(QSet<QString>(in_dialog.begin(), in_dialog.end()).size(), 24);
        for (const char* name : {"Колонна: минимум", "Левое плечо: максимум", "Правое плечо: поправка",
                                 "Захват: домашний угол", "Колонна: макс. скорость", "Захват: ускорение"})
            QVERIFY2(in_dialog.contains(QString::fromUtf8(name)), name);
    }

    void damaged_settings_are_said_at_start_in_one_orange_line_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("status");
        // Each fragment spoils one section alone: a maximum of 500 where the sliders end at 180, a
        // word in place of a number, and a language other than the two offered. They can therefore
        // be joined freely into one settings file.
        const QByteArray arm = "[arm]\nservo2\\min=0\nservo2\\max=500\n";
        const QByteArray model = "[view]\nmodel\\base_mm=wide\n";
        const QByteArray language = "[ui]\nlanguage=fr\n";
        const QString arm_said = QStringLiteral("Настройка манипулятора повреждена: взяты значения по умолчанию");
        const QString model_said = QStringLiteral("Размеры манипулятора повреждены: взяты значения по умолчанию");
        const QString language_said = QStringLiteral("Настройка языка повреждена: выбран русский");
        QTest::newRow("the model") << model << model_said;
        QTest::newRow("the language") << language << language_said;
        QTest::newRow("the model and the language") << model + language << model_said + "; " + language_said;
        // The expected line has the order arm, model, language, joined by "; ". A new kind of
        // damage needs its own place in that order.
        QTest::newRow("all three") << arm + model + language << arm_said + "; " + model_said + "; " + language_said;
    }

    void damaged_settings_are_said_at_start_in_one_orange_line()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, status);
        // The language kept decides only when no variable gives one for the run.
        qunsetenv("KINETRA_LANGUAGE");
        // Puts the variable back even when a comparison fails and returns early; otherwise the
        // tests that follow would run without it.
        const auto back_to_russian = qScopeGuard([] { qputenv("KINETRA_LANGUAGE", "ru"); });
        WindowRig rig(WindowRig::Ports::None, ini);
        QCOMPARE(rig.status(), status);
        QCOMPARE(rig.ui().message_label->color(), kWarningColor);
    }

    void the_port_list_starts_with_the_first_port_or_the_placeholder_data()
    {
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("several") << QStringList{"/dev/ttyACM1", "/dev/ttyACM0"} << "/dev/ttyACM1";
    }

    void the_port_list_starts_with_the_first_port_or_the_placeholder()
    {
        QFETCH(QStringList, ports);
        QFETCH(QString, shown);
        AppFolder app;
        RecordingDialogs dialogs;
        auto window = make_window(dialogs, ports);
        QComboBox* list = window->ui->port_combobox;
        QCOMPARE(list->count(), ports.size());
        QCOMPARE(list->currentText(), shown);
        QCOMPARE(list->placeholderText(), QStringLiteral("Нет доступных портов"));
        // Index -1 means that nothing is chosen, which is when a combo box shows its placeholder
        // text.
        QCOMPARE(list->currentIndex(), ports.isEmpty() ? -1 : 0);
        QCOMPARE(window->ui->connection_label->text(), QStringLiteral("Нет соединения"));
    }

    void the_board_port_and_delay_chosen_are_chosen_again_next_run_data()
    {
        QTest::addColumn<QStringList>("next_ports");
        QTest::addColumn<QString>("next_port");
        QTest::newRow("port listed again") << QStringList{"/dev/ttyACM0", "/dev/ttyACM1"} << "/dev/ttyACM1";
        // The kept port has moved from index 1 to index 0, so this row passes only if the port is
        // remembered by name and not by position.
        QTest::newRow("port listed elsewhere") << QStringList{"/dev/ttyACM1", "/dev/ttyUSB0"} << "/dev/ttyACM1";
        QTest::newRow("port gone: the first") << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"} << "/dev/ttyUSB0";
    }

    void the_board_port_and_delay_chosen_are_chosen_again_next_run()
    {
        QFETCH(QStringList, next_ports);
        QFETCH(QString, next_port);
        // The one folder outlives both windows, so the second run starts from what the first one
        // left.
        AppFolder app;
        app.write(QStringLiteral("resources/json/boards.json"),
                  R"({"Zeta": "a:b:z", "Alpha": "a:b:a", "Mu": "a:b:m"})");
        {
            RecordingDialogs dialogs;
            auto window = make_window(dialogs, {"/dev/ttyACM0", "/dev/ttyACM1"});
            // Key presses are sent to the widgets below, so the window is shown and made active
            // first.
            QVERIFY(show_active(*window));
            // As the user chooses: the keyboard on the lists, typing in the entry.
            QTest::keyClick(window->ui->board_combobox, Qt::Key_Down);
            // The second Down: from Zeta past Alpha to Mu, in the order of the file. The port list
            // needs one, from ttyACM0 to ttyACM1.
            QTest::keyClick(window->ui->board_combobox, Qt::Key_Down);
            QTest::keyClick(window->ui->port_combobox, Qt::Key_Down);
            QLineEdit* entry = window->ui->delay_entry;
            entry->setFocus();
            // End puts the cursor behind "500", Backspace leaves "50", and typing "75" makes it
            // "5075", the value expected in the next run.
            QTest::keyClick(entry, Qt::Key_End);
            QTest::keyClick(entry, Qt::Key_Backspace);
            QTest::keyClicks(entry, QStringLiteral("75"));
            // Confirms that the keys reached the lists, so that a later mismatch points at the
            // keeping and not at the typing.
            QCOMPARE(window->ui->board_combobox->currentText(), QStringLiteral("Mu"));
            QCOMPARE(window->ui->port_combobox->currentText(), QStringLiteral("/dev/ttyACM1"));
        }
        RecordingDialogs dialogs;
        auto window = make_window(dialogs, next_ports);
        QCOMPARE(window->ui->board_combobox->currentText(), QStringLiteral("Mu"));
        QCOMPARE(window->ui->port_combobox->currentText(), next_port);
        QCOMPARE(window->ui->delay_entry->text(), QStringLiteral("5075"));
        QVERIFY(dialogs.boxes.isEmpty());
    }

    void choices_made_by_the_window_itself_are_not_kept()
    {
        AppFolder app;
        {
            RecordingDialogs dialogs;
            auto window = make_window(dialogs, {"/dev/ttyACM0", "/dev/ttyACM1"});
            // Qt sends activated and textEdited only for what the user does; setCurrentIndex and
            // setText send just the general change signals. Saving on those general signals would
            // keep these two values and fail the test.
            window->ui->port_combobox->setCurrentIndex(1); // as a refresh or the upload would
            window->ui->delay_entry->setText(QStringLiteral("9"));
        }
        RecordingDialogs dialogs;
        auto window = make_window(dialogs, {"/dev/ttyACM0", "/dev/ttyACM1"});
        QCOMPARE(window->ui->port_combobox->currentText(), QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(window->ui->delay_entry->text(), QStringLiteral("500"));
    }

    void the_board_list_follows_the_catalogue_data()
    {
        QTest::addColumn<QByteArray>("boards");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty object") << QByteArray("{}") << QStringList{};
        // Not in alphabetical order on purpose: a reader that sorts the keys, as QJsonObject does,
        // would put Alpha first.
        QTest::newRow("file order") << QByteArray(R"({"Zeta": "a:b:z", "Alpha": "a:b:a"})")
                                    << QStringList{"Zeta", "Alpha"};
    }

    void the_board_list_follows_the_catalogue()
    {
        QFETCH(QByteArray, boards);
        QFETCH(QStringList, names);
        AppFolder app;
        app.write(QStringLiteral("resources/json/boards.json"), boards);
        RecordingDialogs dialogs;
        auto window = make_window(dialogs);
        QComboBox* list = window->ui->board_combobox;
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i);
        QCOMPARE(shown, names);
        // value(0) gives an empty string for the empty catalogue, where names[0] would be out of
        // range; a combo box without items also has an empty current text.
        QCOMPARE(list->currentText(), names.value(0));
    }

    void a_boards_file_that_is_not_a_catalogue_stops_the_window_data()
    {
        QTest::addColumn<QByteArray>("content");
        // What follows the mark is valid JSON, so the mark alone has to be the cause of the
        // refusal.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"Uno\": \"arduino:avr:uno\"}");
        QTest::newRow("not JSON") << QByteArray("{\"Uno\": ");
        QTest::newRow("not UTF-8") << QByteArray("{\"Uno\xFF\": \"x\"}");
        // Valid JSON too, but its top level is an array instead of an object of names and boards.
        QTest::newRow("an array") << QByteArray(R"(["Arduino Uno"])");
        // Empty content is the sign for the folder case in the test, so a row for an empty file
        // could not be written this way.
        QTest::newRow("a folder") << QByteArray();
    }

    void a_boards_file_that_is_not_a_catalogue_stops_the_window()
    {
        QFETCH(QByteArray, content);
        AppFolder app;
        const QString path = QStringLiteral("resources/json/boards.json");
        // Puts a folder of the same name in the file's place: the path exists, yet it cannot be
        // read as a file.
        if (content.isEmpty()) {
            app.remove(path);
            QDir().mkpath(app.file(path));
        } else {
            app.write(path, content);
        }
        RecordingDialogs dialogs;
        QVERIFY_THROWS_EXCEPTION(std::exception, make_window(dialogs));
    }

    void a_missing_icon_prints_one_line_and_the_window_is_built()
    {
        AppFolder app;
        app.remove(QStringLiteral("resources/images/logo.png"));
        RecordingDialogs dialogs;
        // Has to start before the window is built, since the line is printed during construction.
        StreamCapture out(stdout);
        auto window = make_window(dialogs);
        QVERIFY2(out.text().startsWith(QStringLiteral("Ошибка загрузки иконки: ")), qPrintable(out.text()));
        // Exactly one newline means one line of output and nothing more after it.
        QCOMPARE(out.text().count(QLatin1Char('\n')), 1);
        QVERIFY(window->windowIcon().isNull());
        // All three panels are there, so the missing icon did not cut the construction short.
        QCOMPARE(window->findChildren<QGroupBox*>().size(), 3);
    }

    void a_missing_configuration_value_stops_the_construction_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* key : {"boards_file", "about_file", "LICENSE", "LICENSE-GPL"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    void a_missing_configuration_value_stops_the_construction()
    {
        QFETCH(QString, key);
        AppFolder app;
        app.write_config_without(key);
        RecordingDialogs dialogs;
        // Caught by hand because the message is compared as well, and it has to name the missing
        // key. If nothing is thrown, QFAIL ends the test.
        try {
            make_window(dialogs);
            QFAIL("the window was built");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Path '%1' not found in config.").arg(key));
        }
        // A construction that failed must not leave a window registered.
        QCOMPARE(WindowState::instance().get_window_instance(), nullptr);
    }

    void missing_help_texts_do_not_stop_the_construction()
    {
        AppFolder app;
        app.remove(QStringLiteral("LICENSE-GPL-3.0"));
        app.remove(QStringLiteral("resources/json/about.txt"));
        RecordingDialogs dialogs;
        auto window = make_window(dialogs);
        // Construction only takes the path, absent file or not; the file itself matters when its
        // help entry is opened.
        QCOMPARE(window->lic_info_gpl, app.file(QStringLiteral("LICENSE-GPL-3.0")));
        QVERIFY(dialogs.boxes.isEmpty());
    }

    void closing_clears_the_registry_and_destroys_the_window()
    {
        AppFolder app;
        // A QPointer turns null when its object is destroyed, which lets the last line ask about a
        // window that is gone.
        QPointer<ServoControllerApp> window = start_servo_manager(UserDialogs::system());
        QVERIFY(window);
        QCOMPARE(WindowState::instance().get_window_instance(), window.data());
        window->show();
        window->close();
        // The registry has to be clear as soon as close() returns, before the window itself is
        // destroyed.
        QCOMPARE(WindowState::instance().get_window_instance(), nullptr);
        // No event loop runs here to carry out a deferred deletion, so the waiting DeferredDelete
        // events are delivered by hand; a null receiver means those of all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
    }
};

// Supplies main() with an application object and runs the private slots as tests. The class is
// declared in a .cpp file, so its generated moc code is included right after.
QTEST_MAIN(ServoWindowTest)
#include "tst_servo_window.moc"
