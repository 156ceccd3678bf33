/*
 * Finds, reads and caches the program's JSON files: the configuration first, then the text files
 * whose paths it names. Paths are resolved against one base directory, by default the parent of
 * the executable's folder. A localized file that can't be read is reported and the original path
 * used instead, whereas failing to read the original throws ConfigError. The caches are filled on
 * first use and live until set_base_directory() drops them all together.
 */
#include "logic/base/Config.h"

#include "logic/base/ConsoleLine.h"
#include "logic/base/JsonText.h"
#include "logic/base/UiLanguage.h"
#include "logic/base/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace config {
namespace {

struct Caches {
    QString base_dir;
    std::optional<Json> config;
    std::optional<Json> texts;
    std::optional<Json> boards;
};

Caches& caches()
{
    static Caches instance;
    return instance;
}

// Symbolic links are resolved first, so a link elsewhere still leads to the real place:
// /opt/app/bin/program gives /opt/app.
QString executable_parent_dir()
{
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    QDir dir = QFileInfo(exe).absoluteDir();
    dir.cdUp();
    return dir.absolutePath();
}

QString text_of(const Json& value)
{
    // A string is taken as it is because dump() would put it in quotes; other values come as their
    // JSON text, so 5 gives "5".
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QString lookup_text(const Json& texts, const QString& key)
{
    if (texts.is_object()) {
        const auto it = texts.find(key.toStdString());
        if (it != texts.end())
            return text_of(*it);
    }
    // A missing key gives a visible placeholder with its name instead of an exception, so a gap in
    // the texts doesn't stop the program.
    return QCoreApplication::translate("config", "[Текст '%1' не найден]").arg(key);
}

Json& load_into(std::optional<Json>& cache, const QString& path)
{
    // If reading throws, the cache stays empty and the next call tries again.
    if (!cache)
        cache = read_localized_json(path);
    return *cache;
}

void report_broken_twin(const QString& twin, const char* reason)
{
    print_error_line(QCoreApplication::translate("config", "Не удалось прочитать %1: %2. Используется русский текст.")
                         .arg(twin, QString::fromUtf8(reason))
                         .toStdString());
}

} // namespace

QString base_directory()
{
    auto& state = caches();
    if (state.base_dir.isEmpty())
        state.base_dir = executable_parent_dir();
    return state.base_dir;
}

QString config_path()
{
    return QDir(base_directory()).filePath(QStringLiteral("config/config.json"));
}

Json read_json_file(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = read_whole_file(path);
    } catch (const std::runtime_error& e) {
        // Reading errors become ConfigError, so callers handle an unreadable file and a malformed
        // one in the same way.
        throw ConfigError(e.what());
    }
    return parse_json_bytes(bytes, path);
}

Json parse_json_bytes(const QByteArray& bytes, const QString& origin)
{
    // nlohmann/json would skip a byte-order mark silently; these files must not carry one.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        throw ConfigError(QStringLiteral("Cannot parse '%1': the file begins with a UTF-8 byte-order mark")
                              .arg(origin)
                              .toStdString());
    try {
        return json_text::parse(bytes);
    } catch (const json_text::SyntaxError& e) {
        throw ConfigError(
            QStringLiteral("Cannot parse '%1': %2").arg(origin, QString::fromUtf8(e.what())).toStdString());
    }
}

Json read_localized_json(const QString& path)
{
    const QString file = ui_language::localized_file(path);
    // The same path back means there is no other file to fall back on, so its error goes straight
    // to the caller.
    if (file == path)
        return read_json_file(path);
    try {
        return read_json_file(file);
    } catch (const ConfigError& e) {
        report_broken_twin(file, e.what());
        return read_json_file(path);
    }
}

QString readable_localized_file(const QString& path)
{
    QString file = ui_language::localized_file(path);
    // A text built into the program (":/help/…") is there whenever it exists.
    if (file == path || file.startsWith(u':'))
        return file;
    try {
        // Read just to learn whether it can be; the bytes are dropped and their content is not
        // checked.
        read_whole_file(file);
        return file;
    } catch (const std::runtime_error& e) {
        report_broken_twin(file, e.what());
        return path;
    }
}

const Json& load_config()
{
    auto& cache = caches().config;
    // Read without localization: this file names the paths of the others and is the same for each
    // language.
    if (!cache)
        cache = read_json_file(config_path());
    return *cache;
}

QString get_path(const QString& key)
{
    const Json& config = load_config();
    if (!config.is_object() || !config.contains("paths"))
        throw ConfigError("Key 'paths' not found in config.");
    const Json& paths = config["paths"];
    const auto not_found = QStringLiteral("Path '%1' not found in config.").arg(key).toStdString();
    if (!paths.is_object())
        throw ConfigError(not_found);
    const auto it = paths.find(key.toStdString());
    // A missing, null or empty path counts as not found, while a value of another type gets its
    // own message below.
    if (it == paths.end() || it->is_null() || (it->is_string() && it->get<std::string>().empty()))
        throw ConfigError(not_found);
    if (!it->is_string())
        throw ConfigError(QStringLiteral("Path '%1' in config is not a text.").arg(key).toStdString());
    // A relative path is joined to the base directory: "data/a.json" under /opt/app gives
    // /opt/app/data/a.json. QDir leaves an absolute one as it is.
    return QDir(base_directory()).filePath(QString::fromStdString(it->get<std::string>()));
}

const Json& load_texts()
{
    auto& cache = caches().texts;
    // Checked before the call below, whose path argument would otherwise be looked up in the
    // configuration each time, even with the texts already loaded.
    if (cache)
        return *cache;
    return load_into(cache, get_path(QStringLiteral("text_file")));
}

QString get_text(const QString& key)
{
    return lookup_text(load_texts(), key);
}

const Json& boards_texts()
{
    auto& cache = caches().boards;
    if (cache)
        return *cache;
    return load_into(cache, get_path(QStringLiteral("boards_file")));
}

QString boards_text(const QString& key)
{
    return lookup_text(boards_texts(), key);
}

void set_base_directory(const QString& path)
{
    auto& state = caches();
    // Everything read from the old directory goes, so references returned earlier by
    // load_config(), load_texts() or boards_texts() must not be used after this. An empty path
    // leaves the directory unset, and base_directory() then works it out from the executable
    // again.
    state = Caches{};
    if (!path.isEmpty())
        state.base_dir = QFileInfo(path).absoluteFilePath();
}

} // namespace config
