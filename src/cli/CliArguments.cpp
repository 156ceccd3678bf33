/*
 * Turns the command line into a request, or into an error text with a flag for showing the usage,
 * and writes the usage and the help. One constant per command holds its grammar and its help text:
 * parse checks the arguments against it, and usage and help print from the same constants. Qt's
 * parser does the splitting, with negative coordinates of reach masked before it runs and restored
 * after. General checks come before a command's values are read, and the board and virtual-port
 * checks come last, since they need the port and kind already stored in request_.
 */
#include "cli/CliArguments.h"

#include "logic/commands/DelayText.h"
#include "logic/firmware/Fqbn.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// The descriptions are empty because the help is printed from kOptionHelp, not by Qt. The third
// argument, where there is one, names a value and so makes the option take one; such an option
// belongs in kValueOptions too, or with_negative_coordinates_marked could take its value for the
// subcommand.
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")}, QString());
const QCommandLineOption kVersion({QStringLiteral("v"), QStringLiteral("version")}, QString());
const QCommandLineOption kSettle(QStringLiteral("settle"), QString(), QStringLiteral("ms"));
const QCommandLineOption kDelay(QStringLiteral("delay"), QString(), QStringLiteral("ms"));
const QCommandLineOption kLoop(QStringLiteral("loop"), QString());
const QCommandLineOption kLoopCount(QStringLiteral("loop-count"), QString(), QStringLiteral("n"));
const QCommandLineOption kSmooth(QStringLiteral("smooth"), QString());
const QCommandLineOption kNoSmooth(QStringLiteral("no-smooth"), QString());
const QCommandLineOption kSynchronized(QStringLiteral("synchronized"), QString());
const QCommandLineOption kNoSynchronized(QStringLiteral("no-synchronized"), QString());
const QCommandLineOption kQuiet(QStringLiteral("quiet"), QString());
const QCommandLineOption kTrace(QStringLiteral("trace"), QString(), QStringLiteral("file"));
const QCommandLineOption kVirtual(QStringLiteral("virtual"), QString());
const QCommandLineOption kMaxTime(QStringLiteral("max-time"), QString(), QStringLiteral("s"));
const QCommandLineOption kJunit(QStringLiteral("junit"), QString(), QStringLiteral("file"));
// The virtual board's port, and the restart it makes on every open.
const QString kVirtualPort = QStringLiteral("virtual");
// read_virtual_board puts this in request_.settle_ms when --settle is absent. The description of
// ports quotes the same 1600 ms, so the two have to change together.
constexpr int kVirtualRestartMs = 1600;
// The subcommand that prints the help, or one subcommand's part of it.
const QString kHelpCommand = QStringLiteral("help");
const QCommandLineOption kSettings(QStringLiteral("settings"), QString(), QStringLiteral("file"));
const QCommandLineOption kRaw(QStringLiteral("raw"), QString());
const QCommandLineOption kBoard(QStringLiteral("board"), QString(), QStringLiteral("fqbn"));
// The options that take a value, the next argument when not given with '='.
const std::array<const QCommandLineOption*, 8> kValueOptions{&kSettle,   &kDelay, &kLoopCount, &kTrace,
                                                             &kSettings, &kBoard, &kMaxTime,   &kJunit};

// The names of positional arguments, as the usage and its messages show them.
const char* const kPortArgument = QT_TRANSLATE_NOOP("CliArguments", "ПОРТ");
const char* const kFileArgument = QT_TRANSLATE_NOOP("CliArguments", "ФАЙЛ");
const char* const kServoLineArgument = "N,A,S";
const char* const kFqbnArgument = "FQBN";
const char* const kXArgument = "X";
const char* const kYArgument = "Y";
const char* const kZArgument = "Z";

// The grammar and the help of one command in one place. A new command needs a constant of this
// type, an entry in subcommands_in_help_order, without which its name is unknown, and, if it takes
// arguments, a case in the switch of parse that stores them. The length of the argument list is
// also the number of arguments required.
struct Subcommand {
    CliRequest::Kind kind;
    QList<const char*> arguments; // the names of its positional arguments, in order, untranslated
    bool more = false;            // the last one may be repeated
    // Compared as text with the names the parser reports, so each must be spelt as in the option's
    // constant, without dashes; a misspelt one makes parse refuse the option.
    std::set<QString> options;    // the options it takes beyond --help and --version
    // The synopsis and the description each end in a line break, because the usage and the help
    // join them end to end.
    const char* synopsis;         // its lines of the usage
    const char* description;      // what it does, as the help's list of commands tells it
};

const Subcommand kPorts{
    CliRequest::Kind::Ports,
    {},
    false,
    {},
    QT_TRANSLATE_NOOP("CliArguments", "  kinetra-cli ports\n"),
    QT_TRANSLATE_NOOP("CliArguments", "  ports  Последовательные порты, по одному в строке: имя устройства, как его\n"
                                      "         показывает окно, и через табуляцию описание USB-устройства, если\n"
                                      "         система его знает. Порт virtual — виртуальная плата: скетч на\n"
                                      "         эмулированном ATmega328P; она перезапускается при открытии, и по\n"
                                      "         умолчанию ожидание --settle на ней 1600 мс.\n")};

