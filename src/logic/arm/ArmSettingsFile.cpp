#include "logic/arm/ArmSettingsFile.h"

#include "logic/base/ErrorTexts.h"
#include "logic/base/WholeFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <string>

namespace arm_settings_file {
namespace {

using Json = nlohmann::ordered_json;

// Far more than four servos and a few members of other tools ever need.
constexpr qint64 kLargestFile = 1 << 20;
const char* const kAuto = "auto";

std::string servo_name(std::size_t index)
{
    return "servos[" + std::to_string(index) + "]";
}

[[noreturn]] void fail(const QString& text)
{
    throw FormatError(text.toStdString());
}

// `where` names a servo's entry ("servos[2]"); empty, the top of the file.
const Json& member(const Json& object, const char* key, const std::string& where)
{
    const auto found = object.find(key);
    if (found != object.end())
        return *found;
    const QString name = QLatin1String(key);
    if (where.empty())
        fail(QCoreApplication::translate("arm_settings_file", "файл: нет члена %1").arg(name));
    fail(QCoreApplication::translate("arm_settings_file", "%1: нет члена %2").arg(QString::fromStdString(where), name));
}

[[noreturn]] void fail_not_whole(const std::string& where, const QString& name)
{
    if (where.empty())
        fail(QCoreApplication::translate("arm_settings_file", "файл.%1: нужно целое число").arg(name));
    fail(QCoreApplication::translate("arm_settings_file", "%1.%2: нужно целое число")
             .arg(QString::fromStdString(where), name));
}

[[noreturn]] void fail_out_of_range(const std::string& where, const QString& name, int low, int high)
{
    const QString from = QString::number(low);
    const QString to = QString::number(high);
    if (where.empty())
        fail(QCoreApplication::translate("arm_settings_file", "файл.%1: нужно от %2 до %3").arg(name, from, to));
    fail(QCoreApplication::translate("arm_settings_file", "%1.%2: нужно от %3 до %4")
             .arg(QString::fromStdString(where), name, from, to));
}

int whole_in(const Json& object, const char* key, const std::string& where, int low, int high)
{
    const Json& value = member(object, key, where);
    if (!value.is_number_integer())
        fail_not_whole(where, QLatin1String(key));
    const auto number = value.get<std::int64_t>();
    if (number < low || number > high)
        fail_out_of_range(where, QLatin1String(key), low, high);
    return static_cast<int>(number);
}

ServoSettings servo_of(const Json& entry, std::size_t index)
{
    const std::string where = servo_name(index);
    const QString servo_place = QString::fromStdString(where);
    if (!entry.is_object())
        fail(QCoreApplication::translate("arm_settings_file", "%1: не объект JSON").arg(servo_place));
    ServoSettings servo;
    servo.min = whole_in(entry, "min", where, ServoSettings::kLowest, ServoSettings::kHighest);
    servo.max = whole_in(entry, "max", where, ServoSettings::kLowest, ServoSettings::kHighest);
    const Json& trim = member(entry, "trim", where);
    if (!trim.is_number())
        fail(QCoreApplication::translate("arm_settings_file", "%1.trim: нужно число").arg(servo_place));
    servo.trim = trim.get<double>();
    const Json& reversed = member(entry, "reversed", where);
    if (!reversed.is_boolean())
        fail(QCoreApplication::translate("arm_settings_file", "%1.reversed: нужно true или false").arg(servo_place));
    servo.reversed = reversed.get<bool>();
    servo.home = whole_in(entry, "home", where, ServoSettings::kLowest, ServoSettings::kHighest);
    if (const char* fault = servo.fault(); *fault != '\0')
        fail(QStringLiteral("%1: %2").arg(servo_place, QCoreApplication::translate("ServoSettings", fault)));
    return servo;
}

std::optional<int> restart_of(const Json& document)
{
    const Json& value = member(document, "restart_ms", {});
    if (value.is_string() && value.get<std::string>() == kAuto)
        return std::nullopt;
    if (!value.is_number_integer())
        fail(QCoreApplication::translate("arm_settings_file", "restart_ms: нужно \"auto\" или целое число"));
    return whole_in(document, "restart_ms", {}, 0, ArmSettings::kLongestRestartMs);
}

// A trim of tenths is written as the shortest number that reads back the same.
Json trim_value(double trim)
{
    if (trim == std::floor(trim))
        return static_cast<int>(trim);
    return trim;
}

Json servo_entry(const ServoSettings& servo, const Json& kept)
{
    Json entry = kept.is_object() ? kept : Json::object();
    entry["min"] = servo.min;
    entry["max"] = servo.max;
    entry["trim"] = trim_value(servo.trim);
    entry["reversed"] = servo.reversed;
    entry["home"] = servo.home;
    return entry;
}

} // namespace

QByteArray to_text(const Document& document)
{
    const ArmSettings& settings = document.settings;
    Json out = document.members.is_object() ? document.members : Json::object();
    const Json kept_servos = out.contains("servos") ? out["servos"] : Json();
    Json servos = Json::array();
    for (std::size_t i = 0; i < settings.servos.size(); ++i) {
        const Json kept = kept_servos.is_array() && i < kept_servos.size() ? kept_servos[i] : Json();
        servos.push_back(servo_entry(settings.servos[i], kept));
    }
    out["servos"] = std::move(servos);
    out["restart_ms"] = settings.restart_ms ? Json(*settings.restart_ms) : Json(kAuto);
    out["home_on_connect"] = settings.home_on_connect;
    return QByteArray::fromStdString(out.dump(4, ' ', false) + "\n");
}

Document parse(const QByteArray& text)
{
    Json document;
    try {
        document = Json::parse(text.cbegin(), text.cend());
    } catch (const Json::exception& e) {
        throw FormatError(e.what());
    }
    if (!document.is_object())
        fail(QCoreApplication::translate("arm_settings_file", "в файле должен быть объект JSON"));
    const Json& servos = member(document, "servos", {});
    if (!servos.is_array() || servos.size() != ArmSettings::kServos)
        fail(QCoreApplication::translate("arm_settings_file", "servos: нужен массив из 4 сервоприводов"));
    Document loaded;
    for (std::size_t i = 0; i < servos.size(); ++i)
        loaded.settings.servos[i] = servo_of(servos[i], i);
    loaded.settings.restart_ms = restart_of(document);
    const Json& home = member(document, "home_on_connect", {});
    if (!home.is_boolean())
        fail(QCoreApplication::translate("arm_settings_file", "home_on_connect: нужно true или false"));
    loaded.settings.home_on_connect = home.get<bool>();
    loaded.members = std::move(document);
    return loaded;
}

Document load(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists())
        require_regular_file(path); // a fifo or a device would hold the reader, or never end
    if (file.size() > kLargestFile)
        throw std::runtime_error(
            QCoreApplication::translate("arm_settings_file", "%1 — слишком большой файл для настройки")
                .arg(path)
                .toStdString());
    return parse(read_whole_file(path));
}

void save(const QString& path, const Document& document)
{
    const QByteArray text = to_text(document);
    require_regular_file(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(error_text::of_system(file.errorString()).toStdString());
}

} // namespace arm_settings_file
