<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>ArmModelDialog</name>
    <message>
        <source>Основание (до оси плеча):</source>
        <translation>Base (to the shoulder axis):</translation>
    </message>
    <message>
        <source>Нижнее звено:</source>
        <translation>Lower link:</translation>
    </message>
    <message>
        <source>Верхнее звено:</source>
        <translation>Upper link:</translation>
    </message>
    <message>
        <source>Захват:</source>
        <translation>Grip:</translation>
    </message>
    <message>
        <source>Колонна</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>Левое плечо</source>
        <translation>Left shoulder</translation>
    </message>
    <message>
        <source>Правое плечо</source>
        <translation>Right shoulder</translation>
    </message>
    <message>
        <source>Захват</source>
        <translation>Grip</translation>
    </message>
    <message>
        <source>Размеры манипулятора</source>
        <translation>Arm Dimensions</translation>
    </message>
    <message>
        <source>Длины</source>
        <translation>Lengths</translation>
    </message>
    <message>
        <source> мм</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Сервоприводы</source>
        <translation>Servos</translation>
    </message>
    <message>
        <source>Смещение нуля</source>
        <translation>Zero offset</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Restore Defaults</translation>
    </message>
    <message>
        <source>Зеркальная установка</source>
        <translation>Mirrored mounting</translation>
    </message>
    <message>
        <source>Разность углов плеч (левое − правое), °:</source>
        <translation>Shoulder angle difference (left − right), °:</translation>
    </message>
    <message>
        <source>от</source>
        <translation>from</translation>
    </message>
    <message>
        <source>до</source>
        <translation>to</translation>
    </message>
</context>
<context>
    <name>ArmSettings</name>
    <message>
        <source>Колонна</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>Левое плечо</source>
        <translation>Left shoulder</translation>
    </message>
    <message>
        <source>Правое плечо</source>
        <translation>Right shoulder</translation>
    </message>
    <message>
        <source>Захват</source>
        <translation>Grip</translation>
    </message>
