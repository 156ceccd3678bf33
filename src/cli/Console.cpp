/*
 * Encodes text as UTF-8, writes it to one of the two standard streams and flushes it at once. An
 * error or note first closes the line that progress rewrites in place. The first failed write
 * reaches the handler.
 */
#include "cli/Console.h"

#include <QByteArray>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

Console::Console()
{
#ifdef Q_OS_WIN
    // The messages are UTF-8, in either language; the console's own code page would garble them.
    SetConsoleOutputCP(CP_UTF8);
    terminal_ = _isatty(_fileno(stderr)) != 0;
#else
    terminal_ = isatty(fileno(stderr)) != 0;
#endif
}

void Console::write_to(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    const bool written = std::fwrite(bytes.constData(), 1, size, stream) == size;
    if ((std::fflush(stream) == 0 && written) || write_failed_)
        return;
    // Set before the handler runs, so a handler that itself writes to a broken stream does not
    // call itself again.
    write_failed_ = true;
    if (on_write_failure_)
        on_write_failure_();
}

void Console::print(const QString& line)
{
    write_to(stdout, line + u'\n');
}

void Console::error(const QString& line)
{
    end_progress();
    write_to(stderr, line + u'\n');
}

void Console::note(const QString& line)
{
    // Goes through error(), so a note is shown even when quiet.
    error(line);
}

void Console::progress(const QString& text)
{
    if (quiet_)
        return;
    if (!terminal_) {
        write_to(stderr, text + u'\n');
        return;
    }
    // Spaces rather than an escape sequence to clear the rest: every console knows them.
    const QString padding(qMax<qsizetype>(0, in_place_ - text.size()), u' ');
    write_to(stderr, u'\r' + text + padding);
    // After 20 characters, a text of 15 is padded with 5 spaces. An empty text counts as 1, so
    // end_progress() still closes its line.
    in_place_ = qMax<qsizetype>(text.size(), 1);
}

void Console::end_progress()
{
    if (in_place_ == 0)
        return;
    in_place_ = 0;
    write_to(stderr, QStringLiteral("\n"));
}
