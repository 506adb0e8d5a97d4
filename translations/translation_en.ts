<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>AdapterSession</name>
    <message>
        <source>Адаптер не найден</source>
        <translation>Adapter not found</translation>
    </message>
    <message>
        <source>Замыкание линии</source>
        <translation>Line short circuit</translation>
    </message>
    <message>
        <source>Неизвестный адаптер</source>
        <translation>Unknown adapter</translation>
    </message>
    <message>
        <source>Адаптер найден</source>
        <translation>Adapter found</translation>
    </message>
</context>
<context>
    <name>CalendarForm</name>
    <message>
        <source>Выбор даты начала измерений</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Завершить выбор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MsgForm</name>
    <message>
        <source>Информация</source>
        <translation type="unfinished">Information</translation>
    </message>
</context>
<context>
    <name>PdfReport</name>
    <message>
        <source>Ошибка при записи файла</source>
        <translation>Error writing file</translation>
    </message>
</context>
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
    <message>
        <source>Интервал измерений должен быть в промежутке [%1..%2] секунд</source>
        <translation>The sampling interval must be within [%1..%2] seconds</translation>
    </message>
    <message>
        <source>Интервал измерений должен быть в промежутке [1..%1] секунд</source>
        <translation>The sampling interval must be within [1..%1] seconds</translation>
    </message>
    <message>
        <source>Интервал измерений должен быть в промежутке [%1..%2] минут</source>
        <translation>The sampling interval must be within [%1..%2] minutes</translation>
    </message>
    <message>
        <source>Интервал измерений должен быть в промежутке [1..%1] минут</source>
        <translation>The sampling interval must be within [1..%1] minutes</translation>
    </message>
    <message>
        <source>Интервал измерений не должен содержать секунды</source>
        <translation>The sampling interval must be a whole number of minutes</translation>
    </message>
    <message>
        <source>Задержка запуска миссии должна быть в промежутке [0..%1] минут</source>
        <translation>The mission start delay must be within [0..%1] minutes</translation>
    </message>
    <message>
        <source>Слишком длинный комментарий. Максимальный размер %1 символов</source>
        <translation>Comment too long. The maximum length is %1 characters</translation>
    </message>
    <message>
        <source>Ошибка записи комментария</source>
        <translation>Error writing comment</translation>
    </message>
    <message>
        <source>Программная ошибка</source>
        <translation>Internal error</translation>
    </message>
    <message>
        <source>Выход за порог</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Нижний</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Верхний</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Ошибка: Возможно, защищено паролем</source>
        <translation>Error: the logger may be password-protected</translation>
    </message>
    <message>
        <source>Невозможно определить напряжение питания во время выполнения миссии</source>
        <translation>The supply voltage cannot be measured while a mission is in progress</translation>
    </message>
    <message>
        <source>Ошибка чтения напряжения</source>
        <translation>Error reading voltage</translation>
    </message>
    <message>
        <source>Ошибка записи комментария
Возможно, память повреждена</source>
        <translation>Error writing comment
The memory may be damaged</translation>
    </message>
    <message>
        <source>Критическая ошибка при работе с памятью регистратора
Вероятно повреждение памяти</source>
        <translation>Critical error accessing the logger memory