// The only command here that may repeat its last argument: the port and one servo line are
// required, and further lines are accepted. parse reads every value after the port as a line.
const Subcommand kSend{
    CliRequest::Kind::Send,
    {kPortArgument, kServoLineArgument},
    true,
    {QStringLiteral("settle"), QStringLiteral("trace"), QStringLiteral("settings"), QStringLiteral("raw"),
     QStringLiteral("board")},
    QT_TRANSLATE_NOOP("CliArguments", "  kinetra-cli send ПОРТ N,A,S [N,A,S ...] [--settle МС] [--board FQBN]\n"
                                      "                   [--settings ФАЙЛ | --raw] [--trace ФАЙЛ]\n"),
    QT_TRANSLATE_NOOP("CliArguments", "  send   Отправляет строки сервоприводов по порядку. N — номер сервопривода\n"
                                      "         от 1 до 4, A — угол от 0 до 180, S — скорость от 1 до 100, целые\n"
                                      "         числа. Неверный аргумент называется в сообщении, и ничего не\n"
                                      "         отправляется.\n")};

const Subcommand kPlay{
    CliRequest::Kind::Play,
    {kPortArgument, kFileArgument},
    false,
    {QStringLiteral("settle"), QStringLiteral("delay"), QStringLiteral("loop"), QStringLiteral("loop-count"),
     QStringLiteral("smooth"), QStringLiteral("no-smooth"), QStringLiteral("synchronized"),
     QStringLiteral("no-synchronized"), QStringLiteral("quiet"), QStringLiteral("trace"), QStringLiteral("settings"),
     QStringLiteral("raw"), QStringLiteral("board")},
    QT_TRANSLATE_NOOP("CliArguments",
                      "  kinetra-cli play ПОРТ ФАЙЛ [--delay МС] [--loop | --loop-count N]\n"
                      "                   [--smooth | --no-smooth] [--synchronized | --no-synchronized]\n"
                      "                   [--settle МС] [--board FQBN] [--settings ФАЙЛ | --raw] [--quiet]\n"
                      "                   [--trace ФАЙЛ]\n"),
    QT_TRANSLATE_NOOP("CliArguments",
                      "  play   Воспроизводит файл команд, как автоматическое воспроизведение в окне.\n"
                      "         Ход — на стандартный вывод ошибок: «команда i/n» по строке на команду,\n"
                      "         при повторах с номером цикла; в терминале одна строка, которая\n"
                      "         обновляется.\n")};

const Subcommand kCheck{
    CliRequest::Kind::Check,
    {kFileArgument},
    false,
    {},
    QT_TRANSLATE_NOOP("CliArguments", "  kinetra-cli check ФАЙЛ\n"),
    QT_TRANSLATE_NOOP("CliArguments", "  check  Проверяет файл команд и печатает число команд. Углы вне 0–180° или\n"
                                      "         дробные называются предупреждением на стандартном выводе ошибок.\n"
                                      "         Читается только обычный файл не больше 256 МиБ.\n")};

const Subcommand kFlash{
    CliRequest::Kind::Flash,
    {kPortArgument, kFqbnArgument},
    false,
    {},
    QT_TRANSLATE_NOOP("CliArguments", "  kinetra-cli flash ПОРТ FQBN\n"),
    QT_TRANSLATE_NOOP("CliArguments", "  flash  Загружает прошивку на плату, как кнопка «Загрузить прошивку» в окне:\n"
                                      "         через arduino-cli, который должен быть в PATH; FQBN — полное имя\n"
                                      "         платы, например arduino:avr:uno. Файл скетча пишется в текущую папку\n"
                                      "         и потом удаляется; свой файл с тем же именем не перезаписывается.\n"
                                      "         Шаги и вывод arduino-cli — на стандартный вывод ошибок.\n")};

// The three names give parse the exact count that read_point relies on when it indexes the values.
// This is also the one command whose negative arguments are marked before parsing.
const Subcommand kReach{
    CliRequest::Kind::Reach,
    {kXArgument, kYArgument, kZArgument},
    false,
    {QStringLiteral("settings")},
    QT_TRANSLATE_NOOP("CliArguments", "  kinetra-cli reach X Y Z [--settings ФАЙЛ]\n"),
    QT_TRANSLATE_NOOP("CliArguments", "  reach  Углы колонны, левого и правого плеча, которые ставят кончик захвата\n"
                                      "         в точку X, Y, Z в мм (X вправо от основания, Y вперёд, Z над столом,\n"
                                      "         как на виде манипулятора), целыми градусами через пробел. Размеры и\n"
                                      "         пределы сервоприводов — из --settings (размеры — если они там есть)\n"
                                      "         или из окна; из двух положений локтя — ближнее к домашнему.\n"
                                      "         Числа пишутся с точкой, отрицательные — с минусом: reach -40 120 60.\n"
                                      "         Недостижимая точка называет ближайшую достижимую, код выхода 1.\n")};

