// The config, texts and boards readers, fed the same bytes as all three files of a
// temporary application folder: every failure must be a reported exception.
#include "logic/base/Config.h"
#include "logic/firmware/BoardManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir app;
    static const bool made = QDir(app.path()).mkpath(QStringLiteral("config"));
    (void)made;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QDir dir(app.path());
    write(dir.filePath(QStringLiteral("config/config.json")), bytes);
    write(dir.filePath(QStringLiteral("texts.json")), bytes);
    write(dir.filePath(QStringLiteral("boards.json")), bytes);
    config::set_base_directory(app.path());
    for (const char* key : {"images_dir", "text_file", "boards_file", "LICENSE"}) {
        try {
            config::get_path(QString::fromLatin1(key));
        } catch (const std::exception&) {
        }
    }
    // Then with a config that names the fuzzed texts and boards files.
    write(dir.filePath(QStringLiteral("config/config.json")),
          R"({"paths": {"text_file": "texts.json", "boards_file": "boards.json"}})");
    config::set_base_directory(app.path());
    try {
        config::get_text(QStringLiteral("textManagerServo"));
    } catch (const std::exception&) {
    }
    try {
        config::boards_text(QStringLiteral("Arduino Uno"));
    } catch (const std::exception&) {
    }
    try {
        BoardManager boards;
        for (const QString& name : boards.get_board_options())
            boards.fqbn_of(name);
    } catch (const std::exception&) {
    }
    return 0;
}
