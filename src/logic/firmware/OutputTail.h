#pragma once

#include <QByteArray>
#include <QString>

// The end of what a tool printed on one stream, held within a bound however much it
// prints: a tool that writes megabytes must neither fill the memory nor freeze the box
// that shows its last words. The text given is at most the last kMaxLines lines and at
// most kMaxChars characters.
class OutputTail {
public:
    static constexpr int kMaxLines = 200;
    static constexpr int kMaxChars = 20000;

    void append(const QByteArray& bytes);
    void clear();
    bool empty() const { return bytes_.isEmpty(); }

    // The tail as text, in the platform's encoding.
    QString text() const;
    // Whether text() leaves out some of what was printed.
    bool cut() const;
    // The last line with anything on it, trimmed; a carriage return ends a line too.
    QString last_line() const;

private:
    // Enough bytes for kMaxChars characters in any encoding the platform uses.
    static constexpr qsizetype kKeptBytes = qsizetype{4} * kMaxChars;

    QString bounded(bool* shortened) const;

    QByteArray bytes_;
    bool dropped_ = false; // bytes from the front were let go
};
