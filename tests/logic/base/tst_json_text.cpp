// The one JSON reader of every file the program reads: nesting held to 64 levels, the whole
// byte range read, and every refusal told as a place in the text, never in the library's words.
#include "logic/base/JsonText.h"

#include <QTest>

namespace {

using Json = nlohmann::ordered_json;

// Joins the piece to itself the given number of times, for nesting too deep to write out by hand.
QByteArray repeated(const char* piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The refusal's text, or "<stopped>", or empty when the text was taken.
QString refusal_of(const QByteArray& text, const StopAsked& stop_asked = {})
{
    // The parsed document is dropped, as only the refusal matters here. An exception of the
    // library's own isn't caught and fails the test, so none can slip through unnoticed.
    try {
        json_text::parse(text, stop_asked);
    } catch (const json_text::SyntaxError& e) {
        return QString::fromUtf8(e.what());
    } catch (const ReadStopped&) {
        return QStringLiteral("<stopped>");
    }
    return QString();
}

// Line and column both count from 1, and the column is that of the bracket that goes too deep.
QString too_deep(int line, int column)
{
    return QStringLiteral("Ошибка в JSON: вложенность глубже 64 уровней (строка %1, символ %2)").arg(line).arg(column);
}

QString syntax(int line, int column)
{
    return QStringLiteral("Ошибка в JSON: строка %1, символ %2").arg(line).arg(column);
}

} // namespace

class JsonTextTest : public QObject {
    Q_OBJECT

private slots:
    void nesting_is_refused_at_the_bracket_that_opens_level_65_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("refusal"); // empty: taken
        QTest::newRow("64 arrays") << repeated("[", 64) + repeated("]", 64) << QString();
        QTest::newRow("65 arrays") << repeated("[", 65) + repeated("]", 65) << too_deep(1, 65);
        // Each opening piece is 5 characters long, so the 65th brace is at 64 * 5 + 1 = 321.
        // Objects count towards the depth as arrays do.
        QTest::newRow("65 objects") << repeated("{\"a\":", 65) + "1" + repeated("}", 65) << too_deep(1, 321);
        // The first two lines open levels 1 and 2, so the last of the 63 brackets opens level 65.
        // Two spaces stand before them, which puts it in column 65.
        QTest::newRow("on the third line")
            << "[\n {\"k\":\n  " + repeated("[", 63) + repeated("]", 63) + "}]" << too_deep(3, 65);
        // The escaped quote doesn't end the string, so the bracket after it is still text. Outside
        // the string there are 1 + 63 = 64 levels, just within the limit.
        QTest::newRow("brackets in a string do not count")
            << "[\"[[{\\\"[\"," + repeated("[", 63) + repeated("]", 63) + "]" << QString();
        // Taking the second backslash as escaping the quote would hide all the brackets in a
        // string. Six characters come before them, and the 64th opens level 65, in column 6 + 64 =
        // 70.
        QTest::newRow("after an escaped backslash the string ends")
            << "[\"\\\\\"," + repeated("[", 64) + repeated("]", 64) + "]" << too_deep(1, 70);
        QTest::newRow("200,000 deep") << repeated("[", 200000) + repeated("]", 200000) << too_deep(1, 65);
        // The depth is refused before the missing end can be noticed.
        QTest::newRow("200,000 deep, unclosed") << repeated("[", 200000) << too_deep(1, 65);
        // Eight characters precede the brackets, giving 8 + 64 = 72. Counted in bytes it would be
        // 75, as each of the three Cyrillic letters takes two.
        QTest::newRow("letters, not bytes") << "{\"имя\": " + repeated("[", 64) << too_deep(1, 72);
    }

    void nesting_is_refused_at_the_bracket_that_opens_level_65()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, refusal);
        QCOMPARE(refusal_of(text), refusal);
        // Being able to stop the parse must not change the outcome, so a callback that never asks
        // for it gives the same refusal.
        QCOMPARE(refusal_of(text, [] { return false; }), refusal);
    }

    void the_whole_byte_range_is_read_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("refusal");
        // The explicit lengths in these rows keep the NUL and what follows it; without them the
        // text would end before the NUL and be taken as valid.
        QTest::newRow("a NUL and more after the document") << QByteArray("{}\0junk", 7) << syntax(1, 3);
        QTest::newRow("a NUL alone after it") << QByteArray("[1]\n\0", 5) << syntax(2, 1);
        QTest::newRow("a NUL inside a string") << QByteArray("[\"a\0b\"]", 7) << syntax(1, 4);
        QTest::newRow("a NUL inside the document") << QByteArray("[1,\0 2]", 7) << syntax(1, 4);
        QTest::newRow("letters after it") << QByteArray("{} x") << syntax(1, 4);
        QTest::newRow("a second document") << QByteArray("[1]\n[2]") << syntax(2, 1);
        QTest::newRow("white space after it") << QByteArray("[1] \r\n\t ") << QString();
    }

    void the_whole_byte_range_is_read()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, refusal);
        QCOMPARE(refusal_of(text), refusal);
    }

    // The library's own words (its parse_error and out_of_range texts) never reach the user.
    void every_refusal_says_where_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty") << QByteArray() << syntax(1, 1);
        QTest::newRow("a trailing comma") << QByteArray("[1,]") << syntax(1, 4);
        // The text ends after the 2, in column 2 of the second line, and the place told is one
        // past it.
        QTest::newRow("unclosed") << QByteArray("{\"a\": [1,\n 2") << syntax(2, 3);
        // The number is well formed but beyond the range of a double. It takes columns 5 to 9, and
        // its last character is the place told.
        QTest::newRow("a number too large") << QByteArray("[1, 1e999]") << syntax(1, 9);
        QTest::newRow("not UTF-8") << QByteArray("[\"\xC3\x28\"]") << syntax(1, 4);
        // The mark itself is accepted and takes no column, so the wrong bracket is in column 2.
        QTest::newRow("after a byte-order mark") << QByteArray("\xEF\xBB\xBF[}") << syntax(1, 2);
    }

    void every_refusal_says_where()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, refusal);
        QCOMPARE(refusal_of(text), refusal);
        QCOMPARE(refusal_of(text, [] { return false; }), refusal);
    }

    void a_document_taken_is_the_librarys_own()
    {
        const QByteArray text = R"({"b": [1, -2, 2.5, "ё", null, true, {}], "a": {"c": []}})";
        QVERIFY(json_text::parse(text) == Json::parse(text.toStdString()));
        // An ordered_json keeps the keys as they came; a sorting one would start with "a".
        QCOMPARE(json_text::parse(text).begin().key(), std::string("b")); // the file's order
    }

    void a_stop_asked_ends_the_parse()
    {
        // The text is valid, so only the callback's answer can end the parse, and it does so with
        // ReadStopped and not with a syntax error.
        QCOMPARE(refusal_of("[[1], {\"a\": 2}]", [] { return true; }), QStringLiteral("<stopped>"));
    }
};

QTEST_MAIN(JsonTextTest)
#include "tst_json_text.moc"
