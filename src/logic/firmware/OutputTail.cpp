/*
 * Keeps the end of a byte stream and turns it into text on demand. Appending only trims raw bytes;
 * decoding waits until the text is asked for, so a character split between two chunks still comes
 * out whole. The text and the answer to whether it was shortened come from one calculation, so the
 * two can't disagree.
 */
#include "logic/firmware/OutputTail.h"

namespace {

// Where the last `lines` lines of `text` begin; a line end at the very end starts no line.
qsizetype start_of_last_lines(const QString& text, int lines)
{
    // With "a\nb\nc\n" and 2 lines, the final line end is skipped, the one after b counts 1, the
    // one after a counts 2, and 2 is returned, the index of b.
    qsizetype at = text.size();
    if (at > 0 && text[at - 1] == u'\n')
        --at;
    for (int seen = 0; at > 0; --at) {
        if (text[at - 1] == u'\n' && ++seen == lines)
            return at;
    }
    return 0;
}

} // namespace

void OutputTail::append(const QByteArray& bytes)
{
    bytes_ += bytes;
    if (bytes_.size() > kKeptBytes) {
        bytes_.remove(0, bytes_.size() - kKeptBytes);
        dropped_ = true;
    }
}

void OutputTail::clear()
{
    bytes_.clear();
    dropped_ = false;
}

QString OutputTail::text() const
{
    return bounded(nullptr);
}

bool OutputTail::cut() const
{
    bool shortened = false;
    bounded(&shortened);
    return shortened;
}

QString OutputTail::bounded(bool* shortened) const
{
    QString text = QString::fromLocal8Bit(bytes_);
    bool cut = dropped_;
    if (dropped_) {
        // The first line held lost its beginning (perhaps inside a character): it goes.
        const qsizetype line_end = text.indexOf(u'\n');
        // When the line end is missing or comes last, the broken line stays, since removing it
        // would leave nothing to show.
        if (line_end >= 0 && line_end + 1 < text.size())
            text.remove(0, line_end + 1);
    }
    const qsizetype first_line = start_of_last_lines(text, kMaxLines);
    if (first_line > 0) {
        text.remove(0, first_line);
        cut = true;
    }
    if (text.size() > kMaxChars) {
        text.remove(0, text.size() - kMaxChars);
        cut = true;
    }
    if (shortened)
        *shortened = cut;
    return text;
}

QString OutputTail::last_line() const
{
    const QString text = QString::fromLocal8Bit(bytes_);
    qsizetype end = text.size();
    while (end > 0) {
        qsizetype begin = end;
        while (begin > 0 && text[begin - 1] != u'\n' && text[begin - 1] != u'\r')
            --begin;
        QString line = text.mid(begin, end - begin).trimmed();
        if (!line.isEmpty())
            return line;
        // Steps over the separator; after the first line this gives -1, which ends the loop.
        end = begin - 1;
    }
    return {};
}
