/*
 * Tests the launcher window and the servo manager window it opens, checking what a user sees and
 * what reaches standard output and standard error. A test first sets up an application folder,
 * spoils a picture, text or config entry if the case needs it, and only then builds the launcher,
 * because files are read during construction. Launching goes through the launch button or a direct
 * call, and the window that results is looked up in the WindowState singleton. That singleton
 * outlives each test, so the registered window has to be closed and destroyed before the next test
 * starts.
 */
#include "TestSupport.h"

#include "gui/launcher/MainApp.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/shell/WindowState.h"
#include "logic/base/Config.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace test_support;

namespace {

// Recognises the picture by content: a label that holds a pixmap, or one with the placeholder text
// that replaces a picture that failed to load. The first match wins, and null means the card shows
// neither.
QLabel* card_picture(MainApp& launcher)
{
    for (QLabel* label : launcher.findChildren<QLabel*>())
        if (!label->pixmap().isNull() || label->text() == QStringLiteral("[Изображение]"))
            return label;
    return nullptr;
}

// Closes the window registered in WindowState, if there is one. Closing alone leaves a deferred
// delete waiting for an event loop, and most tests run none afterwards, so the pending deletes are
// delivered here by hand.
void close_registered_window()
{
    if (QWidget* window = WindowState::instance().get_window_instance()) {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// Qt Test runs each private slot as a test, except cleanup and the slots ending in _data, which
// supply rows to the test of the same name. Locals are destroyed in reverse order, so the launcher
// goes before the dialogs it was given and before its folder.
class LauncherTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test and every data row, even a failed one, so a window left
    // open cannot make the next launch merely raise it.
    void cleanup() { close_registered_window(); }

    void the_launcher_is_a_fixed_window_with_one_card()
    {
        AppFolder app;
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        QCOMPARE(launcher.windowTitle(), QStringLiteral("Kinetra"));
        QCOMPARE(launcher.size(), QSize(850, 450));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(launcher.minimumSize(), launcher.maximumSize());
        QVERIFY(!launcher.windowIcon().isNull());
        QVERIFY(find_by_text<QLabel>(&launcher, QStringLiteral("Менеджер Сервоприводов")));
        QVERIFY(find_by_text<QPushButton>(&launcher, QStringLiteral("Запустить")));
        QLabel* description = find_by_text<QLabel>(&launcher, config::get_text(QStringLiteral("textManagerServo")));
        QVERIFY(description);
        QVERIFY(description->wordWrap());
        QVERIFY(description->width() <= 200);
    }

    // The description as the window shows it, with the fonts it really has: every line it
    // wraps into fits the label, and the card, grown to it, fits the window.
    void the_cards_description_is_never_cut_data()
    {
        QTest::addColumn<QString>("texts"); // the texts file whose description the card shows
        QTest::newRow("Russian") << "text.json";
        QTest::newRow("English") << "text.en.json";
    }

    void the_cards_description_is_never_cut()
    {
        QFETCH(QString, texts);
        AppFolder app;
        const QString folder = QStringLiteral("resources/json/");
        // Puts the row's texts under the name the config uses, so the English row needs no config
        // change; the Russian row writes the file back over itself. It must happen before the
        // launcher is built.
        app.write(folder + QStringLiteral("text.json"), read_file(app.file(folder + texts)));
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        QVERIFY(show_active(launcher));
        QLabel* description = find_by_text<QLabel>(&launcher, config::get_text(QStringLiteral("textManagerServo")));
        QVERIFY(description);
        // Asks how tall the text becomes when wrapped at the width the label really got. This
        // means something only once the window is shown and its layout has settled.
        const int needed = description->heightForWidth(description->contentsRect().width());
        QVERIFY2(
            needed <= description->contentsRect().height(),
            qPrintable(QStringLiteral("needs %1 px, has %2").arg(needed).arg(description->contentsRect().height())));
        // Nothing of the card is outside the window, nor the label outside the card.
        auto* card = qobject_cast<QWidget*>(description->parent());
        QVERIFY(card);
        QVERIFY(card->rect().contains(description->geometry()));
        // The card's own rectangle starts at 0,0, so its origin is translated into launcher
        // coordinates before the two can be compared.
        const QRect card_in_window(card->mapTo(&launcher, QPoint(0, 0)), card->size());
        QVERIFY(launcher.rect().contains(card_in_window));
        // The launch button stays below the text.
        QPushButton* launch = card->findChild<QPushButton*>();
        QVERIFY(launch);
        QVERIFY(launch->geometry().top() >= description->geometry().bottom());
    }

    void any_card_picture_is_shown_at_exactly_200_by_150()
    {
        AppFolder app;
        // A narrow picture tells stretching from scaling with kept proportions: fitted into 200 by
        // 150, a 37 by 90 image would come out only about 61 wide.
        QImage tall(37, 90, QImage::Format_RGB32);
        tall.fill(Qt::magenta);
        tall.save(app.file(QStringLiteral("resources/images/servo.png")));
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        QLabel* picture = card_picture(launcher);
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().size(), QSize(200, 150));
    }

    void broken_pictures_are_reported_on_standard_output_and_replaced_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("line");
        QTest::newRow("card picture") << "servo.png"
                                      << "Ошибка загрузки изображения: ";
        QTest::newRow("icon") << "logo.png"
                              << "Ошибка загрузки иконки: ";
    }

