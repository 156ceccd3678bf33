/*
 * Exercises a firmware upload from button press to closing message, against a StandInTool in place
 * of arduino-cli and a pseudo-terminal in place of the board. A test plants files that steer the
 * tool's output, exit status or delay, calls upload_firmware(), then lets the event loop turn
 * until upload_running() is false. What it checks afterwards is the recorded tool calls, the
 * message boxes, the sketch on disk and the state of the serial link. The order behind these
 * checks is board list, port closed and sketch written, core, library, compile, upload, sketch
 * removed, box shown, link reopened.
 */
#include "TestSupport.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/FirmwareUploader.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/FlashProgressDialog.h"
#include "gui/widgets/StatusLine.h"
#include "logic/firmware/ControllerSketch.h"
#include "logic/firmware/FirmwareFlash.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <memory>
#include <optional>

using namespace test_support;

namespace {

// These texts are compared whole with what the boxes show, so a change of wording in the program
// has to be made here too.
const QString kSuccess = QStringLiteral("Прошивка успешно загружена!");
const QString kNoTool =
    QStringLiteral("Программа arduino-cli не найдена: установите её "
                   "(https://arduino.github.io/arduino-cli/latest/installation/) и добавьте в PATH.");
const QString kCancelled = QStringLiteral("Загрузка прошивки отменена.");

// The stand-in arduino-cli first on PATH, a working folder "arm" for the sketch, and a
// window connected to nothing yet, with the pty in the port list.
struct UploadRig : WindowRig {
    // The base WindowRig is constructed before this member, so the window and the pty already
    // exist when the tool is set up.
    StandInTool tool;

    // Passing false sets the tool up as Missing; tests that need a broken arduino-cli then put
    // their own file into bin_dir.
    explicit UploadRig(bool with_tool = true) : tool(with_tool ? StandInTool::Installed : StandInTool::Missing)
    {
        // The listing has to contain the pty's name, because an upload goes on only when the
        // chosen port appears in it. Steps that are told nothing succeed, which is why this one
        // file is enough for a full run.
        tool.tell(QStringLiteral("board.out"),
                  "Port Protocol Type Board Name FQBN Core\n" + pty.slave_name().toLocal8Bit() +
                      " serial Serial Port (USB) Arduino Uno arduino:avr:uno arduino:avr\n");
        // Keeps a stuck upload step short. Tests that hold that step open on purpose raise the
        // limit first, or it would end under them.
        uploader().set_upload_time_limit(1000);
    }