// There is no port argument: --virtual selects the emulated board instead, and parse stores no
// port. --settle and --trace are not in the set, so they are refused here.
const Subcommand kVerify{
    CliRequest::Kind::Verify,
    {kFileArgument},
    false,
    {QStringLiteral("settings"), QStringLiteral("board"), QStringLiteral("delay"), QStringLiteral("smooth"),
     QStringLiteral("no-smooth"), QStringLiteral("synchronized"), QStringLiteral("no-synchronized"),
     QStringLiteral("virtual"), QStringLiteral("max-time"), QStringLiteral("junit"), QStringLiteral("quiet")},
    QT_TRANSLATE_NOOP("CliArguments",
                      "  kinetra-cli verify ФАЙЛ [--settings ФАЙЛ] [--board FQBN] [--delay МС]\n"
                      "                   [--smooth | --no-smooth] [--synchronized | --no-synchronized]\n"
                      "                   [--virtual] [--max-time С] [--junit ОТЧЁТ.xml] [--quiet]\n"),
    QT_TRANSLATE_NOOP("CliArguments",
                      "  verify Проверяет последовательность до того, как её выполнит манипулятор:\n"
                      "         воспроизводит файл, как play, в моделируемом времени, без ожидания, и\n"
                      "         называет команды, углы которых вне 0–180°, дробные или ограничены\n"
                      "         пределами, движения, при которых локоть или захват уходят ниже стола\n"
                      "         или плечи выходят за свой предел (по модели вида манипулятора), и\n"
                      "         задержки короче времени передачи. Замечание — строкой «Команда n, t с:\n"
                      "         …», в конце итог. Код выхода 0 без замечаний, 1 с ними, 3 — файл команд\n"
                      "         или настройки не прочитан.\n")};

// The subcommands in the order the usage and the help list them.
const std::vector<std::pair<QString, const Subcommand*>>& subcommands_in_help_order()
{
    // Built on the first call and kept. It holds pointers to the constants above, which live as
    // long as the program.
    static const std::vector<std::pair<QString, const Subcommand*>> order{
        {QStringLiteral("ports"), &kPorts},  {QStringLiteral("send"), &kSend},   {QStringLiteral("play"), &kPlay},
        {QStringLiteral("check"), &kCheck},  {QStringLiteral("flash"), &kFlash}, {QStringLiteral("reach"), &kReach},
        {QStringLiteral("verify"), &kVerify}};
    return order;
}

// The subcommand of a name, or null.
const Subcommand* subcommand_named(const QString& name)
{
    for (const auto& [known, subcommand] : subcommands_in_help_order())
        if (known == name)
            return subcommand;
    return nullptr;
}

QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The argument as typed for an option the parser names, so the message shows what the
// user wrote.
QString as_typed(const QStringList& arguments, const QString& name)
{
    // The program's name is skipped, and a bare -- ends the search, as everything after it is
    // positional.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QStringLiteral("--"))
            break;
        // Dashes and any =value are cut off for the comparison only: for --settle=abc the bare
        // name is settle, and the whole --settle=abc is returned.
        const QString bare = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1).section(u'=', 0, 0);
        if (argument.startsWith(u'-') && bare == name)
            return argument;
    }
    return dashed(name);
}

// QCommandLineParser words its errors in English only; these are the same errors in the
// program's language.
QString parse_error(const QCommandLineParser& parser, const QStringList& arguments)
{
    if (!parser.unknownOptionNames().isEmpty())
        return QCoreApplication::translate("CliArguments", "Неизвестный параметр «%1»")
            .arg(as_typed(arguments, parser.unknownOptionNames().first()));
    // Qt takes the next argument as the value whatever it looks like, so a value is missing only
    // when the option stands last. That is why comparing last() is enough.
    for (const QCommandLineOption* option : kValueOptions)
        for (const QString& name : option->names())
            if (arguments.last() == dashed(name))
                return QCoreApplication::translate("CliArguments", "Не задано значение параметра %1").arg(dashed(name));
    for (const QCommandLineOption* option :
         {&kHelp, &kVersion, &kLoop, &kSmooth, &kNoSmooth, &kQuiet, &kRaw, &kVirtual})
        for (const QString& name : option->names())
            for (const QString& argument : arguments)
                if (argument.startsWith(dashed(name) + u'='))
                    return QCoreApplication::translate("CliArguments", "Параметр %1 не принимает значения")
                        .arg(dashed(name));
    return parser.errorText();
}

// Whole decimal digits, at least `low`.
std::optional<int> whole_number(const QString& text, int low)
{
    if (text.isEmpty())
        return std::nullopt;
    // Checked character by character because toInt alone also accepts a sign and surrounding
    // spaces; +5 stops here. Only the ASCII digits pass, not those of other scripts.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    // ok is false when the digits overflow an int, as 3000000000 does, so a value never wraps. A
    // value equal to low passes.
    if (!ok || value < low)
        return std::nullopt;
    return value;
}