The memory is probably damaged</translation>
    </message>
    <message>
        <source>Ошибка при записи файла: файл ключа LXL повреждён</source>
        <translation>Error writing file: the LXL key file is damaged</translation>
    </message>
    <message>
        <source>Ошибка при записи файла: данные регистратора не помещаются в файл LXL</source>
        <translation>Error writing file: the logger data does not fit in an LXL file</translation>
    </message>
    <message>
        <source>Ошибка при записи файла: не удаётся создать файл</source>
        <translation>Error writing file: cannot create the file</translation>
    </message>
    <message>
        <source>Ошибка при записи файла: не удаётся произвести запись в файл</source>
        <translation>Error writing file: cannot write to the file</translation>
    </message>
    <message>
        <source>// Информация о файле \</source>
        <translation>// File information \</translation>
    </message>
    <message>
        <source>Создано программой;</source>
        <translation>Created by;</translation>
    </message>
    <message>
        <source>Версия программы;v%1</source>
        <translation>Program version;v%1</translation>
    </message>
    <message>
        <source>Дата сохранения;</source>
        <translation>Date saved;</translation>
    </message>
    <message>
        <source>// Регистратор \</source>
        <translation>// Logger \</translation>
    </message>
    <message>
        <source>Тип регистратора;</source>
        <translation>Logger type;</translation>
    </message>
    <message>
        <source>Серийный номер;&apos;%1&apos;</source>
        <translation>Serial number;&apos;%1&apos;</translation>
    </message>
    <message>
        <source>Время регистратора;</source>
        <translation>Logger clock;</translation>
    </message>
    <message>
        <source>Комментарий;&apos;%1&apos;</source>
        <translation>Comment;&apos;%1&apos;</translation>
    </message>
    <message>
        <source>// Миссия \</source>
        <translation>// Mission \</translation>
    </message>
    <message>
        <source>Состояние миссии;</source>
        <translation>Mission status;</translation>
    </message>
    <message>
        <source>Начало миссии;</source>
        <translation>Mission start;</translation>
    </message>
    <message>
        <source>Конец миссии;</source>
        <translation>Mission end;</translation>
    </message>
    <message>
        <source>// Информация о журнале \</source>
        <translation>// Log information \</translation>
    </message>
    <message>
        <source>Задержка запуска;</source>
        <translation>Start delay;</translation>
    </message>
    <message>
        <source>Режим измерений;</source>
        <translation>Logging mode;</translation>
    </message>
    <message>
        <source>Циклический</source>
        <translation>Rollover</translation>
    </message>
    <message>
        <source>Однократный</source>
        <translation>Stop when full</translation>
    </message>
    <message>
        <source>Общее число замеров;</source>
        <translation>Total sample count;</translation>
    </message>
    <message>
        <source>Ёмкость буфера измерений;</source>
        <translation>Log capacity;</translation>
    </message>
    <message>
        <source>Количество замеров в миссии;</source>
        <translation>Mission sample count;</translation>
    </message>
    <message>
        <source>Интервал измерений;</source>
        <translation>Sampling interval;</translation>
    </message>
    <message>
        <source>Продолжительность измерений;</source>
        <translation>Logging duration;</translation>
    </message>
    <message>
        <source>Начало измерений;</source>
        <translation>Logging start;</translation>
    </message>
    <message>
        <source>Конец измерений;</source>
        <translation>Logging end;</translation>
    </message>
    <message>
        <source>Средняя температура;</source>
        <translation>Average temperature;</translation>
    </message>
    <message>
        <source>Средняя влажность;</source>
        <translation>Average humidity;</translation>
    </message>
    <message>
        <source>Предельные зафиксированные значения;</source>
        <translation>Recorded minimum / maximum;</translation>
    </message>
    <message>
        <source>Нарушение порога;</source>
        <translation>Threshold alarm;</translation>
    </message>
    <message>
        <source>Максимальное время нарушения;</source>
        <translation>Longest alarm duration;</translation>
    </message>
    <message>
        <source>Общее время нарушений;</source>
        <translation>Total alarm duration;</translation>
    </message>
    <message>
        <source>// Результаты измерения температуры \</source>
        <translation>// Temperature measurement results \</translation>
    </message>
    <message>
        <source>// Результаты измерения влажности \</source>
        <translation>// Humidity measurement results \</translation>
    </message>
    <message>
        <source>Точность измерений;</source>
        <translation>Resolution;</translation>
    </message>
    <message>
        <source>Температурный диапазон;</source>
        <translation>Temperature range;</translation>
    </message>
    <message>
        <source>Диапазон влажности;</source>
        <translation>Humidity range;</translation>
    </message>
    <message>
        <source>Температурные пороги;</source>
        <translation>Temperature thresholds;</translation>
    </message>
    <message>
        <source>Пороги влажности;</source>
        <translation>Humidity thresholds;</translation>
    </message>
    <message>
        <source>// Графические данные \</source>
        <translation>// Chart data \</translation>
    </message>
    <message>
        <source>Имя графика;</source>
        <translation>Chart name;</translation>
    </message>
    <message>
        <source>Тип графика;</source>
        <translation>Chart type;</translation>
    </message>
    <message>
        <source>---Время---;---Значение[%1]---</source>
        <translation>---Time---;---Value[%1]---</translation>
    </message>
