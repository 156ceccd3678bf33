/*
 * Exercises the help windows of the servo manager: the about text, two licence texts and the
 * wiring page. Each test prepares an application folder, builds the window with dialogs that are
 * recorded, then either opens a viewer and compares what it showed or calls the operation directly
 * and expects one error box. The viewer is gone by the time a test compares anything, so
 * open_viewer sets a callback first, calls the operation, and the callback copies the viewer's
 * state into a Seen before closing it.
 */
#include "TestSupport.h"

#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/widgets/DocumentViewer.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace test_support;

namespace {

// Holds copies, not pointers, because the viewer is closed before the test looks. If no
// DocumentViewer came up, opened stays false and the rest keeps its defaults, so tests verify
// opened first.
struct Seen {
    QString title;
    QString text;
    QSize size;
    bool read_only = false;
    bool wraps = false;
    bool has_close = false;
    bool opened = false;
    QSize picture; // invalid: none
    QImage picture_image;
};

// Opens a viewer through the given menu operation and reads what it shows.
Seen open_viewer(ServoControllerApp& window, void (ServoControllerApp::*show)())
{
    Seen seen;
    // Set before the operation is called, as the callback is what closes the modal window and lets
    // that call return. It writes into the local seen by reference, so it has to run before this
    // function ends.
    when_modal_opens([&seen](QWidget* modal) {
        // Null for another kind of modal window, such as a message box: nothing is copied then,
        // but the window is still closed below.
        auto* viewer = qobject_cast<DocumentViewer*>(modal);
        if (viewer) {
            seen.opened = true;
            seen.title = viewer->windowTitle();
            seen.text = viewer->text_area()->toPlainText();
            // A viewer with text alone gives null here, which leaves seen.picture an invalid size.
            if (viewer->picture()) {
                seen.picture = viewer->picture()->pixmap().size();
                // QImage compares as unequal when the formats differ, so this picture and the
                // expected one are both brought to RGB32.
                seen.picture_image = viewer->picture()->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            }
            seen.size = viewer->size();
            seen.read_only = viewer->text_area()->isReadOnly();
            // Both halves are needed: lines break at the widget's width, and no horizontal bar can
            // appear for a long word.
            seen.wraps = viewer->text_area()->lineWrapMode() == QPlainTextEdit::WidgetWidth &&
                         viewer->text_area()->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
            QPushButton* close = find_by_text<QPushButton>(viewer, QStringLiteral("Закрыть"));
            seen.has_close = close != nullptr;
            if (close)
                close->click();
        }
        modal->close();
    });
    (window.*show)();
    return seen;
}

} // namespace

class HelpViewersTest : public QObject {
    Q_OBJECT

private slots:
    void each_entry_shows_its_file_whole_data()
    {
        QTest::addColumn<int>("viewer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        // QSize() is invalid, which makes the test skip the size comparison for this row.
        QTest::newRow("about") << 0 << "resources/json/about.txt"
                               << "О программе" << QSize();
        QTest::newRow("agreement") << 1 << "LICENSE"
                                   << "Пользовательское соглашение" << QSize(800, 600);
        QTest::newRow("GPL") << 2 << "LICENSE-GPL-3.0"
                             << "Пользовательское соглашение" << QSize(800, 600);
    }

    void each_entry_shows_its_file_whole()
    {
        QFETCH(int, viewer);
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        AppFolder app;
        // Mixes CRLF, a lone CR and LF; the viewer is expected to show a plain newline for each.
        // The 500 letters make one very long line, and the closing newline must survive too.
        app.write(file, "Первая строка\r\nвторая\rтретья " + QByteArray(500, 'x') + "\n");
        RecordingDialogs dialogs;
        auto window = make_window(dialogs);
        // The order has to match the numbers in the "viewer" column: 0 about, 1 agreement, 2 GPL.
        const std::array shows{&ServoControllerApp::show_program_info, &ServoControllerApp::show_license_info,
                               &ServoControllerApp::show_license_gpl_info};
        const Seen seen = open_viewer(*window, shows[static_cast<std::size_t>(viewer)]);
        QVERIFY(seen.opened);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, QStringLiteral("Первая строка\nвторая\nтретья ") + QString(500, 'x') + "\n");
        if (size.isValid())
            QCOMPARE(seen.size, size);
        QVERIFY(seen.read_only);
        QVERIFY(seen.wraps);
        QVERIFY(seen.has_close);
        QVERIFY(dialogs.boxes.isEmpty());
    }

