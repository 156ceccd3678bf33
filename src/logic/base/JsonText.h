#pragma once

#include "logic/base/WholeFile.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>

// Every JSON file the program reads goes through here: command files, arm settings files and
// the data files. One parser gives one set of rules and one way of telling what is wrong.
namespace json_text {

// Deeper than any file of the program's needs by far, and shallow enough that copying,
// writing or comparing a document, which the JSON library does recursively, stays safe.
constexpr int kDeepestNesting = 64;

// A text that is no JSON document, in the user's words: where it goes wrong.
class SyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document the whole byte range holds. Refused with a SyntaxError: a syntax error, a
// number too large, anything after the document (a NUL byte too, where the library would
// stop reading), and nesting deeper than kDeepestNesting, as soon as the parser reaches it
// and before anything of it is built. A stop asked during the parse ends it with
// ReadStopped: it is asked at every object and array.
nlohmann::ordered_json parse(const QByteArray& text, const StopAsked& stop_asked = {});

// "Ошибка в JSON: строка {l}, символ {c}" for the parser's byte count `byte` (the failing
// byte included), both counted from 1, characters rather than bytes.
std::string error_text(const QByteArray& text, std::size_t byte);

} // namespace json_text
