// Starting the program again: what is started, and that the real start hands it the
// arguments, the working folder and the environment it was given.
#include "gui/shell/ProgramRestart.h"

#include "Probes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks what a restart would launch, then launches something for real. One test compares the
// start built for the running process with the process itself; another puts a shell script into
// such a start and reads back the folder, environment and arguments it received. The last installs
// a replacement starter, so nothing is launched, and looks at what it was handed.
class ProgramRestartTest : public QObject {
    Q_OBJECT

private slots:
    void this_program_is_started_as_it_was_without_the_language_variable()
    {
        // Set here so that its absence from the start shows it was taken out.
        qputenv("KINETRA_LANGUAGE", "en");
        const ProgramRestart::Start start = ProgramRestart::of_this_program();
        QCOMPARE(start.program, QCoreApplication::applicationFilePath());
        QCOMPARE(start.arguments, QCoreApplication::arguments().mid(1));
        QCOMPARE(start.working_folder, QDir::currentPath());
        QVERIFY(!start.environment.contains(QStringLiteral("KINETRA_LANGUAGE")));
        QCOMPARE(start.environment.value(QStringLiteral("PATH")), qEnvironmentVariable("PATH"));
    }

    void the_real_start_runs_it_in_its_folder_and_environment()
    {
        QTemporaryDir folder;
        const QString written = QDir(folder.path()).filePath(QStringLiteral("started.txt"));
        ProgramRestart::Start start = ProgramRestart::of_this_program();
        start.program = QStringLiteral("/bin/sh");
        // After -c and the script, "sh" becomes $0, "an argument" $1 and the file's path $2. The
        // script fills a .part file and renames it, so the path polled for below appears with its
        // content complete. The form ${NAME-none} prints none when the variable is unset.
        start.arguments = {QStringLiteral("-c"),
                           QStringLiteral("{ pwd; echo \"${KINETRA_LANGUAGE-none}\"; echo \"$1\"; } > \"$2.part\" && "
                                          "mv \"$2.part\" \"$2\""),
                           QStringLiteral("sh"), QStringLiteral("an argument"), written};
        start.working_folder = folder.path();
        qputenv("KINETRA_LANGUAGE", "en"); // in this process only; the start's own lacks it
        QVERIFY(ProgramRestart::start(start));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(written), 10000);
        QCOMPARE(QString::fromUtf8(test_support::read_file(written)),
                 QDir(folder.path()).canonicalPath() + QStringLiteral("\nnone\nan argument\n"));
    }

    void a_test_starter_takes_the_place_of_the_real_start()
    {
        QList<ProgramRestart::Start> seen;
        const ProgramRestart::Starter previous = ProgramRestart::replace_starter([&seen](const auto& start) {
            seen << start;
            return false;
        });
        QVERIFY(!ProgramRestart::start(ProgramRestart::of_this_program()));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().program, QCoreApplication::applicationFilePath());
        // The lambda refers to the local list, so it must not stay installed after this method.
        ProgramRestart::replace_starter(previous);
    }
};

QTEST_GUILESS_MAIN(ProgramRestartTest)
#include "tst_program_restart.moc"
