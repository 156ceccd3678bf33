// The check of a sequence on the emulated board: the sketch's pulses held to the plan frame by
// frame, a board that does something else named at its time and servo, and a board that can't
// run named too.
#include "logic/commands/CommandFile.h"
#include "logic/verify/SequenceVerifier.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

SequenceVerifier::Options on_the_board(bool smooth)
{
    SequenceVerifier::Options options;
    options.smooth = smooth;
    options.on_virtual_board = true;
    return options;
}

VerifyReport verified(const QByteArray& json, const SequenceVerifier::Options& options)
{
    return SequenceVerifier(ArmSettings{}, ArmModel{}, options).verify(command_file::parse(json));
}

} // namespace

class VerifyOnTheChipTest : public QObject {
    Q_OBJECT

private slots:
    // Before the module is found: it is tried again on the next check.
    void a_board_that_cant_run_is_a_finding_of_the_board()
    {
        QTemporaryDir empty;
        VirtualBoardSession::set_module_folder(empty.path());
        const VerifyReport report =
            verified(R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]}])", on_the_board(false));
        QCOMPARE(report.findings.size(), 1u);
        QCOMPARE(report.findings[0].check, VerifyFinding::Check::VirtualBoard);
        QVERIFY2(report.findings[0].what.startsWith("Виртуальная плата недоступна: "),
                 qPrintable(report.findings[0].what));
        VirtualBoardSession::set_module_folder(QStringLiteral(KINETRA_STAGE_DIR "/lib"));
    }

    // Smooth steps in microseconds, whole degrees at the ends, a hold of its own, easing.
    void the_sketch_gives_the_planned_pulses_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::newRow("smooth") << true;
        QTest::newRow("at once") << false;
    }

    void the_sketch_gives_the_planned_pulses()
    {
        QFETCH(bool, smooth);
        const VerifyReport report = verified(R"([{"angles":[30,120,60,150],"speeds":[60,60,60,60]},)"
                                             R"({"angles":[150,60,120,20],"speeds":[90,90,90,90],"delay":200},)"
                                             R"({"angles":[90,90,90,90],"speeds":[40,40,40,40],"easing":"sine"}])",
                                             on_the_board(smooth));
        QVERIFY(report.board_checked);
        QVERIFY2(report.passed(), qPrintable(report.findings.empty() ? QString() : report.findings[0].what));
    }

    // A file's fraction on a servo at its defaults goes to the board as it stands, and the
    // sketch's toInt() cuts it: 90.5° becomes 90°, 1472 µs where the plan says 1477.
    void a_pulse_the_plan_does_not_give_is_named_at_its_time()
    {
        const VerifyReport report = verified(R"([{"angles":[90,90,90,90],"speeds":[50,50,50,50]},)"
                                             R"({"angles":[90.5,90,90,90],"speeds":[50,50,50,50]}])",
                                             on_the_board(false));
        const std::vector<VerifyFinding> board = report.of_check(VerifyFinding::Check::VirtualBoard);
        QCOMPARE(board.size(), 1u);
        QCOMPARE(board[0].command, 2);
        QVERIFY(board[0].at_ns && *board[0].at_ns >= 540'000'000 && *board[0].at_ns <= 600'000'000);
        QVERIFY2(
            QRegularExpression("^Виртуальная плата, 0,5\\d\\d с, команда 2: «Колонна» 1472 мкс, по плану 1477 мкс$")
                .match(board[0].what)
                .hasMatch(),
            qPrintable(board[0].what));
    }

    void a_cancel_ends_the_run_on_the_board()
    {
        int asked = 0;
        const VerifyReport report = SequenceVerifier(ArmSettings{}, ArmModel{}, on_the_board(true))
                                        .verify(command_file::parse(R"([{"angles":[10,10,10,10],"speeds":[5,5,5,5]}])"),
                                                [&](double done) { return done < 0.1 || ++asked < 2; });
        QVERIFY(report.cancelled);
    }
};

QTEST_GUILESS_MAIN(VerifyOnTheChipTest)
#include "tst_verify_on_the_chip.moc"