std::optional<int> settle_of(const QString& text)
{
    return whole_number(text, 0);
}

std::optional<int> loop_count_of(const QString& text)
{
    // Starts at 1 because 0 in request_.loop_count stands for the endless repeat of --loop.
    return whole_number(text, 1);
}

// A number of millimetres as the command line takes it: digits with a point before any
// fraction, whatever the language, and a minus before a negative one.
bool is_millimetres(const QString& text)
{
    // Lets through 60, -40 and 12.5, but not +5, .5, 1e3 or 12,5. The expression is built once and
    // shared by later calls.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// `reach`'s negative coordinates, which the parser would read as options, stand in for
// themselves with this mark before the number instead of the minus while it parses.
const QChar kNegativeMark(0xE000); // a private-use character: nobody types it

// The arguments with `reach`'s negative coordinates marked. The subcommand is the first
// argument that is neither an option nor the value of one; other subcommands' arguments
// are left as they are.
QStringList with_negative_coordinates_marked(const QStringList& arguments)
{
    QStringList marked{arguments.value(0)};
    QString subcommand;
    bool after_marker = false;
    // For reach -40 120 60 the loop sets subcommand to reach, turns -40 into the mark followed by
    // 40, and copies 120 and 60 unchanged. The index also moves inside the loop, when an option
    // consumes its value.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!after_marker && argument == QStringLiteral("--")) {
            // From here on the parser takes everything as positional, so a minus needs no mark.
            after_marker = true;
        } else if (!after_marker && argument.size() > 1 && argument.startsWith(u'-') && !is_millimetres(argument)) {
            // is_millimetres has kept numbers such as -40 out of this branch. An option joined to
            // its value, as in --settings=f, gives a name that isn't in the list, so the argument
            // after it is not taken for its value.
            const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
            const bool takes_value =
                std::any_of(kValueOptions.begin(), kValueOptions.end(),
                            [&](const QCommandLineOption* option) { return option->names().contains(name); });
            // Option and value are copied together, so in --settings f reach -40 the f isn't
            // mistaken for the subcommand, and an option's value such as -5 stays unmarked. When
            // the option is last there is nothing to skip, and it is copied below for the parser
            // to report.
            if (takes_value && i + 1 < arguments.size()) {
                marked << argument;
                marked << arguments[++i];
                continue;
            }
        } else if (subcommand.isNull()) {
            subcommand = argument;
        } else if (!after_marker && is_millimetres(argument) && argument.startsWith(u'-')) {
            marked << kNegativeMark + argument.mid(1);
            continue;
        }
        marked << argument;
    }
    // Marking goes on before the command is known to be reach, so for any other command the
    // untouched arguments are handed back.
    return subcommand == QStringLiteral("reach") ? marked : arguments;
}

QString unmarked(const QString& argument)
{
    return argument.startsWith(kNegativeMark) ? u'-' + argument.mid(1) : argument;
}

} // namespace

// Stores the message and whether the usage should go with it, and always returns false, so a
// caller can end with a single return. request_ may be partly filled at that point, so it is
// meaningful only after parse has returned true.
bool CliArguments::fail(const QString& error, bool show_usage)
{
    error_ = error;
    show_usage_ = show_usage;
    return false;
}

