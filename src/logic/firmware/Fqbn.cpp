/*
 * Judges a board name by its shape alone, splitting it at colons and an optional fourth part at
 * commas; whether such a board exists is not asked.
 */
#include "logic/firmware/Fqbn.h"

#include <QStringList>

namespace fqbn {
namespace {

bool is_name_character(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' ||
           c == u'.';
}

// One name, or with `equals_too` a value: never empty.
bool is_name(const QString& text, bool equals_too = false)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!is_name_character(c) && !(equals_too && c == u'='))
            return false;
    return true;
}

bool is_option(const QString& text)
{
    // Only the first "=" divides: "opt=a=b" has the value "a=b", while "=a" (index 0) and "opt"
    // (index -1) are refused.
    const qsizetype equals = text.indexOf(u'=');
    return equals > 0 && is_name(text.left(equals)) && is_name(text.mid(equals + 1), true);
}

} // namespace

bool is_well_formed(const QString& text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() < 3 || parts.size() > 4)
        return false;
    for (qsizetype i = 0; i < 3; ++i)
        if (!is_name(parts[i]))
            return false;
    if (parts.size() == 3)
        return true;
    // An empty fourth part still splits into one empty option, so "a:b:c:" is refused.
    const QStringList options = parts[3].split(u',');
    for (const QString& option : options)
        if (!is_option(option))
            return false;
    return true;
}

} // namespace fqbn
