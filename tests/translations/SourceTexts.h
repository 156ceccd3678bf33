#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The string literals of a C++ source, read as the compiler joins them: comments skipped,
// adjacent literals ("…" "…", across lines) made one, escapes resolved. The catalogue test
// uses it to find every Cyrillic text the code holds, marked for translation or not.
class SourceTexts {
public:
    struct Literal {
        QString text;
        int line = 0; // where the literal begins, from 1
    };

    static std::vector<Literal> literals_of(const QString& source);
    static bool has_cyrillic(const QString& text);
};
