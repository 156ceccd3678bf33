// kinetra-cli in English: the same setting and variable as the window choose its language,
// and only its words change, never its exit codes or the files it writes.
#include "CliProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A configuration folder whose settings keep `language` (empty: nothing kept).
class KeptLanguage {
public:
    // Makes the folder first, since QFile::open creates no missing folders. The local QFile is
    // flushed and closed as the constructor returns, so a program started afterwards reads the
    // whole setting. The folder is deleted with the object, which must therefore outlive the run
    // that is given path().
    explicit KeptLanguage(const QByteArray& language)
    {
        QDir(dir_.path()).mkpath(QStringLiteral("Kinetra"));
        QFile ini(dir_.filePath(QStringLiteral("Kinetra/ServoManager.ini")));
        // With an empty language the file is never opened, so the run finds a settings folder with
        // no file in it.
        if (!language.isEmpty() && ini.open(QIODevice::WriteOnly))
            ini.write("[ui]\nlanguage=" + language + "\n");
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace

// The variable is set in this process and reaches the program through the environment it inherits,
// so a test sets or clears it before it creates its CliProcess. The kept setting travels
// separately, as a folder handed to CliProcess.
class CliLanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test and every data row, so one that cleared the variable or
    // chose English leaves nothing behind for the next.
    void cleanup() { qputenv("KINETRA_LANGUAGE", "ru"); }

    void the_setting_and_the_variable_choose_the_language_data()
    {
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QByteArray>("variable"); // null: not set
        QTest::addColumn<QString>("message");
        QTest::newRow("default") << QByteArray() << QByteArray() << "Не указана команда";
        QTest::newRow("English kept") << QByteArray("en") << QByteArray() << "No command given";
        QTest::newRow("variable en") << QByteArray() << QByteArray("en") << "No command given";
        QTest::newRow("variable ru over English kept") << QByteArray("en") << QByteArray("ru") << "Не указана команда";
        // An unknown value in the variable gives way to the kept setting, not to the default:
        // falling through to the default would make this message Russian.
        QTest::newRow("other value ignored") << QByteArray("en") << QByteArray("de") << "No command given";
    }

    void the_setting_and_the_variable_choose_the_language()
    {
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, variable);
        QFETCH(QString, message);
        const KeptLanguage settings(kept);
        // Clearing is a step of its own because cleanup() left ru there after the row before. The
        // variable outranks the kept setting, so "English kept" would otherwise answer in Russian.
        if (variable.isNull())
            qunsetenv("KINETRA_LANGUAGE");
        else
            qputenv("KINETRA_LANGUAGE", variable);
        CliProcess cli({}, QString(), settings.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 2);
        QCOMPARE(cli.err().split(u'\n').value(0), message);
    }