    // Goes through the window, so neither this nor done() and progress() may be used once the
    // window has been closed.
    FirmwareUploader& uploader() const { return *window->firmware_uploader; }
    // The upload has run to its end: its outcome shown, the link reopened, the file gone.
    bool done() const { return !uploader().upload_running(); }
    // Null when no progress box is up, for example after a cancelled upload.
    FlashProgressDialog* progress() const { return uploader().progress(); }
    void tell(const QString& name, const QByteArray& content) const { tool.tell(name, content); }
    QStringList calls() const { return tool.calls(); }
    QString sketch_path() const { return tool.sketch_path(); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot named with the suffix _data fills the table
// for the slot it is named after. The rig is a local variable, so each row starts with a new
// window, pty and tool.
class FirmwareUploadTest : public QObject {
    Q_OBJECT

private slots:
    void the_sketch_is_the_repository_file_byte_for_byte()
    {
        const QByteArray file =
            read_file(QStringLiteral(KINETRA_SOURCE_DIR "/src/logic/firmware/controller/controller.ino"));
        // Without this, a file that could not be read and an empty sketch would compare as equal.
        QVERIFY(!file.isEmpty());
        QCOMPARE(controller_sketch().toLatin1(), file);
        AppFolder app;
        RecordingDialogs dialogs;
        auto window = make_window(dialogs);
        QCOMPARE(window->firmware_uploader->arduino_code, controller_sketch());
    }

    void the_sketch_follows_the_board_rules()
    {
        const QString sketch = controller_sketch();
        QVERIFY(sketch.endsWith(QStringLiteral("}\n")));
        QVERIFY(!sketch.contains(QLatin1Char('\r')));
        QVERIFY(!sketch.contains(QLatin1Char('\t')));
        // Pure ASCII also keeps the toLatin1() comparison with the repository file lossless.
        for (const QChar c : sketch)
            QVERIFY(c.unicode() < 128);
        QCOMPARE(sketch.count(QStringLiteral("#include")), 1);
        QVERIFY(sketch.startsWith(QStringLiteral("#include <Servo.h>\n")));
        const QStringList order{
            "Servo column;",       "Servo left_shoulder;", "Servo right_shoulder;",    "Servo grip;",
            "Serial.begin(9600);", "column.attach(4);",    "left_shoulder.attach(5);", "right_shoulder.attach(6);",
            "grip.attach(7);"};
        // Each search starts where the previous piece was found, so a piece that stands only
        // earlier in the sketch gives -1 and fails. This checks order, while text between the
        // pieces is free to change.
        qsizetype at = 0;
        for (const QString& piece : order) {
            const qsizetype found = sketch.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(piece));
            at = found;
        }
        // The trailing space matters: "#include <Servo.h>" has a dot after the word and is not
        // counted, which leaves the four declarations.
        QCOMPARE(sketch.count(QStringLiteral("Servo ")), 4);
        for (const QString& line : sketch.split(QLatin1Char('\n'))) {
            // remove() edits in place, so it works on a copy. A line "    grip.attach(7);" loses
            // its 4 leading spaces, the difference is 4, and the line passes; an empty line gives
            // 0.
            const qsizetype indent = line.size() - QString(line).remove(QRegularExpression("^ +")).size();
            QVERIFY2(indent % 2 == 0, qPrintable(line));
        }
    }

    void create_ino_file_refuses_other_names_and_writes_the_whole_text()
    {
        QTemporaryDir dir;
        const QString other = QDir(dir.path()).filePath(QStringLiteral("arm.txt"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, FirmwareUploader::create_ino_file(other, QStringLiteral("x")));
        // The ending is matched with case, so "a.INO" is refused like "arm.txt". Should nothing be
        // thrown, the check for an empty folder below notices the file that was written.
        try {
            FirmwareUploader::create_ino_file(QDir(dir.path()).filePath(QStringLiteral("a.INO")), QStringLiteral("x"));
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Имя файла должно заканчиваться на '.ino'"));
        }
        QVERIFY(QDir(dir.path()).isEmpty());
        // A bare file name is resolved against the current directory. That directory is put back
        // before the comparisons, because a failing QCOMPARE returns at once and would leave the
        // process inside a folder about to be deleted.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const QString path =
            FirmwareUploader::create_ino_file(QStringLiteral("arm.ino"), QStringLiteral("void loop() {}\n"));
        QDir::setCurrent(previous);
        // The name went in relative and must come back as a full path.
        QCOMPARE(path, QDir(dir.path()).filePath(QStringLiteral("arm.ino")));
        QCOMPARE(read_file(path), QByteArray("void loop() {}\n"));
    }

    void the_choice_tests_refuse_before_any_tool_run_data()
    {
        // Only emptiness counts here: an empty port clears the selection, anything else keeps the
        // rig's pty chosen. The first row lacks both choices and expects the port message, which
        // fixes the order of the two tests.
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("boards");
        QTest::addColumn<QString>("box");
        QTest::newRow("placeholder, no board") << "" << false << "Выберите COM порт.";
        QTest::newRow("placeholder") << "" << true << "Выберите COM порт.";
        QTest::newRow("no board") << "pty" << false << "Выберите тип платы.";
    }

    void the_choice_tests_refuse_before_any_tool_run()
    {
        QFETCH(QString, port);
        QFETCH(bool, boards);
        QFETCH(QString, box);
        UploadRig rig;
        if (port.isEmpty())
            rig.window->ui->port_combobox->setCurrentIndex(-1);
        if (!boards)
            rig.window->ui->board_combobox->clear();
        // With no port selected this leaves the link closed, so the final is_open() check expects
        // the link just as it stood before the refusal.
        rig.link().connect_port();
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{box});
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Ошибка"));
        // An empty call list shows that the refusal came before even the board list was asked for.
        QVERIFY(rig.calls().isEmpty());
        QCOMPARE(rig.link().is_open(), !port.isEmpty());
        QVERIFY(!QFile::exists(rig.sketch_path()));
    }

    // The missing tool is noticed before the port is given up, so a user who was connected stays
    // connected.
    void without_the_tool_the_port_is_refused_and_the_link_stays_open()
    {
        UploadRig rig(false);
        QVERIFY(rig.connect());
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{kNoTool});
        QVERIFY(rig.link().is_open());
    }

    void a_tool_that_is_not_executable_counts_as_missing()
    {
        UploadRig rig(false);
        const QString tool = QDir(rig.tool.bin_dir.path()).filePath(QStringLiteral("arduino-cli"));
        QFile::copy(QStringLiteral(KINETRA_TEST_DIR "/logic/firmware/standin/arduino-cli"), tool);
        // Owner read and write without the execute bit: the file is on PATH under the right name,
        // yet must be passed over just like an absent one.
        QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(rig.connect());
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{kNoTool});
        QVERIFY(rig.link().is_open());
        QVERIFY(rig.calls().isEmpty());
    }

