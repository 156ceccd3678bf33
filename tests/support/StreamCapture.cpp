/*
 * Redirects a standard stream at descriptor level, so output written past the FILE buffer is
 * caught too, and replays it when the capture ends. All captures share one message handler and one
 * list of held messages; capture_depth makes the first capture install the handler and the last
 * one release the list.
 */
#include "StreamCapture.h"

#include <QList>
#include <QtGlobal>

#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace test_support {

namespace {

// Qt's messages while a capture lives, to be handed to the handler they were meant for.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
int capture_depth = 0;
QtMessageHandler released_to = nullptr;
QList<HeldMessage> held_messages;

void hold_message(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt aborts once the handler returns from a fatal message, so this one can't wait.
    if (type == QtFatalMsg) {
        released_to(type, context, text);
        return;
    }
    // The context's strings are copied because its pointers needn't outlive this call.
    held_messages.append({type, context.file, context.function, context.category, context.line, text});
}

void release_messages()
{
    qInstallMessageHandler(released_to);
    // The list is emptied before the replay, with the real handler already back in place.
    for (const HeldMessage& message : std::exchange(held_messages, {})) {
        const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                         message.category.constData());
        released_to(message.type, context, message.text);
    }
}

} // namespace

StreamCapture::StreamCapture(std::FILE* stream) : stream_(stream), descriptor_(::fileno(stream))
{
    // What the stream holds from before belongs to the real output.
    std::fflush(stream_);
    saved_ = ::dup(descriptor_);
    file_ = std::tmpfile();
    // A throwing constructor runs no destructor, so whatever was opened is closed here.
    if (saved_ < 0 || !file_ || ::dup2(::fileno(file_), descriptor_) < 0) {
        if (saved_ >= 0)
            ::close(saved_);
        if (file_)
            std::fclose(file_);
        throw std::runtime_error("cannot capture a standard stream");
    }
    if (capture_depth++ == 0)
        released_to = qInstallMessageHandler(hold_message);
}

StreamCapture::~StreamCapture()
{
    // Text still buffered must reach the file before the descriptor is switched back.
    std::fflush(stream_);
    const QByteArray seen = bytes();
    ::dup2(saved_, descriptor_);
    ::close(saved_);
    std::fclose(file_);
    // write() may take only part of the bytes, so it continues from where the last call stopped.
    for (qsizetype done = 0; done < seen.size();) {
        const ssize_t n = ::write(descriptor_, seen.constData() + done, static_cast<size_t>(seen.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    if (--capture_depth == 0)
        release_messages();
}

QByteArray StreamCapture::bytes() const
{
    QByteArray seen;
    char buffer[4096];
    for (off_t at = 0;;) {
        // pread leaves the file offset alone; the redirected descriptor shares it, so later output
        // still lands at the end.
        const ssize_t n = ::pread(::fileno(file_), buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        seen.append(buffer, n);
        at += n;
    }
    return seen;
}

QString StreamCapture::text() const
{
    return QString::fromUtf8(bytes());
}

} // namespace test_support
