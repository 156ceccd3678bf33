// The program in English, as a user who chose it sees it: the catalogue installed the way the
// program installs it at start, the English data files read, Qt's own texts left in English.
#include "TestSupport.h"

#include "gui/launcher/MainApp.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/DocumentViewer.h"
#include "gui/widgets/StatusLine.h"
#include "logic/base/UiLanguage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace test_support;

namespace {

// Decodes UTF-8 and folds CRLF to LF, because toPlainText() separates lines with a plain "\n"; a
// data file saved with CRLF would otherwise differ on every line. Takes disk paths and ":/"
// resource paths alike.
QString file_text(const QString& path)
{
    return QString::fromUtf8(read_file(path)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Copies taken while a viewer is open, so they can be compared after it has closed. If the modal
// was no DocumentViewer, the fields keep these defaults.
struct Viewed {
    QString title;
    QString text;
    bool has_close = false;
    QImage picture; // null: none
};

// QImage's == also compares pixel formats, and a trip through QPixmap can change the format.
// Bringing both sides to RGB32 leaves only size and colours to differ.
QImage comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// Takes the show method as a member pointer, so one helper serves all the help documents. The
// handler is set up before the call because the modal opens during it, and viewed is complete only
// once the call has returned.
Viewed open_viewer(ServoControllerApp& window, void (ServoControllerApp::*show)())
{
    Viewed viewed;
    when_modal_opens([&viewed](QWidget* modal) {
        if (auto* viewer = qobject_cast<DocumentViewer*>(modal)) {
            viewed.title = viewer->windowTitle();
            viewed.text = viewer->text_area()->toPlainText();
            viewed.has_close = find_by_text<QPushButton>(viewer, QStringLiteral("Close")) != nullptr;
            // A document without a picture leaves the image null.
            if (viewer->picture())
                viewed.picture = comparable(viewer->picture()->pixmap().toImage());
        }
        // Closes a modal of any type, so an unexpected one fails the comparisons instead of
        // holding up the run.
        modal->close();
    });
    (window.*show)();
    return viewed;
}

} // namespace

class EnglishWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, and the windows they build later take their texts from what is
    // installed here. The language is set before install() runs; if the last check fails, Qt Test
    // skips the tests.
    void initTestCase()
    {
        qputenv("KINETRA_LANGUAGE", "en");
        ui_language::install(*qApp);
        QVERIFY(ui_language::english());
    }

    void the_window_speaks_english()
    {
        const WindowRig rig(WindowRig::Ports::None);
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Servo Manager"));
        QStringList groups;
        for (const QGroupBox* group : rig.window->findChildren<QGroupBox*>())
            groups << group->title();
        // Compared as a whole list, so a missing, extra or reordered group fails too.
        QCOMPARE(groups, (QStringList{"Connection Settings", "Servo Control", "Command Control"}));
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Not connected"));
        // findText() gives -1 for an absent entry, and 0 is a valid index.
        QVERIFY(rig.ui().board_combobox->findText(QStringLiteral("Arduino Nano (old bootloader)")) >= 0);
        QStringList menus;
        for (const QAction* menu : rig.window->menuBar()->actions())
            menus << menu->text();
        QCOMPARE(menus, (QStringList{"File", "Edit", "View", "Board", "Playback", "Help"}));
    }

    // Worded as English desktop programs are: short labels, the usual menu entries in title
    // case, and "…" on an entry that opens a dialog to fill in.
    void the_window_reads_as_written_for_english()
    {
        const WindowRig rig(WindowRig::Ports::None);
        QStringList labels;
        for (const QLabel* label : rig.window->findChildren<QLabel*>())
            labels << label->text();
        // The dashes, degree signs and ellipses are not ASCII, hence fromUtf8(). The raw literal
        // doubles as the failure message, naming the text that was not found.
        for (const char* label : {"Board:", "Port:", "Angle (0–180°)", "Speed (1–100°/s)"})
            QVERIFY2(labels.contains(QString::fromUtf8(label)), label);
        for (const char* button : {"Play step", "Load commands…", "Save commands…"})
            QVERIFY2(find_by_text<QPushButton>(rig.window.get(), QString::fromUtf8(button)), button);
        // Entries of all the menus go into one list, so this checks their wording, not which menu
        // holds them.
        QStringList entries;
        for (const QMenu* menu : rig.window->menuBar()->findChildren<QMenu*>())
            for (const QAction* entry : menu->actions())
                entries << entry->text();
        for (const char* entry : {"New List", "Open…", "Save", "Save As…", "Open Recent", "Work Offline", "Go Home",
                                  "About", "License Agreement", "Wiring Diagram", "Arm Settings…"})
            QVERIFY2(entries.contains(QString::fromUtf8(entry)), entry);
    }

    void a_command_added_says_so_in_english()
    {
        const WindowRig rig(WindowRig::Ports::None);
        // The rig is fresh, so this first command gets number 1.
        rig.record({10, 20, 30, 40});
        QCOMPARE(rig.status(), QStringLiteral("Command 1 added"));
    }

    void an_error_box_speaks_english()
    {
        WindowRig rig(WindowRig::Ports::None);
        // No port is open, so moving the slider is answered with an error box.
        drag_slider(*rig.ui().angle_sliders[0], 10);
        // QCOMPARE leaves the test on failure, so the boxes[0] reads below never touch an empty
        // list.
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(rig.dialogs.boxes[0].text, QStringLiteral("Not connected to a port."));
    }

    // Qt's Russian catalogues stay out: Qt's standard buttons read as its own English.
    void qts_buttons_are_english()
    {
        const WindowRig rig(WindowRig::Ports::None);
        QString title;
        QString text;
        QStringList buttons;
        when_modal_opens([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                title = box->windowTitle();
                text = box->text();
                // Drops the mnemonic mark, so "&Save" is compared as "Save".
                for (const QAbstractButton* button : box->buttons())
                    buttons << button->text().remove(u'&');
            }
            modal->close();
        });
        // Calls the real dialogs rather than the rig's recording ones, so an actual QMessageBox
        // opens for the handler above to read.
        SystemDialogs().ask_save_before_close(rig.window.get());
        QCOMPARE(title, QStringLiteral("Servo Manager"));
        QVERIFY2(text.startsWith(QStringLiteral("Save the changes to the command list")), qPrintable(text));
        // Button order in a message box follows the platform, so the texts are sorted before
        // comparing.
        buttons.sort();
        // The third is the program's own, which Qt's "Discard" would make read as refusing the question.
        QCOMPARE(buttons, (QStringList{"Cancel", "Don't Save", "Save"}));
    }