// Fills request_ and returns true, or leaves a message through fail and returns false. The order
// matters: syntax errors come first, then help and version, which need no complete command, then
// the command's name, options and argument count, and only then the values. The switch indexes the
// values without checking, relying on the count being right. Fields whose option is absent mostly
// keep the value they had.
bool CliArguments::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-1,90,50" is one unknown option, named as typed, not seven short ones.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An option missing from this list is reported as unknown even when a subcommand's set names
    // it.
    parser.addOptions({kHelp, kVersion, kSettle, kDelay, kLoop, kLoopCount, kSmooth, kNoSmooth, kSynchronized,
                       kNoSynchronized, kQuiet, kTrace, kSettings, kRaw, kBoard, kVirtual, kMaxTime, kJunit});
    if (!parser.parse(with_negative_coordinates_marked(arguments))) {
        // A negative number in a servo line reads as an option; it is a bad line all the same.
        const QStringList unknown = parser.unknownOptionNames();
        // -1,90,50 comes back from Qt as the name 1,90,50; the comma tells it from a mistyped
        // option, and as_typed finds the form with the minus. ServoArgument::parse is called only
        // for the message it puts in error; its result is dropped.
        if (!unknown.isEmpty() && unknown.first().contains(u',')) {
            QString error;
            ServoArgument::parse(as_typed(arguments, unknown.first()), error);
            return fail(error, false);
        }
        return fail(parse_error(parser, arguments));
    }
    // Gives reach its minus signs back before anything reads or quotes the values.
    QStringList positional = parser.positionalArguments();
    std::transform(positional.begin(), positional.end(), positional.begin(), unmarked);
    // "help send" and "send --help" alike ask for one subcommand's part of the help.
    if (!positional.isEmpty() && positional.first() == kHelpCommand)
        return read_help_topic(positional.mid(1));
    // Only the first word is passed on, so send --help ignores what follows send, and the values
    // of other options are not checked either.
    if (parser.isSet(kHelp))
        return read_help_topic(positional.mid(0, 1));
    if (parser.isSet(kVersion)) {
        request_.kind = CliRequest::Kind::Version;
        return true;
    }
    if (positional.isEmpty())
        return fail(tr("Не указана команда"));
    const Subcommand* const found = subcommand_named(positional.first());
    if (!found)
        return fail(tr("Неизвестная команда «%1»").arg(positional.first()));
    const Subcommand& subcommand = *found;
    const QString& name = positional.first();
    // --help and --version have returned by now, so whatever option remains must be in the
    // command's own set.
    for (const QString& option : parser.optionNames())
        if (!subcommand.options.count(option))
            return fail(tr("Команда %1 не принимает параметр %2").arg(name, as_typed(arguments, option)));
    const QStringList values = positional.mid(1);
    const auto wanted = subcommand.arguments.size();
    // For play with just a port there is one value against two wanted, and arguments[1] is the
    // file, so the message names the first argument that is missing.
    if (values.size() < wanted)
        return fail(tr("Команде %1 не хватает аргумента %2")
                        .arg(name, QCoreApplication::translate("CliArguments", subcommand.arguments[values.size()])));
    // values[wanted] is the first argument too many.
    if (values.size() > wanted && !subcommand.more)
        return fail(tr("Лишний аргумент «%1»").arg(values[wanted]));

    request_.kind = subcommand.kind;
    // Each value option: its reading, and the message, naming the option and the text, when
    // it can't be read.
    const auto read = [&](const QCommandLineOption& option, auto parse, const QString& message, int& into) {
        // An absent option is no error: the number already in the request stays.
        if (!parser.isSet(option))
            return true;
        const QString text = parser.value(option);
        const std::optional<int> value = parse(text);
        // The two-argument arg fills both places at once, so a %1 inside the typed text is not
        // replaced in its turn.
        if (!value)
            return fail(message.arg(option.names().first(), text));
        into = *value;
        return true;
    };
    // Both write request_.loop_count, 0 for endless and N for a count, so together one would
    // silently override the other.
    if (parser.isSet(kLoop) && parser.isSet(kLoopCount))
        return fail(tr("Параметры --loop и --loop-count нельзя задать вместе"));
    if (parser.isSet(kLoop))
        request_.loop_count = 0;
    // The chain stops at the first option that can't be read, so a single message is given.
    // Options foreign to the command were refused above; for them isSet is false here and nothing
    // changes.
    if (!read(kSettle, &settle_of, tr("Неверное значение --%1 «%2»: нужно целое число миллисекунд, 0 или больше"),
              request_.settle_ms) ||
        !read(kDelay, &parse_delay, tr("Неверное значение --%1 «%2»: нужно целое число миллисекунд больше 0"),
              request_.delay_ms) ||
        !read(kLoopCount, &loop_count_of, tr("Неверное значение --%1 «%2»: нужно целое число от 1"),
              request_.loop_count))
        return false;
    // Kept apart from the number because a typed --settle can equal the default. ArmSetup::of uses
    // the flag to let a typed value win over the settings and the board.
    request_.settle_given = parser.isSet(kSettle);
    if (parser.isSet(kSettings) && parser.isSet(kRaw))
        return fail(tr("Параметры --settings и --raw нельзя задать вместе"));
    request_.settings_file = parser.value(kSettings);
    // An empty name, as from --settings=, would look to ArmSetup::of like no --settings at all and
    // quietly bring in the kept settings.
    if (parser.isSet(kSettings) && request_.settings_file.isEmpty())
        return fail(tr("Не задан файл настройки в --settings"));
    request_.raw = parser.isSet(kRaw);
    request_.board = parser.value(kBoard);
    if (parser.isSet(kSmooth) && parser.isSet(kNoSmooth))
        return fail(tr("Параметры --smooth и --no-smooth нельзя задать вместе"));
    // Either flag enters here, and they are known not to be both set, so --no-smooth alone gives
    // false. With neither, the field is left as it was, which keeps an unstated choice apart from
    // off.
    if (parser.isSet(kSmooth) || parser.isSet(kNoSmooth))
        request_.smooth = parser.isSet(kSmooth);
    if (parser.isSet(kSynchronized) && parser.isSet(kNoSynchronized))
        return fail(tr("Параметры --synchronized и --no-synchronized нельзя задать вместе"));
    if (parser.isSet(kSynchronized) || parser.isSet(kNoSynchronized))
        request_.synchronized = parser.isSet(kSynchronized);
    request_.quiet = parser.isSet(kQuiet);

    switch (request_.kind) {
    case CliRequest::Kind::Send:
        request_.port = values[0];
        for (const QString& text : values.mid(1)) {
            QString error;
            const auto line = ServoArgument::parse(text, error);
            if (!line)
                return fail(error, false);
            request_.lines.push_back(*line);
        }
        break;
    case CliRequest::Kind::Play:
        request_.port = values[0];
        request_.file = values[1];
        break;
    case CliRequest::Kind::Check:
        request_.file = values[0];
        break;
    case CliRequest::Kind::Verify:
        request_.file = values[0];
        request_.on_virtual_board = parser.isSet(kVirtual);
        request_.junit = parser.value(kJunit);
        // value() gives the same empty text for a missing option and for --junit=, so isSet is
        // needed to tell them apart.
        if (parser.isSet(kJunit) && request_.junit.isEmpty())
            return fail(tr("Не задан файл отчёта в --junit"));
        if (parser.isSet(kMaxTime) && !read_longest_time(parser.value(kMaxTime)))
            return false;
        break;
    case CliRequest::Kind::Flash:
        request_.port = values[0];
        request_.fqbn = values[1];
        break;
    case CliRequest::Kind::Reach:
        if (!read_point(values))
            return false;
        break;
    default:
        break;
    }
    // Both checks need request_.port and request_.kind, so they run after the switch. When the
    // first fails the second doesn't run, and the first message stands.
    return read_board_names(parser.isSet(kBoard)) && read_virtual_board(parser.isSet(kSettle), parser.value(kTrace));
}