</context>
<context>
    <name>SerialLinePort</name>
    <message>
        <source>Нет такого последовательного порта: %1.</source>
        <translation>No such serial port: %1.</translation>
    </message>
    <message>
        <source>Нет доступа к %1: добавьте пользователя в группу dialout и войдите в систему заново.</source>
        <translation>Permission denied on %1: add your user to the group dialout and log in again.</translation>
    </message>
    <message>
        <source>Порт %1 занят другой программой. Закройте её и повторите.</source>
        <translation>Port %1 is in use by another program. Close it and retry.</translation>
    </message>
    <message>
        <source>Последовательный порт %1 не открывается.</source>
        <translation>The serial port %1 cannot be opened.</translation>
    </message>
    <message>
        <source>Адаптер DS9097U (DS2480B) не ответил на %1. Проверьте кабель и имя порта.</source>
        <translation>No DS9097U (DS2480B) answered on %1. Check the cable and the port name.</translation>
    </message>
    <message>
        <source>Адаптер на %1 отключён.</source>
        <translation>The adapter on %1 was unplugged.</translation>
    </message>
    <message>
        <source>Адаптер DS9097U на %1 перестал отвечать и был сброшен; если это повторяется, проверьте кабель.</source>
        <translation>The DS9097U adapter on %1 stopped answering and was reset; check the cable if this repeats.</translation>
    </message>
    <message>
        <source>Линия 1-Wire замкнута. Проверьте зонд и кабель.</source>
        <translation>The 1-Wire line is short-circuited. Check probe and cable.</translation>
    </message>
</context>
<context>
    <name>UsbLinePort</name>
    <message>
        <source>шина USB %1, устройство %2</source>
        <translation>USB bus %1, device %2</translation>
    </message>
    <message>
        <source>USB-адаптер DS9490 не найден (lsusb должен показывать 04fa:2490).</source>
        <translation>No DS9490 USB adapter found (lsusb should list 04fa:2490).</translation>
    </message>
    <message>
        <source>USB-адаптер DS9490 %1 не найден (lsusb должен показывать 04fa:2490).</source>
        <translation>DS9490 USB adapter %1 not found (lsusb should list 04fa:2490).</translation>
    </message>
    <message>
        <source>Нет доступа к адаптеру DS9490 (%1): установите правило udev 60-zelkor-ds9490.rules для 04fa:2490 и переподключите адаптер.</source>
        <translation>Cannot open the DS9490 adapter (%1): permission denied. Install the udev rule 60-zelkor-ds9490.rules for 04fa:2490 and re-plug it.</translation>
    </message>
    <message>
        <source>Адаптер DS9490 занят другой программой (owserver, вторая копия этой программы). Закройте её и повторите.</source>
        <translation>The DS9490 adapter is in use by another program (owserver, a second copy of this program). Close it and retry.</translation>
    </message>
    <message>
        <source>Адаптер DS9490 (%1) не открывается: ошибка USB %2.</source>
        <translation>The DS9490 adapter (%1) cannot be opened: USB error %2.</translation>
    </message>
    <message>
        <source>Драйвер Linux ds2490 удерживает адаптер: выполните «sudo modprobe -r ds2490» или занесите ds2490 в чёрный список.</source>
        <translation>The Linux driver ds2490 holds the adapter; run &quot;sudo modprobe -r ds2490&quot; or blacklist ds2490.</translation>
    </message>
    <message>
        <source>USB-адаптер отключён.</source>
        <translation>The USB adapter was unplugged.</translation>
    </message>
    <message>
        <source>USB-адаптер перестал отвечать и был сброшен; если это повторяется, переподключите его.</source>
        <translation>The USB adapter stopped answering and was reset; re-plug it if this repeats.</translation>
    </message>
    <message>
        <source>Линия 1-Wire замкнута. Проверьте зонд и кабель.</source>
        <translation>The 1-Wire line is short-circuited. Check probe and cable.</translation>
    </message>
</context>
</TS>
