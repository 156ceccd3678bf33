/*
 * Tries the include checker and the CMake scanner on small trees written to temporary folders,
 * then turns both on the project itself. Each data row gives one source file and the exact reports
 * it must cause; the test writes it among neighbours that break no rule, runs the check with the
 * default rules and compares the whole list. The made-up trees show that the scanners find what
 * they should, which gives an empty result on the real tree its meaning. A change to the folder
 * rules therefore has to agree with both the rows and the real sources.
 */
#include "IncludeLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps the order of the reports, so a comparison also checks that they come by path and then by
// line. As plain strings they can stand in a data row and be printed when a test fails.
QStringList texts(const QList<include_layout::Violation>& violations)
{
    QStringList lines;
    for (const include_layout::Violation& violation : violations)
        lines << violation.text();
    return lines;
}

// QFile creates no folders, so the path is made first. False means that the folder, the opening or
// a full write failed; the file is closed on return, before anything scans it.
bool write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

// Files that break no rule, around the one a case writes: the checker has to walk past them
// and report nothing of theirs. The text file is not a source, so it is not read at all.
const QList<std::pair<QString, QByteArray>>& neighbours()
{
    // A row must not reuse one of these paths: it would overwrite the neighbour, and the count of
    // files read would drop from 4 to 3.
    static const QList<std::pair<QString, QByteArray>> files{
        {"logic/base/Neighbour.h", "#pragma once\n\n#include \"logic/base/Guard.h\"\n\n#include <QString>\n"},
        {"gui/servo_manager/Neighbour.cpp", "#include \"gui/servo_manager/ServoHandler.h\"\n"
                                            "#include \"gui/widgets/StatusLine.h\"\n"
                                            "#include \"logic/motion/SmoothMotion.h\"\n"
                                            "#include <QWidget>\n"},
        {"cli/Neighbour.cpp", "#include \"cli/Console.h\"\n#include \"logic/link/SerialLink.h\"\n"},
        {"logic/base/Neighbour.txt", "#include \"gui/widgets/StatusLine.h\"\n"},
    };
    return files;
}

} // namespace

class IncludeLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void exactly_the_forbidden_includes_are_reported_data()
    {
        // The path is relative to the temporary root, just as the rules' folders are to src/, so
        // it decides which rules the file answers to.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the logic's base on a widget")
            << "logic/base/Config.h" << QByteArray("#pragma once\n\n#include \"gui/widgets/StatusLine.h\"\n")
            << QStringList{R"(logic/base/Config.h:3: "gui/widgets/StatusLine.h")"};
        QTest::newRow("commands on motion, above them")
            << "logic/commands/Command.cpp"
            << QByteArray("#include \"logic/commands/Command.h\"\n#include \"logic/base/Guard.h\"\n"
                          "#include \"logic/motion/MotionPlanner.h\"\n")
            << QStringList{R"(logic/commands/Command.cpp:3: "logic/motion/MotionPlanner.h")"};
        QTest::newRow("a widget on a handler")
            << "gui/widgets/StatusLine.cpp"
            << QByteArray("#include \"gui/widgets/StatusLine.h\"\n#include \"logic/base/Config.h\"\n"
                          "#include \"gui/servo_manager/ServoHandler.h\"\n#include <QLabel>\n")
            << QStringList{R"(gui/widgets/StatusLine.cpp:3: "gui/servo_manager/ServoHandler.h")"};
        QTest::newRow("the shell on the launcher")
            << "gui/shell/WindowState.cpp"
            << QByteArray("#include \"gui/shell/WindowState.h\"\n#include \"gui/launcher/MainApp.h\"\n")
            << QStringList{R"(gui/shell/WindowState.cpp:2: "gui/launcher/MainApp.h")"};
        // Angled entries are matched from the start of the name. QtWidgets/QSlider is caught by
        // its module's prefix, while QCoreApplication passes because it does not begin with
        // QApplication.
        QTest::newRow("the logic on widget headers")
            << "logic/link/SerialLink.cpp"
            << QByteArray("#include <QSerialPort>\n#include <QWidget>\n#include <QtCore/QString>\n"
                          "#include <QtWidgets/QSlider>\n#include <QCoreApplication>\n#include <QApplication>\n")
            << QStringList{"logic/link/SerialLink.cpp:2: <QWidget>", "logic/link/SerialLink.cpp:4: <QtWidgets/QSlider>",
                           "logic/link/SerialLink.cpp:6: <QApplication>"};
        QTest::newRow("firmware on commands")
            << "logic/firmware/ArduinoCli.cpp"
            << QByteArray("#include \"logic/base/WholeFile.h\"\n#include \"logic/firmware/ArduinoCli.h\"\n"
                          "#include \"logic/commands/Command.h\"\n")
            << QStringList{R"(logic/firmware/ArduinoCli.cpp:3: "logic/commands/Command.h")"};
        // The row with nothing to report guards against rules that are too strict: motion is
        // barred only from firmware, virtual and verify.
        QTest::newRow("motion on every layer below it")
            << "logic/motion/SmoothMotion.cpp"
            << QByteArray("#include \"logic/base/Guard.h\"\n#include \"logic/commands/Command.h\"\n"
                          "#include \"logic/link/SerialLink.h\"\n#include \"logic/arm/Arm.h\"\n"
                          "#include \"logic/motion/MotionPlanner.h\"\n")
            << QStringList{};
        QTest::newRow("the link on the arm and on motion")
            << "logic/link/ServoLine.h"
            << QByteArray("#include \"logic/arm/Arm.h\"\n#include \"logic/motion/SmoothMotion.h\"\n")
            << QStringList{R"(logic/link/ServoLine.h:2: "logic/motion/SmoothMotion.h")"};
        QTest::newRow("the arm on commands and on the link")
            << "logic/arm/Arm.h"
            << QByteArray("#include \"logic/base/Guard.h\"\n#include \"logic/commands/Command.h\"\n"
                          "#include \"logic/link/SerialLink.h\"\n")
            << QStringList{R"(logic/arm/Arm.h:3: "logic/link/SerialLink.h")"};
        QTest::newRow("the virtual board on the base and on commands")
            << "logic/virtual/Board.cpp"
            << QByteArray("#include \"logic/base/Config.h\"\n#include \"logic/commands/Command.h\"\n")
            << QStringList{R"(logic/virtual/Board.cpp:2: "logic/commands/Command.h")"};
        // Both kinds of pass and refusal meet here: the session header lies under the barred
        // logic/virtual/ but is allowed by its full name, while ChipTimeBoard.h beside it is not.
        QTest::newRow("the check of a sequence on the layers, the firmware and the board's insides")
            << "logic/verify/Check.cpp"
            << QByteArray(
                   "#include \"logic/motion/SmoothMotion.h\"\n#include \"logic/arm/ArmPose.h\"\n"
                   "#include \"logic/virtual/VirtualBoardSession.h\"\n#include \"logic/virtual/ChipTimeBoard.h\"\n"
                   "#include \"logic/firmware/ArduinoCli.h\"\n")
            << QStringList{R"(logic/verify/Check.cpp:4: "logic/virtual/ChipTimeBoard.h")",
                           R"(logic/verify/Check.cpp:5: "logic/firmware/ArduinoCli.h")"};
        QTest::newRow("motion on the check of a sequence")
            << "logic/motion/Player.h" << QByteArray("#include \"logic/verify/SequenceVerifier.h\"\n")
            << QStringList{R"(logic/motion/Player.h:1: "logic/verify/SequenceVerifier.h")"};
        QTest::newRow("the command line on the shell")
            << "cli/PlayRun.cpp"
            << QByteArray("#include \"cli/Console.h\"\n#include \"logic/motion/SmoothMotion.h\"\n"
                          "#include \"gui/shell/UserDialogs.h\"\n")
            << QStringList{R"(cli/PlayRun.cpp:3: "gui/shell/UserDialogs.h")"};
        // Only the command line is reported: the rules keep widgets and the shell away from the
        // handlers, not the handlers from each other.
        QTest::newRow("a handler on another and on the command line")
            << "gui/servo_manager/ServoControllerApp.cpp"
            << QByteArray("#include \"gui/launcher/MainApp.h\"\n#include \"cli/Console.h\"\n")
            << QStringList{R"(gui/servo_manager/ServoControllerApp.cpp:2: "cli/Console.h")"};
        // Two rules apply to one file: the one for apps/ bars cli/, and the one with the empty
        // folder, which holds for every file, bars apps/ even to a file in apps/.
        QTest::newRow("a main() on the command line and on another")
            << "apps/Kinetra.cpp"
            << QByteArray("#include \"gui/launcher/MainApp.h\"\n#include \"cli/KinetraCli.h\"\n"
                          "#include \"apps/AppMain.h\"\n")
            << QStringList{R"(apps/Kinetra.cpp:2: "cli/KinetraCli.h")", R"(apps/Kinetra.cpp:3: "apps/AppMain.h")"};
        // Shows that .ino files are scanned too, and that the sketch, lying under logic/, answers
        // to the general logic rule.
        QTest::newRow("the sketch") << "logic/firmware/controller/controller.ino"
                                    << QByteArray("#include <Servo.h>\n\n#include \"gui/widgets/StatusLine.h\"\n")
                                    << QStringList{
                                           R"(logic/firmware/controller/controller.ino:3: "gui/widgets/StatusLine.h")"};
        QTest::newRow("spaced out, indented, or commented out")
            << "logic/base/Guard.h"
            << QByteArray("#pragma once\n#ifdef Q_OS_WIN\n  #  include   \"gui/shell/WindowIcon.h\"\n#endif\n"
                          "// #include \"gui/shell/WindowIcon.h\"\n#include\"cli/Console.h\"\r\n")
            << QStringList{R"(logic/base/Guard.h:3: "gui/shell/WindowIcon.h")",
                           R"(logic/base/Guard.h:6: "cli/Console.h")"};
        // Two different rules report here: the handler folder's own bars SerialLink.h, and the one
        // for all of gui/ bars VirtualBoard.h.
        QTest::newRow("the window on the serial link and on the virtual board's insides")
            << "gui/servo_manager/SerialHandler.h"
            << QByteArray(
                   "#include \"logic/link/ServoChannel.h\"\n#include \"logic/link/SerialLink.h\"\n"
                   "#include \"logic/virtual/VirtualBoardSession.h\"\n#include \"logic/virtual/VirtualBoard.h\"\n")
            << QStringList{R"(gui/servo_manager/SerialHandler.h:2: "logic/link/SerialLink.h")",
                           R"(gui/servo_manager/SerialHandler.h:4: "logic/virtual/VirtualBoard.h")"};
        QTest::newRow("the command line on the virtual board's insides")
            << "cli/PortSession.cpp"
            << QByteArray("#include \"logic/link/SerialLink.h\"\n#include \"logic/virtual/VirtualBoardSession.h\"\n"
                          "#include \"logic/virtual/PulseTrace.h\"\n")
            << QStringList{R"(cli/PortSession.cpp:3: "logic/virtual/PulseTrace.h")"};
        // This rule's folder is a file name without its extension, so as a prefix it takes in
        // ServoHandler.cpp but not the other files of the folder.
        QTest::newRow("the servo handler on the serial handler")
            << "gui/servo_manager/ServoHandler.cpp"
            << QByteArray("#include \"gui/servo_manager/ServoControllerApp.h\"\n"
                          "#include \"gui/servo_manager/SerialHandler.h\"\n")
            << QStringList{R"(gui/servo_manager/ServoHandler.cpp:2: "gui/servo_manager/SerialHandler.h")"};
        // The slash that ends logic/base/ keeps logic/baseline/ out of that rule; only the general
        // logic rule holds here, and it allows commands.
        QTest::newRow("a folder whose name only begins like a layer's")
            << "logic/baseline/Probe.h" << QByteArray("#include \"logic/commands/Command.h\"\n") << QStringList{};
    }

    void exactly_the_forbidden_includes_are_reported()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        // A fresh folder for each row, removed at the end of the test, so no row sees another's
        // file.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const auto& [path, text] : neighbours())
            QVERIFY2(write(root.filePath(path), text), qPrintable(path));
        QVERIFY2(write(root.filePath(file), content), qPrintable(file));

        const include_layout::Report report = include_layout::check(root.path());
        // The whole list is compared, so a report too many, such as one against a neighbour, fails
        // as surely as a missing one.
        QCOMPARE(texts(report.violations), expected);
        QCOMPARE(report.files_read, 4); // the three neighbour sources and this file
    }

    void a_test_that_compiles_the_programs_sources_is_reported()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(write(root.filePath("gui/CMakeLists.txt"),
                      "# ${PROJECT_SOURCE_DIR}/src/cli/Old.cpp, a comment\n"
                      "kinetra_add_test(tst_a a.cpp LABEL unit)\n"
                      "target_sources(tst_a PRIVATE ${PROJECT_SOURCE_DIR}/src/cli/PulseTrace.cpp)\n"));
        // The other spelling that is caught: a relative path whose last step up leads straight
        // into src/.
        QVERIFY(write(root.filePath("gui/widgets/CMakeLists.txt"), "add_executable(b b.cpp ../../src/x.cpp)\n"));
        // A src/ folder of the tests' own is no match, since neither the project's root nor a step
        // up comes right before it.
        QVERIFY(write(root.filePath("logic/CMakeLists.txt"), "target_sources(c PRIVATE support/src/c.cpp)\n"));
        const QStringList found = include_layout::sources_compiled_in(root.path());
        // The count is checked before the entries are indexed; a failed comparison leaves the test
        // here.
        QCOMPARE(found.size(), 2);
        // Entries begin with the temporary folder's full path, which differs from run to run, so
        // only their ends are compared. They are sorted, and gui/CMakeLists.txt comes before
        // gui/widgets/ because a capital C sorts before a small w.
        QVERIFY2(found[0].endsWith("gui/CMakeLists.txt:3: target_sources(tst_a PRIVATE "
                                   "${PROJECT_SOURCE_DIR}/src/cli/PulseTrace.cpp)"),
                 qPrintable(found[0]));
        QVERIFY2(found[1].endsWith("gui/widgets/CMakeLists.txt:1: add_executable(b b.cpp ../../src/x.cpp)"),
                 qPrintable(found[1]));
    }

    void the_window_tests_compile_none_of_the_programs_sources()
    {
        // A CMake file that cannot be opened is listed as well, so it fails this test instead of
        // passing unseen.
        const QStringList found = include_layout::sources_compiled_in(QStringLiteral(KINETRA_SOURCE_DIR "/tests/gui"));
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    void the_source_tree_keeps_its_layers()
    {
        const QString src = QStringLiteral(KINETRA_SOURCE_DIR "/src");
        const include_layout::Report report = include_layout::check(src);
        // A wrong or empty folder would give no violations and look like success, so a minimum
        // number of files is asked for first.
        QVERIFY2(report.files_read > 50, qPrintable(QStringLiteral("only %1 files read under %2")
                                                        .arg(report.files_read)
                                                        .arg(QDir::toNativeSeparators(src))));
        const QStringList found = texts(report.violations);
        // All the violations go into the message, one to a line, so a single run shows everything
        // there is to mend.
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("Forbidden includes under %1:\n%2")
                                                 .arg(QDir::toNativeSeparators(src), found.join('\n'))));
    }
};

// Only files and strings are handled here, so a core application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(IncludeLayoutTest)
#include "tst_include_layout.moc"
