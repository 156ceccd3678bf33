// Kept settings that were there but unusable: each one asked about gives its warning, in
// the order asked, so that no fallback to the defaults goes unsaid.
#include "AppFolder.h"

#include "logic/arm/DamagedSettings.h"

#include <QTest>

using damaged_settings::Setting;
using test_support::AppFolder;

namespace {

const QString kArm = QStringLiteral("Настройка манипулятора повреждена: взяты значения по умолчанию");
const QString kModel = QStringLiteral("Размеры манипулятора повреждены: взяты значения по умолчанию");
const QString kLanguage = QStringLiteral("Настройка языка повреждена: выбран русский");

// Each backslash is doubled for C++ only; the ini text itself holds servo2\min and servo2\max.
const QByteArray kDamagedArm = "[arm]\nservo2\\min=0\nservo2\\max=500\n";
// A word stands where the sound row below has a number, 90.
const QByteArray kDamagedModel = "[view]\nmodel\\lower_mm=long\n";
const QByteArray kDamagedLanguage = "[ui]\nlanguage=de\n";

} // namespace

class DamagedSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test and every data row. A language set in the environment
    // keeps the warning about the kept one unsaid, so a value left by the shell or by the last
    // test would make the rows expecting kLanguage fail.
    void init() { qunsetenv("KINETRA_LANGUAGE"); }
    void cleanupTestCase() { qputenv("KINETRA_LANGUAGE", "ru"); }

    void each_damaged_setting_asked_about_is_said_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("warnings"); // asking of all three
        QTest::newRow("nothing kept") << QByteArray() << QStringList{};
        // Keys that are there and usable must stay as quiet as no keys at all. The sign -1 passes
        // here, while the sign 2 further down is damage.
        QTest::newRow("all sound") << QByteArray("[arm]\nrestart_ms=300\n[ui]\nlanguage=en\n"
                                                 "[view]\nmodel\\lower_mm=90\nmodel\\grip\\sign=-1\n")
                                   << QStringList{};
        QTest::newRow("the arm") << kDamagedArm << QStringList{kArm};
        QTest::newRow("a length of the model") << kDamagedModel << QStringList{kModel};
        QTest::newRow("a sign of the model") << QByteArray("[view]\nmodel\\column\\sign=2\n") << QStringList{kModel};
        QTest::newRow("an offset of the model")
            << QByteArray("[view]\nmodel\\grip\\offset_deg=1e9\n") << QStringList{kModel};
        QTest::newRow("the language") << kDamagedLanguage << QStringList{kLanguage};
        // The pieces join into one valid ini because each starts with its own section header and
        // ends with a newline.
        QTest::newRow("all three") << kDamagedArm + kDamagedModel + kDamagedLanguage
                                   << QStringList{kArm, kModel, kLanguage};
    }

    void each_damaged_setting_asked_about_is_said()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, warnings);
        const AppFolder app;
        app.write_settings(ini);
        // The question is the same for every row, so the warnings column has to list its texts as
        // arm, model, language.
        QCOMPARE(damaged_settings::warnings({Setting::Arm, Setting::Model, Setting::Language}), warnings);
        // The window shows them on one line.
        QCOMPARE(damaged_settings::one_line(warnings), warnings.join(QStringLiteral("; ")));
    }

    void only_the_settings_asked_about_are_said_in_the_order_asked()
    {
        const AppFolder app;
        app.write_settings(kDamagedArm + kDamagedModel + kDamagedLanguage);
        // The arm and the model are damaged in the same file and must still go unmentioned.
        QCOMPARE(damaged_settings::warnings({Setting::Language}), QStringList{kLanguage});
        // The file has the arm before the language, so this order can come only from the question.
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(damaged_settings::warnings({Setting::Language, Setting::Arm}), (QStringList{kLanguage, kArm}));
        QCOMPARE(damaged_settings::one_line(damaged_settings::warnings({Setting::Model, Setting::Language})),
                 kModel + QStringLiteral("; ") + kLanguage);
    }

    void a_language_given_for_the_run_leaves_the_kept_one_unsaid()
    {
        const AppFolder app;
        app.write_settings(kDamagedLanguage);
        // Set after init() has cleared it. The damaged language is still in the file, so the empty
        // answer is due to this variable alone.
        qputenv("KINETRA_LANGUAGE", "ru");
        QCOMPARE(damaged_settings::warnings({Setting::Language}), QStringList{});
    }
};

QTEST_GUILESS_MAIN(DamagedSettingsTest)
#include "tst_damaged_settings.moc"