// Serves both spellings of a help request. An empty topic leaves help_topic as it is and asks for
// the whole help; a name is checked against the commands, so an unknown one ends in an error and
// not in the general help.
bool CliArguments::read_help_topic(const QStringList& topic)
{
    if (topic.size() > 1)
        return fail(tr("Лишний аргумент «%1»").arg(topic[1]));
    // "help help" is the whole help, as "help" alone.
    if (!topic.isEmpty() && topic.first() != kHelpCommand) {
        if (!subcommand_named(topic.first()))
            return fail(tr("Неизвестная команда «%1»").arg(topic.first()));
        request_.help_topic = topic.first();
    }
    request_.kind = CliRequest::Kind::Help;
    return true;
}

// Checks how a board name is written, not whether such a board exists. The name comes from the
// argument of flash or from --board; with neither, the loop has nothing to do.
bool CliArguments::read_board_names(bool board_given)
{
    // The sketch it runs is built in; there is nothing to write to it.
    if (request_.kind == CliRequest::Kind::Flash && request_.port == kVirtualPort)
        return fail(tr("Виртуальную плату прошивать не нужно: она всегда выполняет скетч контроллера."), false);
    QStringList names;
    if (request_.kind == CliRequest::Kind::Flash)
        names << request_.fqbn;
    // Decided by board_given and not by the text, so the empty name of --board= is put to the
    // check instead of passing as absent.
    if (board_given)
        names << request_.board;
    for (const QString& name : std::as_const(names))
        if (!fqbn::is_well_formed(name))
            return fail(tr("Неверное полное имя платы «%1»: нужно "
                           "производитель:архитектура:плата[:параметр=значение[,параметр=значение…]], "
                           "например arduino:avr:uno")
                            .arg(name),
                        false);
    return true;
}

// Reads the coordinates into request_.point in the order typed. The values are indexed without a
// check of their number: parse has already refused any count but the three that kReach names.
bool CliArguments::read_point(const QStringList& values)
{
    for (std::size_t i = 0; i < request_.point.size(); ++i) {
        const QString& text = values[static_cast<qsizetype>(i)];
        bool ok = false;
        const double value = is_millimetres(text) ? text.toDouble(&ok) : 0.0;
        if (!ok || !std::isfinite(value))
            return fail(
                tr("Неверная координата «%1»: нужно число миллиметров с точкой, например -40 или 12.5").arg(text),
                false);
        request_.point.at(i) = value;
    }
    return true;
}

