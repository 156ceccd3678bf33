/*
 * Finds string literals with a single forward pass over the source, without parsing the language.
 * At each position the scanner tries a comment, then a plain literal, a raw literal and a
 * character literal, and otherwise steps over one character. Each branch moves i_ past what it
 * consumed, and joining_ remembers whether only spaces and comments have followed the last
 * literal.
 */
#include "SourceTexts.h"

namespace {

class Scanner {
public:
    explicit Scanner(const QString& source) : s_(source) {}

    // Good for one call per scanner: the position ends at the end of the text and the results are
    // moved out.
    std::vector<SourceTexts::Literal> run()
    {
        while (i_ < s_.size()) {
            // Comments go first so that quotes inside them are ignored. They leave joining_ as it
            // is, so literals on both sides of a comment still join.
            if (skip_comment())
                continue;
            const QChar c = s_[i_];
            if (c == u'"') {
                take_literal(false);
            } else if (c == u'R' && peek(1) == u'"' && !identifier_before()) {
                ++i_;
                take_literal(true);
            } else if (c == u'\'') {
                skip_char_literal();
            } else {
                // Code between two literals, such as a comma or a plus, keeps them apart.
                if (!c.isSpace())
                    joining_ = false;
                advance();
            }
        }
        return std::move(found_);
    }

private:
    QChar peek(qsizetype ahead) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : QChar(); }

    void advance()
    {
        if (s_[i_] == u'\n')
            ++line_;
        ++i_;
    }

    // An R before a quote starts a raw literal only as a prefix (R, uR, u8R, LR), not as the
    // end of a name such as BAR"…" (which C++ wouldn't have anyway).
    bool identifier_before() const
    {
        // For u8R"( the walk back passes 8 and u and stops at whatever precedes them; for BAR" it
        // stops at once on A, which marks a name.
        qsizetype j = i_ - 1;
        while (j >= 0 && (s_[j] == u'u' || s_[j] == u'U' || s_[j] == u'L' || s_[j] == u'8'))
            --j;
        return j >= 0 && (s_[j].isLetterOrNumber() || s_[j] == u'_');
    }

    bool skip_comment()
    {
        if (s_[i_] != u'/')
            return false;
        if (peek(1) == u'/') {
            // The newline is left for run(), which counts it.
            while (i_ < s_.size() && s_[i_] != u'\n')
                ++i_;
            return true;
        }
        if (peek(1) == u'*') {
            i_ += 2;
            while (i_ < s_.size() && !(s_[i_] == u'*' && peek(1) == u'/'))
                advance();
            i_ += 2;
            return true;
        }
        return false;
    }

    void skip_char_literal()
    {
        // A digit separator (1'000) is no literal.
        if (i_ > 0 && s_[i_ - 1].isDigit()) {
            // Only the apostrophe is passed; in 1'000 the digits after it are read as ordinary
            // code.
            ++i_;
            return;
        }
        joining_ = false;
        ++i_;
        // A backslash takes the next character with it, so '\'' doesn't end at its middle quote.
        while (i_ < s_.size() && s_[i_] != u'\'' && s_[i_] != u'\n')
            i_ += s_[i_] == u'\\' ? 2 : 1;
        ++i_;
    }

    void take_literal(bool raw)
    {
        // Noted before the body is read, because a raw body can move line_ on.
        const int begins = line_;
        const QString text = raw ? raw_body() : escaped_body();
        if (joining_ && !found_.empty()) {
            found_.back().text += text;
        } else {
            found_.push_back({text, begins});
        }
        joining_ = true;
    }

    QString raw_body()
    {
        ++i_; // the quote
        const qsizetype open = s_.indexOf(u'(', i_);
        // For R"x(...)x" the delimiter is x and the closing text is )x", so a bare quote inside
        // the body doesn't end it.
        const QString closing = u')' + s_.mid(i_, open - i_) + u'"';
        const qsizetype end = s_.indexOf(closing, open);
        QString body = s_.mid(open + 1, end - open - 1);
        // The position jumps over the body in one go, so its newlines are added here.
        line_ += static_cast<int>(body.count(u'\n'));
        i_ = end + closing.size();
        return body;
    }

    QString escaped_body()
    {
        QString text;
        ++i_;
        while (i_ < s_.size() && s_[i_] != u'"') {
            if (s_[i_] == u'\\' && i_ + 1 < s_.size()) {
                text += unescaped(s_[i_ + 1]);
                i_ += 2;
            } else {
                text += s_[i_++];
            }
        }
        ++i_;
        return text;
    }

    static QChar unescaped(QChar c)
    {
        switch (c.unicode()) {
        case 'n':
            return u'\n';
        case 't':
            return u'\t';
        case 'r':
            return u'\r';
        default:
            // A quote or a backslash after a backslash stands for itself.
            return c;
        }
    }

    // Only a reference: the source must outlive the scanner.
    const QString& s_;
    qsizetype i_ = 0;
    int line_ = 1;
    bool joining_ = false;
    std::vector<SourceTexts::Literal> found_;
};

} // namespace

std::vector<SourceTexts::Literal> SourceTexts::literals_of(const QString& source)
{
    return Scanner(source).run();
}

bool SourceTexts::has_cyrillic(const QString& text)
{
    // One Cyrillic letter is enough, so mixed text counts; empty text doesn't.
    for (const QChar c : text)
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    return false;
}