    void broken_pictures_are_reported_on_standard_output_and_replaced()
    {
        QFETCH(QString, picture);
        QFETCH(QString, line);
        AppFolder app;
        app.write(QStringLiteral("resources/images/") + picture, "not a picture");
        RecordingDialogs dialogs;
        // The capture has to start before the launcher is built, since the report is printed by
        // its constructor.
        StreamCapture out(stdout);
        MainApp launcher(dialogs);
        QVERIFY2(out.text().startsWith(line), qPrintable(out.text()));
        // One newline means one report: the picture left intact adds no line of its own.
        QCOMPARE(out.text().count(QLatin1Char('\n')), 1);
        QVERIFY(find_by_text<QPushButton>(&launcher, QStringLiteral("Запустить")));
        if (picture == QStringLiteral("servo.png"))
            QVERIFY(find_by_text<QLabel>(&launcher, QStringLiteral("[Изображение]")));
        else
            QVERIFY(launcher.windowIcon().isNull());
    }

    void a_texts_file_without_the_description_shows_the_placeholder()
    {
        AppFolder app;
        // Valid JSON that lacks the key, so this covers a missing text and not an unreadable file.
        app.write(QStringLiteral("resources/json/text.json"), R"({"other": "x"})");
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        QVERIFY(find_by_text<QLabel>(&launcher, QStringLiteral("[Текст 'textManagerServo' не найден]")));
    }

    void the_launch_button_turns_light_blue_under_the_pointer()
    {
        AppFolder app;
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        QVERIFY(show_active(launcher));
        QPushButton* launch = find_by_text<QPushButton>(&launcher, QStringLiteral("Запустить"));
        // A point near the left edge at mid-height shows the button's background and not its
        // caption.
        const QPoint inside(4, launch->height() / 2);
        QVERIFY(launch->grab().toImage().pixelColor(inside) != QColor("#81a1c1"));
        QTest::mouseMove(launch, launch->rect().center());
        // The hover repaint arrives through the event loop, so the colour is polled until it
        // changes or the wait runs out.
        QTRY_COMPARE(launch->grab().toImage().pixelColor(inside), QColor("#81a1c1"));
    }

    void a_key_launches_as_soon_as_the_launcher_opens_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void a_key_launches_as_soon_as_the_launcher_opens()
    {
        QFETCH(int, key);
        AppFolder app;
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        QVERIFY(show_active(launcher));
        // Keyboard focus exists only in an active window, hence show_active first. The key goes to
        // whatever holds the focus, which proves that no click or Tab is needed.
        QWidget* focused = QApplication::focusWidget();
        QCOMPARE(focused, find_by_text<QPushButton>(&launcher, QStringLiteral("Запустить")));
        QTest::keyClick(focused, Qt::Key(key));
        QVERIFY(qobject_cast<ServoControllerApp*>(WindowState::instance().get_window_instance()));
    }

