// The arm's settings without a window: the wire angle, the board's restart time, the
// exported file and the entries in the user's settings.
#include "AppFolder.h"
#include "logic/arm/ArmSettingsFile.h"
#include "logic/arm/ArmSettingsStore.h"
#include "logic/arm/BoardRestart.h"
#include "logic/arm/WireAngle.h"
#include "logic/link/ServoLine.h"

#include <QTest>

#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

using test_support::AppFolder;
using Json = nlohmann::ordered_json;

// Follows the arm's settings along the ways they leave and enter the program. wire_angle turns a
// user's angle into the value on the servo line, and user_angle_at_wire goes back; board_restart
// picks the wait after connecting. arm_settings_file parses and writes the exported JSON and
// refuses a bad file as a whole, while arm_settings_store reads the ini entries and replaces what
// is damaged by defaults. The file cases build their input by changing one member of a good
// sample, so that one fault stands alone in each.
Q_DECLARE_METATYPE(ServoSettings)

namespace {

// Fills the struct by position, so it depends on the order of its first five members. A swap of
// min and max there would still compile. The motion limits are not given and stay at their
// defaults.
ServoSettings servo(int min, int max, double trim, bool reversed, int home = 90)
{
    return {min, max, trim, reversed, home};
}

const QByteArray kSample = R"({
    "servos": [
        {"min": 0, "max": 180, "trim": 0, "reversed": false, "home": 90},
        {"min": 0, "max": 180, "trim": 0, "reversed": false, "home": 90},
        {"min": 0, "max": 180, "trim": 0.5, "reversed": true, "home": 90},
        {"min": 20, "max": 160, "trim": 0, "reversed": false, "home": 90}
    ],
    "restart_ms": "auto",
    "home_on_connect": false
})";

// The sample with one member of the JSON path replaced (or removed when value is null).
QByteArray sample_with(const Json::json_pointer& where, const Json& value)
{
    // Working on the parsed document keeps the rest of the sample good. A path to a member that
    // does not exist yet adds it, which is how labels and optional members get in.
    Json document = Json::parse(kSample.toStdString());
    if (value.is_null()) {
        // Removal goes by name and so works for members of an object, not for an entry of an
        // array. And since null means removal, a member that is to hold null has to be set by the
        // row itself.
        document[where.parent_pointer()].erase(where.back());
    } else {
        document[where] = value;
    }
    return QByteArray::fromStdString(document.dump());
}

// Relative to the AppFolder of the test: app.file() and app.write() both take it in this form.
const QString kIni = QStringLiteral("user-settings/Kinetra/ServoManager.ini");

// A build of the arm other than the default in every kind of value, as a file's "model".
const char* const kModel = R"({"base_mm": 60, "lower_mm": 120, "upper_mm": 80, "grip_mm": 40.5,
    "column": {"sign": -1, "offset_deg": 180}, "left_shoulder": {"sign": 1, "offset_deg": 0},
    "right_shoulder": {"sign": 1, "offset_deg": -2.5}, "grip": {"sign": -1, "offset_deg": 90},
    "shoulders_min_deg": -40, "shoulders_max_deg": 60})";

// The same build as kModel, as a struct; the two have to be changed together. Base and upper arm
// are not set because kModel gives them their defaults, 60 and 80. The joints stand in the order
// column, left shoulder, right shoulder, grip.
ArmModel model_of_kModel()
{
    ArmModel model;
    model.lower_mm = 120;
    model.grip_mm = 40.5;
    model.joints = {{{-1, 180.0}, {1, 0.0}, {1, -2.5}, {-1, 90.0}}};
    model.shoulders_min_deg = -40;
    model.shoulders_max_deg = 60;
    return model;
}

// Every value of the build, to compare two.
QString described(const ArmModel& model)
{
    // For kModel this gives "60 120 80 40.5 -1/180 1/0 1/-2.5 -1/90 -40 60", so a failed
    // comparison shows the whole build at once. QString::number keeps six significant digits, so
    // lengths that differ beyond those compare as equal.
    QStringList values{QString::number(model.base_mm), QString::number(model.lower_mm), QString::number(model.upper_mm),
                       QString::number(model.grip_mm)};
    for (const ArmModel::Joint& joint : model.joints)
        values << QStringLiteral("%1/%2").arg(joint.sign).arg(joint.offset_deg);
    values << QString::number(model.shoulders_min_deg) << QString::number(model.shoulders_max_deg);
    return values.join(u' ');
}

// The sample with kModel as its "model", one member of it replaced (or removed when null).
QByteArray sample_with_model(const std::string& where = {}, const Json& value = Json())
{
    // The path is taken from inside the model: "/lower_mm" becomes "/model/lower_mm". With no path
    // the model goes in whole.
    Json document = Json::parse(kSample.toStdString());
    document["model"] = Json::parse(kModel);
    if (!where.empty()) {
        const Json::json_pointer at("/model" + where);
        if (value.is_null())
            document[at.parent_pointer()].erase(at.back());
        else
            document[at] = value;
    }
    return QByteArray::fromStdString(document.dump());
}

} // namespace

