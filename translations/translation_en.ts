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
        <translation type="unfinished">Cancel</translation>
    </message>
</context>
<context>
    <name>DeviceForm</name>
    <message>
        <source>Идёт поиск адаптера...</source>
        <translation>Looking for the adapter...</translation>
    </message>
    <message>
        <source>Список подключённых регистраторов:</source>
        <translation>Loggers on the line:</translation>
    </message>
    <message>
        <source>Выбранный регистратор был отключен</source>
        <translation>The selected logger was disconnected</translation>
    </message>
    <message>
        <source>Все семейства</source>
        <translation>All families</translation>
    </message>
    <message>
        <source>Не удаётся прочитать регистратор. Возможно, он защищён паролем.</source>
        <translation>Cannot read the logger. It may be password-protected.</translation>
    </message>
    <message>
        <source>Ошибка! Не удаётся прочитать регистратор.</source>
        <translation>Error! Cannot read the logger.</translation>
    </message>
    <message>
        <source>Ошибка при чтении данных с регистратора!</source>
        <translation>Error reading data from the logger!</translation>
    </message>
    <message>
        <source>Регистратор не выбран</source>
        <translation>No logger selected</translation>
    </message>
    <message>
        <source>Перед запуском необходимо считать данные с устройства</source>
        <translation>Read the logger before starting a mission</translation>
    </message>
    <message>
        <source>Ошибка! Возможно, регистратор защищён паролем</source>
        <translation>Error! The logger may be password-protected</translation>
    </message>
    <message>
        <source>Запуск новой миссии прервёт выполнение текущей.
Продолжить?</source>
        <translation>Starting a new mission ends the current one.
Continue?</translation>
    </message>
    <message>
        <source>Запуск новой миссии удалит текущие замеры.
Продолжить?</source>
        <translation>Starting a new mission erases the current samples.
Continue?</translation>
    </message>
    <message>
        <source>Перед остановкой необходимо считать данные регистратора</source>
        <translation>Read the logger before stopping its mission</translation>
    </message>
    <message>
        <source>Регистратор уже остановлен</source>
        <translation>The logger is already stopped</translation>
    </message>
    <message>
        <source>Выполнение миссии будет прервано. Продолжить?</source>
        <translation>The mission will be stopped. Continue?</translation>
    </message>
    <message>
        <source>Миссия успешно остановлена</source>
        <translation>Mission stopped</translation>
    </message>
    <message>
        <source>Ошибка: Возможно, защищено паролем</source>
        <translation>Error: the logger may be password-protected</translation>
    </message>
    <message>
        <source>Ошибка при работе с регистратором</source>
        <translation>Error communicating with the logger</translation>
    </message>
    <message>
        <source>Перед просмотром необходимо считать данные регистратора</source>
        <translation>Read the logger before viewing its clock</translation>
    </message>
    <message>
        <source>Бинарный</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>Таблица</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Перед сохранением необходимо считать данные регистратора</source>
        <translation>Read the logger before saving it</translation>
    </message>
    <message>
        <source>Сохранение не выполнено</source>
        <translation>Not saved</translation>
    </message>
    <message>
        <source>Сохранить файл</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>Файл %1 уже существует.
Заменить его?</source>
        <translation>The file %1 already exists.
Replace it?</translation>
    </message>
    <message>
        <source>Сохранение завершено</source>
        <translation>Saved</translation>
    </message>
</context>
<context>
    <name>LoadingForm</name>
    <message>
        <source>Загрузка</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>Идёт загрузка данных подключенного регистратора:</source>
        <translation>Reading the data of the connected logger:</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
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
    <name>RealTimeForm</name>
    <message>
        <source>Текущее время регистратора</source>
        <translation>Logger clock</translation>
    </message>
    <message>
        <source>Время на регистраторе:</source>
        <translation>Logger time:</translation>
    </message>
    <message>
        <source>Время на компьютере:</source>
        <translation>Computer time:</translation>
    </message>
    <message>
        <source>Расхождение времени:</source>
        <translation>Difference:</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Ошибка чтения времени</source>
        <translation>Error reading the time</translation>
    </message>