    void a_second_launch_raises_the_open_window()
    {
        AppFolder app;
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        QPushButton* launch = find_by_text<QPushButton>(&launcher, QStringLiteral("Запустить"));
        launch->click();
        QWidget* first = WindowState::instance().get_window_instance();
        QVERIFY(qobject_cast<ServoControllerApp*>(first));
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), QStringLiteral("Менеджер Сервоприводов"));

        // Starts after the first launch, so only what the second click prints is compared.
        StreamCapture out(stdout);
        launch->click();
        QCOMPARE(out.text(), QStringLiteral("Servo Controller is already running.\n"));
        QCOMPARE(WindowState::instance().get_window_instance(), first);
        // The registry holds a single window, so a second one built without being registered would
        // go unnoticed there. Counting the top-level widgets catches it.
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget* w) { return qobject_cast<ServoControllerApp*>(w) != nullptr; }),
                 1);
    }

    void closing_the_servo_manager_lets_the_next_launch_build_a_new_one()
    {
        AppFolder app;
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        launcher.launch_controller_manager();
        // QPointer turns null when the widget is destroyed, which lets the test check for deletion
        // without touching freed memory.
        QPointer<QWidget> first = WindowState::instance().get_window_instance();
        first->close();
        // The registration is already gone once close returns, before the deferred delete is
        // delivered, so a launch in between would not find a dying window.
        QCOMPARE(WindowState::instance().get_window_instance(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        launcher.launch_controller_manager();
        QVERIFY(WindowState::instance().get_window_instance() != nullptr);
    }

    // Three launches build two windows: the second call raises the first window, and the third
    // builds anew because the window was closed in between. Two lines are therefore expected.
    void each_built_window_is_reported_once_as_the_process_ends()
    {
        AppFolder app;
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        launcher.launch_controller_manager();
        launcher.launch_controller_manager(); // raises the same window
        close_registered_window();
        launcher.launch_controller_manager();
        // Capturing only from here shows that the lines come out when the event loop ends;
        // anything printed at launch would be missing from the text.
        StreamCapture out(stdout);
        // The zero timer fires as soon as the loop runs, so exec returns at once after going
        // through a normal quit.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QCOMPARE(out.text(), QStringLiteral("Servo Controller launched.\nServo Controller launched.\n"));
    }

    void a_failed_launch_reports_on_standard_error_and_registers_nothing()
    {
        AppFolder app;
        // The launcher itself starts without this entry; only building the servo manager needs it,
        // so the failure falls on the click.
        app.write_config_without(QStringLiteral("LICENSE-GPL"));
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        StreamCapture err(stderr);
        find_by_text<QPushButton>(&launcher, QStringLiteral("Запустить"))->click();
        QCOMPARE(err.text(), QStringLiteral("Path 'LICENSE-GPL' not found in config.\n"));
        QCOMPARE(WindowState::instance().get_window_instance(), nullptr);
        // This failure stays on standard error: no box opens, and the launcher remains enabled for
        // another try.
        QVERIFY(dialogs.boxes.isEmpty());
        QVERIFY(launcher.isEnabled());
    }

    void a_start_up_failure_is_reported_on_standard_error_and_in_a_box_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("images folder") << "images_dir";
        QTest::newRow("texts file") << "text_file";
    }

    void a_start_up_failure_is_reported_on_standard_error_and_in_a_box()
    {
        QFETCH(QString, key);
        AppFolder app;
        app.write_config_without(key);
        RecordingDialogs dialogs;
        StreamCapture err(stderr);
        // A failed start gives a null pointer instead of letting the exception out. The same
        // message goes to both places, with a newline only on standard error.
        QVERIFY(start_launcher(dialogs) == nullptr);
        const QString message = QStringLiteral("Path '%1' not found in config.").arg(key);
        QCOMPARE(err.text(), message + QLatin1Char('\n'));
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes[0].title, QStringLiteral("Ошибка"));
        QCOMPARE(dialogs.boxes[0].text, message);
    }
};

QTEST_MAIN(LauncherTest)
#include "tst_launcher.moc"