bool CliArguments::read_longest_time(const QString& text)
{
    // Seconds with a point before any fraction, whatever the language, as reach's millimetres.
    static const QRegularExpression seconds(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    constexpr double kNsPerSecond = 1e9;
    constexpr double kLongestSeconds = 1e9; // some thirty years: far beyond any run
    bool ok = false;
    const double value = seconds.match(text).hasMatch() ? text.toDouble(&ok) : 0.0;
    // ok is false both for text the pattern rejects and for a number too large for a double. The
    // upper limit itself is allowed, zero is not.
    if (!ok || value <= 0 || value > kLongestSeconds)
        return fail(tr("Неверное значение --max-time «%1»: нужно число секунд больше 0 с точкой, например 30 или 12.5")
                        .arg(text));
    // 12.5 s becomes 12500000000. At the limit the product is 1e18, below the roughly 9.2e18 that
    // a 64-bit integer holds, so the rounding can't overflow; raising kLongestSeconds tenfold
    // would break that.
    request_.longest_ns = std::llround(value * kNsPerSecond);
    return true;
}

// Called for every command, but it matters for send and play: flash on the virtual port has
// already been refused by read_board_names.
bool CliArguments::read_virtual_board(bool settle_given, const QString& trace)
{
    const bool on_virtual = request_.port == kVirtualPort;
    if (!trace.isEmpty() && !on_virtual)
        return fail(tr("Параметр --trace работает только с портом %1").arg(kVirtualPort));
    request_.trace = trace;
    // It always restarts when its port opens, whatever board the user has.
    if (on_virtual && !settle_given)
        request_.settle_ms = kVirtualRestartMs;
    return true;
}

namespace {

//: The head of the usage and of a subcommand's help; each subcommand's own lines follow.
const char* const kUsageHead = QT_TRANSLATE_NOOP("CliArguments", "Использование:\n");

// Every option of a subcommand in the order the help explains them, with its explanation.
struct OptionHelp {
    const char* name;
    const char* text;
};

// The order here is the order in the help. An option without an entry can still be accepted by
// parse, but the help leaves it out without warning. no-synchronized has no entry of its own: its
// lines are in the one for synchronized, so a command should list both.
const OptionHelp kOptionHelp[] = {
    {"settle", QT_TRANSLATE_NOOP("CliArguments",
                                 "  --settle МС      Ожидание после открытия порта, мс. Uno, Nano и подобные\n"
                                 "                   платы перезапускаются при открытии порта, и их загрузчик\n"
                                 "                   теряет всё, что приходит в первые полторы секунды. Для плат,\n"
                                 "                   которые не перезапускаются, задайте 0. Без --settle ожидание\n"
                                 "                   берётся из настройки манипулятора, если там задано число,\n"
                                 "                   затем по плате --board; по умолчанию 2000.\n")},
    {"board", QT_TRANSLATE_NOOP("CliArguments",
                                "  --board FQBN     Плата, например arduino:avr:uno: 1600 мс ожидания, для\n"
                                "                   Leonardo, Micro, Yún, Esplora и LilyPad Arduino USB — 0.\n")},
    {"settings",
     QT_TRANSLATE_NOOP("CliArguments", "  --settings ФАЙЛ  Настройка манипулятора из файла, сохранённого кнопкой\n"
                                       "                   «Экспорт…» в окне: пределы, поправки и обратное\n"
                                       "                   направление сервоприводов, для reach и размеры, если они\n"
                                       "                   там есть. Без него берётся настройка окна.\n")},
    {"raw",
     QT_TRANSLATE_NOOP("CliArguments", "  --raw            Без настройки манипулятора: углы уходят как заданы.\n")},
    {"delay",
     QT_TRANSLATE_NOOP("CliArguments", "  --delay МС       Пауза после команды, у которой нет своей задержки, мс;\n"
                                       "                   по умолчанию 500.\n")},
    {"loop", QT_TRANSLATE_NOOP("CliArguments", "  --loop           Повторять список, пока не остановят.\n")},
    {"loop-count", QT_TRANSLATE_NOOP("CliArguments", "  --loop-count N   Проиграть список N раз.\n")},
    {"smooth", QT_TRANSLATE_NOOP("CliArguments",
                                 "  --smooth         Плавное движение, как в окне: сервопривод идёт к углу команды\n"
                                 "                   с её скоростью, шагами раз в 50 мс. После ожидания --settle\n"
                                 "                   плата перезапущена и сервоприводы стоят на 93°: первая\n"
                                 "                   команда идёт оттуда. При --settle 0 положение до первой\n"
                                 "                   строки неизвестно, и первая команда ставит их сразу. Без\n"
                                 "                   --smooth и --no-smooth — как выбрано в окне («Плавное\n"
                                 "                   движение», сначала включено), с --raw тоже.\n")},
    {"no-smooth",
     QT_TRANSLATE_NOOP("CliArguments", "  --no-smooth      Без плавного движения: каждая команда уходит сразу, строка\n"
                                       "                   на сервопривод.\n")},
    {"synchronized",
     QT_TRANSLATE_NOOP("CliArguments",
                       "  --synchronized   Согласованное движение, как в окне: при плавном движении\n"
                       "                   сервоприводы команды начинают и заканчивают движение вместе.\n"
                       "  --no-synchronized\n"
                       "                   Без согласованного движения. Без обоих — как выбрано в окне.\n")},
    {"quiet", QT_TRANSLATE_NOOP("CliArguments", "  --quiet          Печатать только ошибки.\n")},
    {"virtual", QT_TRANSLATE_NOOP("CliArguments",
                                  "  --virtual        verify: ещё и на виртуальной плате — тот же скетч на\n"
                                  "                   эмулированном ATmega328P, строки в запланированное время;\n"
                                  "                   ширина импульса каждого сервопривода должна совпадать с\n"
                                  "                   планом в пределах 2 мкс, когда строка успела дойти (40 мс).\n")},
    {"max-time",
     QT_TRANSLATE_NOOP("CliArguments", "  --max-time С     verify: замечание, если вся последовательность идёт дольше\n"
                                       "                   С секунд.\n")},
    {"junit", QT_TRANSLATE_NOOP("CliArguments",
                                "  --junit ОТЧЁТ.xml\n"
                                "                   verify: отчёт JUnit XML для CI — testcase на каждую команду\n"
                                "                   и на проверки «Время», «Линия», «Виртуальная плата».\n")},
    {"trace", QT_TRANSLATE_NOOP("CliArguments",
                                "  --trace ФАЙЛ     Только с портом virtual: импульсы сервоприводов виртуальной\n"
                                "                   платы в файл CSV «мс,сервопривод,мкс,угол», строка на каждое\n"
                                "                   изменение ширины импульса от 3 мкс; время от первого открытия\n"
                                "                   порта, паузы платы тоже. send и play заканчиваются, когда\n"
                                "                   плата приняла все байты и показала, что сделала последняя\n"
                                "                   строка.\n")},
};

// QT_TRANSLATE_NOOP only marks a text for extraction. The translation is looked up here on each
// call, in the same context, so the tables above can be built before a translator is installed.
QString translated(const char* text)
{
    return QCoreApplication::translate("CliArguments", text);
}

QString synopsis_of_all()
{
    QString synopsis = translated(kUsageHead);
    for (const auto& [name, subcommand] : subcommands_in_help_order())
        synopsis += translated(subcommand->synopsis);
    return synopsis;
}

QString options_help(const std::set<QString>& options)
{
    QString text;
    // Walks the table and not the set, which would give the options in alphabetical order.
    for (const OptionHelp& option : kOptionHelp)
        if (options.count(QString::fromLatin1(option.name)))
            text += translated(option.text);
    return text;
}

// A subcommand's own part of the help: its usage, what it does and its options.
QString help_of(const Subcommand& subcommand)
{
    QString text =
        translated(kUsageHead) + translated(subcommand.synopsis) + u'\n' + translated(subcommand.description);
    if (!subcommand.options.empty())
        text += u'\n' + CliArguments::tr("Параметры:\n") + options_help(subcommand.options);
    // The last text added, a description or an option's explanation, ends in a line break, so this
    // removes just that.
    text.chop(1); // the console ends the text with its own line end
    return text;
}

} // namespace

// The short form, for use with an error: the synopses and a pointer to the full help, without
// descriptions or options.
QString CliArguments::usage()
{
    return tr("%1Подробнее: kinetra-cli --help").arg(synopsis_of_all());
}

// Gives one command's part for a known name and the whole text for any other, the empty name
// included.
QString CliArguments::help(const QString& subcommand)
{
    if (const Subcommand* const part = subcommand_named(subcommand))
        return help_of(*part);
    // A set, because play and verify share options such as --delay: each is explained once, in the
    // order of kOptionHelp.
    std::set<QString> every_option;
    QString commands;
    for (const auto& [name, entry] : subcommands_in_help_order()) {
        commands += translated(entry->description);
        every_option.insert(entry->options.begin(), entry->options.end());
    }
    // The lines for --help and --version are written out here, as no Subcommand lists them and
    // kOptionHelp has no entry for them. Nothing is chopped, since the last text ends without a
    // line break.
    return tr("kinetra-cli управляет рукой-манипулятором Kinetra из командной строки:\n"
              "отправляет строки сервоприводов и воспроизводит файлы команд через\n"
              "последовательный порт платы Arduino. Окно и дисплей ему не нужны.\n") +
           u'\n' + synopsis_of_all() +
           tr("  kinetra-cli --help | --version\n"
              "  kinetra-cli help [КОМАНДА]\n") +
           u'\n' + tr("Команды:\n") + commands + u'\n' + tr("Параметры:\n") + options_help(every_option) +
           tr("  -h, --help       Эта справка; после команды — только её часть.\n"
              "  -v, --version    Версия программы.\n") +
           u'\n' +
           tr("Остановка: по SIGINT (Ctrl+C), SIGTERM, SIGHUP или SIGQUIT, в Windows по Ctrl+C\n"
              "или Ctrl+Break, а также когда вывод некому читать, программа дописывает строку,\n"
              "которую передаёт, закрывает порт и завершается; flash останавливает arduino-cli\n"
              "со всем, что он запустил, и удаляет скетч.\n"
              "\n"
              "Коды выхода:\n"
              "  0         всё выполнено\n"
              "  1         файл не прочитан или неверен, порт не открылся, передача или\n"
              "            загрузка прошивки не удалась, точка reach недостижима, verify\n"
              "            нашёл замечания\n"
              "  2         ошибка в командной строке\n"
              "  3         verify: файл команд или настройки не прочитан\n"
              "  130, 143  остановлено сигналом SIGINT или SIGTERM (Ctrl+C или Ctrl+Break)\n"
              "  129, 131  остановлено сигналом SIGHUP (закрыт терминал) или SIGQUIT\n"
              "  141       вывод некому читать (например, после | head)");
}
