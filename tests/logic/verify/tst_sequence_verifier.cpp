// The check of a sequence, one small list per kind of finding: each is found at its command and
// time, in the words the user reads, and goes once the list (or the run's choice) is mended.
#include "logic/commands/CommandFile.h"
#include "logic/verify/ChipReplay.h"
#include "logic/verify/SequenceVerifier.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <vector>

namespace {

using Options = SequenceVerifier::Options;

struct Case {
    const char* name;
    std::function<void(ArmSettings&, ArmModel&, Options&)> setup;
    QByteArray faulty;
    QStringList found; // each a pattern over one finding's line, in the report's order
    QByteArray mended; // empty: the same list, checked with the mend below
    std::function<void(Options&)> mend;
};

Options jumps()
{
    Options options;
    options.smooth = false;
    return options;
}

QString exactly(const QString& text)
{
    return u'^' + QRegularExpression::escape(text) + u'$';
}

// A pose whose lower arm points straight down through the table and whose upper arm lies level:
// the elbow and the whole grip 20 mm below it, on an arm whose left shoulder stands turned by -90°.
void lower_arm_hangs(ArmSettings&, ArmModel& model, Options&)
{
    model.joints[1].offset_deg = -90;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all{
        {"an angle the limits hold",
         [](ArmSettings& settings, ArmModel&, Options& options) {
             settings.servos[3].max = 160;
             options = jumps();
         },
         R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},{"angles":[90,90,90,170],"speeds":[50,50,50,50]}])",
         {exactly("Команда 2: «Захват» ограничен с 170° до 160°")},
         R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},{"angles":[90,90,90,160],"speeds":[50,50,50,50]}])",
         {}},
        {"an angle beyond 180°",
         [](ArmSettings&, ArmModel&, Options& options) { options = jumps(); },
         R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},{"angles":[90,90,90,190],"speeds":[50,50,50,50]}])",
         {exactly("Команда 2: «Захват»: угол 190° вне 0–180°")},
         R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},{"angles":[90,90,90,180],"speeds":[50,50,50,50]}])",
         {}},
        {"a fractional angle",
         [](ArmSettings&, ArmModel&, Options& options) { options = jumps(); },
         R"([{"angles":[90.5,90,90,90],"speeds":[50,50,50,50]}])",
         {exactly("Команда 1: «Колонна»: дробный угол 90.5°")},
         R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]}])",
         {}},
        {"below the table at a jump",
         [](ArmSettings& settings, ArmModel& model, Options& options) {
             lower_arm_hangs(settings, model, options);
             options = jumps();
         },
         R"([{"angles":[90,90,90,0],"speeds":[50,50,50,50]},{"angles":[90,0,90,0],"speeds":[50,50,50,50]}])",
         {exactly("Команда 2, 0,500 с: локоть ниже уровня стола на 20 мм"),
          exactly("Команда 2, 0,500 с: захват ниже уровня стола на 20 мм")},
         R"([{"angles":[90,90,90,0],"speeds":[50,50,50,50]},{"angles":[90,60,90,0],"speeds":[50,50,50,50]}])",
         {}},
        // Both ends clear the table; the left shoulder drops fast while the right one still
        // holds the upper arm pointing down. Arriving together, they never dip.
        {"below the table on the way",
         [](ArmSettings&, ArmModel&, Options& options) { options.synchronized = false; },
         R"([{"angles":[90,90,5,0],"speeds":[50,50,50,50]},{"angles":[90,40,60,0],"speeds":[50,100,10,50]}])",
         {"^Команда 2, 2,[89]\\d\\d с: захват ниже уровня стола на \\d+ мм$"},
         {},
         [](Options& options) { options.synchronized = true; }},
        {"the shoulders apart at a jump",
         [](ArmSettings&, ArmModel& model, Options& options) {
             model.shoulders_max_deg = 80;
             options = jumps();
         },
         R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},{"angles":[90,170,75,90],"speeds":[50,50,50,50]}])",
         {exactly("Команда 2, 0,500 с: плечи вне пределов: разность 95° при пределе 80°")},
         R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},{"angles":[90,170,95,90],"speeds":[50,50,50,50]}])",
         {}},
        // 70° apart at both ends; the left shoulder gets there long before the right one.
        {"the shoulders apart on the way",
         [](ArmSettings&, ArmModel& model, Options&) { model.shoulders_min_deg = -80; },
         R"([{"angles":[90,93,93,90],"speeds":[50,50,50,50]},{"angles":[90,93,163,90],"speeds":[50,50,50,50]},)"
         R"({"angles":[90,23,93,90],"speeds":[50,100,10,50]}])",
         {"^Команда 3, [0-9,]+ с: плечи вне пределов: разность [-−]1[34]\\d° при пределе [-−]80°$"},
         {},
         [](Options& options) { options.synchronized = true; }},
        {"limits of speed without smooth motion",
         [](ArmSettings& settings, ArmModel&, Options& options) {
             settings.servos[0].max_speed = 60;
             options = jumps();
         },
         R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},{"angles":[30,90,90,90],"speeds":[50,50,50,50]}])",
         {exactly("Команда 1, 0,000 с: «Колонна»: без плавного движения пределы скорости не соблюдаются"),
          exactly("Команда 2, 0,500 с: «Колонна»: без плавного движения пределы скорости не соблюдаются")},
         {},
         [](Options& options) { options.smooth = true; }},
        // Four lines of eight bytes take 34 ms on the wire.
        {"a delay the line can't keep",
         [](ArmSettings&, ArmModel&, Options& options) {
             options = jumps();
             options.delay_ms = 5;
         },
         R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},{"angles":[80,80,80,80],"speeds":[50,50,50,50]}])",
         {exactly("Задержка была короче времени передачи команды (34 мс): команды шли с этой скоростью")},
         {},
         [](Options& options) { options.delay_ms = 34; }},
        // Seventeen bytes a line, four a tick: 71 ms of the wire every 50 ms, and the motion's
        // lines take longer than the motion and its hold.
        {"smooth lines the line can't carry",
         [](ArmSettings&, ArmModel&, Options&) {},
         R"([{"angles":[10,10,170,10],"speeds":[20.123456,20.123456,20.123456,20.123456]}])",
         {"^Задержка была короче времени передачи команды \\(\\d+ мс\\): команды шли с этой скоростью$",
          "^Линия не успевает за движением: строки ждали отправки до \\d+ мс \\(команда 1, [0-9,]+ с\\)$"},
         R"([{"angles":[10,10,170,10],"speeds":[20,20,20,20]}])",
         {}},
        {"a run longer than allowed",
         [](ArmSettings&, ArmModel&, Options& options) {
             options = jumps();
             options.longest_ns = 900'000'000;
         },
         R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},{"angles":[80,80,80,80],"speeds":[50,50,50,50]}])",
         {exactly("Последовательность идёт 1,000 с, дольше предела 0,9 с")},
         {},
         [](Options& options) { options.longest_ns = 1'000'000'000; }},
    };
    return all;
}