    // Differs from a missing tool: the file is found and executable, and the failure appears only
    // when the system tries to run it.
    void a_tool_that_cannot_start_ends_the_upload_with_nothing_changed()
    {
        UploadRig rig(false);
        const QString tool = QDir(rig.tool.bin_dir.path()).filePath(QStringLiteral("arduino-cli"));
        QFile broken(tool);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The interpreter named here does not exist, so starting the script fails although its
        // permissions are right.
        broken.write("#!/nonexistent/interpreter\n");
        broken.close();
        QVERIFY(broken.setPermissions(broken.permissions() | QFileDevice::ExeOwner));
        QVERIFY(rig.connect());
        // Has to be in place before the upload starts, since the failure is reported on standard
        // error and not in a box.
        StreamCapture err(stderr);
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QVERIFY2(err.text().startsWith(QStringLiteral("arduino-cli board: ")), qPrintable(err.text()));
        QVERIFY(rig.dialogs.boxes.isEmpty());
        QVERIFY(!rig.progress());
        QVERIFY(rig.link().is_open());
        // The failing run is the board list, which comes before the port is closed, so the other
        // end of the pty must see no release.
        QVERIFY(!rig.pty.slave_released(50));
        QVERIFY(!QFile::exists(rig.sketch_path()));
    }

    // COM1 is accepted when only COM10 is listed, because the port is looked for as plain text
    // anywhere in the listing.
    void the_board_list_test_is_a_substring_test_data()
    {
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("COM1 inside COM10") << QByteArray("COM10 serial Arduino Uno\n") << true;
        QTest::newRow("not listed") << QByteArray("COM2 serial Arduino Uno\n") << false;
        QTest::newRow("only on standard error") << QByteArray() << false;
    }

    // Drives FirmwareFlash directly, without a window, so that port names such as COM1 can be
    // tried with no device behind them.
    void the_board_list_test_is_a_substring_test()
    {
        QFETCH(QByteArray, listing);
        QFETCH(bool, accepted);
        StandInTool tool;
        tool.tell(QStringLiteral("board.out"), listing);
        // Both of these hold for all rows: the port's name on standard error must not count as
        // listed, and exit status 3 must not spoil a listing that does contain it.
        tool.tell(QStringLiteral("board.err"), "COM1\n");
        tool.tell(QStringLiteral("board.status"), "3");
        FirmwareFlash flash;
        // An accepted port goes no further than the board list: cancelled as it is found.
        QObject::connect(&flash, &FirmwareFlash::board_found, &flash, [&flash] { flash.cancel(); });
        // Stays empty until finished is emitted, which lets the wait below tell "no outcome yet"
        // from any real outcome.
        std::optional<FirmwareFlash::Kind> kind;
        QObject::connect(&flash, &FirmwareFlash::finished, &flash,
                         [&kind](const FirmwareFlash::Outcome& outcome) { kind = outcome.kind; });
        QVERIFY(flash.start({QStringLiteral("COM1"), QStringLiteral("arduino:avr:uno"), QStringLiteral("x")}));
        QTRY_VERIFY(kind.has_value());
        // Cancelled can only come from the board_found handler above, so it stands for "the port
        // was accepted".
        QCOMPARE(*kind, accepted ? FirmwareFlash::Kind::Cancelled : FirmwareFlash::Kind::PortNotListed);
        QCOMPARE(tool.calls(), QStringList{"board|list"});
    }

    void a_successful_upload_runs_every_step_in_order()
    {
        UploadRig rig;
        QVERIFY(rig.connect());
        bool closed_while_box_open = false;
        // Runs while the result box is up. The link must still be closed at that moment, as it is
        // reopened only after the user has dismissed the box.
        rig.dialogs.while_open = [&](const RecordingDialogs::Shown&) { closed_while_box_open = !rig.link().is_open(); };
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Успех"));
        QCOMPARE(rig.dialogs.boxes[0].text, kSuccess);
        QVERIFY(closed_while_box_open);
        const QString sketch = rig.sketch_path();
        const QString port = rig.pty.slave_name();
        // One entry per run, arguments joined by "|". Compile and upload must name the same board
        // and the same sketch path.
        QCOMPARE(rig.calls(), (QStringList{"board|list", "core|install|arduino:avr", "lib|install|Servo",
                                           "compile|--fqbn|arduino:avr:uno|" + sketch,
                                           "upload|-p|" + port + "|--fqbn|arduino:avr:uno|" + sketch}));
        // The sketch itself has been removed by now, so its text is checked through the
        // compiled.ino kept in the tool's folder.
        QCOMPARE(QString::fromUtf8(read_file(QDir(rig.tool.tool_dir.path()).filePath(QStringLiteral("compiled.ino")))),
                 controller_sketch());
        QVERIFY(rig.link().is_open());
        QCOMPARE(rig.window->ui->connection_label->text(), QStringLiteral("Подключено к %1").arg(port));
        QVERIFY(!QFile::exists(sketch));
        QCOMPARE(rig.window->ui->message_label->text(), QString());
    }