// Qt Test runs a slot once for each row made by the slot of the same name ending in _data, and
// QFETCH picks up that row's columns by name and type. A column renamed or retyped in one of the
// two has to be changed in the other.
class ArmSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void the_wire_angle_data()
    {
        QTest::addColumn<ServoSettings>("settings");
        // Kept as text because the way a number is written matters: 90 is a whole number in JSON
        // and 90.0 a fraction, and at the defaults each must reach the line as it was written.
        QTest::addColumn<QString>("angle"); // as JSON
        QTest::addColumn<QString>("line");
        const ServoSettings plain;
        // At the defaults the line is the line of a program without arm settings.
        QTest::newRow("defaults 0") << plain << "0"
                                    << "1,0,50\n";
        QTest::newRow("defaults 90") << plain << "90"
                                     << "1,90,50\n";
        QTest::newRow("defaults 180") << plain << "180"
                                      << "1,180,50\n";
        QTest::newRow("defaults fraction") << plain << "45.5"
                                           << "1,45.5,50\n";
        QTest::newRow("defaults whole fraction") << plain << "90.0"
                                                 << "1,90.0,50\n";
        // At the defaults nothing is held to 0–180, so 200 goes out as 200. The limits take hold
        // once a limit, the trim or the direction differs.
        QTest::newRow("defaults out of range") << plain << "200"
                                               << "1,200,50\n";
        QTest::newRow("defaults negative") << plain << "-5"
                                           << "1,-5,50\n";
        // A home of its own changes nothing on the wire.
        QTest::newRow("home alone") << servo(0, 180, 0, false, 30) << "200"
                                    << "1,200,50\n";
        QTest::newRow("within limits") << servo(20, 160, 0, false) << "100"
                                       << "1,100,50\n";
        QTest::newRow("under the minimum") << servo(20, 160, 0, false) << "5"
                                           << "1,20,50\n";
        QTest::newRow("over the maximum") << servo(20, 160, 0, false) << "170"
                                          << "1,160,50\n";
        QTest::newRow("reversed") << servo(0, 180, 0, true) << "30"
                                  << "1,150,50\n";
        // 90 + 3 = 93 is still a whole degree, so it goes out in degrees. A sum with a fraction
        // goes out in microseconds instead.
        QTest::newRow("whole trim") << servo(0, 180, 3, false) << "90"
                                    << "1,93,50\n";
        QTest::newRow("negative trim") << servo(0, 180, -4, false) << "90"
                                       << "1,86,50\n";
        // 544 + 90.5 / 180 * 1856 = 1477.16
        QTest::newRow("fractional trim in µs") << servo(0, 180, 0.5, false) << "90"
                                               << "1,1477,50\n";
        // 544 + 0.3 / 180 * 1856 = 547.09: still a pulse, never degrees
        QTest::newRow("tenth over 0 in µs") << servo(0, 180, 0.3, false) << "0"
                                            << "1,547,50\n";
        // 0 − 0.5 is held at 0 before the choice of unit. The result is whole again and goes out
        // as degrees, not as a pulse.
        QTest::newRow("trim under 0 held at 0") << servo(0, 180, -0.5, false) << "0"
                                                << "1,0,50\n";
        QTest::newRow("trim over 180 held at 180") << servo(0, 180, 0.5, false) << "180"
                                                   << "1,180,50\n";
        // Held to the limits before it is turned round: 10 → 20 → 160.
        QTest::newRow("clamp before reverse") << servo(20, 160, 0, true) << "10"
                                              << "1,160,50\n";
        // 180 - 100 + 0.5 = 80.5 → 544 + 80.5 / 180 * 1856 = 1374.04
        QTest::newRow("reversed with fractional trim") << servo(0, 180, 0.5, true) << "100"
                                                       << "1,1374,50\n";
        // The choice of unit looks at the sum, not at the parts: 89.5 + 0.5 = 90 is whole, so
        // degrees are sent.
        QTest::newRow("fraction made whole by trim") << servo(0, 180, 0.5, false) << "89.5"
                                                     << "1,90,50\n";
        // Neither 0.1 nor 89.9 has an exact binary form, so whether their sum is whole must not
        // hang on a rounding error.
        QTest::newRow("sum of tenths stays whole") << servo(0, 180, 0.1, false) << "89.9"
                                                   << "1,90,50\n";
    }

    void the_wire_angle()
    {
        QFETCH(ServoSettings, settings);
        QFETCH(QString, angle);
        QFETCH(QString, line);
        // Parsing lets the text decide whether the value is a whole number or a fraction, which a
        // column of doubles would lose.
        const ServoValue user = Json::parse(angle.toStdString());
        QCOMPARE(servo_line(1, wire_angle(settings, user), 50), line);
    }

    void limits_name_the_limit_reached_data()
    {
        QTest::addColumn<ServoSettings>("settings");
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("limit"); // -1: not limited
        // 200 is not limited here, which agrees with the wire rows, where the same angle at the
        // defaults goes out unchanged.
        QTest::newRow("defaults never") << ServoSettings{} << 200 << -1;
        // 20 is the minimum itself. The limits belong to the range, so reaching one is not being
        // held back by it.
        QTest::newRow("inside") << servo(20, 160, 0, false) << 20 << -1;
        QTest::newRow("under") << servo(20, 160, 0, false) << 10 << 20;
        QTest::newRow("over") << servo(20, 160, 0, false) << 161 << 160;
        // With a trim the servo is no longer at its defaults, so its range of 0 to 180 counts and
        // 190 is held at 180.
        QTest::newRow("trim alone limits at 0-180") << servo(0, 180, 1, false) << 190 << 180;
    }

    void limits_name_the_limit_reached()
    {
        QFETCH(ServoSettings, settings);
        QFETCH(int, angle);
        QFETCH(int, limit);
        const auto limited = limited_angle(settings, angle);
        // Limits lie between 0 and 180, so −1 in the table is free to mean that no limit applied.
        QCOMPARE(limited.has_value(), limit >= 0);
        if (limited)
            QCOMPARE(limited->get<int>(), limit);
    }

    // The way back from the wire undoes the reverse and the trim and then applies the limits: 180
    // − 93 = 87 when reversed, 93 − 3 = 90 with a trim of 3, and 93 raised to 100 when the range
    // starts there.
    void the_restarted_board_stands_at_93_on_the_wire_data()
    {
        QTest::addColumn<ServoSettings>("settings");
        QTest::addColumn<int>("user");
        QTest::newRow("defaults") << ServoSettings{} << 93;
        QTest::newRow("reversed") << servo(0, 180, 0, true) << 87;
        QTest::newRow("trimmed") << servo(0, 180, 3, false) << 90;
        QTest::newRow("outside the limits") << servo(100, 160, 0, false) << 100;
    }

    void the_restarted_board_stands_at_93_on_the_wire()
    {
        QFETCH(ServoSettings, settings);
        QFETCH(int, user);
        QCOMPARE(user_angle_at_wire(settings, 93), user);
    }

    void the_restart_time_follows_the_board_data()
    {
        QTest::addColumn<QString>("fqbn");
        QTest::addColumn<int>("ms");
        QTest::newRow("uno") << "arduino:avr:uno" << 1600;
        QTest::newRow("nano old") << "arduino:avr:nano:cpu=atmega328old" << 1600;
        QTest::newRow("mega") << "arduino:avr:mega" << 1600;
        QTest::newRow("leonardo") << "arduino:avr:leonardo" << 0;
        QTest::newRow("micro") << "arduino:avr:micro" << 0;
        QTest::newRow("yun") << "arduino:avr:yun" << 0;
        QTest::newRow("esplora") << "arduino:avr:esplora" << 0;
        QTest::newRow("lilypad usb") << "arduino:avr:LilyPadUSB" << 0;
        // An option after the board's name must not hide the board.
        QTest::newRow("lilypad usb with an option") << "arduino:avr:LilyPadUSB:opt=1" << 0;
        QTest::newRow("unknown") << "vendor:arch:board" << 1600;
        QTest::newRow("none") << "" << 1600;
        // The name alone is not a full board identifier, so it counts as unknown and gets the
        // longer wait.
        QTest::newRow("leonardo's name only") << "leonardo" << 1600;
    }

    void the_restart_time_follows_the_board()
    {
        QFETCH(QString, fqbn);
        QFETCH(int, ms);
        QCOMPARE(board_restart::restart_ms(fqbn), ms);
        // A time set by the user wins over the board's in each row, also where the board needs
        // none. Unset, as in the last check, it leaves the choice to the board.
        ArmSettings own;
        own.restart_ms = 250;
        QCOMPARE(board_restart::wait_ms(own, fqbn), 250);
        QCOMPARE(board_restart::wait_ms(ArmSettings{}, fqbn), ms);
    }

    // Every board of the shipped catalogue with USB on its chip gets no wait, every other 1600.
    void the_shipped_catalogue_is_covered()
    {
        // The path starts at the source folder given by the build, so the test reads the catalogue
        // in the source tree wherever it is run from.
        QFile boards(QStringLiteral(KINETRA_SOURCE_DIR "/data/resources/json/boards.json"));
        QVERIFY(boards.open(QIODevice::ReadOnly));
        const Json catalogue = Json::parse(boards.readAll().toStdString());
        const QStringList native{QStringLiteral("Arduino Leonardo"), QStringLiteral("Arduino Micro"),
                                 QStringLiteral("Arduino Yún"), QStringLiteral("Arduino Esplora"),
                                 QStringLiteral("LilyPad Arduino USB")};
        int without_wait = 0;
        for (const auto& [name, fqbn] : catalogue.items()) {
            // Boards are told apart here by their display name, while restart_ms goes by the
            // identifier. The two have to agree for each entry.
            const bool is_native = native.contains(QString::fromStdString(name));
            without_wait += is_native ? 1 : 0;
            QCOMPARE(board_restart::restart_ms(QString::fromStdString(fqbn.get<std::string>())), is_native ? 0 : 1600);
        }
        // A listed board that dropped out of the catalogue would simply not be visited by the
        // loop. The count notices it.
        QCOMPARE(without_wait, native.size());
    }

    void the_sample_file_reads()
    {
        const arm_settings_file::Document read = arm_settings_file::parse(kSample);
        const ArmSettings& settings = read.settings;
        QCOMPARE(settings.servos[0], ServoSettings{});
        QCOMPARE(settings.servos[2], servo(0, 180, 0.5, true));
        QCOMPARE(settings.servos[3], servo(20, 160, 0, false));
        // "auto" in the file is an empty optional in the settings, so that a wait of 0 stays a
        // value of its own.
        QVERIFY(!settings.restart_ms);
        QVERIFY(!settings.home_on_connect);
    }

    // Document keeps the members as read beside the settings. The settings are changed between
    // reading and writing, so to_text has to put new values into the kept members without dropping
    // those it does not know.
    void a_written_file_reads_back_with_other_tools_members()
    {
        QByteArray text = sample_with("/servos/1/label"_json_pointer, "плечо");
        text = QByteArray::fromStdString([&] {
            Json document = Json::parse(text.toStdString());
            document["author"] = "someone";
            return document.dump();
        }());
        arm_settings_file::Document read = arm_settings_file::parse(text);
        read.settings.restart_ms = 300;
        read.settings.home_on_connect = true;
        read.settings.servos[1].trim = -2.5;
        const QByteArray written = arm_settings_file::to_text(read);
        const arm_settings_file::Document again = arm_settings_file::parse(written);
        QCOMPARE(again.settings, read.settings);
        QVERIFY(again.members["author"] == Json("someone"));
        QVERIFY(again.members["servos"][1]["label"] == Json("плечо"));
        // "author" was added last. Sorted by name it would come first, so finding "servos" here
        // shows that the order was kept.
        const std::string keys = again.members.items().begin().key();
        QCOMPARE(keys, std::string("servos")); // the file's own order is kept
    }

    void settings_made_here_write_the_documented_layout()
    {
        // No file was read here, so to_text has no members to start from and must create the whole
        // layout. Comparing parsed documents leaves spacing out of account.
        arm_settings_file::Document document;
        document.settings.servos[2] = servo(0, 180, 0.5, true);
        document.settings.servos[3] = servo(20, 160, 0, false);
        QVERIFY(Json::parse(arm_settings_file::to_text(document).toStdString()) == Json::parse(kSample.toStdString()));
    }

    // Each fault named as the dialog names its field; the JSON's own faults as a place.
    void a_bad_file_is_refused_whole_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        // The reasons are compared letter by letter with what the parser throws, so a change of
        // wording has to be made in both places. %1 takes the name of the field.
        const QString angle = QStringLiteral("%1: нужно целое число от 0 до 180");
        const QString trim = QStringLiteral("поправка: нужно число");
        const QString reversed = QStringLiteral("обратное направление: нужно true или false");
        const QString servos = QStringLiteral("Сервоприводы: нужен массив из 4 записей");
        const QString restart = QStringLiteral("Ожидание перезапуска платы: нужно «авто» или целое число от 0 до 5000");
        const QString home = QStringLiteral("Ехать домой после подключения: нужно true или false");
        // One character is read and the text ends, so the fault lies at the second.
        QTest::newRow("not json") << QByteArray("{") << "Ошибка в JSON: строка 1, символ 2";
        QTest::newRow("a NUL and more after it")
            << kSample + QByteArray("\0junk", 5) << "Ошибка в JSON: строка 10, символ 2";
        // The last line loses its brace and gains seven characters before the first bracket. The
        // outer object is level 1, so the 64th bracket opens level 65, at character 7 + 64 = 71.
        // The depth has to be caught while reading, long before 200,000 levels are built.
        QTest::newRow("a member 200,000 deep")
            << kSample.chopped(1) + ", \"x\": " + QByteArray(200000, '[') + QByteArray(200000, ']') + "}"
            << "Ошибка в JSON: вложенность глубже 64 уровней (строка 10, символ 71)";
        QTest::newRow("array") << QByteArray("[]") << "в файле должен быть объект JSON";
        QTest::newRow("no servos") << sample_with("/servos"_json_pointer, nullptr) << servos;
        // An array entry is removed by its index, which sample_with cannot do.
        QTest::newRow("three servos") << QByteArray::fromStdString([] {
            Json document = Json::parse(kSample.toStdString());
            document["servos"].erase(3);
            return document.dump();
        }()) << servos;
        QTest::newRow("servo not an object")
            << sample_with("/servos/0"_json_pointer, 5) << "«Колонна»: нужен объект JSON";
        QTest::newRow("no min") << sample_with("/servos/0/min"_json_pointer, nullptr)
                                << "«Колонна»: " + angle.arg("минимум");
        QTest::newRow("no trim") << sample_with("/servos/1/trim"_json_pointer, nullptr) << "«Левое плечо»: " + trim;
        QTest::newRow("no reversed") << sample_with("/servos/1/reversed"_json_pointer, nullptr)
                                     << "«Левое плечо»: " + reversed;
        QTest::newRow("no home") << sample_with("/servos/3/home"_json_pointer, nullptr)
                                 << "«Захват»: " + angle.arg("домашний угол");
        QTest::newRow("min a fraction") << sample_with("/servos/0/min"_json_pointer, 1.5)
                                        << "«Колонна»: " + angle.arg("минимум");
        QTest::newRow("min a text") << sample_with("/servos/0/min"_json_pointer, "0")
                                    << "«Колонна»: " + angle.arg("минимум");
        QTest::newRow("max over 180") << sample_with("/servos/0/max"_json_pointer, 181)
                                      << "«Колонна»: " + angle.arg("максимум");
        // The greatest unsigned 64-bit number: narrowed to an int it would turn into −1, so the
        // range has to be checked on the number as it was read.
        QTest::newRow("max far over") << sample_with("/servos/2/max"_json_pointer, 18446744073709551615ULL)
                                      << "«Правое плечо»: " + angle.arg("максимум");
        QTest::newRow("min negative") << sample_with("/servos/0/min"_json_pointer, -1)
                                      << "«Колонна»: " + angle.arg("минимум");
        // The maximum is 160 as well. Equal limits are refused, unlike equal ends of the
        // shoulders' range.
        QTest::newRow("min not below max")
            << sample_with("/servos/3/min"_json_pointer, 160) << "«Захват»: минимум должен быть меньше максимума";
        QTest::newRow("trim over 30") << sample_with("/servos/0/trim"_json_pointer, 30.5)
                                      << "«Колонна»: поправка вне −30…+30";
        QTest::newRow("trim a text") << sample_with("/servos/0/trim"_json_pointer, "0.5") << "«Колонна»: " + trim;
        QTest::newRow("reversed a number")
            << sample_with("/servos/0/reversed"_json_pointer, 1) << "«Колонна»: " + reversed;
        // The reason names the servo's own limits, 20 and 160 in the sample, not the general 0 to
        // 180.
        QTest::newRow("home outside the limits") << sample_with("/servos/3/home"_json_pointer, 170)
                                                 << "«Захват»: домашний угол должен быть в пределах от 20 до 160";
        const QString speed = QStringLiteral("«Колонна»: макс. скорость: нужно null или целое число от 1 до 1000");
        const QString acceleration = QStringLiteral("«Захват»: ускорение: нужно null или целое число от 1 до 10000");
        // 0 is no way to say "no limit" in a file, where null or leaving the member out does that.
        // The ini entries do use 0 for none.
        QTest::newRow("max speed 0") << sample_with("/servos/0/max_speed"_json_pointer, 0) << speed;
        QTest::newRow("max speed over 1000") << sample_with("/servos/0/max_speed"_json_pointer, 1001) << speed;
        QTest::newRow("max speed a fraction") << sample_with("/servos/0/max_speed"_json_pointer, 30.5) << speed;
        QTest::newRow("acceleration a text")
            << sample_with("/servos/3/acceleration"_json_pointer, "нет") << acceleration;
        QTest::newRow("acceleration over 10000")
            << sample_with("/servos/3/acceleration"_json_pointer, 10001) << acceleration;
        QTest::newRow("no restart") << sample_with("/restart_ms"_json_pointer, nullptr) << restart;
        // The trailing space matters: the word has to match exactly.
        QTest::newRow("restart other text") << sample_with("/restart_ms"_json_pointer, "auto ") << restart;
        QTest::newRow("restart over 5000") << sample_with("/restart_ms"_json_pointer, 5001) << restart;
        QTest::newRow("restart negative") << sample_with("/restart_ms"_json_pointer, -1) << restart;
        QTest::newRow("restart fraction") << sample_with("/restart_ms"_json_pointer, 10.5) << restart;
        QTest::newRow("no home_on_connect") << sample_with("/home_on_connect"_json_pointer, nullptr) << home;
        QTest::newRow("home_on_connect a text") << sample_with("/home_on_connect"_json_pointer, "false") << home;
        QTest::newRow("sliders_on_connect a text")
            << sample_with("/sliders_on_connect"_json_pointer, "true")
            << "Отправить позу слайдеров после подключения: нужно true или false";
        // Leaving this member out is allowed, but null is not. The row sets it by hand because
        // sample_with would take null as a removal.
        QTest::newRow("sliders_on_connect null") << QByteArray::fromStdString([] {
            Json document = Json::parse(kSample.toStdString());
            document["sliders_on_connect"] = nullptr;
            return document.dump();
        }()) << "Отправить позу слайдеров после подключения: нужно true или false";
        // Each of the two is good alone. The file is refused for the pair, whereas the store keeps
        // home and reports damage.
        QTest::newRow("both after connecting") << QByteArray::fromStdString([] {
            Json document = Json::parse(kSample.toStdString());
            document["home_on_connect"] = true;
            document["sliders_on_connect"] = true;
            return document.dump();
        }()) << "Отправить позу слайдеров после подключения: нельзя вместе с «Ехать домой после подключения»";
    }

    // An optional member: a file of an older version reads as off, and a file is written
    // with it only when it is on or the file read had it.
    void the_sliders_pose_after_connecting_is_optional_in_a_file_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("set");        // set on before writing
        QTest::addColumn<QString>("written"); // the member written back: "true", "false" or "" for none
        QTest::newRow("absent") << kSample << false << false << "";
        QTest::newRow("absent, set on") << kSample << false << true << "true";
        // Off and already in the file: the member is written back as false, where the first row,
        // also off, writes nothing.
        QTest::newRow("false") << sample_with("/sliders_on_connect"_json_pointer, false) << false << false << "false";
        QTest::newRow("true") << sample_with("/sliders_on_connect"_json_pointer, true) << true << true << "true";
    }

    void the_sliders_pose_after_connecting_is_optional_in_a_file()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, on);
        QFETCH(bool, set);
        QFETCH(QString, written);
        arm_settings_file::Document read = arm_settings_file::parse(text);
        QCOMPARE(read.settings.sliders_on_connect, on);
        // In the rows from a file with the member this repeats the value read. It makes a change
        // in the row "absent, set on", where the member has to appear.
        read.settings.sliders_on_connect = set;
        const Json out = Json::parse(arm_settings_file::to_text(read).toStdString());
        QCOMPARE(out.contains("sliders_on_connect"), !written.isEmpty());
        if (!written.isEmpty())
            QCOMPARE(QString::fromStdString(out["sliders_on_connect"].dump()), written);
        // Whether the member was written or left out, reading the text again must give the same
        // settings.
        QCOMPARE(arm_settings_file::parse(arm_settings_file::to_text(read)).settings, read.settings);
    }

    // Shared by the tables of bad files and bad builds, so both need the columns text and reason.
    void a_bad_file_is_refused_whole()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        // This check fails if nothing is thrown; the block below would pass in silence then. It
        // parses a second time because the macro does not hand over the exception, whose text is
        // wanted.
        QVERIFY_THROWS_EXCEPTION(arm_settings_file::FormatError, arm_settings_file::parse(text));
        try {
            arm_settings_file::parse(text);
        } catch (const arm_settings_file::FormatError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), reason);
        }
    }

    // A file from before there were motion limits has none; one that names them, or names none
    // with null, reads as it says, and writes back the same.
    void motion_limits_are_optional_members_of_a_servo()
    {
        QCOMPARE(arm_settings_file::parse(kSample).settings.servos[0].max_speed, std::nullopt);
        QByteArray text = sample_with("/servos/1/max_speed"_json_pointer, 30);
        text = QByteArray::fromStdString([&] {
            // The text is parsed again for these two because sample_with changes one member at a
            // time and cannot store null.
            Json document = Json::parse(text.toStdString());
            document["servos"][1]["acceleration"] = 120;
            document["servos"][2]["max_speed"] = nullptr;
            return document.dump();
        }());
        arm_settings_file::Document read = arm_settings_file::parse(text);
        // 30 and 120 are read as given, and null reads the same as a member that is not there.
        QCOMPARE(read.settings.servos[1].max_speed, std::optional<int>(30));
        QCOMPARE(read.settings.servos[1].acceleration, std::optional<int>(120));
        QCOMPARE(read.settings.servos[2].max_speed, std::nullopt);
        // Set to none, a limit the file named is written as null, so an older reader keeps a
        // member that says none; one never named is not written at all.
        read.settings.servos[1].max_speed.reset();
        const Json written = Json::parse(arm_settings_file::to_text(read).toStdString());
        QVERIFY(written["servos"][1]["max_speed"].is_null());
        QVERIFY(written["servos"][1]["acceleration"] == Json(120));
        QVERIFY(!written["servos"][0].contains("max_speed"));
        // Writing null for the removed limit must not change the meaning: read again, it is none.
        QCOMPARE(arm_settings_file::parse(QByteArray::fromStdString(written.dump())).settings, read.settings);
    }

    void the_arms_build_travels_with_the_settings()
    {
        // Read, and written back with the same values and the other tools' member in it.
        QByteArray text = sample_with_model("/note", "робот Пети");
        // The note is a member this program does not know. It sits inside the model, so the model
        // too has to keep what was read.
        arm_settings_file::Document read = arm_settings_file::parse(text);
        QVERIFY(read.model);
        QCOMPARE(described(*read.model), described(model_of_kModel()));
        // The model is an optional of its own beside the settings. It is changed in place, so
        // to_text has to take its values from here and not from the members as read.
        read.model->upper_mm = 95.5;
        const arm_settings_file::Document again = arm_settings_file::parse(arm_settings_file::to_text(read));
        QVERIFY(again.model);
        QCOMPARE(again.model->upper_mm, 95.5);
        QCOMPARE(described(*again.model), described(*read.model));
        QVERIFY(again.members["model"]["note"] == Json("робот Пети"));
        QCOMPARE(again.settings, read.settings);

        // A file without it has none; one given is written at its end, as the file describes.
        arm_settings_file::Document plain = arm_settings_file::parse(kSample);
        QVERIFY(!plain.model);
        // No model must stay no model: writing defaults in its place would give a build to a file
        // that never described one.
        QVERIFY(!Json::parse(arm_settings_file::to_text(plain).toStdString()).contains("model"));
        plain.model = model_of_kModel();
        const Json written = Json::parse(arm_settings_file::to_text(plain).toStdString());
        // ordered_json keeps members in the order they were added, so the last one is the one
        // written last.
        QCOMPARE((std::prev(written.end())).key(), std::string("model"));
        QVERIFY(written["model"] == Json::parse(kModel));
    }

    // Each fault named as "Размеры…" names the field.
    void a_bad_build_is_refused_whole_data()
    {
        // The same two columns as in the table of bad files, since the check is shared with it.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QString length = QStringLiteral("Размеры: %1: нужно число от 10 до 500 мм");
        // The reasons use the minus sign, not the hyphen of the keyboard. The two look alike, but
        // the comparison tells them apart.
        const QString sign = QStringLiteral("Размеры: «%1»: зеркальная установка (sign): нужно 1 или −1");
        const QString offset = QStringLiteral("Размеры: «%1»: смещение нуля: нужно число от −360 до 360");
        const QString shoulders = QStringLiteral("Размеры: разность углов плеч: нужно целое число от −180 до 180");
        QTest::newRow("not an object") << sample_with("/model"_json_pointer, Json::array({1}))
                                       << "Размеры: нужен объект JSON";
        QTest::newRow("no length") << sample_with_model("/lower_mm") << length.arg("нижнее звено");
        // Half a millimetre under the lowest length, as 500.5 below is half over the highest, so
        // the limits cannot be rounded away.
        QTest::newRow("a length too short") << sample_with_model("/base_mm", 9.5) << length.arg("основание");
        QTest::newRow("a length too long") << sample_with_model("/grip_mm", 500.5) << length.arg("захват");
        QTest::newRow("a length as text") << sample_with_model("/upper_mm", "80") << length.arg("верхнее звено");
        QTest::newRow("no joint") << sample_with_model("/grip") << "Размеры: «Захват»: нужен объект JSON";
        QTest::newRow("no sign") << sample_with_model("/column/sign") << sign.arg("Колонна");
        QTest::newRow("a sign of 0") << sample_with_model("/left_shoulder/sign", 0) << sign.arg("Левое плечо");
        // Equal to −1 in value, but written as a fraction. A sign has to be a whole number in the
        // file.
        QTest::newRow("a sign of -1.0") << sample_with_model("/column/sign", -1.0) << sign.arg("Колонна");
        QTest::newRow("no offset") << sample_with_model("/right_shoulder/offset_deg") << offset.arg("Правое плечо");
        QTest::newRow("an offset past a turn") << sample_with_model("/grip/offset_deg", -361) << offset.arg("Захват");
        QTest::newRow("no shoulders' end") << sample_with_model("/shoulders_min_deg") << shoulders;
        QTest::newRow("a shoulders' end with a fraction") << sample_with_model("/shoulders_max_deg", 10.5) << shoulders;
        QTest::newRow("a shoulders' end past 180") << sample_with_model("/shoulders_max_deg", 181) << shoulders;
        // kModel ends at 60, so a start of 70 lies past it, though both are within −180 to 180.
        QTest::newRow("the shoulders' ends the wrong way round")
            << sample_with_model("/shoulders_min_deg", 70) << "Размеры: разность углов плеч: «от» больше «до»";
    }

    // Calls the other check directly. QFETCH reads the row of the test that is running, so inside
    // this call it gets the rows of a_bad_build_is_refused_whole_data.
    void a_bad_build_is_refused_whole() { a_bad_file_is_refused_whole(); }

    void a_file_saved_loads_and_only_regular_files_are_read()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("arm.json"));
        arm_settings_file::Document document;
        document.settings.servos[0] = servo(10, 170, 1.5, true, 100);
        // 0 is a wait that was set and has to come back as 0, not as the empty value that means
        // auto.
        document.settings.restart_ms = 0;
        arm_settings_file::save(path, document);
        QCOMPARE(arm_settings_file::load(path).settings, document.settings);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, arm_settings_file::load(dir.path()));
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        // Opening a fifo for reading normally blocks until someone opens it for writing, and here
        // no one does. The loader has to turn it down without waiting.
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, arm_settings_file::load(fifo)); // and does not hang
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, arm_settings_file::load(dir.filePath(QStringLiteral("none"))));
    }

    // An export to a folder that is gone says so as a missing file is told everywhere.
    void an_export_into_a_missing_folder_names_it_as_missing()
    {
        // The temporary folder exists, but "gone" inside it was never made, and save must not make
        // it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone/arm.json"));
        try {
            arm_settings_file::save(path, arm_settings_file::Document{});
            QFAIL("saved into a missing folder");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("нет такого файла или папки"));
        }
    }

    void the_settings_entries_read_back()
    {
        const AppFolder app;
        // Loading before anything was saved must give the defaults without a report of damage.
        const arm_settings_store::Loaded first = arm_settings_store::load();
        QCOMPARE(first.settings, ArmSettings{});
        QVERIFY(!first.damaged);
        ArmSettings settings;
        settings.servos[1] = servo(5, 175, -0.7, true, 45);
        settings.servos[2].max_speed = 40;
        settings.servos[3].acceleration = 250;
        settings.restart_ms = 1200;
        settings.home_on_connect = true;
        arm_settings_store::save(settings);
        // The raw text is checked too, not just the way back: a change of key names on both sides
        // would still read back but would lose the entries users already have.
        QFile ini(app.file(kIni));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.contains("[arm]"));
        // The keys count servos from 1 and the array from 0, so servos[1] is servo2. QSettings
        // writes the slash of a key as a backslash in an ini file.
        QVERIFY(text.contains("servo2\\min=5"));
        QVERIFY(text.contains("restart_ms=1200"));
        QVERIFY(text.contains("servo3\\max_speed=40"));
        // The lowest limit a file accepts is 1, which leaves 0 free to stand for none here.
        QVERIFY(text.contains("servo1\\acceleration=0")); // none
        const arm_settings_store::Loaded loaded = arm_settings_store::load();
        QCOMPARE(loaded.settings, settings);
        QVERIFY(!loaded.damaged);
    }

    void a_damaged_entry_gives_that_servo_its_defaults_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<int>("servo2_min"); // the servo whose entries stand
        QTest::addColumn<int>("restart_ms"); // -1: auto
        // A complete set of entries for servo2, without motion limits. Its minimum of 5 shows in
        // the rows below whether these entries stood while something else was damaged.
        const QByteArray good =
            "servo2\\min=5\nservo2\\max=175\nservo2\\trim=0\nservo2\\reversed=false\nservo2\\home=90\n";
        // No servo entries at all is not damage; a servo with some of its entries missing is, as
        // the partly kept one below shows.
        QTest::newRow("only the wait") << QByteArray("[arm]\nrestart_ms=0\n") << false << 0 << 0;
        QTest::newRow("auto") << QByteArray("[arm]\nrestart_ms=auto\n" + good) << false << 5 << -1;
        QTest::newRow("a servo partly there") << QByteArray("[arm]\n" + good + "servo1\\min=10\n") << true << 5 << -1;
        QTest::newRow("min a word") << QByteArray("[arm]\n" + good +
                                                  "servo1\\min=ten\nservo1\\max=170\n"
                                                  "servo1\\trim=0\nservo1\\reversed=false\nservo1\\home=90\n")
                                    << true << 5 << -1;
        // 100 and 50 are each good angles. The fault lies in the pair, so the whole servo goes
        // back to its defaults.
        QTest::newRow("min over max") << QByteArray("[arm]\n" + good +
                                                    "servo1\\min=100\nservo1\\max=50\n"
                                                    "servo1\\trim=0\nservo1\\reversed=false\nservo1\\home=90\n")
                                      << true << 5 << -1;
        QTest::newRow("trim over 30") << QByteArray("[arm]\n" + good +
                                                    "servo1\\min=0\nservo1\\max=180\n"
                                                    "servo1\\trim=31\nservo1\\reversed=false\nservo1\\home=90\n")
                                      << true << 5 << -1;
        QTest::newRow("reversed a number") << QByteArray("[arm]\n" + good +
                                                         "servo1\\min=0\nservo1\\max=180\n"
                                                         "servo1\\trim=0\nservo1\\reversed=2\nservo1\\home=90\n")
                                           << true << 5 << -1;
        // Here servo2 is the broken one: its 5 is a good value, but it falls with the rest and the
        // minimum reads 0.
        QTest::newRow("the damaged servo itself")
            << QByteArray("[arm]\nservo2\\min=5\nservo2\\max=-1\n") << true << 0 << -1;
        // A bad wait falls back to auto and leaves the servos alone, so servo2 keeps its 5.
        QTest::newRow("wait over 5000") << QByteArray("[arm]\nrestart_ms=6000\n" + good) << true << 5 << -1;
        QTest::newRow("kept before there were motion limits") << QByteArray("[arm]\n" + good) << false << 5 << -1;
        // A bad motion limit costs the servo all its entries: the minimum reads 0 although 5 was
        // there.
        QTest::newRow("max speed a word")
            << QByteArray("[arm]\n" + good + "servo2\\max_speed=fast\n") << true << 0 << -1;
        QTest::newRow("acceleration over its highest")
            << QByteArray("[arm]\n" + good + "servo2\\acceleration=20000\n") << true << 0 << -1;
        // "yes" is not taken for true. The setting falls back to off and is reported, and the
        // servo's entries stand.
        QTest::newRow("home on connect a word") << QByteArray("[arm]\nhome_on_connect=yes\n" + good) << true << 5 << -1;
    }

    void a_damaged_entry_gives_that_servo_its_defaults()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, damaged);
        QFETCH(int, servo2_min);
        QFETCH(int, restart_ms);
        const AppFolder app;
        // The ini is written as raw text, not through QSettings or save(), so it can hold entries
        // the program itself would not write.
        app.write(kIni, ini);
        const arm_settings_store::Loaded loaded = arm_settings_store::load();
        QCOMPARE(loaded.damaged, damaged);
        // In each row servo1 is either missing or damaged, so its defaults are expected
        // throughout.
        QCOMPARE(loaded.settings.servos[0], ServoSettings{});
        QCOMPARE(loaded.settings.servos[1].min, servo2_min);
        // −1 stands for auto, since a kept wait is never negative.
        QCOMPARE(loaded.settings.restart_ms.value_or(-1), restart_ms);
        QVERIFY(!loaded.settings.home_on_connect);
    }

    // The arm goes home or to the sliders' pose after connecting, never both: entries that
    // ask for both keep home, as the older entry says, and count as damaged.
    void one_way_after_connecting_is_kept_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("sliders");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("neither kept") << QByteArray("[arm]\nrestart_ms=0\n") << false << false << false;
        QTest::newRow("sliders") << QByteArray("[arm]\nsliders_on_connect=true\n") << false << true << false;
        // An entry that says false is no conflict: the pair is refused when both are on.
        QTest::newRow("home") << QByteArray("[arm]\nhome_on_connect=true\nsliders_on_connect=false\n") << true << false
                              << false;
        QTest::newRow("both") << QByteArray("[arm]\nhome_on_connect=true\nsliders_on_connect=true\n") << true << false
                              << true;
        QTest::newRow("sliders a word") << QByteArray("[arm]\nsliders_on_connect=yes\n") << false << false << true;
    }

    void one_way_after_connecting_is_kept()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, home);
        QFETCH(bool, sliders);
        QFETCH(bool, damaged);
        const AppFolder app;
        app.write(kIni, ini);
        const arm_settings_store::Loaded loaded = arm_settings_store::load();
        QCOMPARE(loaded.settings.home_on_connect, home);
        QCOMPARE(loaded.settings.sliders_on_connect, sliders);
        QCOMPARE(loaded.damaged, damaged);
        // What load() made of a conflict is a valid state of its own: saved and loaded again, it
        // must stay as it is.
        arm_settings_store::save(loaded.settings);
        QCOMPARE(arm_settings_store::load().settings, loaded.settings);
    }
};

// Runs the tests with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(ArmSettingsTest)
#include "tst_arm_settings.moc"
