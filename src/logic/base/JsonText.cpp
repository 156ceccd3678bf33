#include "logic/base/JsonText.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace json_text {
namespace {

using Json = nlohmann::ordered_json;

struct Place {
    int line = 1;
    int column = 1;
};

// The line and the character of the byte at `at`, both counted from 1.
Place place_of(const QByteArray& text, qsizetype at)
{
    Place place;
    qsizetype line_start = 0;
    for (qsizetype i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++place.line;
            line_start = i + 1;
        }
    }
    // Characters, not bytes: a UTF-8 continuation byte is no character of its own. A
    // byte-order mark, which the parser skips, is none either.
    if (place.line == 1 && text.startsWith("\xEF\xBB\xBF"))
        line_start = std::min<qsizetype>(3, at);
    for (qsizetype i = line_start; i < at; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++place.column;
    return place;
}

// The byte that opens the first level deeper than kDeepestNesting. Asked only once the
// parser stopped there, so all before it is good JSON, where a bracket inside a string is
// the only one that does not count.
qsizetype too_deep_opening(const QByteArray& text)
{
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kDeepestNesting)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// The parser's own document builder, counting the depth and asked at every object and array
// whether to stop. It ends the parse at the first level too deep and at the first error,
// noting where, instead of letting the library throw its English text.
class Builder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

    Builder(Json& document, const StopAsked& stop_asked) : dom_(document), stop_asked_(stop_asked) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) { return dom_.number_float(value, text); }
    bool string(Json::string_t& value) { return dom_.string(value); }
    bool binary(Json::binary_t& value) { return dom_.binary(value); }
    bool start_object(std::size_t size) { return go_deeper() && dom_.start_object(size); }
    bool key(Json::string_t& value) { return dom_.key(value); }
    bool end_object()
    {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t size) { return go_deeper() && dom_.start_array(size); }
    bool end_array()
    {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& /*error*/)
    {
        error_byte_ = position;
        return false;
    }

    bool too_deep() const { return too_deep_; }
    std::optional<std::size_t> error_byte() const { return error_byte_; }

private:
    bool go_deeper()
    {
        if (stop_asked_ && stop_asked_())
            throw ReadStopped();
        too_deep_ = ++depth_ > kDeepestNesting;
        return !too_deep_;
    }

    Dom dom_;
    const StopAsked& stop_asked_;
    int depth_ = 0;
    bool too_deep_ = false;
    std::optional<std::size_t> error_byte_;
};

[[noreturn]] void fail_too_deep(const QByteArray& text)
{
    const Place place = place_of(text, too_deep_opening(text));
    throw SyntaxError(
        QCoreApplication::translate("json_text", "Ошибка в JSON: вложенность глубже %1 уровней (строка %2, символ %3)")
            .arg(kDeepestNesting)
            .arg(place.line)
            .arg(place.column)
            .toStdString());
}

} // namespace

Json parse(const QByteArray& text, const StopAsked& stop_asked)
{
    // The library takes a NUL byte for the end of the text and would accept a document
    // followed by one and anything at all: the parse ends there, and the NUL is refused.
    const qsizetype nul = text.indexOf('\0');
    const QByteArray::const_iterator end = nul < 0 ? text.cend() : text.cbegin() + nul;
    Json document;
    Builder builder(document, stop_asked);
    if (!Json::sax_parse(text.cbegin(), end, &builder)) {
        if (builder.too_deep())
            fail_too_deep(text);
        throw SyntaxError(
            error_text(text, builder.error_byte().value_or(static_cast<std::size_t>(end - text.cbegin()))));
    }
    if (nul >= 0)
        throw SyntaxError(error_text(text, static_cast<std::size_t>(nul) + 1));
    return document;
}

std::string error_text(const QByteArray& text, std::size_t byte)
{
    // The parser counts the bytes it has read, the failing one included.
    const auto at = static_cast<qsizetype>(std::min<std::size_t>(byte > 0 ? byte - 1 : 0, text.size()));
    const Place place = place_of(text, at);
    return QCoreApplication::translate("json_text", "Ошибка в JSON: строка %1, символ %2")
        .arg(place.line)
        .arg(place.column)
        .toStdString();
}

} // namespace json_text
