#pragma once

#include <QCoreApplication>

class Console;
struct CliRequest;

// `kinetra-cli verify`: the sequence checker of the logic on a command file, with the window's
// kept choices unless the options say otherwise, as `play` plays it. Findings and the summary
// go to standard output, the JUnit report to its file.
class VerifyRun {
    Q_DECLARE_TR_FUNCTIONS(VerifyRun)

public:
    // Exit statuses beyond 0, 1 and 2: a file that can't be read.
    static constexpr int kUnreadable = 3;

    VerifyRun(Console& console, const CliRequest& request);
    int run();

private:
    Console& console_;
    const CliRequest& request_;
};
