#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// One thing a check of a sequence found, in the user's words.
struct VerifyFinding {
    // What it is about: one command, or the whole run.
    enum class Check { Command, Time, Line, VirtualBoard };

    Check check = Check::Command;
    int command = 0; // numbered from 1; for the run's checks, the command it happened at, if any
    // When in the run, from its start; none for what a command's numbers say by themselves.
    std::optional<qint64> at_ns;
    QString what;

    bool operator==(const VerifyFinding&) const = default;
};

// What a check of a sequence came to.
struct VerifyReport {
    int commands = 0;
    // The run as playback would make it, its last command's wait included.
    qint64 duration_ns = 0;
    // When each command starts in the run; the length of the list.
    std::vector<qint64> command_start_ns;
    // The commands' own findings by command and then time, the run's after them.
    std::vector<VerifyFinding> findings;
    // The board was taken to start where nobody knows, so the first move was judged only at
    // its end; a note, not a finding.
    bool start_unknown = false;
    bool time_checked = false;  // a longest time was given
    bool board_checked = false; // the run went on the emulated board too
    bool cancelled = false;

    bool passed() const { return findings.empty(); }
    // The findings of one command, or of one of the run's checks.
    std::vector<VerifyFinding> of_command(int command) const;
    std::vector<VerifyFinding> of_check(VerifyFinding::Check check) const;
};

// How the check speaks, the same in the window and on the command line.
namespace verify_text {

// Seconds with three decimals in the current language's way: "1,250".
QString seconds(qint64 ns);
// "Команда 3, 1,250 с: захват ниже уровня стола на 12 мм", "Команда 5: «Захват» ограничен с 200°
// до 160°"; a finding of the run as it is worded.
QString finding(const VerifyFinding& finding);
// "Проверено команд: 12, время 8,400 с, замечаний: 2".
QString summary(const VerifyReport& report);
QString unknown_start_note();
// "Команда 3".
QString command_name(int command);
// The run's checks by name: "Время", "Линия", "Виртуальная плата".
QString check_name(VerifyFinding::Check check);

} // namespace verify_text
