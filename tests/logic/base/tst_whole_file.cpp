// Reading a data file whole: regular files only, bounded in size, stoppable; names kept as
// the system's bytes; the system's failure texts in Russian.
#include "logic/base/ErrorTexts.h"
#include "logic/base/NativePath.h"
#include "logic/base/WholeFile.h"
#include "logic/commands/CommandFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Runs the call and turns its outcome into a text to compare: empty when nothing was thrown,
// "<stopped>" for a stop, else the message of the exception.
QString failure_of(const std::function<void()>& call)
{
    try {
        // ReadStopped is caught first, so that a stop is told apart from a failure even if it is
        // itself a std::exception.
        call();
    } catch (const ReadStopped&) {
        return QStringLiteral("<stopped>");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// A stop asked once the predicate has been asked `calls` times.
StopAsked stop_after(int calls)
{
    // The count is shared, so copies of the predicate go on with one count instead of each
    // starting from 0.
    auto asked = std::make_shared<int>(0);
    // With calls 0 the first question is already answered with a stop; with calls 1 the first gets
    // false and the second true.
    return [asked, calls] { return ++*asked > calls; };
}

} // namespace

class WholeFileTest : public QObject {
    Q_OBJECT

private slots:
    void names_go_through_text_and_back_as_bytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ASCII") << QByteArray("/tmp/commands.json") << true;
        QTest::newRow("Cyrillic") << QByteArray("/tmp/позы.json") << true;
        // A four-byte character, which takes two UTF-16 units in a QString.
        QTest::newRow("beyond the BMP") << QByteArray("/tmp/\xF0\x9F\xA4\x96.json") << true;
        // E9 opens a three-byte sequence in UTF-8, but a plain dot follows it.
        QTest::newRow("Latin-1") << QByteArray("/tmp/caf\xE9.json") << false;
        QTest::newRow("stray bytes together") << QByteArray("\xFF\xFE\x80") << false;
        // C0 AF is "/" spelled in two bytes, which UTF-8 forbids; taken for a slash, it would
        // change the path.
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF") << false;
        // These bytes would stand for U+D800, half of a surrogate pair, which is no character by
        // itself.
        QTest::newRow("an encoded surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("cut at the end") << QByteArray("поза\xD0") << false;
        // The first four bytes are U+10080, in UTF-16 the pair D800 DC80; the fifth is a
        // continuation byte with nothing to continue.
        QTest::newRow("a character then a stray byte") << QByteArray("\xF0\x90\x82\x80\x80") << false;
    }

    void names_go_through_text_and_back_as_bytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        const QString text = native_path::decoded(bytes);
        // Holds for all the rows: a name that came back with other bytes would point to another
        // file or to none.
        QCOMPARE(native_path::encoded(text), bytes);
        // Valid UTF-8 must decode just as Qt does it. Other bytes may not become the replacement
        // character, which would no longer tell which byte stood there.
        if (utf8)
            QCOMPARE(text, QString::fromUtf8(bytes));
        else
            QVERIFY(!text.contains(QChar(QChar::ReplacementCharacter)));
    }

    void only_a_regular_file_is_read_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure"); // after the path and ": "
        QTest::newRow("regular") << "regular" << QString();
        // Opening a FIFO for reading normally waits for a writer, and none comes here, so a reader
        // that did not refuse it would hang the test.
        QTest::newRow("FIFO") << "fifo"
                              << "это не обычный файл";
        QTest::newRow("folder") << "folder"
                                << "это не обычный файл";
        QTest::newRow("missing") << "missing"
                                 << "нет такого файла или папки";
    }

    void only_a_regular_file_is_read()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data"));
        // The "missing" kind matches no branch, so nothing is created at the path. The file of the
        // first branch is closed at the end of its block, which puts its bytes on disk before the
        // read.
        if (kind == QStringLiteral("regular")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[]");
        } else if (kind == QStringLiteral("fifo")) {
            QVERIFY(mkfifo(qPrintable(path), 0600) == 0);
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(path));
        }
        const QString expected = failure.isEmpty() ? QString() : path + QStringLiteral(": ") + failure;
        // A mismatch in the inner QCOMPARE leaves just the lambda, but QtTest has recorded the
        // failure by then.
        QCOMPARE(failure_of([&] { QCOMPARE(read_whole_file(path), QByteArray("[]")); }), expected);
        // A save may create a missing file, and replace a regular one only.
        const bool writable = kind == QStringLiteral("regular") || kind == QStringLiteral("missing");
        // Here "missing" passes, though reading it failed above.
        QCOMPARE(failure_of([&] { require_regular_file(path); }),
                 writable ? QString() : path + QStringLiteral(": это не обычный файл"));
    }

    void a_stop_ends_a_long_read_data()
    {
        QTest::addColumn<int>("answers"); // how many times the stop is asked before it is
        QTest::newRow("before the first piece") << 0;
        QTest::newRow("between the pieces") << 1;
        // The fifth question gets the stop, by which time the pieces have been read and the parse
        // is asking.
        QTest::newRow("in the parse") << 4;
    }

    void a_stop_ends_a_long_read()
    {
        QFETCH(int, answers);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.json"));
        const QByteArray one = R"({"angles":[90,45,135,0],"speeds":[50,50,20,100]},)";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each repeated object ends in a comma and the last one has none, which keeps the array
        // valid: 60000 + 1 commands.
        file.write("[" + one.repeated(60000) + R"({"angles":[1,2,3,4],"speeds":[1,2,3,4]}])"); // 3 MB
        file.close();
        // First a full load with a predicate that does not stop, to show that the file itself is
        // good. What fails on the next line is then the stop.
        QCOMPARE(command_file::load(path, [] { return false; }).size(), std::size_t{60001});
        QCOMPARE(failure_of([&] { command_file::load(path, stop_after(answers)); }), QStringLiteral("<stopped>"));
    }

    void the_systems_texts_come_in_russian_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<int>("serial_error");
        QTest::addColumn<QString>("russian");
        // Stands for "no particular serial error": the text alone decides the result.
        const int none = QSerialPort::UnknownError;
        QTest::newRow("read-only file system")
            << qt_error_string(EROFS) << none << "файловая система доступна только для чтения";
        QTest::newRow("input/output") << qt_error_string(EIO) << none << "ошибка ввода-вывода";
        QTest::newRow("no such file") << qt_error_string(ENOENT) << none << "нет такого файла или папки";
        QTest::newRow("permission") << qt_error_string(EACCES) << none << "доступ запрещён";
        // The system's text says more than the error code, so it is the text that gets translated.
        QTest::newRow("busy") << qt_error_string(EBUSY) << int(QSerialPort::PermissionError)
                              << "устройство или ресурс занято";
        // The text says nothing of use here, so the Russian sentence comes from the error code.
        QTest::newRow("a device unplugged")
            << QStringLiteral("x") << int(QSerialPort::ResourceError) << "устройство отключено или недоступно";
        // This is Qt's sentence and not one of the system's, so it passes through although the
        // code is the same as in the busy row.
        QTest::newRow("Qt's own sentence stays")
            << QStringLiteral("Permission error while locking the device") << int(QSerialPort::PermissionError)
            << "Permission error while locking the device";
        QTest::newRow("an unknown text stays") << QStringLiteral("Something odd") << none << "Something odd";
    }

    void the_systems_texts_come_in_russian()
    {
        QFETCH(QString, original);
        QFETCH(int, serial_error);
        QFETCH(QString, russian);
        QCOMPARE(error_text::of_serial(static_cast<QSerialPort::SerialPortError>(serial_error), original), russian);
        // of_system sees no error code, so it can be held to the same result just where the code
        // added nothing.
        if (serial_error == QSerialPort::UnknownError)
            QCOMPARE(error_text::of_system(original), russian);
    }

    void a_port_that_takes_nothing_is_told_in_russian()
    {
        QCOMPARE(error_text::write_timeout(2000), QStringLiteral("порт не принимал данные 2000 мс"));
        QCOMPARE(error_text::of_errno(ENOSPC), QStringLiteral("на устройстве не осталось места"));
        // EDOM has no Russian text here, so the system's own comes back unchanged instead of an
        // empty one.
        QCOMPARE(error_text::of_errno(EDOM), qt_error_string(EDOM));
    }
};

QTEST_GUILESS_MAIN(WholeFileTest)
#include "tst_whole_file.moc"