QStringList finding_lines(const VerifyReport& report)
{
    QStringList lines;
    for (const VerifyFinding& finding : report.findings)
        lines << verify_text::finding(finding);
    return lines;
}

VerifyReport verified(const QByteArray& json, const ArmSettings& settings, const ArmModel& model,
                      const Options& options)
{
    return SequenceVerifier(settings, model, options).verify(command_file::parse(json));
}

} // namespace

class SequenceVerifierTest : public QObject {
    Q_OBJECT

private slots:
    void each_kind_is_found_at_its_command_and_goes_once_mended_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << static_cast<int>(i);
    }

    void each_kind_is_found_at_its_command_and_goes_once_mended()
    {
        QFETCH(int, row);
        const Case& test = cases().at(static_cast<std::size_t>(row));
        ArmSettings settings;
        ArmModel model;
        Options options;
        test.setup(settings, model, options);

        const QStringList found = finding_lines(verified(test.faulty, settings, model, options));
        QVERIFY2(found.size() == test.found.size(), qPrintable(found.join(u'\n')));
        for (qsizetype i = 0; i < found.size(); ++i)
            QVERIFY2(QRegularExpression(test.found[i]).match(found[i]).hasMatch(), qPrintable(found[i]));

        Options mended_options = options;
        if (test.mend)
            test.mend(mended_options);
        const QByteArray& mended = test.mended.isEmpty() ? test.faulty : test.mended;
        const VerifyReport passed = verified(mended, settings, model, mended_options);
        QVERIFY2(passed.passed(), qPrintable(finding_lines(passed).join(u'\n')));
    }

    // A board that doesn't restart leaves its servos nobody knows where: the first move is judged
    // at its end, and said so once, not as a finding.
    void an_unknown_start_is_a_note_and_judges_the_first_move_at_its_end()
    {
        ArmSettings settings;
        settings.servos[0].max_speed = 60;
        Options options = jumps();
        options.restarting = false;
        const QByteArray list =
            R"([{"angles":[30,90,90,90],"speeds":[50,50,50,50]},{"angles":[90,90,90,90],"speeds":[50,50,50,50]}])";
        const VerifyReport report = verified(list, settings, ArmModel{}, options);
        QVERIFY(report.start_unknown);
        QCOMPARE(finding_lines(report),
                 QStringList{"Команда 2, 0,500 с: «Колонна»: без плавного движения пределы скорости не соблюдаются"});

        options.restarting = true;
        QVERIFY(!verified(list, settings, ArmModel{}, options).start_unknown);
    }

    // What playback's own clock gives: a motion of 3° at 50 °/s takes two ticks, then the hold.
    void the_run_takes_the_time_playback_takes()
    {
        const VerifyReport report = verified(R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},)"
                                             R"({"angles":[90,90,90,90],"speeds":[50,50,50,50],"delay":300}])",
                                             ArmSettings{}, ArmModel{}, Options{});
        QVERIFY(report.passed());
        QCOMPARE(report.commands, 2);
        QCOMPARE(report.command_start_ns, (std::vector<qint64>{0, 600'000'000}));
        QCOMPARE(report.duration_ns, 900'000'000);
        QCOMPARE(verify_text::summary(report), "Проверено команд: 2, время 0,900 с, замечаний: 0");
    }

    void an_empty_list_passes_with_nothing_to_say()
    {
        const VerifyReport report = verified("[]", ArmSettings{}, ArmModel{}, Options{});
        QVERIFY(report.passed());
        QVERIFY(!report.start_unknown);
        QCOMPARE(report.duration_ns, 0);
    }

    void a_cancel_ends_the_check()
    {
        QByteArray list = "[";
        for (int i = 0; i < 200; ++i)
            list += QByteArray(i ? "," : "") + R"({"angles":[10,170,10,170],"speeds":[5,5,5,5]},)" +
                    R"({"angles":[170,10,170,10],"speeds":[5,5,5,5]})";
        list += "]";
        int asked = 0;
        const VerifyReport report =
            SequenceVerifier(ArmSettings{}, ArmModel{}, Options{}).verify(command_file::parse(list), [&](double) {
                return ++asked < 3;
            });
        QVERIFY(report.cancelled);
        QCOMPARE(asked, 3);
    }

    // What the board's servo library makes of a line's angle field.
    void the_planned_width_is_the_servo_librarys_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<double>("width");
        QTest::newRow("0°") << QByteArray("1,0,50\n") << 544.0;
        QTest::newRow("180°") << QByteArray("2,180,50\n") << 2400.0;
        QTest::newRow("90°") << QByteArray("3,90,50\n") << 1472.0;
        QTest::newRow("beyond 180° in degrees") << QByteArray("4,300,50\n") << 2400.0;
        QTest::newRow("below 0°") << QByteArray("1,-5,50\n") << 544.0;
        QTest::newRow("microseconds") << QByteArray("1,1234,50\n") << 1234.0;
        QTest::newRow("beyond the longest pulse") << QByteArray("1,3000,50\n") << 2400.0;
    }

    void the_planned_width_is_the_servo_librarys()
    {
        QFETCH(QByteArray, line);
        QFETCH(double, width);
        QCOMPARE(ChipReplay::planned_width(line), width);
    }
};

QTEST_GUILESS_MAIN(SequenceVerifierTest)
#include "tst_sequence_verifier.moc"