    // Every subcommand speaks the kept language, so each says when it is damaged; none of
    // them draws the arm, so the model's dimensions are never theirs to tell.
    void a_damaged_kept_language_is_said_by_every_subcommand_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("arguments"); // FILE: a sound command file
        QTest::addColumn<QString>("warning");       // the first line on standard error; empty: none
        // The same de that is passed over in the variable counts as damage when it is the kept
        // value.
        const QByteArray language = "[ui]\nlanguage=de\n";
        // The C++ escape leaves one backslash, which is how QSettings writes a nested key in an
        // INI file. The value is not a number.
        const QByteArray model = "[view]\nmodel\\lower_mm=long\n";
        const QString said = QStringLiteral("Настройка языка повреждена: выбран русский");
        QTest::newRow("ports") << language << QStringList{"ports"} << said;
        QTest::newRow("check") << language << QStringList{"check", "FILE"} << said;
        // The port is empty here and in the next two rows. The test compares no exit status, only
        // what is said about the language.
        QTest::newRow("send") << language << QStringList{"send", "", "1,90,50"} << said;
        QTest::newRow("play") << language << QStringList{"play", "", "FILE"} << said;
        QTest::newRow("flash") << language << QStringList{"flash", "", "arduino:avr:uno"} << said;
        QTest::newRow("the help, no subcommand") << language << QStringList{"--help"} << QString();
        QTest::newRow("a damaged model") << model << QStringList{"check", "FILE"} << QString();
    }

    void a_damaged_kept_language_is_said_by_every_subcommand()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, arguments);
        QFETCH(QString, warning);
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("Kinetra"));
        QVERIFY(test_support::write_file(home.filePath(QStringLiteral("Kinetra/ServoManager.ini")), ini));
        const QString file = home.filePath(QStringLiteral("wave.json"));
        QVERIFY(test_support::write_file(file, R"([{"angles": [90, 90, 90, 90], "speeds": [50, 50, 50, 50]}])"));
        qunsetenv("KINETRA_LANGUAGE");
        // replaceInStrings edits the fetched list in place; rows without FILE go through
        // unchanged.
        CliProcess cli(arguments.replaceInStrings(QStringLiteral("FILE"), file), QString(), home.path());
        QVERIFY(cli.finished());
        if (warning.isEmpty()) {
            // Searching for the stem alone catches a damage warning with other endings or about
            // another setting, while unrelated errors may still appear.
            QVERIFY2(!cli.err().contains(QStringLiteral("поврежден")), qPrintable(cli.err()));
            return;
        }
        QCOMPARE(cli.err().split(u'\n').value(0), warning);
        // The comparison above would accept a warning repeated further down; the count rules that
        // out.
        QCOMPARE(cli.err().count(warning), 1);
    }

    // Status 2 is for a command line that is wrong in itself, status 1 for one that is well formed
    // but fails when carried out: a missing file or port, or a point the arm can't reach.
    void errors_speak_english_with_the_same_exit_codes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown command") << QStringList{"move"} << 2 << "Unknown command \"move\"";
        QTest::newRow("unknown option") << QStringList{"send", "/dev/null", "1,90,50", "--fast"} << 2
                                        << "Unknown option \"--fast\"";
        QTest::newRow("no such file") << QStringList{"check", "/no/such/kinetra.json"} << 1
                                      << "Could not load the file: /no/such/kinetra.json: no such file or folder";
        QTest::newRow("no such port") << QStringList{"send", "/dev/no-such-kinetra-port", "1,90,50"} << 1
                                      << "Could not open port /dev/no-such-kinetra-port: no such file or folder";
        // Numbers keep their point in English as in Russian, in and out.
        QTest::newRow("a point out of reach")
            << QStringList{"reach", "0", "400.0", "60"} << 1 << "Point out of reach: nearest point 0.0, 200.0, 60.0 mm";
    }

    void errors_speak_english_with_the_same_exit_codes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        qputenv("KINETRA_LANGUAGE", "en");
        CliProcess cli(arguments);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), status);
        // Dropping blank lines puts the usage heading at index 1 even if a blank line separates it
        // from the message. value() gives an empty string for a missing line, so a short output
        // fails the comparison instead of indexing past the end.
        const QStringList lines = cli.err().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), message);
        // A usage error's usage follows in English as well.
        if (status == 2)
            QCOMPARE(lines.value(1), QStringLiteral("Usage:"));
        QCOMPARE(cli.out(), QString());
    }

    void the_help_is_english_but_for_the_trace_header()
    {
        qputenv("KINETRA_LANGUAGE", "en");
        CliProcess cli({QStringLiteral("--help")});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QString help = cli.out();
        QVERIFY2(help.contains(QStringLiteral("Usage:\n  kinetra-cli ports\n")), qPrintable(help));
        // The one Russian text left is the trace file's header, which is a file format.
        QVERIFY(help.contains(QStringLiteral("\"мс,сервопривод,мкс,угол\"")));
        // Has to come after the check that the header is there, and before the scan, which would
        // otherwise stop at its first letter.
        help.remove(QStringLiteral("мс,сервопривод,мкс,угол"));
        // as_const keeps the loop from detaching the string, which a range-for over a non-const
        // QString may do.
        for (const QChar c : std::as_const(help))
            QVERIFY2(c.script() != QChar::Script_Cyrillic, qPrintable(help));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(CliLanguageTest)
#include "tst_cli_language.moc"
