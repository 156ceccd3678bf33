#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>

// Where the program's data files lie and the texts that live in files of their own.
// Each file is read once per process; a read that fails is tried again next time.
namespace config {

using Json = nlohmann::ordered_json;

// A configuration value that is missing, or a data file that can't be read or parsed.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The application folder: the parent of the folder holding the executable.
QString base_directory();
QString config_path();

const Json& load_config();
QString get_path(const QString& key);
const Json& load_texts();
QString get_text(const QString& key);
const Json& boards_texts();
QString boards_text(const QString& key);

// Reads a UTF-8 JSON file without a byte-order mark; shared by the boards catalogue.
Json read_json_file(const QString& path);
// The same rules for bytes already read; `origin` names them in a failure.
Json parse_json_bytes(const QByteArray& bytes, const QString& origin);

// The English twin of a data file (see ui_language::localized_file) when the program speaks
// English and the twin reads (and, for JSON, parses); `path` otherwise. A twin that is there
// but broken falls back to the Russian file with one line on standard error.
Json read_localized_json(const QString& path);
QString readable_localized_file(const QString& path);

// Points the module at another application folder and empties every cache.
// The program never calls it; tests use it to run against a temporary folder.
void set_base_directory(const QString& path);

} // namespace config