</context>
<context>
    <name>ShortForm</name>
    <message>
        <source>Показать полную информацию</source>
        <translation>Show full information</translation>
    </message>
    <message>
        <source>Состояние:</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>Время регистратора:</source>
        <translation>Logger clock:</translation>
    </message>
    <message>
        <source>Комментарий:</source>
        <translation>Comment:</translation>
    </message>
    <message>
        <source>Показать текущее время</source>
        <translation>Show current time</translation>
    </message>
    <message>
        <source>Запуск миссии</source>
        <translation>Start mission</translation>
    </message>
    <message>
        <source>Повторное чтение данных регистратора</source>
        <translation>Read the logger again</translation>
    </message>
    <message>
        <source>Останов миссии</source>
        <translation>Stop mission</translation>
    </message>
    <message>
        <source>Регистратор не выбран</source>
        <translation>No logger selected</translation>
    </message>
    <message>
        <source>Регистратор запущен</source>
        <translation>Logger running</translation>
    </message>
    <message>
        <source>Регистратор остановлен</source>
        <translation>Logger stopped</translation>
    </message>
</context>
<context>
    <name>StateForm</name>
    <message>
        <source>Регистратор</source>
        <translation>Logger</translation>
    </message>
    <message>
        <source>Наименование:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>Серийный номер:</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>Комментарий:</source>
        <translation>Comment:</translation>
    </message>
    <message>
        <source>Состояние чтения:</source>
        <translation>Read status:</translation>
    </message>
    <message>
        <source>Время регистратора:</source>
        <translation>Logger clock:</translation>
    </message>
    <message>
        <source>Парольная защита:</source>
        <translation>Password protection:</translation>
    </message>
    <message>
        <source>Показать текущее время</source>
        <translation>Show current time</translation>
    </message>
    <message>
        <source>Изменить комментарий</source>
        <translation>Change comment</translation>
    </message>
    <message>
        <source>Показать напряжение питания</source>
        <translation>Show supply voltage</translation>
    </message>
    <message>
        <source>Повторное чтение данных регистратора</source>
        <translation>Read the logger again</translation>
    </message>
    <message>
        <source>Миссия</source>
        <translation>Mission</translation>
    </message>
    <message>
        <source>Состояние:</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>Дата начала:</source>
        <translation>Start date:</translation>
    </message>
    <message>
        <source>Дата окончания:</source>
        <translation>End date:</translation>
    </message>
    <message>
        <source>Запуск миссии</source>
        <translation>Start mission</translation>
    </message>
    <message>
        <source>Останов миссии</source>
        <translation>Stop mission</translation>
    </message>
    <message>
        <source>Журнал измерений</source>
        <translation>Sample log</translation>
    </message>
    <message>
        <source>Интервал измерений:</source>
        <translation>Sampling interval:</translation>
    </message>
    <message>
        <source>Количество замеров в журнале:</source>
        <translation>Samples in the log:</translation>
    </message>
    <message>
        <source>Режим работы журнала:</source>
        <translation>Log mode:</translation>
    </message>
    <message>
        <source>Общее время замеров в журнале:</source>
        <translation>Time span of the log:</translation>
    </message>
    <message>
        <source>Дата первого замера в журнале:</source>
        <translation>First sample in the log:</translation>
    </message>
    <message>
        <source>Дата последнего замера в журнале:</source>
        <translation>Last sample in the log:</translation>
    </message>
    <message>
        <source>Задержка запуска:</source>
        <translation>Start delay:</translation>
    </message>
    <message>
        <source>Общее количество замеров:</source>
        <translation>Lifetime sample count:</translation>
    </message>
    <message>
        <source>Количество замеров в текущей миссии:</source>
        <translation>Samples in this mission:</translation>
    </message>
    <message>
        <source>Результаты измерений температуры, построенные на основе данных журнала</source>
        <translation>Temperature results from the sample log</translation>
    </message>
    <message>
        <source>Диапазон измерений:</source>
        <translation>Measuring range:</translation>
    </message>
    <message>
        <source>Шаг измерений:</source>
        <translation>Resolution:</translation>
    </message>
    <message>
        <source>Пороги (нижний / верхний):</source>
        <translation>Thresholds (low / high):</translation>
    </message>
    <message>
        <source>Предельное зафиксированное значение (минимум / максимум):</source>
        <translation>Recorded extremes (minimum / maximum):</translation>
    </message>
    <message>
        <source>Среднее значение измерений:</source>
        <translation>Average:</translation>
    </message>
    <message>
        <source>Нарушение порога (нижнего / верхнего):</source>
        <translation>Threshold crossed (low / high):</translation>
    </message>
    <message>
        <source>Максимальная длительность нарушения (нижнего / верхнего):</source>
        <translation>Longest alarm (low / high):</translation>
    </message>
    <message>
        <source>Общая длительность нарушения (нижнего / верхнего):</source>
        <translation>Total alarm time (low / high):</translation>
    </message>
    <message>
        <source>Результаты измерений влажности, построенные на основе данных журнала</source>
        <translation>Humidity results from the sample log</translation>
    </message>
    <message>
        <source>Останов часов для энергосбережения при хранении:</source>
        <translation>Clock stop to save the battery in storage:</translation>
    </message>
    <message>
        <source>Запустить часы</source>
        <translation>Start clock</translation>
    </message>
    <message>
        <source>Остановить часы</source>
        <translation>Stop clock</translation>
    </message>
    <message>
        <source>Регистратор не выбран</source>
        <translation>No logger selected</translation>
    </message>
    <message>
        <source>Успешно</source>
        <translation>Successful</translation>
    </message>
    <message>
        <source>Защита не установлена</source>
        <translation>Not protected</translation>
    </message>
    <message>
        <source>Редактирование защищено паролем, чтение разрешено</source>
        <translation>Changes need a password, reading is free</translation>
    </message>
    <message>
        <source>Редактирование и чтение защищено паролем</source>
        <translation>Changes and reading need a password</translation>
    </message>
    <message>
        <source>Часы остановлены</source>
        <translation>Clock stopped</translation>
    </message>
    <message>
        <source>Часы запущены</source>
        <translation>Clock running</translation>
    </message>
    <message>
        <source>Кольцевой</source>
        <translation>Rollover</translation>
    </message>
    <message>
        <source>Однократный</source>
        <translation>Stop when full</translation>
    </message>
    <message>
        <source>%1 из %2</source>
        <translation>%1 of %2</translation>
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
        <source>Регистратор не поддерживает данную функцию</source>
        <translation>The logger does not offer this function</translation>
    </message>
    <message>
        <source>Напряжение питания: %1 В</source>
        <translation>Supply voltage: %1 V</translation>
    </message>
    <message>
        <source>Ошибка! Возможно, регистратор защищён паролем</source>
        <translation>Error! The logger may be password-protected</translation>
    </message>
    <message>
        <source>Идёт запись в регистратор...
Пожалуйста, подождите</source>
        <translation>Writing to the logger...
Please wait</translation>
    </message>
    <message>
        <source>Для останова часов текущая миссия будет остановлена. Продолжить?</source>
        <translation>Stopping the clock stops the current mission. Continue?</translation>
    </message>
    <message>
        <source>Ошибка записи</source>
        <translation>Write error</translation>
    </message>
    <message>
        <source>Часы успешно остановлены</source>
        <translation>Clock stopped</translation>
    </message>
    <message>
        <source>Часы успешно запущены</source>
        <translation>Clock started</translation>
    </message>
</context>
<context>
    <name>StateForm_SetComment</name>
    <message>
        <source>Изменение комментария</source>
        <translation>Change comment</translation>
    </message>
    <message>
        <source>Введите комментарий:</source>
        <translation>Enter a comment:</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Максимально допустимый размер комментария: %1</source>
        <translation>The comment may be at most %1 characters long</translation>
    </message>
</context>
</TS>
