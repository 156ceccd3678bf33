#pragma once

#include <QString>

#include <cstdio>
#include <functional>

// Standard output and standard error as UTF-8, and the progress of a run on standard
// error: one line a step, or, on a terminal, one line rewritten in place.
class Console {
public:
    Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // A line of the result on standard output.
    void print(const QString& line);
    // A line on standard error, shown even when quiet.
    void error(const QString& line);
    // A line of news on standard error: a step begun, what a tool printed.
    void note(const QString& line);
    // The current step; nothing when quiet.
    void progress(const QString& text);
    // Leaves the line rewritten in place, so what follows starts on a line of its own.
    void end_progress();

    void set_quiet(bool quiet) { quiet_ = quiet; }
    // Standard error is a terminal, where progress rewrites one line.
    bool on_terminal() const { return terminal_; }
    // Called once a write to standard output or error fails, however often they fail.
    void set_on_write_failure(std::function<void()> handler) { on_write_failure_ = std::move(handler); }

private:
    void write_to(std::FILE* stream, const QString& text);

    std::function<void()> on_write_failure_;
    bool write_failed_ = false;
    bool terminal_ = false;
    bool quiet_ = false;
    qsizetype in_place_ = 0; // characters on the line rewritten in place; 0 when none
};