    void an_unreadable_file_gives_a_box_and_no_viewer_data()
    {
        QTest::addColumn<int>("viewer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("about missing") << 0 << "resources/json/about.txt" << true
                                       << "Не удалось загрузить информацию о программе: ";
        QTest::newRow("agreement not UTF-8")
            << 1 << "LICENSE" << false << "Не удалось загрузить лицензионное соглашение: ";
        QTest::newRow("GPL missing") << 2 << "LICENSE-GPL-3.0" << true
                                     << "Не удалось загрузить лицензионное соглашение: ";
    }

    void an_unreadable_file_gives_a_box_and_no_viewer()
    {
        QFETCH(int, viewer);
        QFETCH(QString, file);
        QFETCH(bool, remove);
        QFETCH(QString, prefix);
        AppFolder app;
        // Two ways to be unreadable: the file is absent, or it holds the bytes FF and FE, which
        // never occur in UTF-8.
        if (remove)
            app.remove(file);
        else
            app.write(file, "bad \xFF\xFE bytes");
        RecordingDialogs dialogs;
        auto window = make_window(dialogs);
        // Called without open_viewer, since a box is expected in place of a modal viewer.
        const std::array shows{&ServoControllerApp::show_program_info, &ServoControllerApp::show_license_info,
                               &ServoControllerApp::show_license_gpl_info};
        (window.get()->*shows[static_cast<std::size_t>(viewer)])();
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes[0].title, QStringLiteral("Ошибка"));
        QVERIFY2(dialogs.boxes[0].text.startsWith(prefix), qPrintable(dialogs.boxes[0].text));
        // Something must follow the prefix, so the box also gives a reason.
        QVERIFY(dialogs.boxes[0].text.size() > prefix.size());
        QVERIFY(window->findChildren<DocumentViewer*>().isEmpty());
    }

    // The shipped about text names the version the program was built as, on its second line.
    void the_about_text_names_the_version()
    {
        AppFolder app;
        RecordingDialogs dialogs;
        auto window = make_window(dialogs);
        const Seen seen = open_viewer(*window, &ServoControllerApp::show_program_info);
        QVERIFY(seen.opened);
        // Sections 0 to 1 are the first two lines with the newline between them; the version macro
        // is joined to the literal at compile time.
        QCOMPARE(seen.text.section(u'\n', 0, 1),
                 QStringLiteral("Kinetra — менеджер сервоприводов\nВерсия " KINETRA_VERSION));
    }

    void the_wiring_entry_shows_its_picture_and_text()
    {
        AppFolder app;
        RecordingDialogs dialogs;
        auto window = make_window(dialogs);
        // The help menu is taken as the bar's last menu and the wiring entry as its last action,
        // so a menu added behind either breaks this lookup.
        const QList<QAction*> help = window->menuBar()->actions().constLast()->menu()->actions();
        QCOMPARE(help.constLast()->text(), QStringLiteral("Схема подключения"));
        const Seen seen = open_viewer(*window, &ServoControllerApp::show_wiring_info);
        QVERIFY(seen.opened);
        QCOMPARE(seen.title, QStringLiteral("Схема подключения"));
        // Splits at blank lines into paragraphs. Only the last part keeps a newline, the single
        // one that ends the text.
        QCOMPARE(seen.text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts),
                 (QStringList{"Сервоприводы подключаются к выводам 4 (колонна), 5 (левое плечо), 6 (правое плечо) "
                              "и 7 (захват).",
                              "Питайте сервоприводы от отдельного источника 5–6 В (около 1 А на каждый небольшой "
                              "сервопривод) и соедините его минус с GND платы.",
                              "Сервоприводы, питаемые от USB, при одновременном движении перезапускают плату.\n"}));
        QCOMPARE(seen.picture, QSize(640, 380));
        QVERIFY(seen.picture_image ==
                QImage(QStringLiteral(":/help/wiring.png")).convertToFormat(QImage::Format_RGB32));
        QVERIFY(seen.read_only);
        QVERIFY(seen.has_close);
        QVERIFY(dialogs.boxes.isEmpty());
    }

    void a_file_is_read_afresh_at_every_opening_and_may_be_empty()
    {
        AppFolder app;
        // An empty file is valid input: a viewer with no text, not an error box.
        app.write(QStringLiteral("LICENSE"), "");
        RecordingDialogs dialogs;
        auto window = make_window(dialogs);
        Seen seen = open_viewer(*window, &ServoControllerApp::show_license_info);
        QVERIFY(seen.opened);
        QCOMPARE(seen.text, QString());
        // Rewritten while the same window lives, so the new text can appear only if the file is
        // read again.
        app.write(QStringLiteral("LICENSE"), "новый текст");
        seen = open_viewer(*window, &ServoControllerApp::show_license_info);
        QCOMPARE(seen.text, QStringLiteral("новый текст"));
    }
};

QTEST_MAIN(HelpViewersTest)
#include "tst_help_viewers.moc"
