// What a list's commands do wrong, with no window: a pose below the table by the arm's model,
// an angle the settings hold to a limit, and the findings of other checks after them.
#include "logic/arm/ArmPose.h"
#include "logic/arm/CommandFindings.h"
#include "logic/commands/CommandList.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Whole angles as the sliders record them, fractions as a file may hold them.
Command command_at(const QList<double>& angles)
{
    // The angles start empty and the loop fills every one, so the caller must pass at least as
    // many values as a command has angles.
    Command command{{}, {50, 50, 50, 50}};
    for (std::size_t i = 0; i < command.angles.size(); ++i) {
        const double angle = angles.at(static_cast<qsizetype>(i));
        // A value equal to its floor is stored as an int and any other as a double: 170 becomes
        // the int 170, while 170.5 has the floor 170 and stays a fraction.
        command.angles[i] = angle == std::floor(angle) ? ServoValue(static_cast<int>(angle)) : ServoValue(angle);
    }
    return command;
}

// The left shoulder mounted so that its 0° points straight down.
ArmModel left_shoulder_low()
{
    ArmModel model;
    // Only this joint differs from the default model, so a changed finding can come from the
    // shoulder alone.
    model.joints[1].offset_deg = -90.0;
    return model;
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end, or the test slots have no meta-object
// code to run from.
class CommandFindingsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row.
    void a_pose_is_flagged_below_the_table_or_held_by_a_limit_data()
    {
        QTest::addColumn<QList<double>>("angles");
        QTest::addColumn<QList<QList<int>>>("limits"); // servo, min, max
        QTest::addColumn<bool>("low_shoulder");
        // Compared whole, so both the wording and the order of the reasons count.
        QTest::addColumn<QStringList>("reasons");
        // A typed empty list, because each value streamed into a row must have exactly its
        // column's type.
        const QList<QList<int>> none;
        QTest::newRow("at home") << QList<double>{90, 90, 90, 90} << none << false << QStringList{};
        QTest::newRow("the grip below the table")
            << QList<double>{90, 45, 0, 0} << none << false << QStringList{"Ниже уровня стола: захват"};
        QTest::newRow("level, on the usual arm") << QList<double>{90, 0, 90, 0} << none << false << QStringList{};
        QTest::newRow("level, on an arm whose shoulder points down at 0°")
            << QList<double>{90, 0, 90, 0} << none << true << QStringList{"Ниже уровня стола: локоть, захват"};
        QTest::newRow("an angle held to a limit") << QList<double>{90, 90, 90, 170} << QList<QList<int>>{{3, 0, 160}}
                                                  << false << QStringList{"Угол «Захват» 170° ограничен до 160°"};
        QTest::newRow("a fraction held") << QList<double>{90, 90, 90, 170.5} << QList<QList<int>>{{3, 0, 160}} << false
                                         << QStringList{"Угол «Захват» 170.5° ограничен до 160°"};
        // Both servo 0 (10 under 20) and servo 3 (170 over 160) are held, yet only the first is
        // reported.
        QTest::newRow("the first of two held")
            << QList<double>{10, 90, 90, 170} << QList<QList<int>>{{0, 20, 180}, {3, 0, 160}} << false
            << QStringList{"Угол «Колонна» 10° ограничен до 20°"};
        // Judged where the limit puts the arm: 30° holds the grip above the table, 10° does not.
        QTest::newRow("held above the table") << QList<double>{90, 45, 0, 0} << QList<QList<int>>{{2, 30, 180}} << false
                                              << QStringList{"Угол «Правое плечо» 0° ограничен до 30°"};
        // Raising 0° to 10° is not enough here, so both kinds of reason appear, the table first
        // and the limit second.
        QTest::newRow("held, still below the table")
            << QList<double>{90, 45, 0, 0} << QList<QList<int>>{{2, 10, 180}} << false
            << QStringList{"Ниже уровня стола: захват", "Угол «Правое плечо» 0° ограничен до 10°"};
    }

    void a_pose_is_flagged_below_the_table_or_held_by_a_limit()
    {
        QFETCH(QList<double>, angles);
        QFETCH(QList<QList<int>>, limits);
        QFETCH(bool, low_shoulder);
        QFETCH(QStringList, reasons);
        ArmSettings settings;
        // The limits go into the settings before the pose is built from them; servos without an
        // entry keep their defaults.
        for (const QList<int>& limit : limits) {
            settings.servos.at(static_cast<std::size_t>(limit[0])).min = limit[1];
            settings.servos.at(static_cast<std::size_t>(limit[0])).max = limit[2];
        }
        const ArmPose pose(settings);
        CommandList list;
        // Row 0 is a control: 90° lies within all limits used above, so it must stay without
        // findings whatever row 1 gets.
        list.append(command_at({90, 90, 90, 90}));
        list.append(command_at(angles));
        const CommandFindings findings(list, pose, low_shoulder ? left_shoulder_low() : ArmModel{});
        QCOMPARE(findings.reasons(1), reasons);
        QCOMPARE(findings.reasons(0), QStringList{});
        // The static function must agree with the stored findings when given the same command,
        // pose and model.
        QCOMPARE(CommandFindings::pose_reasons(list.at(1), pose, findings.model()), reasons);
    }

    // One findings object lives through all the steps, so each step builds on the state the last
    // one left.
    void findings_follow_the_list_the_settings_and_the_model()
    {
        // The pose and the list are declared before the findings that follow them, so they are
        // destroyed after them.
        ArmPose pose;
        CommandList list;
        list.append(command_at({90, 45, 0, 0}));
        CommandFindings findings(list, pose, ArmModel{});
        // The spy counts from here on, and its counts below are cumulative.
        QSignalSpy changed(&findings, &CommandFindings::changed);
        QCOMPARE(findings.reasons(0), QStringList{"Ниже уровня стола: захват"});
        // A row past the end or a negative one gives an empty list.
        QCOMPARE(findings.reasons(1), QStringList{});
        QCOMPARE(findings.reasons(-1), QStringList{});

        // A move of the arm is no change of the settings.
        pose.set_target(0, 45);
        QCOMPARE(changed.size(), 0);
        ArmSettings settings;
        // With servo 2 held at 30° the grip is above the table, so the limit's reason replaces the
        // table's.
        settings.servos[2].min = 30;
        pose.set_settings(settings);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(findings.reasons(0), QStringList{"Угол «Правое плечо» 0° ограничен до 30°"});

        ArmModel longer;
        // The 30° limit still applies, but with this grip the held pose is below the table again,
        // so both reasons show.
        longer.grip_mm = 80.0;
        findings.set_model(longer);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(findings.reasons(0),
                 (QStringList{"Ниже уровня стола: захват", "Угол «Правое плечо» 0° ограничен до 30°"}));

        // This pose is within the limit and above the table even with the changed model, so both
        // reasons go.
        list.replace(0, command_at({90, 90, 90, 90}));
        QCOMPARE(findings.reasons(0), QStringList{});
    }

    void another_checks_findings_come_after_the_poses_own()
    {
        const ArmPose pose;
        CommandList list;
        list.append(command_at({90, 90, 90, 90}));
        list.append(command_at({90, 45, 0, 0}));
        CommandFindings findings(list, pose, ArmModel{});
        // Set up before add_check, because adding a check must itself signal once.
        QSignalSpy changed(&findings, &CommandFindings::changed);
        // Say, a sequence check that finds each command but the first too close to the one before.
        findings.add_check([](const std::vector<Command>& commands, int row) {
            if (row == 0)
                return QStringList{};
            // The first arg fills %1 and the second %2, so row 1 of two commands gives "после 1 из
            // 2".
            return QStringList{QStringLiteral("после %1 из %2").arg(row).arg(commands.size())};
        });
        QCOMPARE(changed.size(), 1);
        QCOMPARE(findings.reasons(0), QStringList{});
        QCOMPARE(findings.reasons(1), (QStringList{"Ниже уровня стола: захват", "после 1 из 2"}));
        // A recheck signals even though the list, the pose and the model are unchanged.
        findings.recheck();
        QCOMPARE(changed.size(), 2);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(CommandFindingsTest)
#include "tst_command_findings.moc"
