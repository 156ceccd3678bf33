#include "logic/base/NativePath.h"

namespace native_path {
namespace {

// Added to the byte: 0xFF becomes U+DCFF, and encoded() subtracts it again.
constexpr char16_t kStrayByteBase = 0xDC00;

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at `at`, 0 when there is none there.
int character_length(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    int length = 0;
    char32_t code = 0;
    // 0xC0 and 0xC1 could begin only overlong forms, so they are left out here and count as stray.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A character cut off by the end of the name is none; its bytes become stray ones, one by one.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!is_continuation(byte(i)))
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF)
        return 0;
    return length;
}

bool is_stray_byte(char16_t unit)
{
    return unit >= kStrayByteBase + 0x80 && unit <= kStrayByteBase + 0xFF;
}

} // namespace

QString decoded(const QByteArray& bytes)
{
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(bytes);
#else
    QString path;
    qsizetype run = 0; // where the well-formed text not yet added begins
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = character_length(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        // For the bytes 61 FF 62 this adds "a", the next line adds U+DCFF, and "b" follows after
        // the loop.
        path += QString::fromUtf8(bytes.constData() + run, at - run);
        path += QChar(static_cast<char16_t>(kStrayByteBase + static_cast<unsigned char>(bytes[at])));
        run = ++at;
    }
    return path + QString::fromUtf8(bytes.constData() + run, at - run);
#endif
}

QByteArray encoded(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toLocal8Bit();
#else
    QByteArray bytes;
    qsizetype run = 0;
    for (qsizetype at = 0; at < path.size(); ++at) {
        const char16_t unit = path[at].unicode();
        // A low surrogate after a high one is half of a character, not a stray byte.
        const bool paired = at > 0 && path[at - 1].isHighSurrogate();
        if (!is_stray_byte(unit) || paired)
            continue;
        bytes += QStringView(path).mid(run, at - run).toUtf8();
        bytes += static_cast<char>(unit - kStrayByteBase);
        run = at + 1;
    }
    return bytes + QStringView(path).mid(run).toUtf8();
#endif
}

} // namespace native_path