    void the_help_reads_the_english_files()
    {
        const WindowRig rig(WindowRig::Ports::None);
        const Viewed about = open_viewer(*rig.window, &ServoControllerApp::show_program_info);
        QCOMPARE(about.title, QStringLiteral("About"));
        QCOMPARE(about.text, file_text(rig.app.file(QStringLiteral("resources/json/about.en.txt"))));
        // Section 1 to 1 is the second line: "a\nb\nc" gives "b". The version in the data file
        // must therefore match the one built in.
        QCOMPARE(about.text.section(u'\n', 1, 1), QStringLiteral("Version " KINETRA_VERSION));
        QVERIFY(about.has_close);
        const Viewed agreement = open_viewer(*rig.window, &ServoControllerApp::show_license_info);
        QCOMPARE(agreement.title, QStringLiteral("License Agreement"));
        QCOMPARE(agreement.text, file_text(rig.app.file(QStringLiteral("LICENSE.en"))));
        const Viewed wiring = open_viewer(*rig.window, &ServoControllerApp::show_wiring_info);
        QCOMPARE(wiring.title, QStringLiteral("Wiring Diagram"));
        QCOMPARE(wiring.text, file_text(QStringLiteral(":/help/wiring.en.txt")));
        // The picture drawn with English words, not the Russian one.
        const QImage english = comparable(QImage(QStringLiteral(":/help/wiring.en.png")));
        // A missing resource loads as a null image, and two null images are equal, so without this
        // check the last comparison could pass with no picture at all.
        QVERIFY(!english.isNull());
        QCOMPARE(english.size(), QSize(640, 380));
        QVERIFY(english != comparable(QImage(QStringLiteral(":/help/wiring.png"))));
        QVERIFY(wiring.picture == english);
    }

    void the_launchers_card_speaks_english()
    {
        // The folder and the dialogs are declared before the launcher, so they are destroyed after
        // it.
        const AppFolder app;
        RecordingDialogs dialogs;
        MainApp launcher(dialogs);
        QStringList labels;
        for (const QLabel* label : launcher.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("Servo Manager")), qPrintable(labels.join(u'|')));
        const QByteArray texts = read_file(app.file(QStringLiteral("resources/json/text.en.json")));
        // The expected text comes from the data file, so rewording it there needs no change here.
        // A missing key makes at() throw.
        const QString description = QString::fromStdString(
            nlohmann::json::parse(texts.cbegin(), texts.cend()).at("textManagerServo").get<std::string>());
        QVERIFY2(labels.contains(description), qPrintable(labels.join(u'|')));
        QVERIFY(find_by_text<QPushButton>(&launcher, QStringLiteral("Launch")));
        // Under the English title too, every line of the text has its room.
        QVERIFY(show_active(launcher));
        // Looked up after the window is shown, when the layout has given the label its final size.
        const QLabel* shown = find_by_text<QLabel>(&launcher, description);
        // The height the wrapped text needs at the label's width must fit the height it got: text
        // needing 60 pixels in a label of 48 would lose its last line.
        QVERIFY(shown->heightForWidth(shown->contentsRect().width()) <= shown->contentsRect().height());
    }
};

// Creates the QApplication before running the slots, so qApp is valid in initTestCase(). The moc
// include below is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(EnglishWindowTest)
#include "tst_english_window.moc"
