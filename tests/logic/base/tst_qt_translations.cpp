/*
 * Checks that install_qt_translations turns Qt's own texts Russian where Qt's translation files
 * are present and leaves them English where it finds none. The tests share one application, and
 * what one of them installs stays for the next. QtTest runs the slots in the order they are
 * declared, so the English check has to come first. The Russian tests skip themselves when the .qm
 * file they need is absent.
 */
#include "logic/base/QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // First, while nothing is installed yet.
    void a_missing_translation_leaves_qt_in_english()
    {
        const QTemporaryDir empty;
        // An empty folder holds no .qm file, so the count is 0 and translate() gives back its
        // source text.
        QCOMPARE(install_qt_translations(*qApp, {empty.path()}), 0);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    void qt_texts_come_in_russian_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("Save") << QByteArray("QPlatformTheme") << QByteArray("Save") << "Сохранить";
        QTest::newRow("Discard") << QByteArray("QPlatformTheme") << QByteArray("Discard") << "Отклонить";
        QTest::newRow("Cancel") << QByteArray("QPlatformTheme") << QByteArray("Cancel") << "Отмена";
        QTest::newRow("file dialog") << QByteArray("QFileDialog") << QByteArray("All Files (*)") << "Все файлы (*)";
    }

    void qt_texts_come_in_russian()
    {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, english);
        QFETCH(QString, russian);
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_ru.qm")))
            QSKIP("Qt's Russian translation is not installed (qt6-translations-l10n)");
        // Static, so the first row to get here installs and the later rows reuse its count; a
        // plain local would install again for each row.
        static const int installed = install_qt_translations(*qApp);
        QVERIFY(installed >= 1);
        QCOMPARE(QCoreApplication::translate(context.constData(), english.constData()), russian);
    }

    void serial_port_errors_come_in_russian()
    {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFileInfo::exists(folder + QStringLiteral("/qtserialport_ru.qm")))
            QSKIP("Qt's Russian serial port translation is not installed");
        install_qt_translations(*qApp);
        // The device does not exist, so open() fails and leaves a message in errorString().
        QSerialPort port(QStringLiteral("/dev/no-such-kinetra-port"));
        QVERIFY(!port.open(QIODevice::ReadWrite));
        // Any text other than the English one passes; the exact Russian wording is not fixed here.
        QVERIFY2(port.errorString() != QStringLiteral("No such file or directory"), qPrintable(port.errorString()));
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "tst_qt_translations.moc"