</context>
<context>
    <name>ArmSettingsDialog</name>
    <message>
        <source>JSON файлы (*.json)</source>
        <translation>JSON files (*.json)</translation>
    </message>
    <message>
        <source>Все файлы (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>Настройка манипулятора</source>
        <translation>Arm Settings</translation>
    </message>
    <message>
        <source>Ожидание перезапуска платы, мс</source>
        <translation>Board restart wait, ms</translation>
    </message>
    <message>
        <source>авто</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Ехать домой после подключения</source>
        <translation>Go home after connecting</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Импорт…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>Сервопривод</source>
        <translation>Servo</translation>
    </message>
    <message>
        <source>Минимум, °</source>
        <translation>Minimum, °</translation>
    </message>
    <message>
        <source>Максимум, °</source>
        <translation>Maximum, °</translation>
    </message>
    <message>
        <source>Поправка, °</source>
        <translation>Trim, °</translation>
    </message>
    <message>
        <source>Обратное направление</source>
        <translation>Reversed direction</translation>
    </message>
    <message>
        <source>Домашний угол, °</source>
        <translation>Home angle, °</translation>
    </message>
    <message>
        <source>Не удалось экспортировать настройку: %1</source>
        <translation>Could not export the settings: %1</translation>
    </message>
    <message>
        <source>Не удалось импортировать настройку: %1</source>
        <translation>Could not import the settings: %1</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Макс. скорость, °/с</source>
        <translation>Max. speed, °/s</translation>
    </message>
    <message>
        <source>Ускорение, °/с²</source>
        <translation>Acceleration, °/s²</translation>
    </message>
    <message>
        <source>Отправить позу слайдеров после подключения</source>
        <translation>Send the sliders&apos; pose after connecting</translation>
    </message>
    <message>
        <source>%1: минимум</source>
        <translation>%1: minimum</translation>
    </message>
    <message>
        <source>%1: максимум</source>
        <translation>%1: maximum</translation>
    </message>
    <message>
        <source>%1: поправка</source>
        <translation>%1: trim</translation>
    </message>
    <message>
        <source>%1: домашний угол</source>
        <translation>%1: home angle</translation>
    </message>
    <message>
        <source>%1: макс. скорость</source>
        <translation>%1: max. speed</translation>
    </message>
    <message>
        <source>%1: ускорение</source>
        <translation>%1: acceleration</translation>
    </message>
</context>
<context>
    <name>ArmSetup</name>
    <message>
        <source>Не удалось прочитать настройку манипулятора %1: %2</source>
        <translation>Could not read the arm settings from %1: %2</translation>
    </message>
</context>
<context>
    <name>ArmView</name>
    <message>
        <source>Колонна</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>Левое плечо</source>
        <translation>Left shoulder</translation>
    </message>
    <message>
        <source>Правое плечо</source>
        <translation>Right shoulder</translation>
    </message>
    <message>
        <source>Захват</source>
        <translation>Grip</translation>
    </message>
    <message>
        <source>Импульсы: %1 мкс</source>
        <translation>Pulses: %1 µs</translation>
    </message>
    <message>
        <source>Ниже уровня стола: %1</source>
        <translation>Below the table: %1</translation>
    </message>
    <message>
        <source>Сбоку</source>
        <translation>Side</translation>
    </message>
    <message>
        <source>Сверху</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Плечи вне пределов: разность %1°</source>
        <translation>Shoulders out of limits: difference %1°</translation>
    </message>
    <message>
        <source>Положение захвата</source>
        <translation>Grip position</translation>
    </message>
    <message>
        <source>Захват: X %1, Y %2, Z %3 мм</source>
        <translation>Grip: X %1, Y %2, Z %3 mm</translation>
    </message>
    <message>
        <source>← / →: колонна влево / вправо на 1°</source>
        <translation>← / →: the column left / right by 1°</translation>
    </message>
    <message>
        <source>↑ / ↓: кончик захвата от колонны / к колонне на 5 мм</source>
        <translation>↑ / ↓: the grip tip out from / in towards the column by 5 mm</translation>
    </message>
    <message>
        <source>Page Up / Page Down: кончик захвата вверх / вниз на 5 мм</source>
        <translation>Page Up / Page Down: the grip tip up / down by 5 mm</translation>
    </message>
    <message>
        <source>Home / End: захват открыть / закрыть на 5°</source>
        <translation>Home / End: open / close the grip by 5°</translation>
    </message>
    <message>
        <source>Shift: шаг в миллиметрах — 1 мм</source>
        <translation>Shift: a step in millimetres is 1 mm</translation>
    </message>
    <message>
        <source>Ctrl: каждый шаг вчетверо больше (20 мм, 4°, 20°)</source>
        <translation>Ctrl: each step four times as big (20 mm, 4°, 20°)</translation>
    </message>
    <message>
        <source>Каждое нажатие — один шаг, удержание клавиши повторяет его; клавиши действуют, пока вид манипулятора в фокусе (щелчок по нему или Tab).</source>
        <translation>Each press is one step, and holding the key repeats it; the keys work while the arm view has the focus (click it or press Tab).</translation>
    </message>
    <message>
        <source>%1 мм</source>
        <translation>%1 mm</translation>
    </message>
</context>
<context>
    <name>ArmViewWindow</name>
    <message>
        <source>Вид манипулятора</source>
        <translation>Arm View</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Размеры…</source>
        <translation>Dimensions…</translation>
    </message>
    <message>
        <source>Управление с клавиатуры…</source>
        <translation>Keyboard Control…</translation>
    </message>
    <message>
        <source>Управление с клавиатуры</source>
        <translation>Keyboard Control</translation>
    </message>
</context>
<context>
    <name>AvrChip</name>
    <message>
        <source>процессор остановился на первых командах прошивки (%1)</source>
        <translation>the processor stopped on the firmware&apos;s first instructions (%1)</translation>
    </message>
    <message>
        <source>файл прошивки %1 не читается: %2</source>
        <translation>firmware file %1 can&apos;t be read: %2</translation>
    </message>
    <message>
        <source>файл %1 — не программа для микроконтроллера AVR</source>
        <translation>file %1 is not a program for an AVR microcontroller</translation>
    </message>
    <message>
        <source>файл прошивки %1 не читается</source>
        <translation>firmware file %1 can&apos;t be read</translation>
    </message>
    <message>
        <source>в файле %1 нет программы для микроконтроллера</source>
        <translation>file %1 holds no program for a microcontroller</translation>
    </message>
    <message>
        <source>прошивка собрана не для %1, а для «неизвестного микроконтроллера»</source>
        <translation>the firmware was built not for %1 but for &quot;an unknown microcontroller&quot;</translation>
    </message>
    <message>
        <source>прошивка собрана не для %1, а для «%2»</source>
        <translation>the firmware was built not for %1 but for &quot;%2&quot;</translation>
    </message>
    <message>
        <source>эмулятор не знает микроконтроллер %1</source>
        <translation>the emulator doesn&apos;t know the microcontroller %1</translation>
    </message>
    <message>
        <source>программа завершилась</source>
        <translation>the program has ended</translation>
    </message>
    <message>
        <source>процессор аварийно остановлен</source>
        <translation>the processor crashed</translation>
    </message>
    <message>
        <source>процессор остановлен</source>
        <translation>the processor is stopped</translation>
    </message>
    <message>
        <source>процессор спит</source>
        <translation>the processor is sleeping</translation>
    </message>
    <message>
        <source>процессор работает</source>
        <translation>the processor is running</translation>
    </message>
</context>
<context>
    <name>BoardManager</name>
    <message>
        <source>Файл %1 не найден!</source>
        <translation>File %1 not found!</translation>
    </message>
</context>
<context>
    <name>ChipReplay</name>
    <message>
        <source>Виртуальная плата недоступна: %1</source>
        <translation>The virtual board is unavailable: %1</translation>
    </message>
    <message>
        <source>Виртуальная плата остановилась: %1</source>
        <translation>The virtual board stopped: %1</translation>
    </message>
    <message>
        <source>Не удалось запустить виртуальную плату: %1</source>
        <translation>Could not start the virtual board: %1</translation>
    </message>
</context>
<context>
    <name>CliArguments</name>
    <message>
        <source>ПОРТ</source>
        <translation>PORT</translation>
    </message>
    <message>
        <source>ФАЙЛ</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Неизвестный параметр «%1»</source>
        <translation>Unknown option &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не задано значение параметра %1</source>
        <translation>No value given for option %1</translation>
    </message>
    <message>
        <source>Параметр %1 не принимает значения</source>
        <translation>Option %1 takes no value</translation>
    </message>
    <message>
        <source>Не указана команда</source>
        <translation>No command given</translation>
    </message>
    <message>
        <source>Неизвестная команда «%1»</source>
        <translation>Unknown command &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Команда %1 не принимает параметр %2</source>
        <translation>Command %1 does not take option %2</translation>
    </message>
    <message>
        <source>Команде %1 не хватает аргумента %2</source>
        <translation>Command %1 is missing argument %2</translation>
    </message>
    <message>
        <source>Лишний аргумент «%1»</source>
        <translation>Unexpected argument &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Параметры --loop и --loop-count нельзя задать вместе</source>
        <translation>Options --loop and --loop-count can&apos;t be given together</translation>
    </message>
    <message>
        <source>Неверное значение --%1 «%2»: нужно целое число миллисекунд, 0 или больше</source>
        <translation>Invalid value of --%1 &quot;%2&quot;: expected a whole number of milliseconds, 0 or more</translation>
    </message>
    <message>
        <source>Неверное значение --%1 «%2»: нужно целое число миллисекунд больше 0</source>
        <translation>Invalid value of --%1 &quot;%2&quot;: expected a whole number of milliseconds greater than 0</translation>
    </message>
    <message>
        <source>Неверное значение --%1 «%2»: нужно целое число от 1</source>
        <translation>Invalid value of --%1 &quot;%2&quot;: expected a whole number, 1 or more</translation>
    </message>
    <message>
        <source>Параметры --settings и --raw нельзя задать вместе</source>
        <translation>Options --settings and --raw can&apos;t be given together</translation>
    </message>
    <message>
        <source>Не задан файл настройки в --settings</source>
        <translation>No settings file given in --settings</translation>
    </message>
    <message>
        <source>Параметр --trace работает только с портом %1</source>
        <translation>Option --trace works only with the port %1</translation>
    </message>
    <message>
        <source>%1Подробнее: kinetra-cli --help</source>
        <translation>%1For details: kinetra-cli --help</translation>
    </message>
    <message>
        <source>  kinetra-cli ports
</source>
        <translation>  kinetra-cli ports
</translation>
    </message>
    <message>
        <source>  ports  Последовательные порты, по одному в строке: имя устройства, как его
         показывает окно, и через табуляцию описание USB-устройства, если
         система его знает. Порт virtual — виртуальная плата: скетч на
         эмулированном ATmega328P; она перезапускается при открытии, и по
         умолчанию ожидание --settle на ней 1600 мс.
</source>
        <translation>  ports  The serial ports, one a line: the device name as the window shows
         it and, after a tab, the USB device&apos;s description when the system
         knows it. The port virtual is the virtual board: the sketch on an
         emulated ATmega328P; it restarts when opened, and its default
         --settle wait is 1600 ms.
</translation>
    </message>
    <message>
        <source>  kinetra-cli send ПОРТ N,A,S [N,A,S ...] [--settle МС] [--board FQBN]
                   [--settings ФАЙЛ | --raw] [--trace ФАЙЛ]
</source>
        <translation>  kinetra-cli send PORT N,A,S [N,A,S ...] [--settle MS] [--board FQBN]
                   [--settings FILE | --raw] [--trace FILE]
</translation>
    </message>
    <message>
        <source>  send   Отправляет строки сервоприводов по порядку. N — номер сервопривода
         от 1 до 4, A — угол от 0 до 180, S — скорость от 1 до 100, целые
         числа. Неверный аргумент называется в сообщении, и ничего не
         отправляется.
</source>
        <translation>  send   Sends servo lines in order. N is the servo number from 1 to 4, A the
         angle from 0 to 180, S the speed from 1 to 100, all whole numbers. A
         bad argument is named in the message, and nothing is sent.
</translation>
    </message>
    <message>
        <source>  play   Воспроизводит файл команд, как автоматическое воспроизведение в окне.
         Ход — на стандартный вывод ошибок: «команда i/n» по строке на команду,
         при повторах с номером цикла; в терминале одна строка, которая
         обновляется.
</source>
        <translation>  play   Plays a command file, like automatic playback in the window.
         Progress goes to standard error: &quot;command i/n&quot;, a line for each
         command, with the pass number when repeating; on a terminal, one
         line that is updated.
</translation>
    </message>
    <message>
        <source>  kinetra-cli check ФАЙЛ
</source>
        <translation>  kinetra-cli check FILE
</translation>
    </message>
    <message>
        <source>  check  Проверяет файл команд и печатает число команд. Углы вне 0–180° или
         дробные называются предупреждением на стандартном выводе ошибок.
         Читается только обычный файл не больше 256 МиБ.
</source>
        <translation>  check  Checks a command file and prints the number of commands. Angles
         outside 0–180° or with a fraction are named in a warning on standard
         error. Only a regular file of at most 256 MiB is read.
</translation>
    </message>
    <message>
        <source>  kinetra-cli flash ПОРТ FQBN
</source>
        <translation>  kinetra-cli flash PORT FQBN
</translation>
    </message>
    <message>
        <source>  flash  Загружает прошивку на плату, как кнопка «Загрузить прошивку» в окне:
         через arduino-cli, который должен быть в PATH; FQBN — полное имя
         платы, например arduino:avr:uno. Файл скетча пишется в текущую папку
         и потом удаляется; свой файл с тем же именем не перезаписывается.
         Шаги и вывод arduino-cli — на стандартный вывод ошибок.
</source>
        <translation>  flash  Uploads the firmware to the board, like the &quot;Upload firmware&quot; button
         in the window: through arduino-cli, which must be on the PATH; FQBN
         is the board&apos;s full name, for example arduino:avr:uno. The sketch
         file is written to the current folder and removed afterwards; a file
         of your own with the same name is not overwritten. The steps and
         arduino-cli&apos;s output go to standard error.
</translation>
    </message>
    <message>
        <source>Виртуальную плату прошивать не нужно: она всегда выполняет скетч контроллера.</source>
        <translation>The virtual board needs no flashing: it always runs the controller sketch.</translation>
    </message>
    <message>
        <source>Неверное полное имя платы «%1»: нужно производитель:архитектура:плата[:параметр=значение[,параметр=значение…]], например arduino:avr:uno</source>
        <translation>Invalid full board name &quot;%1&quot;: expected vendor:architecture:board[:option=value[,option=value…]], for example arduino:avr:uno</translation>
    </message>
    <message>
        <source>Использование:
</source>
        <extracomment>The head of the usage and of a subcommand&apos;s help; each subcommand&apos;s own lines follow.</extracomment>
        <translation>Usage:
</translation>
    </message>
    <message>
        <source>  --settle МС      Ожидание после открытия порта, мс. Uno, Nano и подобные
                   платы перезапускаются при открытии порта, и их загрузчик
                   теряет всё, что приходит в первые полторы секунды. Для плат,
                   которые не перезапускаются, задайте 0. Без --settle ожидание
                   берётся из настройки манипулятора, если там задано число,
                   затем по плате --board; по умолчанию 2000.
</source>
        <translation>  --settle MS      The wait after opening the port, in ms. Uno, Nano and
                   similar boards restart when the port is opened, and their
                   bootloader loses everything that arrives in the first
                   second and a half. For boards that don&apos;t restart, give 0.
                   Without --settle the wait comes from the arm settings when
                   they hold a number, then from the board of --board;
                   2000 by default.
</translation>
    </message>
    <message>
        <source>  --board FQBN     Плата, например arduino:avr:uno: 1600 мс ожидания, для
                   Leonardo, Micro, Yún, Esplora и LilyPad Arduino USB — 0.
</source>
        <translation>  --board FQBN     The board, for example arduino:avr:uno: a 1600 ms wait; for
                   Leonardo, Micro, Yún, Esplora and LilyPad Arduino USB, 0.
</translation>
    </message>
    <message>
        <source>  --raw            Без настройки манипулятора: углы уходят как заданы.
</source>
        <translation>  --raw            No arm settings: the angles go out as given.
</translation>
    </message>
    <message>
        <source>  --delay МС       Пауза после команды, у которой нет своей задержки, мс;
                   по умолчанию 500.
</source>
        <translation>  --delay MS       The pause after a command that has no delay of its own, in
                   ms; 500 by default.
</translation>
    </message>
    <message>
        <source>  --loop           Повторять список, пока не остановят.
</source>
        <translation>  --loop           Repeat the list until stopped.
</translation>
    </message>
    <message>
        <source>  --loop-count N   Проиграть список N раз.
</source>
        <translation>  --loop-count N   Play the list N times.
</translation>
    </message>
    <message>
        <source>  --quiet          Печатать только ошибки.
</source>
        <translation>  --quiet          Print errors only.
</translation>
    </message>
    <message>
        <source>Параметры:
</source>
        <translation>Options:
</translation>
    </message>
    <message>
        <source>kinetra-cli управляет рукой-манипулятором Kinetra из командной строки:
отправляет строки сервоприводов и воспроизводит файлы команд через
последовательный порт платы Arduino. Окно и дисплей ему не нужны.
</source>
        <translation>kinetra-cli drives the Kinetra robot arm from the command line: it sends
servo lines and plays command files through the serial port of an Arduino
board. It needs no window and no display.
</translation>
    </message>
    <message>
        <source>  kinetra-cli --help | --version
  kinetra-cli help [КОМАНДА]
</source>
        <translation>  kinetra-cli --help | --version
  kinetra-cli help [COMMAND]
</translation>
    </message>
    <message>
        <source>Команды:
</source>
        <translation>Commands:
</translation>
    </message>
    <message>
        <source>  -h, --help       Эта справка; после команды — только её часть.
  -v, --version    Версия программы.
</source>
        <translation>  -h, --help       This help; after a command, only its part.
  -v, --version    The program&apos;s version.
</translation>
    </message>
    <message>
        <source>  kinetra-cli reach X Y Z [--settings ФАЙЛ]
</source>
        <translation>  kinetra-cli reach X Y Z [--settings FILE]
</translation>
    </message>
    <message>
        <source>Неверная координата «%1»: нужно число миллиметров с точкой, например -40 или 12.5</source>
        <translation>Invalid coordinate &quot;%1&quot;: a number of millimetres with a decimal point is needed, for example -40 or 12.5</translation>
    </message>
    <message>
        <source>Параметры --synchronized и --no-synchronized нельзя задать вместе</source>
        <translation>Options --synchronized and --no-synchronized can&apos;t be given together</translation>
    </message>
    <message>
        <source>  --synchronized   Согласованное движение, как в окне: при плавном движении
                   сервоприводы команды начинают и заканчивают движение вместе.
  --no-synchronized
                   Без согласованного движения. Без обоих — как выбрано в окне.
</source>
        <translation>  --synchronized   Synchronized motion, as in the window: with smooth motion, a
                   command&apos;s servos start and finish their motion together.
  --no-synchronized
                   Without synchronized motion. Without either, as chosen in
                   the window.
</translation>
    </message>
    <message>
        <source>  --trace ФАЙЛ     Только с портом virtual: импульсы сервоприводов виртуальной
                   платы в файл CSV «мс,сервопривод,мкс,угол», строка на каждое
                   изменение ширины импульса от 3 мкс; время от первого открытия
                   порта, паузы платы тоже. send и play заканчиваются, когда
                   плата приняла все байты и показала, что сделала последняя
                   строка.
</source>
        <translation>  --trace FILE     Only with the port virtual: the virtual board&apos;s servo pulses
                   to a CSV file &quot;мс,сервопривод,мкс,угол&quot; (ms, servo, µs,
                   angle), a row for each change of a pulse width of 3 µs or
                   more; the time since the port was first opened, the board&apos;s
                   pauses included. send and play end once the board has taken
                   every byte and shown what the last line did.
</translation>
    </message>
    <message>
        <source>  kinetra-cli verify ФАЙЛ [--settings ФАЙЛ] [--board FQBN] [--delay МС]
                   [--smooth | --no-smooth] [--synchronized | --no-synchronized]
                   [--virtual] [--max-time С] [--junit ОТЧЁТ.xml] [--quiet]
</source>
        <translation>  kinetra-cli verify FILE [--settings FILE] [--board FQBN] [--delay MS]
                   [--smooth | --no-smooth] [--synchronized | --no-synchronized]
                   [--virtual] [--max-time S] [--junit REPORT.xml] [--quiet]
</translation>
    </message>
    <message>
        <source>  verify Проверяет последовательность до того, как её выполнит манипулятор:
         воспроизводит файл, как play, в моделируемом времени, без ожидания, и
         называет команды, углы которых вне 0–180°, дробные или ограничены
         пределами, движения, при которых локоть или захват уходят ниже стола
         или плечи выходят за свой предел (по модели вида манипулятора), и
         задержки короче времени передачи. Замечание — строкой «Команда n, t с:
         …», в конце итог. Код выхода 0 без замечаний, 1 с ними, 3 — файл команд
         или настройки не прочитан.
</source>
        <translation>  verify Checks a sequence before the arm runs it: plays the file as play does,
         in simulated time without waiting, and names the commands whose angles
         are outside 0–180°, fractional or held by the limits, the motions that
         take the elbow or the grip below the table or the shoulders past their
         limit (by the arm view&apos;s model), and delays shorter than the line needs.
         One line per finding, &quot;Command n, t s: …&quot;, then a summary. Exit code 0
         with no finding, 1 with any, 3 when the command or settings file can&apos;t
         be read.
</translation>
    </message>
    <message>
        <source>Параметры --smooth и --no-smooth нельзя задать вместе</source>
        <translation>The options --smooth and --no-smooth can&apos;t be given together</translation>
    </message>
    <message>
        <source>Не задан файл отчёта в --junit</source>
        <translation>No report file given in --junit</translation>
    </message>
    <message>
        <source>Неверное значение --max-time «%1»: нужно число секунд больше 0 с точкой, например 30 или 12.5</source>
        <translation>Invalid value of --max-time &quot;%1&quot;: a number of seconds above 0 is needed, with a point, such as 30 or 12.5</translation>
    </message>
    <message>
        <source>  --no-smooth      Без плавного движения: каждая команда уходит сразу, строка
                   на сервопривод.
</source>
        <translation>  --no-smooth      No smooth motion: each command goes at once, one line a
                   servo.
</translation>
    </message>
    <message>
        <source>  --virtual        verify: ещё и на виртуальной плате — тот же скетч на
                   эмулированном ATmega328P, строки в запланированное время;
                   ширина импульса каждого сервопривода должна совпадать с
                   планом в пределах 2 мкс, когда строка успела дойти (40 мс).
</source>
        <translation>  --virtual        verify: on the virtual board too, the same sketch on the
                   emulated ATmega328P, the lines at their planned times; each
                   servo&apos;s pulse width must match the plan within 2 µs once a
                   line has had time to arrive (40 ms).
</translation>
    </message>
    <message>
        <source>  --max-time С     verify: замечание, если вся последовательность идёт дольше
                   С секунд.
</source>
        <translation>  --max-time S     verify: a finding when the whole sequence runs longer than
                   S seconds.
</translation>
    </message>
    <message>
        <source>  --junit ОТЧЁТ.xml
                   verify: отчёт JUnit XML для CI — testcase на каждую команду
                   и на проверки «Время», «Линия», «Виртуальная плата».
</source>
        <translation>  --junit REPORT.xml
                   verify: a JUnit XML report for CI, a testcase for each
                   command and for the checks &quot;Time&quot;, &quot;Line&quot;, &quot;Virtual board&quot;.
</translation>
    </message>
    <message>
        <source>Остановка: по SIGINT (Ctrl+C), SIGTERM, SIGHUP или SIGQUIT, в Windows по Ctrl+C
или Ctrl+Break, а также когда вывод некому читать, программа дописывает строку,
которую передаёт, закрывает порт и завершается; flash останавливает arduino-cli
со всем, что он запустил, и удаляет скетч.

Коды выхода:
  0         всё выполнено
  1         файл не прочитан или неверен, порт не открылся, передача или
            загрузка прошивки не удалась, точка reach недостижима, verify
            нашёл замечания
  2         ошибка в командной строке
  3         verify: файл команд или настройки не прочитан
  130, 143  остановлено сигналом SIGINT или SIGTERM (Ctrl+C или Ctrl+Break)
  129, 131  остановлено сигналом SIGHUP (закрыт терминал) или SIGQUIT
  141       вывод некому читать (например, после | head)</source>
        <translation>Stopping: on SIGINT (Ctrl+C), SIGTERM, SIGHUP or SIGQUIT, on Windows on Ctrl+C
or Ctrl+Break, and also when nobody is left to read the output, the program
finishes the line it is sending, closes the port and exits; flash stops
arduino-cli with everything it started, and removes the sketch.

Exit codes:
  0         all done
  1         a file not read or invalid, the port not opened, sending or the
            firmware upload failed, the point of reach out of reach, verify
            found something
  2         an error in the command line
  3         verify: the command or settings file could not be read
  130, 143  stopped by SIGINT or SIGTERM (Ctrl+C or Ctrl+Break)
  129, 131  stopped by SIGHUP (terminal closed) or SIGQUIT
  141       nobody left to read the output (after | head, for example)</translation>
    </message>
    <message>
        <source>  kinetra-cli play ПОРТ ФАЙЛ [--delay МС] [--loop | --loop-count N]
                   [--smooth | --no-smooth] [--synchronized | --no-synchronized]
                   [--settle МС] [--board FQBN] [--settings ФАЙЛ | --raw] [--quiet]
                   [--trace ФАЙЛ]
</source>
        <translation>  kinetra-cli play PORT FILE [--delay MS] [--loop | --loop-count N]
                   [--smooth | --no-smooth] [--synchronized | --no-synchronized]
                   [--settle MS] [--board FQBN] [--settings FILE | --raw] [--quiet]
                   [--trace FILE]
</translation>
    </message>
    <message>
        <source>  --smooth         Плавное движение, как в окне: сервопривод идёт к углу команды
                   с её скоростью, шагами раз в 50 мс. После ожидания --settle
                   плата перезапущена и сервоприводы стоят на 93°: первая
                   команда идёт оттуда. При --settle 0 положение до первой
                   строки неизвестно, и первая команда ставит их сразу. Без
                   --smooth и --no-smooth — как выбрано в окне («Плавное
                   движение», сначала включено), с --raw тоже.
</source>
        <translation>  --smooth         Smooth motion, as in the window: a servo moves towards the
                   command&apos;s angle at its speed, a step every 50 ms. After the
                   --settle wait the board has restarted and the servos stand at
                   93°: the first command starts from there. With --settle 0
                   where they stood before the first line is unknown, and the
                   first command sets them at once. Without --smooth and
                   --no-smooth, as chosen in the window (&quot;Smooth Motion&quot;, on at
                   first), with --raw too.
</translation>
    </message>
    <message>
        <source>  reach  Углы колонны, левого и правого плеча, которые ставят кончик захвата
         в точку X, Y, Z в мм (X вправо от основания, Y вперёд, Z над столом,
         как на виде манипулятора), целыми градусами через пробел. Размеры и
         пределы сервоприводов — из --settings (размеры — если они там есть)
         или из окна; из двух положений локтя — ближнее к домашнему.
         Числа пишутся с точкой, отрицательные — с минусом: reach -40 120 60.
         Недостижимая точка называет ближайшую достижимую, код выхода 1.
</source>
        <translation>  reach  The column, left and right shoulder angles that put the grip tip at
         the point X, Y, Z in mm (X to the right of the base, Y ahead, Z above
         the table, as the arm view has them), in whole degrees separated by
         spaces. The dimensions and the servos&apos; limits come from --settings
         (the dimensions when it has them) or from the window; of the elbow&apos;s
         two poses, the one nearer home. Numbers take a point, and a negative
         one a minus: reach -40 120 60. A point out of reach names the nearest
         reachable one, exit code 1.
</translation>
    </message>
    <message>
        <source>  --settings ФАЙЛ  Настройка манипулятора из файла, сохранённого кнопкой
                   «Экспорт…» в окне: пределы, поправки и обратное
                   направление сервоприводов, для reach и размеры, если они
                   там есть. Без него берётся настройка окна.
</source>
        <translation>  --settings FILE  The arm settings from a file saved with the &quot;Export…&quot;
                   button in the window: the servos&apos; limits, trims and
                   reversed directions, and for reach the dimensions when the
                   file has them. Without it the window&apos;s settings are used.
</translation>
    </message>
</context>
<context>
    <name>CommandFiles</name>
    <message>
        <source>Нет команд для сохранения</source>
        <translation>No commands to save</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл: %1</source>
        <translation>Could not save the file: %1</translation>
    </message>
    <message>
        <source>Команды сохранены в %1</source>
        <translation>Commands saved to %1</translation>
    </message>
    <message>
        <source>JSON файлы (*.json)</source>
        <translation>JSON files (*.json)</translation>
    </message>
    <message>
        <source>Все файлы (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>Файл %1 не найден; он убран из списка недавних.</source>
        <translation>File %1 was not found; it has been removed from the recent files.</translation>
    </message>
    <message>
        <source>Не удалось загрузить файл: %1</source>
        <translation>Could not load the file: %1</translation>
    </message>
    <message>
        <source>загрузка файла</source>
        <translation>loading the file</translation>
    </message>
    <message>
        <source>Загружено %1 команд из %2</source>
        <translation>Commands loaded from %2: %1</translation>
    </message>
    <message>
        <source>новый список</source>
        <translation>starting a new list</translation>
    </message>
    <message>
        <source>Новый список</source>
        <translation>New list</translation>
    </message>
</context>
<context>
    <name>CommandFindings</name>
    <message>
        <source>Ниже уровня стола: %1</source>
        <translation>Below the table: %1</translation>
    </message>
    <message>
        <source>Угол «%1» %2° ограничен до %3°</source>
        <translation>%1 angle %2° limited to %3°</translation>
    </message>
</context>
<context>
    <name>CommandManager</name>
    <message>
        <source>%1; угол «%2» %3° ограничен до %4°</source>
        <translation>%1; %2 angle %3° limited to %4°</translation>
    </message>
    <message>
        <source>Выберите команду</source>
        <translation>Select a command</translation>
    </message>
    <message>
        <source>добавление команды %1</source>
        <translation>adding command %1</translation>
    </message>
    <message>
        <source>Добавлена команда %1</source>
        <translation>Command %1 added</translation>
    </message>
    <message>
        <source>Выберите команду для удаления</source>
        <translation>Select a command to delete</translation>
    </message>
    <message>
        <source>удаление команды %1</source>
        <translation>deleting command %1</translation>
    </message>
    <message>
        <source>Удалена команда %1</source>
        <translation>Command %1 deleted</translation>
    </message>
    <message>
        <source>вставка команды %1</source>
        <translation>inserting command %1</translation>
    </message>
    <message>
        <source>Вставлена команда %1</source>
        <translation>Command %1 inserted</translation>
    </message>
    <message>
        <source>копия команды %1</source>
        <translation>duplicating command %1</translation>
    </message>
    <message>
        <source>Добавлена копия команды %1</source>
        <translation>Copy of command %1 added</translation>
    </message>
    <message>
        <source>изменение команды %1</source>
        <translation>changing command %1</translation>
    </message>
    <message>
        <source>Изменена команда %1</source>
        <translation>Command %1 changed</translation>
    </message>
    <message>
        <source>Команда %1 вне диапазона слайдеров</source>
        <translation>Command %1 is outside the sliders&apos; range</translation>
    </message>
    <message>
        <source>Поза команды %1 не отправлена на плату</source>
        <translation>The pose of command %1 was not sent to the board</translation>
    </message>
    <message>
        <source>Установлена поза команды %1</source>
        <translation>Pose of command %1 set</translation>
    </message>
    <message>
        <source>перемещение команды %1</source>
        <translation>moving command %1</translation>
    </message>
    <message>
        <source>Команда %1 перемещена на место %2</source>
        <translation>Command %1 moved to position %2</translation>
    </message>
    <message>
        <source>Введите корректное значение задержки (положительное число)</source>
        <translation>Enter a valid delay (a positive number)</translation>
    </message>
    <message>
        <source>Задержка после команды %1</source>
        <translation>Delay after command %1</translation>
    </message>
    <message>
        <source>Задержка (мс), пусто — общая:</source>
        <translation>Delay (ms); leave empty for the common delay:</translation>
    </message>
    <message>
        <source>задержка команды %1</source>
        <translation>delay of command %1</translation>
    </message>
    <message>
        <source>Задержка после команды %1: %2 мс</source>
        <translation>Delay after command %1: %2 ms</translation>
    </message>
    <message>
        <source>Задержка после команды %1 снята</source>
        <translation>Delay after command %1 removed</translation>
    </message>
    <message>
        <source>Отменено: %1</source>
        <translation>Undone: %1</translation>
    </message>
    <message>
        <source>Повторено: %1</source>
        <translation>Redone: %1</translation>
    </message>
    <message>
        <source>Выберите команду для воспроизведения</source>
        <translation>Select a command to play</translation>
    </message>
    <message>
        <source>Воспроизведена команда %1</source>
        <translation>Command %1 played</translation>
    </message>
    <message>
        <source>Нет команд для воспроизведения</source>
        <translation>No commands to play</translation>
    </message>
    <message>
        <source>Это последняя команда</source>
        <translation>This is the last command</translation>
    </message>
    <message>
        <source>Это первая команда</source>
        <translation>This is the first command</translation>
    </message>
    <message>
        <source>Автовоспроизведение запущено</source>
        <translation>Automatic playback started</translation>
    </message>
    <message>
        <source>Автовоспроизведение остановлено. %1</source>
        <translation>Automatic playback stopped. %1</translation>
    </message>
    <message>
        <source>Автовоспроизведение остановлено</source>
        <translation>Automatic playback stopped</translation>
    </message>
    <message>
        <source>Автовоспроизведение: команда %1/%2</source>
        <translation>Automatic playback: command %1/%2</translation>
    </message>
    <message>
        <source>синус</source>
        <translation>sine</translation>
    </message>
    <message>
        <source>квадратичное</source>
        <translation>quadratic</translation>
    </message>
    <message>
        <source>кубическое</source>
        <translation>cubic</translation>
    </message>
    <message>
        <source>равномерно</source>
        <translation>even</translation>
    </message>
    <message>
        <source>сглаживание команды %1</source>
        <translation>easing of command %1</translation>
    </message>
    <message>
        <source>Сглаживание команды %1: %2</source>
        <translation>Easing of command %1: %2</translation>
    </message>
    <message>
        <source>Автовоспроизведение: команда %1/%2, круг %3</source>
        <translation>Automatic playback: command %1/%2, round %3</translation>
    </message>
</context>
<context>
    <name>DocumentViewer</name>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FirmwareFlash</name>
    <message>
        <source>Не удалось загрузить прошивку:
… (показаны последние строки)
%1</source>
        <translation>Could not upload the firmware:
… (showing the last lines)
%1</translation>
    </message>
    <message>
        <source>Не удалось загрузить прошивку:
%1</source>
        <translation>Could not upload the firmware:
%1</translation>
    </message>
    <message>
        <source>Не удалось загрузить прошивку:
… (показаны последние строки)
%1Полный вывод: %2</source>
        <translation>Could not upload the firmware:
… (showing the last lines)
%1Full output: %2</translation>
    </message>
    <message>
        <source>Не удалось загрузить прошивку:
%1Полный вывод: %2</source>
        <translation>Could not upload the firmware:
%1Full output: %2</translation>
    </message>
    <message>
        <source>Прошивка успешно загружена!</source>
        <translation>Firmware uploaded successfully!</translation>
    </message>
    <message>
        <source>Выбранный порт не поддерживает Arduino плату.</source>
        <translation>No Arduino board was found on the selected port.</translation>
    </message>
    <message>
        <source>Файл %1 уже существует. Переименуйте или перенесите его, чтобы загрузить прошивку из этой папки.</source>
        <translation>File %1 already exists. Rename or move it to upload the firmware from this folder.</translation>
    </message>
    <message>
        <source>Таймаут операции. Убедитесь, что плата подключена правильно.</source>
        <translation>The operation timed out. Make sure the board is connected properly.</translation>
    </message>
    <message>
        <source>Неожиданная ошибка: %1</source>
        <translation>Unexpected error: %1</translation>
    </message>
    <message>
        <source>Загрузка прошивки отменена.</source>
        <translation>Firmware upload cancelled.</translation>
    </message>
    <message>
        <source>Не удалось загрузить прошивку.</source>
        <translation>Could not upload the firmware.</translation>
    </message>
    <message>
        <source>Поиск платы…</source>
        <translation>Looking for the board…</translation>
    </message>
    <message>
        <source>Установка ядра arduino:avr…</source>
        <translation>Installing the arduino:avr core…</translation>
    </message>
    <message>
        <source>Установка библиотеки Servo…</source>
        <translation>Installing the Servo library…</translation>
    </message>
    <message>
        <source>Компиляция…</source>
        <translation>Compiling…</translation>
    </message>
    <message>
        <source>Загрузка на плату…</source>
        <translation>Uploading to the board…</translation>
    </message>
    <message>
        <source>Программа arduino-cli не найдена: установите её (https://arduino.github.io/arduino-cli/latest/installation/) и добавьте в PATH.</source>
        <translation>The arduino-cli program was not found: install it (https://arduino.github.io/arduino-cli/latest/installation/) and add it to PATH.</translation>
    </message>
</context>
<context>
    <name>FirmwareUploader</name>
    <message>
        <source>Выберите COM порт.</source>
        <translation>Select a port.</translation>
    </message>
    <message>
        <source>Выберите тип платы.</source>
        <translation>Select a board.</translation>
    </message>
    <message>
        <source>Загрузка прошивки</source>
        <translation>Firmware Upload</translation>
    </message>
</context>
<context>
    <name>FlashProgressDialog</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Загрузка прошивки</source>
        <translation>Uploading Firmware</translation>
    </message>
</context>
<context>
    <name>KinetraCli</name>
    <message>
        <source>Не удалось загрузить файл: %1</source>
        <translation>Could not load the file: %1</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Порт не выбран</source>
        <translation>No port selected</translation>
    </message>
    <message>
        <source>Нет команд для воспроизведения</source>
        <translation>No commands to play</translation>
    </message>
    <message>
        <source>Точка недостижима: ближайшая точка %1, %2, %3 мм</source>
        <translation>Point out of reach: nearest point %1, %2, %3 mm</translation>
    </message>
</context>
<context>
    <name>MainApp</name>
    <message>
        <source>Менеджер Сервоприводов</source>
        <translation>Servo Manager</translation>
    </message>
    <message>
        <source>Ошибка загрузки изображения: %1</source>
        <translation>Could not load the picture: %1</translation>
    </message>
    <message>
        <source>[Изображение]</source>
        <translation>[Picture]</translation>
    </message>
    <message>
        <source>Запустить</source>
        <translation>Launch</translation>
    </message>
</context>
<context>
    <name>NumberField</name>
    <message>
        <source>Нужно число от %1 до %2</source>
        <translation>A number from %1 to %2 is needed</translation>
    </message>
</context>
<context>
    <name>PlayRun</name>
    <message>
        <source>команда %1/%2</source>
        <translation>command %1/%2</translation>
    </message>
    <message>
        <source>цикл %1, команда %2/%3</source>
        <translation>pass %1, command %2/%3</translation>
    </message>
</context>
<context>
    <name>PlaybackSequencer</name>
    <message>
        <source>Углы ограничены в командах: %1</source>
        <translation>Angles limited in commands: %1</translation>
    </message>
</context>
<context>
    <name>PortSession</name>
    <message>
        <source>Виртуальная плата остановилась: %1</source>
        <translation>The virtual board stopped: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть порт %1: %2</source>
        <translation>Could not open port %1: %2</translation>
    </message>
    <message>
        <source>Произошла ошибка при отправке данных в порт %1: %2</source>
        <translation>An error occurred while sending data to port %1: %2</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation>Could not write the file %1: %2</translation>
    </message>
    <message>
        <source>Не удалось запустить виртуальную плату: %1</source>
        <translation>Could not start the virtual board: %1</translation>
    </message>
    <message>
        <source>Порт закрыт для передачи сигнала.</source>
        <translation>The port is closed for sending.</translation>
    </message>
    <message>
        <source>Виртуальная плата недоступна: %1</source>
        <translation>The virtual board is not available: %1</translation>
    </message>
</context>
<context>
    <name>PoseWatch</name>
    <message>
        <source>локоть ниже уровня стола на %1 мм</source>
        <translation>the elbow %1 mm below the table</translation>
    </message>
    <message>
        <source>захват ниже уровня стола на %1 мм</source>
        <translation>the grip %1 mm below the table</translation>
    </message>
    <message>
        <source>плечи вне пределов: разность %1° при пределе %2°</source>
        <translation>the shoulders out of their limit: %1° apart, the limit %2°</translation>
    </message>
</context>
<context>
    <name>PulseTrace</name>
    <message>
        <source>мс,сервопривод,мкс,угол</source>
        <extracomment>The header of a CSV file that scripts read: the same in every language.</extracomment>
        <translation>мс,сервопривод,мкс,угол</translation>
    </message>
</context>
<context>
    <name>SequenceCheck</name>
    <message>
        <source>Нет команд для проверки</source>
        <translation>No commands to check</translation>
    </message>
    <message>
        <source>Введите корректное значение задержки (положительное число)</source>
        <translation>Enter a valid delay (a positive number)</translation>
    </message>
    <message>
        <source>Проверка последовательности…</source>
        <translation>Checking the sequence…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Проверка последовательности</source>
        <translation>Sequence Check</translation>
    </message>
    <message>
        <source>Проверка не удалась: %1</source>
        <translation>The check failed: %1</translation>
    </message>
    <message>
        <source>Проверка отменена</source>
        <translation>Check cancelled</translation>
    </message>
    <message>
        <source>%1 с: %2</source>
        <translation>%1 s: %2</translation>
    </message>
    <message>
        <source>Проверка пройдена: замечаний нет</source>
        <translation>Check passed: no findings</translation>
    </message>
</context>
<context>
    <name>SequenceVerifier</name>
    <message>
        <source>Виртуальная плата, %1 с, команда %2: «%3» %4 мкс, по плану %5 мкс</source>
        <translation>Virtual board, %1 s, command %2: &quot;%3&quot; %4 µs, planned %5 µs</translation>
    </message>
    <message>
        <source>«%1»: угол %2° вне 0–180°</source>
        <translation>&quot;%1&quot;: angle %2° outside 0–180°</translation>
    </message>
    <message>
        <source>«%1»: дробный угол %2°</source>
        <translation>&quot;%1&quot;: fractional angle %2°</translation>
    </message>
    <message>
        <source>«%1» ограничен с %2° до %3°</source>
        <translation>&quot;%1&quot; held from %2° to %3°</translation>
    </message>
    <message>
        <source>«%1»: без плавного движения пределы скорости не соблюдаются</source>
        <translation>&quot;%1&quot;: without smooth motion the speed limits are not kept</translation>
    </message>
    <message>
        <source>Последовательность идёт дольше 31 суток: проверка остановлена на команде %1</source>
        <translation>The sequence runs longer than 31 days: the check stopped at command %1</translation>
    </message>
    <message>
        <source>Последовательность идёт %1 с, дольше предела %2 с</source>
        <translation>The sequence runs %1 s, longer than the limit of %2 s</translation>
    </message>
    <message>
        <source>Линия не успевает за движением: строки ждали отправки до %1 мс (команда %2, %3 с)</source>
        <translation>The line can&apos;t keep up with the motion: lines waited up to %1 ms to be sent (command %2, %3 s)</translation>
    </message>
</context>
<context>
    <name>SerialHandler</name>
    <message>
        <source>Плата перезапускается…</source>
        <translation>The board is restarting…</translation>
    </message>
    <message>
        <source>Список портов обновлен</source>
        <translation>Port list refreshed</translation>
    </message>
    <message>
        <source>Порт не выбран</source>
        <translation>No port selected</translation>
    </message>
    <message>
        <source>Ошибка подключения: %1</source>
        <translation>Connection error: %1</translation>
    </message>
    <message>
        <source>Подключено к виртуальной плате</source>
        <translation>Connected to the virtual board</translation>
    </message>
    <message>
        <source>Подключено к %1</source>
        <translation>Connected to %1</translation>
    </message>
    <message>
        <source>Соединение потеряно: виртуальная плата</source>
        <translation>Connection lost: virtual board</translation>
    </message>
    <message>
        <source>Соединение потеряно: %1</source>
        <translation>Connection lost: %1</translation>
    </message>
    <message>
        <source>Порт отключен</source>
        <translation>Port disconnected</translation>
    </message>
    <message>
        <source>Отключено</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>Не удалось переподключиться</source>
        <translation>Could not reconnect</translation>
    </message>
    <message>
        <source>Плата не принимает данные: виртуальная плата</source>
        <translation>The board is not reading data: virtual board</translation>
    </message>
    <message>
        <source>Плата не принимает данные: %1</source>
        <translation>The board is not reading data: %1</translation>
    </message>
    <message>
        <source>Не удалось запустить виртуальную плату: %1</source>
        <translation>Could not start the virtual board: %1</translation>
    </message>
    <message>
        <source>Виртуальная плата остановилась: %1</source>
        <translation>The virtual board stopped: %1</translation>
    </message>
    <message>
        <source>Виртуальная плата недоступна: %1</source>
        <translation>The virtual board is not available: %1</translation>
    </message>
</context>
<context>
    <name>SerialLink</name>
    <message>
        <source>Порт не выбран</source>
        <translation>No port selected</translation>
    </message>
    <message>
        <source>Порт закрыт для передачи сигнала.</source>
        <translation>The port is closed for sending.</translation>
    </message>
</context>
<context>
    <name>ServoArgument</name>
    <message>
        <source>Неверная строка сервопривода «%1»: нужно N,A,S — номер сервопривода, угол и скорость через запятую</source>
        <translation>Invalid servo line &quot;%1&quot;: expected N,A,S, the servo number, angle and speed separated by commas</translation>
    </message>
    <message>
        <source>Неверная строка сервопривода «%1»: номер сервопривода — целое число от %2 до %3</source>
        <translation>Invalid servo line &quot;%1&quot;: the servo number must be a whole number from %2 to %3</translation>
    </message>
    <message>
        <source>Неверная строка сервопривода «%1»: угол — целое число от %2 до %3</source>
        <translation>Invalid servo line &quot;%1&quot;: the angle must be a whole number from %2 to %3</translation>
    </message>
    <message>
        <source>Неверная строка сервопривода «%1»: скорость — целое число от %2 до %3</source>
        <translation>Invalid servo line &quot;%1&quot;: the speed must be a whole number from %2 to %3</translation>
    </message>
</context>
<context>
    <name>ServoControllerApp</name>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Отправлена домашняя поза</source>
        <translation>Home pose sent</translation>
    </message>
    <message>
        <source>Без платы: на плату ничего не отправляется</source>
        <translation>Offline: nothing is sent to the board</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Не удалось загрузить информацию о программе: %1</source>
        <translation>Could not load the program information: %1</translation>
    </message>
    <message>
        <source>Пользовательское соглашение</source>
        <translation>License Agreement</translation>
    </message>
    <message>
        <source>Не удалось загрузить лицензионное соглашение: %1</source>
        <translation>Could not load the license agreement: %1</translation>
    </message>
    <message>
        <source>Схема подключения</source>
        <translation>Wiring Diagram</translation>
    </message>
    <message>
        <source>Не удалось загрузить схему подключения: %1</source>
        <translation>Could not load the wiring diagram: %1</translation>
    </message>
    <message>
        <source>Настройка применена: сервоприводы переходят в новое положение</source>
        <translation>Settings applied: the servos are moving to their new positions</translation>
    </message>
    <message>
        <source>Не удалось перезапустить программу.</source>
        <translation>Could not restart the program.</translation>
    </message>
    <message>
        <source>Язык сменится после перезапуска программы. / The language changes when the program restarts.</source>
        <translation>Язык сменится после перезапуска программы. / The language changes when the program restarts.</translation>
    </message>
    <message>
        <source>Перезапустить сейчас</source>
        <translation>Restart Now</translation>
    </message>
    <message>
        <source>Точка недостижима: захват остановлен на границе</source>
        <translation>Point out of reach: the grip stopped at the boundary</translation>
    </message>
</context>
<context>
    <name>ServoHandler</name>
    <message>
        <source>%1°/с</source>
        <translation>%1°/s</translation>
    </message>
    <message>
        <source>Соединение с портом не установлено.</source>
        <translation>Not connected to a port.</translation>
    </message>
    <message>
        <source>Порт закрыт для передачи сигнала.</source>
        <translation>The port is closed for sending.</translation>
    </message>
    <message>
        <source>Произошла ошибка при отправке данных: %1</source>
        <translation>An error occurred while sending data: %1</translation>
    </message>
    <message>
        <source>Манипулятор стоит в позе после перезапуска (93°), не в позе слайдеров: «Домой» или «Перейти к позе» отправят позу</source>
        <translation>The arm stands where the restart put it (93°), not in the sliders&apos; pose: &quot;Go Home&quot; or &quot;Go to Pose&quot; sends a pose</translation>
    </message>
</context>
<context>
    <name>ServoSettings</name>
    <message>
        <source>минимум вне 0–180</source>
        <translation>minimum outside 0–180</translation>
    </message>
    <message>
        <source>максимум вне 0–180</source>
        <translation>maximum outside 0–180</translation>
    </message>
    <message>
        <source>поправка вне −30…+30</source>
        <translation>trim outside −30…+30</translation>
    </message>
    <message>
        <source>минимум должен быть меньше максимума</source>
        <translation>the minimum must be less than the maximum</translation>
    </message>
    <message>
        <source>домашний угол должен быть в пределах от %1 до %2</source>
        <translation>the home angle must be between %1 and %2</translation>
    </message>
    <message>
        <source>«%1»: %2</source>
        <translation>&quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>макс. скорость: нужно «нет» или целое число от 1 до %1</source>
        <translation>max. speed: &quot;none&quot; or a whole number from 1 to %1 is needed</translation>
    </message>
    <message>
        <source>ускорение: нужно «нет» или целое число от 1 до %1</source>
        <translation>acceleration: &quot;none&quot; or a whole number from 1 to %1 is needed</translation>
    </message>
</context>
<context>
    <name>SketchFolder</name>
    <message>
        <source>Имя файла должно заканчиваться на &apos;.ino&apos;</source>
        <translation>The file name must end in &apos;.ino&apos;</translation>
    </message>
    <message>
        <source>%1: не удалось создать папку</source>
        <translation>%1: could not create the folder</translation>
    </message>
</context>
<context>
    <name>SystemDialogs</name>
    <message>
        <source>Менеджер Сервоприводов</source>
        <translation>Servo Manager</translation>
    </message>
    <message>
        <source>Список команд изменён. Сохранить его перед закрытием?</source>
        <translation>Save the changes to the command list before closing?</translation>
    </message>
    <message>
        <source>Список команд изменён. Сохранить его перед загрузкой?</source>
        <translation>Save the changes to the command list before loading another file?</translation>
    </message>
    <message>
        <source>Не сохранять</source>
        <translation>Don&apos;t Save</translation>
    </message>
</context>
<context>
    <name>UIComponents</name>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Колонна</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>Левое плечо</source>
        <translation>Left shoulder</translation>
    </message>
    <message>
        <source>Правое плечо</source>
        <translation>Right shoulder</translation>
    </message>
    <message>
        <source>Захват</source>
        <translation>Grip</translation>
    </message>
    <message>
        <source>Нет доступных портов</source>
        <translation>No ports available</translation>
    </message>
    <message>
        <source>Менеджер Сервоприводов</source>
        <translation>Servo Manager</translation>
    </message>
    <message>
        <source>Загрузить команды…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить команды…</source>
        <translation>Save As…</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Добавить команду</source>
        <translation>Add Command</translation>
    </message>
    <message>
        <source>Вставить текущую позу перед выбранной</source>
        <translation>Insert Current Pose Before Selected</translation>
    </message>
    <message>
        <source>Дублировать</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>Заменить текущей позой</source>
        <translation>Replace with Current Pose</translation>
    </message>
    <message>
        <source>Перейти к позе</source>
        <translation>Go to Pose</translation>
    </message>
    <message>
        <source>Переместить вверх</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>Переместить вниз</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>Задержка после команды…</source>
        <translation>Delay After Command…</translation>
    </message>
    <message>
        <source>Удалить команду</source>
        <translation>Delete Command</translation>
    </message>
    <message>
        <source>Подключиться</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Отключиться</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Подключить виртуальную плату</source>
        <translation>Connect Virtual Board</translation>
    </message>
    <message>
        <source>Воспроизвести выбранную</source>
        <translation>Play Selected</translation>
    </message>
    <message>
        <source>Следующая команда</source>
        <translation>Next Command</translation>
    </message>
    <message>
        <source>Предыдущая команда</source>
        <translation>Previous Command</translation>
    </message>
    <message>
        <source>Автоматическое воспроизведение</source>
        <translation>Automatic Playback</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Повторять по кругу</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>Вид манипулятора</source>
        <translation>Arm View</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Недавние файлы</source>
        <translation>Open Recent</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Без платы</source>
        <translation>Work Offline</translation>
    </message>
    <message>
        <source>Плата</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>Воспроизведение</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Пользовательское соглашение</source>
        <translation>License Agreement</translation>
    </message>
    <message>
        <source>Схема подключения</source>
        <translation>Wiring Diagram</translation>
    </message>
    <message>
        <source>Плавное движение</source>
        <translation>Smooth Motion</translation>
    </message>
    <message>
        <source>Слайдеры следуют за воспроизведением</source>
        <translation>Sliders Follow Playback</translation>
    </message>
    <message>
        <source>Домой</source>
        <translation>Go Home</translation>
    </message>
    <message>
        <source>Настройка манипулятора…</source>
        <translation>Arm Settings…</translation>
    </message>
    <message>
        <source>Настройки подключения</source>
        <translation>Connection Settings</translation>
    </message>
    <message>
        <source>Выберите плату:</source>
        <translation>Board:</translation>
    </message>
    <message>
        <source>Загрузить прошивку</source>
        <translation>Upload firmware</translation>
    </message>
    <message>
        <source>Выберите COM порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Обновить порты</source>
        <translation>Refresh ports</translation>
    </message>
    <message>
        <source>Нет соединения</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>Управление сервоприводами</source>
        <translation>Servo Control</translation>
    </message>
    <message>
        <source>Сервопривод</source>
        <translation>Servo</translation>
    </message>
    <message>
        <source>Угол поворота (0-180°)</source>
        <translation>Angle (0–180°)</translation>
    </message>
    <message>
        <source>Скорость (1-100°/с)</source>
        <translation>Speed (1–100°/s)</translation>
    </message>
    <message>
        <source>%1°/с</source>
        <translation>%1°/s</translation>
    </message>
    <message>
        <source>Управление командами</source>
        <translation>Command Control</translation>
    </message>
    <message>
        <source>Пошаговое воспроизведение</source>
        <translation>Play step</translation>
    </message>
    <message>
        <source>Задержка (мс):</source>
        <translation>Delay (ms):</translation>
    </message>
    <message>
        <source>Загрузить команды</source>
        <translation>Load commands…</translation>
    </message>
    <message>
        <source>Сохранить команды</source>
        <translation>Save commands…</translation>
    </message>
    <message>
        <source>Добавить команду</source>
        <comment>button</comment>
        <translation>Add Command</translation>
    </message>
    <message>
        <source>Удалить команду</source>
        <comment>button</comment>
        <translation>Delete Command</translation>
    </message>
    <message>
        <source>Автоматическое воспроизведение</source>
        <comment>button</comment>
        <translation>Automatic Playback</translation>
    </message>
    <message>
        <source>Сглаживание</source>
        <translation>Easing</translation>
    </message>
    <message>
        <source>Равномерно</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Синус</source>
        <translation>Sine</translation>
    </message>
    <message>
        <source>Квадратичное</source>
        <translation>Quadratic</translation>
    </message>
    <message>
        <source>Кубическое</source>
        <translation>Cubic</translation>
    </message>
    <message>
        <source>Согласованное движение</source>
        <translation>Synchronized Motion</translation>
    </message>
    <message>
        <source>Новый список</source>
        <translation>New List</translation>
    </message>
    <message>
        <source>Нет платы? «Вид» → «Без платы» или «Плата» → «Подключить виртуальную плату» (Ctrl+Shift+B)</source>
        <translation>No board? View → Work Offline, or Board → Connect Virtual Board (Ctrl+Shift+B)</translation>
    </message>
    <message>
        <source>Нет платы? «Вид» → «Без платы»</source>
        <translation>No board? View → Work Offline</translation>
    </message>
    <message>
        <source>%1: угол</source>
        <translation>%1: angle</translation>
    </message>
    <message>
        <source>%1: скорость</source>
        <translation>%1: speed</translation>
    </message>
    <message>
        <source>Проверить последовательность</source>
        <translation>Check Sequence</translation>
    </message>
    <message>
        <source>Проверять на виртуальной плате</source>
        <translation>Check on the Virtual Board</translation>
    </message>
</context>
<context>
    <name>UserDialogs</name>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Успех</source>
        <translation>Success</translation>
    </message>
</context>
<context>
    <name>VerifyResultsWindow</name>
    <message>
        <source>Проверка последовательности</source>
        <translation>Sequence Check</translation>
    </message>
</context>
<context>
    <name>VerifyRun</name>
    <message>
        <source>проверка: %1%</source>
        <translation>checking: %1%</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation>Could not write the file %1: %2</translation>
    </message>
</context>
<context>
    <name>VirtualBoard</name>
    <message>
        <source>встроенная прошивка не записывается во временный файл: %1</source>
        <translation>the built-in firmware can&apos;t be written to a temporary file: %1</translation>
    </message>
    <message>
        <source>не создаётся псевдотерминал: %1</source>
        <translation>can&apos;t create a pseudo-terminal: %1</translation>
    </message>
    <message>
        <source>не создаётся канал потока эмулятора</source>
        <translation>can&apos;t create the emulator thread&apos;s pipe</translation>
    </message>
</context>
<context>
    <name>VirtualBoardSession</name>
    <message>
        <source>в этой сборке виртуальной платы нет</source>
        <translation>this build has no virtual board</translation>
    </message>
    <message>
        <source>Виртуальная плата</source>
        <translation>Virtual board</translation>
    </message>
</context>
<context>
    <name>arm_geometry</name>
    <message>
        <source>локоть</source>
        <translation>elbow</translation>
    </message>
    <message>
        <source>захват</source>
        <translation>grip</translation>
    </message>
</context>
<context>
    <name>arm_settings_file</name>
    <message>
        <source>в файле должен быть объект JSON</source>
        <translation>the file must hold a JSON object</translation>
    </message>
    <message>
        <source>%1 — слишком большой файл для настройки</source>
        <translation>%1 is too large for a settings file</translation>
    </message>
    <message>
        <source>%1: нужно целое число от %2 до %3</source>
        <translation>%1: a whole number from %2 to %3 is needed</translation>
    </message>
    <message>
        <source>минимум</source>
        <translation>minimum</translation>
    </message>
    <message>
        <source>максимум</source>
        <translation>maximum</translation>
    </message>
    <message>
        <source>домашний угол</source>
        <translation>home angle</translation>
    </message>
    <message>
        <source>нужен объект JSON</source>
        <translation>a JSON object is needed</translation>
    </message>
    <message>
        <source>поправка: нужно число</source>
        <translation>trim: a number is needed</translation>
    </message>
    <message>
        <source>обратное направление: нужно true или false</source>
        <translation>reverse direction: true or false is needed</translation>
    </message>
    <message>
        <source>Ожидание перезапуска платы: нужно «авто» или целое число от 0 до %1</source>
        <translation>Wait for the board to restart: &quot;auto&quot; or a whole number from 0 to %1 is needed</translation>
    </message>
    <message>
        <source>Сервоприводы: нужен массив из 4 записей</source>
        <translation>Servos: an array of 4 entries is needed</translation>
    </message>
    <message>
        <source>Ехать домой после подключения: нужно true или false</source>
        <translation>Go home after connecting: true or false is needed</translation>
    </message>
    <message>
        <source>макс. скорость</source>
        <translation>max. speed</translation>
    </message>
    <message>
        <source>ускорение</source>
        <translation>acceleration</translation>
    </message>
    <message>
        <source>%1: нужно null или целое число от 1 до %2</source>
        <translation>%1: null or a whole number from 1 to %2 is needed</translation>
    </message>
    <message>
        <source>Отправить позу слайдеров после подключения: нужно true или false</source>
        <translation>Send the sliders&apos; pose after connecting: true or false is needed</translation>
    </message>
    <message>
        <source>Отправить позу слайдеров после подключения: нельзя вместе с «Ехать домой после подключения»</source>
        <translation>Send the sliders&apos; pose after connecting: can&apos;t be on with &quot;Go home after connecting&quot;</translation>
    </message>
    <message>
        <source>основание</source>
        <translation>base</translation>
    </message>
    <message>
        <source>нижнее звено</source>
        <translation>lower link</translation>
    </message>
    <message>
        <source>верхнее звено</source>
        <translation>upper link</translation>
    </message>
    <message>
        <source>захват</source>
        <translation>grip</translation>
    </message>
    <message>
        <source>Размеры: %1</source>
        <translation>Dimensions: %1</translation>
    </message>
    <message>
        <source>«%1»: %2</source>
        <translation>&quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>%1: нужно число от %2 до %3 мм</source>
        <translation>%1: a number from %2 to %3 mm is needed</translation>
    </message>
    <message>
        <source>зеркальная установка (sign): нужно 1 или −1</source>
        <translation>mirrored mounting (sign): 1 or −1 is needed</translation>
    </message>
    <message>
        <source>смещение нуля: нужно число от −%1 до %1</source>
        <translation>zero offset: a number from −%1 to %1 is needed</translation>
    </message>
    <message>
        <source>разность углов плеч: нужно целое число от −%1 до %1</source>
        <translation>shoulder angle difference: a whole number from −%1 to %1 is needed</translation>
    </message>
    <message>
        <source>разность углов плеч: «от» больше «до»</source>
        <translation>shoulder angle difference: &quot;from&quot; is greater than &quot;to&quot;</translation>
    </message>
</context>
<context>
    <name>command</name>
    <message>
        <source>Команда %1: Углы %2, Скорости %3, задержка %4 мс</source>
        <translation>Command %1: Angles %2, Speeds %3, delay %4 ms</translation>
    </message>
    <message>
        <source>Команда %1: Углы %2, Скорости %3</source>
        <translation>Command %1: Angles %2, Speeds %3</translation>
    </message>
    <message>
        <source>, сглаживание: синус</source>
        <translation>, easing: sine</translation>
    </message>
    <message>
        <source>, сглаживание: квадратичное</source>
        <translation>, easing: quadratic</translation>
    </message>
    <message>
        <source>, сглаживание: кубическое</source>
        <translation>, easing: cubic</translation>
    </message>
</context>
<context>
    <name>command_file</name>
    <message>
        <source>команда %1: нет массива %2 из 4 чисел</source>
        <translation>command %1: no array %2 of 4 numbers</translation>
    </message>
    <message>
        <source>команда %1: элемент %2 массива %3 не число</source>
        <translation>command %1: element %2 of array %3 is not a number</translation>
    </message>
    <message>
        <source>команда %1: не объект JSON</source>
        <translation>command %1: not a JSON object</translation>
    </message>
    <message>
        <source>в файле должен быть массив команд JSON</source>
        <translation>the file must hold a JSON array of commands</translation>
    </message>
    <message>
        <source>углы вне 0–180° или дробные в командах: %1</source>
        <translation>angles outside 0–180° or fractional in commands: %1</translation>
    </message>
    <message>
        <source>диск принял только часть файла (он заполнен?)</source>
        <translation>the disk took only part of the file (is it full?)</translation>
    </message>
</context>
<context>
    <name>config</name>
    <message>
        <source>Не удалось прочитать %1: %2. Используется русский текст.</source>
        <translation>Could not read %1: %2. The Russian text is used instead.</translation>
    </message>
    <message>
        <source>[Текст &apos;%1&apos; не найден]</source>
        <translation>[Text &apos;%1&apos; not found]</translation>
    </message>
</context>
<context>
    <name>damaged_settings</name>
    <message>
        <source>Настройка манипулятора повреждена: взяты значения по умолчанию</source>
        <translation>The arm settings are damaged: the defaults are used</translation>
    </message>
    <message>
        <source>Размеры манипулятора повреждены: взяты значения по умолчанию</source>
        <translation>The arm&apos;s dimensions are damaged: the defaults are used</translation>
    </message>
    <message>
        <source>Настройка языка повреждена: выбран русский</source>
        <translation>The language setting is damaged: Russian is chosen</translation>
    </message>
</context>
<context>
    <name>end_on_failure</name>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>error_text</name>
    <message>
        <source>операция не разрешена</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>нет такого файла или папки</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>нет такого устройства или адреса</source>
        <translation>no such device or address</translation>
    </message>
    <message>
        <source>неверный дескриптор файла</source>
        <translation>bad file descriptor</translation>
    </message>
    <message>
        <source>ресурс временно недоступен</source>
        <translation>resource temporarily unavailable</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>доступ запрещён</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>устройство или ресурс занято</source>
        <translation>device or resource busy</translation>
    </message>
    <message>
        <source>файл уже существует</source>
        <translation>file already exists</translation>
    </message>
    <message>
        <source>перемещение между файловыми системами невозможно</source>
        <translation>can&apos;t move between file systems</translation>
    </message>
    <message>
        <source>нет такого устройства</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>часть пути не является папкой</source>
        <translation>part of the path is not a folder</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>is a folder</translation>
    </message>
    <message>
        <source>недопустимый аргумент</source>
        <translation>invalid argument</translation>
    </message>
    <message>
        <source>в системе открыто слишком много файлов</source>
        <translation>too many files open in the system</translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>это не последовательный порт</source>
        <translation>not a serial port</translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation>file busy</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>на устройстве не осталось места</source>
        <translation>no space left on the device</translation>
    </message>
    <message>
        <source>файловая система доступна только для чтения</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>канал закрыт</source>
        <translation>broken pipe</translation>
    </message>
    <message>
        <source>слишком длинное имя файла</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>слишком много уровней символических ссылок</source>
        <translation>too many levels of symbolic links</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>операция не поддерживается</source>
        <translation>operation not supported</translation>
    </message>
    <message>
        <source>порт не найден</source>
        <translation>port not found</translation>
    </message>
    <message>
        <source>устройство отключено или недоступно</source>
        <translation>device disconnected or unavailable</translation>
    </message>
    <message>
        <source>порт не открыт</source>
        <translation>port not open</translation>
    </message>
    <message>
        <source>порт не принимал данные %1 мс</source>
        <translation>the port took no data for %1 ms</translation>
    </message>
</context>
<context>
    <name>json_text</name>
    <message>
        <source>Ошибка в JSON: вложенность глубже %1 уровней (строка %2, символ %3)</source>
        <translation>JSON error: nested deeper than %1 levels (line %2, character %3)</translation>
    </message>
    <message>
        <source>Ошибка в JSON: строка %1, символ %2</source>
        <translation>JSON error: line %1, character %2</translation>
    </message>
</context>
<context>
    <name>line_pace</name>
    <message>
        <source>Задержка была короче времени передачи команды (%1 мс): команды шли с этой скоростью</source>
        <translation>The delay was shorter than the time to send a command (%1 ms): commands went at that pace</translation>
    </message>
</context>
<context>
    <name>user_settings</name>
    <message>
        <source>Не удалось сохранить настройки в %1</source>
        <translation>Could not save the settings to %1</translation>
    </message>
</context>
<context>
    <name>verify_text</name>
    <message>
        <source>Команда %1, %2 с: %3</source>
        <translation>Command %1, %2 s: %3</translation>
    </message>
    <message>
        <source>Команда %1: %2</source>
        <translation>Command %1: %2</translation>
    </message>
    <message>
        <source>Проверено команд: %1, время %2 с, замечаний: %3</source>
        <translation>Commands checked: %1, time %2 s, findings: %3</translation>
    </message>
    <message>
        <source>Примечание: начальное положение неизвестно, первое движение проверено только в конце</source>
        <translation>Note: the starting pose is unknown, the first move was checked only at its end</translation>
    </message>
    <message>
        <source>Команда %1</source>
        <translation>Command %1</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Линия</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Виртуальная плата</source>
        <translation>Virtual board</translation>
    </message>
</context>
<context>
    <name>whole_file</name>
    <message>
        <source>%1: это не обычный файл</source>
        <translation>%1: not a regular file</translation>
    </message>
    <message>
        <source>Файл слишком большой: %1 МиБ (не больше %2)</source>
        <translation>File too large: %1 MiB (at most %2)</translation>
    </message>
</context>
<context>
    <name>window_icon</name>
    <message>
        <source>Ошибка загрузки иконки: %1</source>
        <translation>Could not load the icon: %1</translation>
    </message>
</context>
</TS>
