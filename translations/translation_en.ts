<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Влажность</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Единицы</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>%1д </source>
        <translation>%1d </translation>
    </message>
    <message>
        <source>%1ч </source>
        <translation>%1h </translation>
    </message>
    <message>
        <source>%1м </source>
        <translation>%1m </translation>
    </message>
    <message>
        <source>%1с</source>
        <translation>%1s</translation>
    </message>
    <message>
        <source>Идёт выполнение миссии</source>
        <translation>Mission in progress</translation>
    </message>
    <message>
        <source>Ожидание задержки запуска</source>
        <translation>Waiting for the start delay</translation>
    </message>
    <message>
        <source>Ожидание нарушения порога</source>
        <translation>Waiting for a threshold alarm</translation>
    </message>
    <message>
        <source>Миссия остановлена</source>
        <translation>Mission stopped</translation>
    </message>
    <message>
        <source>Температура и влажность</source>
        <translation>Temperature and humidity</translation>
    </message>
    <message>
        <source>Только температура</source>
        <translation>Temperature only</translation>
    </message>
    <message>
        <source>Только влажность</source>
        <translation>Humidity only</translation>
    </message>
    <message>
        <source>Минутная дискретизация измерений</source>
        <translation>Sampling in minutes</translation>
    </message>
    <message>
        <source>Секундная дискретизация измерений</source>
        <translation>Sampling in seconds</translation>
    </message>
    <message>
        <source>Обычная точность [%1 %]</source>
        <translation>Normal resolution [%1 %]</translation>
    </message>
    <message>
        <source>Повышенная точность [%1 %]</source>
        <translation>High resolution [%1 %]</translation>
    </message>
    <message>
        <source>Обычная точность [%1°C]</source>
        <translation>Normal resolution [%1°C]</translation>
    </message>
    <message>
        <source>Повышенная точность [%1°C]</source>
        <translation>High resolution [%1°C]</translation>
    </message>
    <message>
        <source>Замеры влажности</source>
        <translation>Humidity samples</translation>
    </message>
    <message>
        <source>Температурные замеры</source>
        <translation>Temperature samples</translation>
    </message>
    <message>
        <source>Нижний порог влажности за пределами измерения</source>
        <translation>The low humidity threshold is outside the measuring range</translation>
    </message>
    <message>
        <source>Нижний температурный порог за пределами измерения</source>
        <translation>The low temperature threshold is outside the measuring range</translation>
    </message>
    <message>
        <source>Верхний порог влажности за пределами измерения</source>
        <translation>The high humidity threshold is outside the measuring range</translation>
    </message>
    <message>
        <source>Верхний температурный порог за пределами измерения</source>
        <translation>The high temperature threshold is outside the measuring range</translation>
    </message>
    <message>
        <source>Нижний порог влажности должен быть меньше верхнего порога</source>
        <translation>The low humidity threshold must be below the high threshold</translation>
    </message>
    <message>
        <source>Нижний температурный порог должен быть меньше верхнего порога</source>
        <translation>The low temperature threshold must be below the high threshold</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Действие</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
</context>
</TS>
