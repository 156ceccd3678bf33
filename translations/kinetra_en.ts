<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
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
    <name>config</name>
    <message>
        <source>Не удалось прочитать %1: %2. Используется русский текст.</source>
        <translation>Cannot read %1: %2. The Russian text is used instead.</translation>
    </message>
</context>
</TS>
