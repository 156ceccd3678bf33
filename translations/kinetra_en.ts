<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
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
    <name>FirmwareFlash</name>
    <message>
        <source>Не удалось загрузить прошивку:
… (показаны последние строки)
%1</source>
        <translation>Couldn&apos;t upload the firmware:
… (showing the last lines)
%1</translation>
    </message>
    <message>
        <source>Не удалось загрузить прошивку:
%1</source>
        <translation>Couldn&apos;t upload the firmware:
%1</translation>
    </message>
    <message>
        <source>Не удалось загрузить прошивку:
… (показаны последние строки)
%1Полный вывод: %2</source>
        <translation>Couldn&apos;t upload the firmware:
… (showing the last lines)
%1Full output: %2</translation>
    </message>
    <message>
        <source>Не удалось загрузить прошивку:
%1Полный вывод: %2</source>
        <translation>Couldn&apos;t upload the firmware:
%1Full output: %2</translation>
    </message>
    <message>
        <source>Прошивка успешно загружена!</source>
        <translation>Firmware uploaded successfully!</translation>
    </message>
    <message>
        <source>Программа arduino-cli не найдена: установите её и добавьте в PATH.</source>
        <translation>The arduino-cli program was not found: install it and add it to PATH.</translation>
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
        <translation>Couldn&apos;t upload the firmware.</translation>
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
    <name>ServoControllerApp</name>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Язык сменится после перезапуска программы.</source>
        <translation>The language changes when the program is restarted.</translation>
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
        <source>минимум не меньше максимума</source>
        <translation>minimum not less than maximum</translation>
    </message>
    <message>
        <source>поправка вне −30…+30</source>
        <translation>trim outside −30…+30</translation>
    </message>
    <message>
        <source>домашний угол вне пределов</source>
        <translation>home angle outside the limits</translation>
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
        <translation>%1: couldn&apos;t create the folder</translation>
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
        <source>файл: нет члена %1</source>
        <translation>file: no member %1</translation>
    </message>
    <message>
        <source>%1: нет члена %2</source>
        <translation>%1: no member %2</translation>
    </message>
    <message>
        <source>файл.%1: нужно целое число</source>
        <translation>file.%1: a whole number is needed</translation>
    </message>
    <message>
        <source>%1.%2: нужно целое число</source>
        <translation>%1.%2: a whole number is needed</translation>
    </message>
    <message>
        <source>файл.%1: нужно от %2 до %3</source>
        <translation>file.%1: must be from %2 to %3</translation>
    </message>
    <message>
        <source>%1.%2: нужно от %3 до %4</source>
        <translation>%1.%2: must be from %3 to %4</translation>
    </message>
    <message>
        <source>%1: не объект JSON</source>
        <translation>%1: not a JSON object</translation>
    </message>
    <message>
        <source>%1.trim: нужно число</source>
        <translation>%1.trim: a number is needed</translation>
    </message>
    <message>
        <source>%1.reversed: нужно true или false</source>
        <translation>%1.reversed: true or false is needed</translation>
    </message>
    <message>
        <source>restart_ms: нужно &quot;auto&quot; или целое число</source>
        <translation>restart_ms: &quot;auto&quot; or a whole number is needed</translation>
    </message>
    <message>
        <source>в файле должен быть объект JSON</source>
        <translation>the file must hold a JSON object</translation>
    </message>
    <message>
        <source>servos: нужен массив из 4 сервоприводов</source>
        <translation>servos: an array of 4 servos is needed</translation>
    </message>
    <message>
        <source>home_on_connect: нужно true или false</source>
        <translation>home_on_connect: true or false is needed</translation>
    </message>
    <message>
        <source>%1 — слишком большой файл для настройки</source>
        <translation>%1 is too large for a settings file</translation>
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
        <source>Ошибка в JSON: строка %1, символ %2</source>
        <translation>JSON error: line %1, character %2</translation>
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
        <translation>Cannot read %1: %2. The Russian text is used instead.</translation>
    </message>
    <message>
        <source>[Текст &apos;%1&apos; не найден]</source>
        <translation>[Text &apos;%1&apos; not found]</translation>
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
        <translation>it is a folder</translation>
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
        <translation>Couldn&apos;t save the settings to %1</translation>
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
</TS>
