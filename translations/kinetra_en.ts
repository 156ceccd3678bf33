<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>config</name>
    <message>
        <source>Не удалось прочитать %1: %2. Используется русский текст.</source>
        <translation>Cannot read %1: %2. The Russian text is used instead.</translation>
    </message>
</context>
</TS>