    // The board list names the device, not a /dev/serial/by-id/… link to it: a link typed
    // into the port box is resolved before the list is asked.
    void a_link_typed_as_the_port_is_flashed_as_its_device()
    {
        UploadRig rig;
        QTemporaryDir links;
        const QString link = QDir(links.path()).filePath(QStringLiteral("usb-Arduino_Uno-if00"));
        QVERIFY(QFile::link(rig.pty.slave_name(), link));
        // Typed as free text, since the link is not among the entries of the port list.
        rig.window->ui->port_combobox->setEditText(link);
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{kSuccess});
        // The upload gets the device name and not the link; the connection label checked next
        // shows the device as well.
        QVERIFY(
            rig.calls().contains("upload|-p|" + rig.pty.slave_name() + "|--fqbn|arduino:avr:uno|" + rig.sketch_path()));
        QCOMPARE(rig.window->ui->connection_label->text(), QStringLiteral("Подключено к %1").arg(rig.pty.slave_name()));
    }

    void a_failing_step_skips_the_rest_and_says_why_data()
    {
        // runs counts the tool calls up to and including the failing one: board list 1, core 2,
        // library 3, compile 4, upload 5. A failure in "lib" therefore expects 3, with compile and
        // upload left out.
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("box");
        // Both streams have text here and the box shows only standard error. Normal output is used
        // when standard error is empty, as in the fourth row.
        QTest::newRow("core install") << "core" << QByteArray("progress") << QByteArray("no network") << 2
                                      << "Не удалось загрузить прошивку:\nno network";
        QTest::newRow("library install") << "lib" << QByteArray() << QByteArray("library not found") << 3
                                         << "Не удалось загрузить прошивку:\nlibrary not found";
        QTest::newRow("compile, error output")
            << "compile" << QByteArray("Sketch uses") << QByteArray("arm.ino:3: error") << 4
            << "Не удалось загрузить прошивку:\narm.ino:3: error";
        QTest::newRow("compile, normal output only") << "compile" << QByteArray("Error during build") << QByteArray()
                                                     << 4 << "Не удалось загрузить прошивку:\nError during build";
        // These bytes are not valid UTF-8. The expected text is decoded with fromLocal8Bit too, so
        // the row holds whatever the local encoding makes of them.
        QTest::newRow("compile, bytes that are no text")
            << "compile" << QByteArray() << QByteArray("bad \xFF\xFE\xC3(") << 4
            << "Не удалось загрузить прошивку:\nbad " + QString::fromLocal8Bit("\xFF\xFE\xC3(");
        QTest::newRow("upload") << "upload" << QByteArray() << QByteArray("programmer is not responding") << 5
                                << "Не удалось загрузить прошивку:\nprogrammer is not responding";
    }

    void a_failing_step_skips_the_rest_and_says_why()
    {
        QFETCH(QString, verb);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(int, runs);
        QFETCH(QString, box);
        UploadRig rig;
        rig.tell(verb + ".out", out);
        rig.tell(verb + ".err", err);
        rig.tell(verb + ".status", "1");
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{box});
        QCOMPARE(rig.calls().size(), runs);
        // The rig did not connect beforehand, so the link is open here because the upload opens
        // the chosen port at its end, even after a failure.
        QVERIFY(rig.link().is_open());
        QVERIFY(!QFile::exists(rig.sketch_path()));
    }

    void an_upload_past_its_limit_is_stopped()
    {
        UploadRig rig;
        // Far longer than the limit of 300 set next, so the upload can finish inside the default
        // QTRY wait only by being stopped.
        rig.tell(QStringLiteral("upload.sleep"), "30");
        rig.uploader().set_upload_time_limit(300);
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{"Таймаут операции. Убедитесь, что плата подключена правильно."});
        QVERIFY(rig.link().is_open());
        QVERIFY(!QFile::exists(rig.sketch_path()));
    }

    // A killed process has no exit status of its own to judge by, yet the box follows the same
    // choice of streams as an ordinary failure.
    void a_tool_killed_by_a_signal_is_a_failed_run_data()
    {
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QString>("box");
        QTest::newRow("with error output") << QByteArray("Compiling") << QByteArray("cc1plus: internal error")
                                           << "Не удалось загрузить прошивку:\ncc1plus: internal error";
        QTest::newRow("with normal output only")
            << QByteArray("Compiling") << QByteArray() << "Не удалось загрузить прошивку:\nCompiling";
    }

    void a_tool_killed_by_a_signal_is_a_failed_run()
    {
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(QString, box);
        UploadRig rig;
        rig.tell(QStringLiteral("compile.out"), out);
        rig.tell(QStringLiteral("compile.err"), err);
        rig.tell(QStringLiteral("compile.signal"), "SEGV");
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{box});
        // Board list, core, library and the killed compile; the upload must not follow.
        QCOMPARE(rig.calls().size(), 4);
        QVERIFY(rig.link().is_open());
        QVERIFY(!QFile::exists(rig.sketch_path()));
    }

    void the_link_ends_open_on_the_chosen_port_whatever_it_was_before()
    {
        UploadRig rig;
        PtyPair other;
        // Starts with the link on a second pty while the port box still names the first, so
        // "before" and "chosen" differ.
        rig.link().reconnect_port(other.slave_name());
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{kSuccess});
        QVERIFY(other.slave_released());
        // Proves that the reopened link really carries data to the chosen port: slider 0 set to 7
        // must arrive as servo 1 at angle 7, with nothing else in front of it.
        rig.window->ui->angle_sliders[0]->setValue(7);
        QCOMPARE(rig.pty.read_available(), QByteArray("1,7,50\n"));
    }

    void the_sketch_goes_to_a_temporary_folder_where_the_working_one_will_not_do_data()
    {
        // An empty folder means staying in the rig's own folder and adding notes.cpp to it.
        // Arduino builds the sources lying beside a sketch, so foreign code there would end up in
        // the firmware. The root folder fails for another reason: a sketch is named after its
        // folder, and "/" has no name to give.
        QTest::addColumn<QString>("folder");
        QTest::newRow("a folder that can't be written") << "/proc";
        QTest::newRow("the root folder, whose name is empty") << "/";
        QTest::newRow("a folder with notes.cpp") << "";
    }

    void the_sketch_goes_to_a_temporary_folder_where_the_working_one_will_not_do()
    {
        QFETCH(QString, folder);
        UploadRig rig;
        const QString notes = QDir(rig.tool.work_dir).filePath(QStringLiteral("notes.cpp"));
        if (folder.isEmpty()) {
            QFile mine(notes);
            QVERIFY(mine.open(QIODevice::WriteOnly));
            mine.write("int mine;\n");
        } else {
            QDir::setCurrent(folder);
        }
        // Hidden and system entries are included so that a stray temporary file or a broken link
        // left by the upload would show up in the comparison later.
        const QStringList before = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        QVERIFY(!before.isEmpty());
        bool sketch_there_in_box = true;
        QString sketch;
        rig.dialogs.while_open = [&](const RecordingDialogs::Shown&) {
            // Call 3, counted from 0, is the compile run, and its last field is the sketch path.
            // It has to be read from the calls because the temporary folder's name is not known in
            // advance.
            sketch = rig.calls().value(3).section(u'|', -1);
            sketch_there_in_box = QFile::exists(sketch);
        };
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{kSuccess});
        QVERIFY2(sketch.startsWith(QDir::tempPath() + u'/'), qPrintable(sketch));
        QVERIFY(sketch.endsWith(QStringLiteral("/kinetra_controller/kinetra_controller.ino")));
        QCOMPARE(rig.calls().value(4),
                 QStringLiteral("upload|-p|%1|--fqbn|arduino:avr:uno|%2").arg(rig.pty.slave_name(), sketch));
        QVERIFY(!sketch_there_in_box);
        // Two levels up from the sketch: for <tmp>/X/kinetra_controller/kinetra_controller.ino
        // this is <tmp>/X, so the whole temporary tree must be gone and not just the file.
        QVERIFY(!QFileInfo::exists(QFileInfo(QFileInfo(sketch).absolutePath()).absolutePath()));
        if (folder.isEmpty()) {
            QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
            QCOMPARE(read_file(notes), QByteArray("int mine;\n"));
        }
        QVERIFY(rig.link().is_open());
        // The current directory belongs to the whole process, so the rows that moved it return to
        // the rig's folder.
        QDir::setCurrent(rig.tool.work_dir);
    }

    void a_tool_that_prints_a_lot_is_shown_by_its_end()
    {
        UploadRig rig;
        rig.tell(QStringLiteral("compile.lines"), "150000"); // about 3 MB
        rig.tell(QStringLiteral("compile.status"), "1");
        bool sketch_there_in_box = true;
        rig.dialogs.while_open = [&](const RecordingDialogs::Shown&) {
            sketch_there_in_box = QFile::exists(rig.sketch_path());
        };
        rig.uploader().upload_firmware();
        // Producing and reading this much output can outlast the default wait of QTRY_VERIFY.
        QTRY_VERIFY_WITH_TIMEOUT(rig.done(), 20000);
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Ошибка"));
        const QStringList lines = rig.dialogs.boxes[0].text.split(u'\n');
        // Two heading lines, the last 200 lines of output and one line naming the log, 203 in all.
        // With 150000 lines printed the first one shown is 150000 - 200 + 1 = 149801, at index 2,
        // and the last stands at index 201.
        QCOMPARE(lines.size(), 2 + 200 + 1);
        QCOMPARE(lines[0], QStringLiteral("Не удалось загрузить прошивку:"));
        QCOMPARE(lines[1], QStringLiteral("… (показаны последние строки)"));
        QCOMPARE(lines[2], QStringLiteral("output line 149801"));
        QCOMPARE(lines[201], QStringLiteral("output line 150000"));
        QVERIFY2(lines[202].startsWith(QStringLiteral("Полный вывод: ") + rig.tool.cache_dir.path() + u'/'),
                 qPrintable(lines[202]));
        const QByteArray log = read_file(lines[202].mid(QStringLiteral("Полный вывод: ").size()));
        QVERIFY(log.contains("\noutput line 1\n"));
        QVERIFY(log.endsWith("\noutput line 150000\n"));
        QVERIFY(!sketch_there_in_box);
        QVERIFY(rig.link().is_open());
    }

    // No status is told to the tool, so it exits with 0 and the text on standard error alone has
    // to turn the run into a failure.
    void a_run_that_exits_0_but_says_it_failed_gets_the_failure_box()
    {
        UploadRig rig;
        rig.tell(QStringLiteral("upload.err"), "Failed uploading: uploading error: exit status 1\n");
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(),
                 QStringList{"Не удалось загрузить прошивку:\nFailed uploading: uploading error: exit status 1\n"});
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Ошибка"));
        QVERIFY(rig.link().is_open());
    }

    void the_progress_box_names_each_step_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("label");
        // False only for the upload step, where the board is being written and the run must not be
        // cut off.
        QTest::addColumn<bool>("cancellable");
        QTest::newRow("board list") << "board"
                                    << "Поиск платы…" << true;
        QTest::newRow("core install") << "core"
                                      << "Установка ядра arduino:avr…" << true;
        QTest::newRow("library install") << "lib"
                                         << "Установка библиотеки Servo…" << true;
        QTest::newRow("compile") << "compile"
                                 << "Компиляция…" << true;
        QTest::newRow("upload") << "upload"
                                << "Загрузка на плату…" << false;
    }

    void the_progress_box_names_each_step()
    {
        QFETCH(QString, verb);
        QFETCH(QString, label);
        QFETCH(bool, cancellable);
        UploadRig rig;
        // The upload row is held open for inspection, and the rig's usual limit would end it in
        // the middle of the checks.
        rig.uploader().set_upload_time_limit(20000);
        // Carriage returns are how a tool redraws its progress on one line. The box has to treat
        // them as line ends and show only the newest piece, not the "45%" before it.
        rig.tell(verb + ".early", "Downloading packages\r45%\rarduino:avr-gcc@7.3.0 downloaded\n");
        rig.tell(verb + ".sleep", "30");
        rig.uploader().upload_firmware();
        // Checked without turning the event loop: the box has to exist as soon as
        // upload_firmware() returns.
        QVERIFY(rig.progress());
        // Two process ids mean that the tool and the child it started are both running, so the
        // step is under way and the label can be read.
        QTRY_COMPARE(rig.tool.pids(verb).size(), 2);
        QCOMPARE(rig.progress()->step_text(), label);
        QTRY_COMPARE(rig.progress()->tool_line(), QStringLiteral("arduino:avr-gcc@7.3.0 downloaded"));
        QCOMPARE(rig.progress()->cancellable(), cancellable);
        QCOMPARE(rig.progress()->windowTitle(), QStringLiteral("Загрузка прошивки"));
        QCOMPARE(rig.progress()->windowModality(), Qt::WindowModal);
        QVERIFY(rig.progress()->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), rig.progress());
        QCOMPARE(rig.window->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(rig.progress()->cursor().shape(), Qt::ArrowCursor); // over "Отмена", the usual pointer
        QVERIFY(rig.dialogs.boxes.isEmpty());

        // Closing the box is a cancel, where cancel is allowed.
        rig.progress()->close();
        if (cancellable) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.done(), 10000);
            QCOMPARE(rig.dialogs.texts(), QStringList{kCancelled});
            QVERIFY(!rig.progress());
            QCOMPARE(rig.window->cursor().shape(), Qt::ArrowCursor);
        } else {
            // The upload row ends here with the tool still at work; closing the box had no effect
            // on it.
            QVERIFY(rig.progress()->isVisible());
            QVERIFY(rig.uploader().upload_running());
        }
    }

    void cancel_stops_the_tool_and_all_it_started_data()
    {
        QTest::addColumn<QString>("verb");
        // A stubborn child ignores the polite request to stop, so it goes away only if it is then
        // killed by force.
        QTest::addColumn<bool>("stubborn");
        QTest::addColumn<int>("runs");
        QTest::newRow("core install") << "core" << false << 2;
        QTest::newRow("library install") << "lib" << false << 3;
        QTest::newRow("compile") << "compile" << false << 4;
        QTest::newRow("compile, a child that ignores the request") << "compile" << true << 4;
    }

    void cancel_stops_the_tool_and_all_it_started()
    {
        QFETCH(QString, verb);
        QFETCH(bool, stubborn);
        QFETCH(int, runs);
        UploadRig rig;
        QVERIFY(rig.connect());
        rig.tell(verb + ".sleep", "30");
        // The file's presence is the switch; its content stays empty.
        if (stubborn)
            rig.tell(verb + ".stubborn", "");
        rig.uploader().upload_firmware();
        QTRY_COMPARE(rig.tool.pids(verb).size(), 2);
        // Taken before the cancel, to be able to look for these same processes afterwards.
        const QList<qint64> pids = rig.tool.pids(verb);
        // Shows that the cancel comes at a point where there is something to undo: the sketch is
        // on disk and the port is closed.
        QVERIFY(QFile::exists(rig.sketch_path()));
        QVERIFY(!rig.link().is_open());
        auto* cancel = find_by_text<QPushButton>(rig.progress(), QStringLiteral("Отмена"));
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(rig.done(), 10000);
        // Waits for each process, since a child may take a moment longer to disappear than the
        // upload takes to report its end.
        for (const qint64 pid : pids)
            QTRY_VERIFY2(!process_running(pid), qPrintable(QString::number(pid)));
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Загрузка прошивки"));
        QCOMPARE(rig.dialogs.boxes[0].text, kCancelled);
        QCOMPARE(rig.calls().size(), runs);
        QVERIFY(rig.link().is_open());
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Подключено к %1").arg(rig.pty.slave_name()));
        QVERIFY(!QFile::exists(rig.sketch_path()));
    }

    void cancel_is_refused_during_the_upload_run()
    {
        UploadRig rig;
        rig.uploader().set_upload_time_limit(20000);
        // Long enough to try each way of cancelling while the step runs, and well under the raised
        // limit, so the upload then ends by itself with success.
        rig.tell(QStringLiteral("upload.sleep"), "1");
        rig.uploader().upload_firmware();
        QTRY_COMPARE(rig.tool.pids(QStringLiteral("upload")).size(), 2);
        auto* cancel = find_by_text<QPushButton>(rig.progress(), QStringLiteral("Отмена"));
        QVERIFY(cancel);
        QVERIFY(!cancel->isEnabled());
        // A click on the disabled button, the Escape key and closing the box are three separate
        // routes to a cancel, and each has to be ignored.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTest::keyClick(rig.progress(), Qt::Key_Escape);
        rig.progress()->close();
        QVERIFY(rig.progress()->isVisible());
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{kSuccess});
    }

    // During the board list the port is still open and no sketch has been written, so a cancel
    // here has nothing to restore.
    void a_hang_in_the_board_list_cancelled_changes_nothing()
    {
        UploadRig rig;
        QVERIFY(rig.connect());
        rig.tell(QStringLiteral("board.sleep"), "30");
        rig.uploader().upload_firmware();
        QTRY_COMPARE(rig.tool.pids(QStringLiteral("board")).size(), 2);
        const QList<qint64> pids = rig.tool.pids(QStringLiteral("board"));
        QCOMPARE(rig.progress()->step_text(), QStringLiteral("Поиск платы…"));
        rig.progress()->reject();
        QTRY_VERIFY_WITH_TIMEOUT(rig.done(), 10000);
        for (const qint64 pid : pids)
            QTRY_VERIFY(!process_running(pid));
        QCOMPARE(rig.dialogs.texts(), QStringList{kCancelled});
        QCOMPARE(rig.calls(), QStringList{"board|list"});
        QVERIFY(!rig.pty.slave_released(50)); // never closed, so never reopened either
        QVERIFY(rig.link().is_open());
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Подключено к %1").arg(rig.pty.slave_name()));
        QVERIFY(!QFile::exists(rig.sketch_path()));
    }

    void the_window_repaints_while_the_tool_works()
    {
        UploadRig rig;
        rig.window->show();
        // A window that is not exposed gets no paint events, so the counting could not work before
        // this.
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        struct PaintCounter : QObject {
            int paints = 0;
            // Returning false passes the event on, so the window paints as usual while it is being
            // counted.
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    ++paints;
                return false;
            }
        } counter;
        rig.window->installEventFilter(&counter);
        rig.tell(QStringLiteral("compile.sleep"), "30");
        rig.uploader().upload_firmware();
        QTRY_COMPARE(rig.tool.pids(QStringLiteral("compile")).size(), 2);
        const int before = counter.paints;
        // update() only queues a repaint. The count can rise only if the event loop keeps turning
        // while the compile run sleeps.
        rig.window->update();
        QTRY_VERIFY(counter.paints > before);
        QVERIFY(rig.uploader().upload_running());
        rig.progress()->reject();
        QTRY_VERIFY_WITH_TIMEOUT(rig.done(), 10000);
    }

    void a_second_upload_does_not_start_while_one_runs()
    {
        UploadRig rig;
        rig.tell(QStringLiteral("compile.sleep"), "1");
        rig.uploader().upload_firmware();
        QTRY_COMPARE(rig.tool.pids(QStringLiteral("compile")).size(), 2);
        FlashProgressDialog* first = rig.progress();
        rig.uploader().upload_firmware();
        // The same pointer means the second call neither replaced the progress box nor opened
        // another; the single board list below shows it started no run either.
        QCOMPARE(rig.progress(), first);
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{kSuccess});
        QCOMPARE(rig.calls().count(QStringLiteral("board|list")), 1);
    }

    void the_window_going_away_stops_the_tool_and_removes_the_sketch()
    {
        // The window is destroyed in the middle of the test, which makes done() unusable; the
        // checks after closing go to the processes, the file, the boxes and the pty instead.
        auto rig = std::make_unique<UploadRig>();
        QVERIFY(rig->connect());
        rig->tell(QStringLiteral("compile.sleep"), "30");
        rig->uploader().upload_firmware();
        QTRY_COMPARE(rig->tool.pids(QStringLiteral("compile")).size(), 2);
        const QList<qint64> pids = rig->tool.pids(QStringLiteral("compile"));
        // Copied now, while the upload is known to be at the compile step, for the checks made
        // after the window has gone.
        const QString sketch = rig->sketch_path();
        QVERIFY(QFile::exists(sketch));
        // No event loop of the window is left to finish the upload, so closing has to stop the
        // processes and remove the sketch itself, and without a box.
        close_window(rig->window.get());
        QVERIFY(!rig->window);
        for (const qint64 pid : pids)
            QTRY_VERIFY(!process_running(pid));
        QVERIFY(!QFile::exists(sketch));
        QVERIFY(rig->dialogs.boxes.isEmpty());
        QVERIFY(rig->pty.slave_released());
    }

    void an_upload_ends_playback_and_motion_silently_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::newRow("automatic playback") << false;
        QTest::newRow("a slider's smooth motion") << true;
    }

    void an_upload_ends_playback_and_motion_silently()
    {
        QFETCH(bool, smooth);
        UploadRig rig;
        QVERIFY(rig.connect());
        if (smooth) {
            // A servo moves smoothly only from a position sent once the board has restarted.
            QTRY_VERIFY_WITH_TIMEOUT(rig.link().ser.ms_since_open() >= 2000, 10000);
            rig.servos().set_smooth_motion(true);
            // The first value gives the servo a known position to start from; the jump to 170 then
            // leaves a long way to travel, so the motion is still running when the upload starts.
            rig.ui().angle_sliders[0]->setValue(10);
            rig.ui().angle_sliders[0]->setValue(170);
            QVERIFY(rig.servos().motion_running());
        } else {
            for (int i = 0; i < 3; ++i)
                rig.commands().add_command();
            rig.ui().delay_entry->setText(QStringLiteral("20"));
            rig.commands().auto_play();
            QVERIFY(rig.commands().auto_play_running());
        }
        const QString status = rig.status();
        // Long enough for the next steps to fall while the port is closed.
        rig.tell(QStringLiteral("compile.sleep"), "0.3");
        // Starts as true so that the test also fails if no box is ever shown, because only the
        // handler can clear it.
        bool going_in_box = true;
        rig.dialogs.while_open = [&](const RecordingDialogs::Shown&) {
            going_in_box = rig.commands().auto_play_running() || rig.commands().sequencer().waiting() ||
                           rig.servos().motion_running();
        };
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.texts(), QStringList{kSuccess});
        QVERIFY(!going_in_box);
        // Motion must leave the status line exactly as it was. Playback may have moved on by a
        // command since the text was saved, so only the beginning is compared: its last message
        // must stay, with no note about stopping.
        if (smooth)
            QCOMPARE(rig.status(), status);
        else
            QVERIFY2(rig.status().startsWith(QStringLiteral("Автовоспроизведение: команда ")),
                     qPrintable(rig.status()));
    }

    // The two rows differ in what a simple check sees: QFile::exists() follows links and answers
    // false for a dangling one, although the name is taken.
    void a_file_already_at_the_sketch_path_is_left_alone_data()
    {
        QTest::addColumn<bool>("dangling_link");
        QTest::newRow("a file of the user's") << false;
        QTest::newRow("a dangling symbolic link") << true;
    }

    void a_file_already_at_the_sketch_path_is_left_alone()
    {
        QFETCH(bool, dangling_link);
        UploadRig rig;
        QVERIFY(rig.connect());
        const QString target = QDir(rig.tool.work_root.path()).filePath(QStringLiteral("elsewhere.txt"));
        if (dangling_link) {
            QVERIFY(QFile::link(target, rig.sketch_path()));
        } else {
            QFile mine(rig.sketch_path());
            mine.open(QIODevice::WriteOnly);
            mine.write("// my own sketch\n");
        }
        rig.uploader().upload_firmware();
        QTRY_VERIFY(rig.done());
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY(rig.dialogs.boxes[0].text.contains(QStringLiteral("arm.ino")));
        // Refused after the board list and before the core install, so a name that is taken costs
        // no long tool run.
        QCOMPARE(rig.calls(), QStringList{"board|list"});
        QVERIFY(rig.link().is_open());
        if (dangling_link) {
            QVERIFY(QFileInfo(rig.sketch_path()).isSymLink());
            // Writing through the link would have created its target, so the target must still be
            // absent.
            QVERIFY(!QFile::exists(target));
        } else {
            QCOMPARE(read_file(rig.sketch_path()), QByteArray("// my own sketch\n"));
        }
    }
};

// Creates the QApplication that the widgets need and runs the slots. The class is defined in a
// .cpp file, so the moc output has to be included after it.
QTEST_MAIN(FirmwareUploadTest)
#include "tst_firmware_upload.moc"
