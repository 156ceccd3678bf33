#pragma once

#include "cli/ServoArgument.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// What the command line asks for, with every value already checked.
struct CliRequest {
    enum class Kind { Help, Version, Ports, Send, Play, Check, Flash, Reach, Verify };

    Kind kind = Kind::Help;
    QString help_topic; // Help: the subcommand whose part of the help is asked for; empty: all of it
    QString port;
    QString file;
    QString fqbn;                     // flash
    QString trace;                    // send and play on the virtual board: the pulses' CSV
    std::vector<ServoArgument> lines; // send
    std::array<double, 3> point{};    // reach: the grip tip's x, y, z in mm
    int settle_ms = 2000;
    bool settle_given = false; // --settle was given: it comes before every other wait
    QString settings_file;     // send, play, reach: an exported arm settings file
    bool raw = false;          // send, play: no arm settings at all
    QString board;             // send, play: the FQBN whose restart time to wait
    int delay_ms = 500;
    int loop_count = 1;               // 0: until stopped
    std::optional<bool> smooth;       // --smooth or --no-smooth; nothing: as the window keeps it
    std::optional<bool> synchronized; // --synchronized or --no-synchronized; none: the window's choice
    bool quiet = false;
    // verify
    bool on_virtual_board = false;    // --virtual: on the emulated board too
    std::optional<qint64> longest_ns; // --max-time, in nanoseconds
    QString junit;                    // --junit: the report's file
};

// Reads the command line with QCommandLineParser. A usage error says, in the program's
// language, what is wrong; the usage follows it, except for a bad servo line, which names
// just that.
class CliArguments {
    Q_DECLARE_TR_FUNCTIONS(CliArguments)

public:
    // `arguments` as QCoreApplication gives them, the program's name first.
    bool parse(const QStringList& arguments);

    const CliRequest& request() const { return request_; }
    QString error() const { return error_; }
    bool show_usage() const { return show_usage_; }

    static QString usage();
    // The whole help, or only the part of `subcommand` when it names one.
    static QString help(const QString& subcommand = QString());

private:
    bool fail(const QString& error, bool show_usage = true);
    bool read_help_topic(const QStringList& topic);
    bool read_board_names(bool board_given);
    bool read_point(const QStringList& values);
    bool read_virtual_board(bool settle_given, const QString& trace);
    bool read_longest_time(const QString& text);

    CliRequest request_;
    QString error_;
    bool show_usage_ = true;
};
