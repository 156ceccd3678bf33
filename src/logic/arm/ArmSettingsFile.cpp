/*
 * Reads the arm's settings and optional dimensions from JSON and writes them back, refusing a file
 * at the first value that doesn't fit. parse() fills the typed settings and also keeps the entire
 * JSON object in Document::members. to_text() starts from that object and overwrites just the
 * members it knows, so what other tools stored there survives a load followed by a save. Bad
 * content is thrown as FormatError, while load() and save() throw std::runtime_error for a file
 * too large or a write that failed.
 */
#include "logic/arm/ArmSettingsFile.h"

#include "logic/base/ErrorTexts.h"
#include "logic/base/JsonText.h"
#include "logic/base/WholeFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <cstdint>
#include <string>

namespace arm_settings_file {
namespace {

using Json = nlohmann::ordered_json;

// Far more than four servos and a few members of other tools ever need.
constexpr qint64 kLargestFile = 1 << 20;
// Stands in the file for an empty restart_ms; restart_of() turns it back into one.
const char* const kAuto = "auto";

// Because it never returns, callers check an optional, call this on failure and dereference it
// right after, with no else branch.
[[noreturn]] void fail(const QString& text)
{
    throw FormatError(text.toStdString());
}

// A member that is missing reads as null, which is of no kind a member needs.
const Json& member(const Json& object, const char* key)
{
    // Static because the result is a reference: a local null would be gone on return. A found
    // member's reference is good only while `object` lives and is not changed.
    static const Json missing;
    const auto found = object.find(key);
    return found != object.end() ? *found : missing;
}

// A servo's fault, the servo named as the dialog names its row. The faults of values that
// do not fit together are the servo's own check (ServoSettings::fault), as in the dialog.
[[noreturn]] void fail_servo(std::size_t index, const QString& fault)
{
    fail(servo_fault_text(ArmSettings::servo_name(index), fault));
}

// A whole number from `low` to `high`: from any other value, nothing.
std::optional<int> whole_in(const Json& value, int low, int high)
{
    // The kind of number counts, not its value: 90 passes, while 90.0 and "90" are refused. `high`
    // must not be negative, as the next check casts it to unsigned.
    if (!value.is_number_integer())
        return std::nullopt;
    // One past the signed range is held only as unsigned.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
        return std::nullopt;
    // An unsigned value that gets here is at most `high`, so it can't wrap when made signed.
    // Negative numbers are held as signed and are caught by the check against `low`.
    const auto number = value.get<std::int64_t>();
    if (number < low || number > high)
        return std::nullopt;
    return static_cast<int>(number);
}

// The member is required: a missing one reads as null and fails like a wrong one. `field` is the
// untranslated name, translated only when a fault is worded.
int angle_of(const Json& entry, const char* key, std::size_t index, const char* field)
{
    const auto angle = whole_in(member(entry, key), ServoSettings::kLowest, ServoSettings::kHighest);
    if (!angle)
        fail_servo(index, QCoreApplication::translate("arm_settings_file", "%1: нужно целое число от %2 до %3")
                              .arg(QCoreApplication::translate("arm_settings_file", field))
                              .arg(ServoSettings::kLowest)
                              .arg(ServoSettings::kHighest));
    return *angle;
}

// The field names of a servo's row, as its column headers say them.
const char* const kMinField = QT_TRANSLATE_NOOP("arm_settings_file", "минимум");
const char* const kMaxField = QT_TRANSLATE_NOOP("arm_settings_file", "максимум");
const char* const kHomeField = QT_TRANSLATE_NOOP("arm_settings_file", "домашний угол");
const char* const kMaxSpeedField = QT_TRANSLATE_NOOP("arm_settings_file", "макс. скорость");
const char* const kAccelerationField = QT_TRANSLATE_NOOP("arm_settings_file", "ускорение");

// A motion limit: a whole number from 1 to `highest`, or null or no member for none, as a
// file written before there were limits has it.
std::optional<int> limit_of(const Json& entry, const char* key, std::size_t index, const char* field, int highest)
{
    const Json& value = member(entry, key);
    if (value.is_null())
        return std::nullopt;
    // Zero is refused: having no limit is said by null or by leaving the member out.
    const auto limit = whole_in(value, 1, highest);
    if (!limit)
        fail_servo(index, QCoreApplication::translate("arm_settings_file", "%1: нужно null или целое число от 1 до %2")
                              .arg(QCoreApplication::translate("arm_settings_file", field))
                              .arg(highest));
    return limit;
}

// A limit is written where it is set, and as null where a kept member said one before.
void write_limit(Json& entry, const char* key, const std::optional<int>& limit)
{
    // With no limit set and no such member kept, nothing is added, so a file without limits stays
    // without them.
    if (limit)
        entry[key] = *limit;
    else if (entry.contains(key))
        entry[key] = nullptr;
}

// Checks each member's kind and own range first, so a message names the first bad field, then lets
// the servo judge the values as a set.
ServoSettings servo_of(const Json& entry, std::size_t index)
{
    if (!entry.is_object())
        fail_servo(index, QCoreApplication::translate("arm_settings_file", "нужен объект JSON"));
    ServoSettings servo;
    servo.min = angle_of(entry, "min", index, kMinField);
    servo.max = angle_of(entry, "max", index, kMaxField);
    const Json& trim = member(entry, "trim");
    // Whole and fractional numbers both pass. The range is left to fault(): a trim of 45 is read
    // here and refused at the end.
    if (!trim.is_number())
        fail_servo(index, QCoreApplication::translate("arm_settings_file", "поправка: нужно число"));
    servo.trim = trim.get<double>();
    const Json& reversed = member(entry, "reversed");
    if (!reversed.is_boolean())
        fail_servo(index,
                   QCoreApplication::translate("arm_settings_file", "обратное направление: нужно true или false"));
    servo.reversed = reversed.get<bool>();
    servo.home = angle_of(entry, "home", index, kHomeField);
    servo.max_speed = limit_of(entry, "max_speed", index, kMaxSpeedField, ServoSettings::kHighestMaxSpeed);
    servo.acceleration =
        limit_of(entry, "acceleration", index, kAccelerationField, ServoSettings::kHighestAcceleration);
    // Catches what the single fields can't show: min 100 with max 50 passes angle_of() twice and
    // fails here.
    if (const QString fault = servo.fault(); !fault.isEmpty())
        fail_servo(index, fault);
    return servo;
}

std::optional<int> restart_of(const Json& document)
{
    const Json& value = member(document, "restart_ms");
    // Any other string goes on to whole_in() and fails there, as does a missing member: the wait
    // has to be stated.
    if (value.is_string() && value.get<std::string>() == kAuto)
        return std::nullopt;
    // 0 is a valid answer, meaning no wait, and differs from the empty value that leaves the
    // choice to the board.
    const auto ms = whole_in(value, 0, ArmSettings::kLongestRestartMs);
    if (!ms)
        fail(QCoreApplication::translate("arm_settings_file",
                                         "Ожидание перезапуска платы: нужно «авто» или целое число от 0 до %1")
                 .arg(ArmSettings::kLongestRestartMs));
    return ms;
}

// A trim of tenths is written as the shortest number that reads back the same.
Json trim_value(double trim)
{
    // 5.0 is written as 5, while 2.5 stays 2.5. The cast needs a trim that fits an int, as one
    // within kTrimLimit does.
    if (trim == std::floor(trim))
        return static_cast<int>(trim);
    return trim;
}

// The model's members, named as "Размеры…" keeps them under view/model/.
const std::array<const char*, 4> kJointKeys{"column", "left_shoulder", "right_shoulder", "grip"};
// Further than a whole turn either way is no zero a servo horn is mounted at.
constexpr double kMaxOffsetDeg = 360.0;

// One row ties a length's JSON key to its place in ArmModel and its name in messages. model_of()
// and model_entry() both walk the table, so a row added here is read and written alike.
struct Length {
    const char* key;
    double ArmModel::*value;
    const char* field;
};
const std::array<Length, 4> kLengths{{
    {"base_mm", &ArmModel::base_mm, QT_TRANSLATE_NOOP("arm_settings_file", "основание")},
    {"lower_mm", &ArmModel::lower_mm, QT_TRANSLATE_NOOP("arm_settings_file", "нижнее звено")},
    {"upper_mm", &ArmModel::upper_mm, QT_TRANSLATE_NOOP("arm_settings_file", "верхнее звено")},
    {"grip_mm", &ArmModel::grip_mm, QT_TRANSLATE_NOOP("arm_settings_file", "захват")},
}};

[[noreturn]] void fail_model(const QString& fault)
{
    fail(QCoreApplication::translate("arm_settings_file", "Размеры: %1").arg(fault));
}

// Joints stand in the servos' order, so a joint's index also picks its servo's name.
[[noreturn]] void fail_joint(std::size_t index, const QString& fault)
{
    fail_model(QCoreApplication::translate("arm_settings_file", "«%1»: %2").arg(ArmSettings::servo_name(index), fault));
}

// A finite number from `low` to `high`: from any other value, nothing.
std::optional<double> number_in(const Json& value, double low, double high)
{
    if (!value.is_number())
        return std::nullopt;
    const double number = value.get<double>();
    // NaN would slip through both comparisons, as each is false for it, so finiteness is tested by
    // itself.
    if (!std::isfinite(number) || number < low || number > high)
        return std::nullopt;
    return number;
}

// Nothing falls back to a default of ArmModel: once a file has a model, a missing length, joint or
// shoulder limit is a fault.
ArmModel model_of(const Json& entry)
{
    if (!entry.is_object())
        fail_model(QCoreApplication::translate("arm_settings_file", "нужен объект JSON"));
    ArmModel model;
    for (const Length& length : kLengths) {
        const auto mm = number_in(member(entry, length.key), ArmModel::kMinLengthMm, ArmModel::kMaxLengthMm);
        if (!mm)
            fail_model(QCoreApplication::translate("arm_settings_file", "%1: нужно число от %2 до %3 мм")
                           .arg(QCoreApplication::translate("arm_settings_file", length.field))
                           .arg(ArmModel::kMinLengthMm)
                           .arg(ArmModel::kMaxLengthMm));
        // The dot before `value` binds tighter than `.*`, so this sets the member that
        // length.value points to.
        model.*length.value = *mm;
    }
    for (std::size_t i = 0; i < kJointKeys.size(); ++i) {
        const Json& joint = member(entry, kJointKeys.at(i));
        if (!joint.is_object())
            fail_joint(i, QCoreApplication::translate("arm_settings_file", "нужен объект JSON"));
        const Json& sign = member(joint, "sign");
        if (!sign.is_number_integer() || (sign.get<std::int64_t>() != 1 && sign.get<std::int64_t>() != -1))
            fail_joint(i,
                       QCoreApplication::translate("arm_settings_file", "зеркальная установка (sign): нужно 1 или −1"));
        const auto offset = number_in(member(joint, "offset_deg"), -kMaxOffsetDeg, kMaxOffsetDeg);
        // The text has %1 twice, and a single arg() fills both.
        if (!offset)
            fail_joint(i, QCoreApplication::translate("arm_settings_file", "смещение нуля: нужно число от −%1 до %1")
                              .arg(kMaxOffsetDeg));
        model.joints.at(i) = {static_cast<int>(sign.get<std::int64_t>()), *offset};
    }
    constexpr int kLimit = ArmModel::kShoulderDifferenceLimitDeg;
    // The limits bound the left shoulder's angle minus the right's, so they may be negative.
    const auto from = whole_in(member(entry, "shoulders_min_deg"), -kLimit, kLimit);
    const auto to = whole_in(member(entry, "shoulders_max_deg"), -kLimit, kLimit);
    if (!from || !to)
        fail_model(
            QCoreApplication::translate("arm_settings_file", "разность углов плеч: нужно целое число от −%1 до %1")
                .arg(kLimit));
    // Equal limits are allowed here, unlike a servo's min and max: 0 and 0 keeps both shoulders at
    // the same angle.
    if (*from > *to)
        fail_model(QCoreApplication::translate("arm_settings_file", "разность углов плеч: «от» больше «до»"));
    model.shoulders_min_deg = *from;
    model.shoulders_max_deg = *to;
    return model;
}

// A number that is whole is written as one.
Json number_value(double number)
{
    // 120.0 is written as 120 and 120.5 stays as it is. The bound of 1e9 keeps the cast within an
    // int; infinity fails it and is passed on unchanged.
    if (number == std::floor(number) && std::abs(number) < 1e9)
        return static_cast<int>(number);
    return number;
}

// Starts from the model already in the file, so unknown members stay, inside each joint as well. A
// kept value that is not an object is dropped for a new one.
Json model_entry(const ArmModel& model, const Json& kept)
{
    Json entry = kept.is_object() ? kept : Json::object();
    for (const Length& length : kLengths)
        entry[length.key] = number_value(model.*length.value);
    for (std::size_t i = 0; i < kJointKeys.size(); ++i) {
        // May refer into `entry`, so it is copied before `entry` is assigned to: adding a key to
        // an ordered_json can move its members and leave the reference dangling.
        const Json& kept_joint = member(entry, kJointKeys.at(i));
        Json joint = kept_joint.is_object() ? kept_joint : Json::object();
        joint["sign"] = model.joints.at(i).sign;
        joint["offset_deg"] = number_value(model.joints.at(i).offset_deg);
        entry[kJointKeys.at(i)] = std::move(joint);
    }
    entry["shoulders_min_deg"] = model.shoulders_min_deg;
    entry["shoulders_max_deg"] = model.shoulders_max_deg;
    return entry;
}

// Known members are overwritten in place and the others left, so a servo's extra members and the
// order of its keys last through a save.
Json servo_entry(const ServoSettings& servo, const Json& kept)
{
    Json entry = kept.is_object() ? kept : Json::object();
    entry["min"] = servo.min;
    entry["max"] = servo.max;
    entry["trim"] = trim_value(servo.trim);
    entry["reversed"] = servo.reversed;
    entry["home"] = servo.home;
    write_limit(entry, "max_speed", servo.max_speed);
    write_limit(entry, "acceleration", servo.acceleration);
    return entry;
}

} // namespace

QByteArray to_text(const Document& document)
{
    const ArmSettings& settings = document.settings;
    Json out = document.members.is_object() ? document.members : Json::object();
    // contains() comes first because operator[] on a non-const object would insert a null member.
    // The copy is needed as "servos" is replaced below.
    const Json kept_servos = out.contains("servos") ? out["servos"] : Json();
    Json servos = Json::array();
    for (std::size_t i = 0; i < settings.servos.size(); ++i) {
        // Kept entries are matched by position; a servo with none at its index starts from an
        // empty object.
        const Json kept = kept_servos.is_array() && i < kept_servos.size() ? kept_servos[i] : Json();
        servos.push_back(servo_entry(settings.servos[i], kept));
    }
    out["servos"] = std::move(servos);
    // Both branches are wrapped in Json because the conditional needs one common type for a number
    // and a string.
    out["restart_ms"] = settings.restart_ms ? Json(*settings.restart_ms) : Json(kAuto);
    out["home_on_connect"] = settings.home_on_connect;
    // Files of older versions have no such member, and a file without it reads the same.
    if (settings.sliders_on_connect || out.contains("sliders_on_connect"))
        out["sliders_on_connect"] = settings.sliders_on_connect;
    // With no model in the document, a "model" member among the kept ones is written back as it
    // was.
    if (document.model) {
        const Json kept_model = out.contains("model") ? out["model"] : Json();
        out["model"] = model_entry(*document.model, kept_model);
    }
    return QByteArray::fromStdString(out.dump(4, ' ', false) + "\n");
}

Document parse(const QByteArray& text)
{
    Json document;
    try {
        document = json_text::parse(text);
    } catch (const json_text::SyntaxError& e) {
        // Broken JSON and wrong values then reach the caller as the same type.
        throw FormatError(e.what());
    }
    if (!document.is_object())
        fail(QCoreApplication::translate("arm_settings_file", "в файле должен быть объект JSON"));
    const Json& servos = member(document, "servos");
    // The exact count also keeps the loop below within the settings' array, which is indexed by
    // the file's position.
    if (!servos.is_array() || servos.size() != ArmSettings::kServos)
        fail(QCoreApplication::translate("arm_settings_file", "Сервоприводы: нужен массив из 4 записей"));
    Document loaded;
    for (std::size_t i = 0; i < servos.size(); ++i)
        loaded.settings.servos[i] = servo_of(servos[i], i);
    loaded.settings.restart_ms = restart_of(document);
    const Json& home = member(document, "home_on_connect");
    // Required, unlike sliders_on_connect: a missing member reads as null and fails.
    if (!home.is_boolean())
        fail(QCoreApplication::translate("arm_settings_file", "Ехать домой после подключения: нужно true или false"));
    loaded.settings.home_on_connect = home.get<bool>();
    // Optional: older files have no such member.
    if (document.contains("sliders_on_connect")) {
        const Json& sliders = document["sliders_on_connect"];
        if (!sliders.is_boolean())
            fail(QCoreApplication::translate("arm_settings_file",
                                             "Отправить позу слайдеров после подключения: нужно true или false"));
        loaded.settings.sliders_on_connect = sliders.get<bool>();
    }
    // Each flag is valid alone, so the pair can be judged only after both are read; a file without
    // sliders_on_connect has it false and passes.
    if (loaded.settings.home_on_connect && loaded.settings.sliders_on_connect)
        fail(QCoreApplication::translate("arm_settings_file", "Отправить позу слайдеров после подключения: нельзя "
                                                              "вместе с «Ехать домой после подключения»"));
    if (document.contains("model"))
        loaded.model = model_of(document["model"]);
    // Moved last, as `servos` and `home` refer into the document and everything above reads from
    // it.
    loaded.members = std::move(document);
    return loaded;
}

Document load(const QString& path)
{
    const QFileInfo file(path);
    // A missing path skips this check and has size 0, so it goes on to read_whole_file().
    if (file.exists())
        require_regular_file(path); // a fifo or a device would hold the reader, or never end
    // Tested before reading, so an oversized file is not pulled into memory. The limit is 1048576
    // bytes, and a file of just that size still passes.
    if (file.size() > kLargestFile)
        throw std::runtime_error(
            QCoreApplication::translate("arm_settings_file", "%1 — слишком большой файл для настройки")
                .arg(path)
                .toStdString());
    return parse(read_whole_file(path));
}

void save(const QString& path, const Document& document)
{
    // Built before the file is touched, so an exception while making the text leaves the old file
    // as it was.
    const QByteArray text = to_text(document);
    require_regular_file(path);
    // Writes go to a temporary file that replaces the real one only at commit().
    QSaveFile file(path);
    // The order matters: after a failed open or a short write commit() is not reached, and the
    // destructor discards the temporary file, leaving the old settings in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(error_text::of_system(file.errorString()).toStdString());
}

} // namespace arm_settings_file
