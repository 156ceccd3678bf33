#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace test_support {

// Captures what reaches standard output or standard error (stdout or stderr here) while it
// lives: the stream's file descriptor is pointed at a temporary file. text() reads only what
// reached the descriptor, so a line still waiting in a stream's buffer is not there. Qt's
// own messages (warnings, and the test log's copy of them) are held back meanwhile and
// passed on at the end; what was captured is written on to the real stream then too, so a
// failure the test reported meanwhile is still seen.
class StreamCapture {
public:
    explicit StreamCapture(std::FILE* stream);
    ~StreamCapture();
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    QString text() const;

private:
    QByteArray bytes() const;

    std::FILE* stream_;
    int descriptor_;
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

} // namespace test_support
