// The arm's build kept between runs: what was saved comes back, and a value that is
// missing or makes no sense takes its default without taking the others with it; one that
// makes no sense counts as damage.
#include "AppFolder.h"

#include "logic/arm/ArmModelSettings.h"

#include <QDir>
#include <QSettings>
#include <QTest>

using test_support::AppFolder;

// Saves an arm's build through arm_model_settings and loads it again, each case with an AppFolder
// of its own. The cases with bad values first save a whole model, then overwrite single entries of
// the ini file through QSettings, and load what results. load() gives the model alone, while
// load_checked() also tells whether anything kept was damaged. The expected defaults are written
// out as numbers, so a change to a default has to be made here too.
class ArmModelSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void a_saved_model_comes_back()
    {
        AppFolder app;
        ArmModel model;
        model.base_mm = 72.5;
        model.lower_mm = 104;
        // 10 here and 500 below are the outermost lengths these cases expect to be taken; the bad
        // rows further down go outside them with 5 and 900.
        model.upper_mm = 10;
        model.grip_mm = 500;
        model.joints[0] = {-1, 180};
        model.joints[3] = {1, -12.5};
        model.shoulders_min_deg = -75;
        model.shoulders_max_deg = 20;
        arm_model_settings::save(model);
        const ArmModel back = arm_model_settings::load();
        QCOMPARE(back.shoulders_min_deg, -75);
        QCOMPARE(back.shoulders_max_deg, 20);
        QVERIFY(!arm_model_settings::load_checked().damaged);
        QCOMPARE(back.base_mm, 72.5);
        QCOMPARE(back.lower_mm, 104.0);
        QCOMPARE(back.upper_mm, 10.0);
        QCOMPARE(back.grip_mm, 500.0);
        QCOMPARE(back.joints[0].sign, -1);
        QCOMPARE(back.joints[0].offset_deg, 180.0);
        QCOMPARE(back.joints[1].sign, 1);
        QCOMPARE(back.joints[3].offset_deg, -12.5);
    }

    // Nothing is saved before loading. Missing entries are what a first run finds, so they must
    // not count as damage.
    void nothing_kept_gives_the_defaults()
    {
        AppFolder app;
        const ArmModel model = arm_model_settings::load();
        QVERIFY(!arm_model_settings::load_checked().damaged);
        QCOMPARE(model.base_mm, 60.0);
        QCOMPARE(model.lower_mm, 80.0);
        QCOMPARE(model.upper_mm, 80.0);
        QCOMPARE(model.grip_mm, 40.0);
        for (const ArmModel::Joint& joint : model.joints) {
            QCOMPARE(joint.sign, 1);
            QCOMPARE(joint.offset_deg, 0.0);
        }
        QCOMPARE(model.shoulders_min_deg, -180);
        QCOMPARE(model.shoulders_max_deg, 180);
    }

    void a_bad_shoulders_limit_takes_its_default_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("used_from");
        QTest::addColumn<int>("used_to");
        QTest::newRow("both good") << "-90"
                                   << "15" << -90 << 15;
        QTest::newRow("the lower end no number") << "много"
                                                 << "15" << -180 << 15;
        QTest::newRow("the upper end beyond a half turn") << "-90"
                                                          << "181" << -90 << 180;
        QTest::newRow("the lower end a fraction") << "-90.5"
                                                  << "15" << -180 << 15;
        // Each end is good alone, but 40 lies above −40. The pair does not tell which end is
        // wrong, so both fall back and the range becomes −180 to 180.
        QTest::newRow("the wrong way round") << "40"
                                             << "-40" << -180 << 180;
        // Equal ends are in order, so −30 to −30 is kept as it stands.
        QTest::newRow("one point") << "-30"
                                   << "-30" << -30 << -30;
    }

    void a_bad_shoulders_limit_takes_its_default()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, used_from);
        QFETCH(int, used_to);
        AppFolder app;
        ArmModel model;
        model.lower_mm = 90;
        arm_model_settings::save(model);
        {
            // The inner block ends the life of this QSettings before load() runs: its destructor
            // writes the changed entries out to the ini file.
            QSettings file(QDir(app.settings_path()).filePath("Kinetra/ServoManager.ini"), QSettings::IniFormat);
            file.setValue("view/model/shoulders_min_deg", from);
            file.setValue("view/model/shoulders_max_deg", to);
        }
        const ArmModel back = arm_model_settings::load();
        QCOMPARE(back.shoulders_min_deg, used_from);
        QCOMPARE(back.shoulders_max_deg, used_to);
        // 90 is not the default of 80, so this shows that the saved length survived beside the bad
        // ends.
        QCOMPARE(back.lower_mm, 90.0);
    }

    void a_bad_value_takes_its_default_alone_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a length that is no number") << "lower_mm"
                                                    << "длинное";
        QTest::newRow("a length too short") << "lower_mm"
                                            << "5";
        QTest::newRow("a length too long") << "lower_mm"
                                           << "900";
        // Qt's own text conversion takes "inf" as a number, so a check for a number alone would
        // let it through.
        QTest::newRow("a length not finite") << "lower_mm"
                                             << "inf";
        QTest::newRow("a sign neither way") << "left_shoulder/sign"
                                            << "2";
        QTest::newRow("a sign of nothing") << "left_shoulder/sign"
                                           << "0";
        QTest::newRow("an offset beyond a turn") << "left_shoulder/offset_deg"
                                                 << "1e9";
        QTest::newRow("an offset that is no number") << "left_shoulder/offset_deg"
                                                     << "ноль";
    }

    void a_bad_value_takes_its_default_alone()
    {
        QFETCH(QString, key);
        QFETCH(QString, kept);
        AppFolder app;
        ArmModel model;
        model.base_mm = 70;
        model.lower_mm = 90;
        // joints[1] is the joint kept under left_shoulder. The values set here differ from their
        // defaults (70 against 60, 90 against 80, −1 against 1, 30 against 0), so a kept value
        // cannot be mistaken for a default.
        model.joints[1] = {-1, 30};
        arm_model_settings::save(model);
        {
            QSettings file(QDir(app.settings_path()).filePath("Kinetra/ServoManager.ini"), QSettings::IniFormat);
            file.setValue("view/model/" + key, kept);
        }
        const ArmModel back = arm_model_settings::load();
        QVERIFY(arm_model_settings::load_checked().damaged); // and said so
        QCOMPARE(back.base_mm, 70.0);
        QCOMPARE(back.lower_mm, key == "lower_mm" ? 80.0 : 90.0);
        // With left_shoulder/sign overwritten by 2, the sign returns to 1 while the offset stays
        // 30 and the lengths stay 70 and 90.
        QCOMPARE(back.joints[1].sign, key.endsWith("sign") ? 1 : -1);
        QCOMPARE(back.joints[1].offset_deg, key.endsWith("offset_deg") ? 0.0 : 30.0);
    }
};

QTEST_GUILESS_MAIN(ArmModelSettingsTest)
#include "tst_arm_model_settings.moc"
