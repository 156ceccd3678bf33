/*
 * Checks that the English catalogue and the Russian texts in the program's sources agree. The
 * committed file is tested as it stands, then a scratch copy is updated by lupdate and read the
 * same way to reveal texts added, removed or never marked. That last check compares the updated
 * catalogue with the literals SourceTexts finds, so the scanner has its own table of cases here.
 * Reading or updating problems end the whole run through qFatal, since no test could say anything
 * useful after them.
 */
#include "SourceTexts.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString kSourceDir = QStringLiteral(KINETRA_SOURCE_DIR);
const QString kCatalogue = kSourceDir + QStringLiteral("/translations/kinetra_en.ts");

struct Catalogue {
    QSet<QString> sources;    // every source text, and every disambiguation, in any context
    QStringList untranslated; // "context: source" of each unfinished, vanished or obsolete entry
};

// Reads the file as a stream and relies on the order of its elements: a context's name comes
// before its messages, and a message's source before its translation. The last name and source
// seen therefore belong to the translation being read.
Catalogue read_catalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QXmlStreamReader xml(&file);
    Catalogue catalogue;
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("source") || name == QLatin1String("comment")) {
            // A disambiguation is a string literal in the code as well, so it is collected too;
            // otherwise a Cyrillic one would be reported as unmarked. Only a source is kept for
            // naming the entry.
            const QString text = xml.readElementText();
            catalogue.sources.insert(text);
            if (name == QLatin1String("source"))
                source = text;
        } else if (name == QLatin1String("translation")) {
            // A finished translation carries no type attribute, so any value here marks an entry
            // that needs attention.
            const auto type = xml.attributes().value(QLatin1String("type"));
            if (!type.isEmpty())
                catalogue.untranslated << QStringLiteral("%1 (%2): %3").arg(context, type.toString(), source);
        }
    }
    // Malformed XML also ends the loop above, and would otherwise pass for a short but valid
    // catalogue.
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return catalogue;
}

// The catalogue as lupdate makes it from today's sources, starting from the committed one.
Catalogue fresh_catalogue(const QTemporaryDir& scratch)
{
    // lupdate rewrites the file it is given, so it works on a copy and the committed catalogue
    // stays untouched.
    const QString copy = scratch.filePath(QStringLiteral("kinetra_en.ts"));
    if (!QFile::copy(kCatalogue, copy))
        qFatal("cannot copy the catalogue");
    QProcess lupdate;
    // The src paths below are relative to this folder.
    lupdate.setWorkingDirectory(kSourceDir);
    // Error output is merged in, so the failure message below can show it.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(KINETRA_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-source-language"),
                   QStringLiteral("ru_RU"), QStringLiteral("-target-language"), QStringLiteral("en_US"),
                   QStringLiteral("-I"), QStringLiteral("src"), QStringLiteral("src/logic"), QStringLiteral("src/gui"),
                   QStringLiteral("src/cli"), QStringLiteral("-ts"), copy});
    // Waits up to two minutes. A tool that can't be started also makes waitForFinished return
    // false and ends up here.
    if (!lupdate.waitForFinished(120000) || lupdate.exitCode() != 0)
        qFatal("lupdate failed: %s", lupdate.readAll().constData());
    return read_catalogue(copy);
}

QStringList program_sources()
{
    QStringList files;
    QDirIterator it(kSourceDir + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Directory order varies between systems; sorting keeps the failure list stable.
    files.sort();
    return files;
}

} // namespace

class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void the_committed_catalogue_is_wholly_translated()
    {
        const Catalogue committed = read_catalogue(kCatalogue);
        // An empty catalogue has nothing untranslated and would pass the next check, so it is
        // ruled out first.
        QVERIFY(!committed.sources.isEmpty());
        QVERIFY2(committed.untranslated.isEmpty(), qPrintable(committed.untranslated.join(u'\n')));
    }

    // A text marked since the last update is unfinished in the fresh one; a text gone from the
    // code, vanished.
    void the_catalogue_holds_what_the_sources_mark_today()
    {
        const QTemporaryDir scratch;
        const Catalogue fresh = fresh_catalogue(scratch);
        QVERIFY2(fresh.untranslated.isEmpty(),
                 qPrintable(QStringLiteral("run `cmake --build --preset release --target kinetra_lupdate` and "
                                           "translate:\n") +
                            fresh.untranslated.join(u'\n')));
    }

    void every_russian_text_in_the_code_is_in_the_catalogue()
    {
        const QTemporaryDir scratch;
        // The updated catalogue is used, so a text that is marked but not yet in the committed
        // file isn't reported as unmarked.
        const Catalogue fresh = fresh_catalogue(scratch);
        QStringList unmarked;
        for (const QString& path : program_sources()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            // Literals are compared after joining and unescaping, the form in which the catalogue
            // holds its source texts. All misses are collected first, so one run lists every one
            // of them.
            for (const SourceTexts::Literal& literal : SourceTexts::literals_of(source))
                if (SourceTexts::has_cyrillic(literal.text) && !fresh.sources.contains(literal.text))
                    unmarked << QStringLiteral("%1:%2: %3")
                                    .arg(path.mid(kSourceDir.size() + 1))
                                    .arg(literal.line)
                                    .arg(literal.text);
        }
        QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(u'\n')));
    }

    // Qt Test runs the slot of the same name without _data once for each row here. A row holds a
    // piece of C++ source and the literals expected from it, in order.
    void the_scan_reads_literals_as_the_compiler_joins_them_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("plain") << "f(\"Да\");" << QStringList{"Да"};
        QTest::newRow("joined over lines") << "f(\"Нет \"\n  \"связи\");" << QStringList{"Нет связи"};
        QTest::newRow("joined over a comment") << "f(\"а\" /* x */ \"б\");" << QStringList{"аб"};
        QTest::newRow("not joined over +") << "f(\"а\") + g(\"б\");" << QStringList{"а", "б"};
        // The scanned source is f("\"Ы\"\n\\"); and its literal resolves to a quoted letter, a
        // newline and one backslash.
        QTest::newRow("escapes") << "f(\"\\\"Ы\\\"\\n\\\\\");" << QStringList{"\"Ы\"\n\\"};
        QTest::newRow("line comment") << "// \"Нет\"\nf(\"Да\");" << QStringList{"Да"};
        QTest::newRow("block comment") << "/* \"Нет\" */ f(\"Да\");" << QStringList{"Да"};
        // If the character literal weren't skipped, its quote would open a string running up to
        // the one before Да, and the text found would be "'); g(" instead.
        QTest::newRow("char literal") << "f('\"'); g(\"Да\");" << QStringList{"Да"};
        QTest::newRow("digit separator") << "f(1'000, \"Да\");" << QStringList{"Да"};
        // The inner quotes don't end the literal, because only )x" does.
        QTest::newRow("raw") << "f(R\"x(Да \"и\" нет)x\");" << QStringList{"Да \"и\" нет"};
        QTest::newRow("prefixed") << "f(u\"Да\", u8\"Нет\");" << QStringList{"Да", "Нет"};
    }

    void the_scan_reads_literals_as_the_compiler_joins_them()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, texts);
        QStringList found;
        for (const SourceTexts::Literal& literal : SourceTexts::literals_of(source))
            found << literal.text;
        // Compares the whole list, so an extra, missing or wrongly joined literal fails the row.
        QCOMPARE(found, texts);
    }
};

// Needs no display: the tests only read files and start a process.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
