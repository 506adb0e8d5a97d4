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
        <translation>Choose the start date</translation>
    </message>
    <message>
        <source>Завершить выбор</source>
        <translation>Done</translation>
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
        <translation>Information</translation>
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
    <name>SequenceForm</name>
    <message>
        <source>Запуск новой миссии</source>
        <translation>Start a new mission</translation>
    </message>
    <message>
        <source>Настройка регистратора перед запуском:</source>
        <translation>Setting up the logger before the start:</translation>
    </message>
    <message>
        <source>Настройка времени:</source>
        <translation>Clock:</translation>
    </message>
    <message>
        <source>Время на компьютере:</source>
        <translation>PC time:</translation>
    </message>
    <message>
        <source>Время на регистраторе:</source>
        <translation>Logger time:</translation>
    </message>
    <message>
        <source>UTC:</source>
        <translation>UTC:</translation>
    </message>
    <message>
        <source>Установить время как на компьютере</source>
        <translation>Set the clock to the PC's time</translation>
    </message>
    <message>
        <source>Настройка регистрируемых величин:</source>
        <translation>What to log:</translation>
    </message>
    <message>
        <source>Регистрируемые величины:</source>
        <translation>Logged quantities:</translation>
    </message>
    <message>
        <source>Измерение температуры:</source>
        <translation>Temperature:</translation>
    </message>
    <message>
        <source>Измерения влажности:</source>
        <translation>Humidity:</translation>
    </message>
    <message>
        <source>Аварийные пороги температуры:</source>
        <translation>Temperature alarm thresholds:</translation>
    </message>
    <message>
        <source>Нижний порог:</source>
        <translation>Low threshold:</translation>
    </message>
    <message>
        <source>Верхний порог:</source>
        <translation>High threshold:</translation>
    </message>
    <message>
        <source>Аварийные пороги влажности:</source>
        <translation>Humidity alarm thresholds:</translation>
    </message>
    <message>
        <source>Настройка задержки измерений:</source>
        <translation>Start delay:</translation>
    </message>
    <message>
        <source>Начать измерения сразу</source>
        <translation>Start logging at once</translation>
    </message>
    <message>
        <source>Дата начала измерений:</source>
        <translation>Start date:</translation>
    </message>
    <message>
        <source>Открыть календарь</source>
        <translation>Open calendar</translation>
    </message>
    <message>
        <source>Время начала измерений:</source>
        <translation>Start time:</translation>
    </message>
    <message>
        <source>ВНИМАНИЕ! Время указано согласно времени регистратора!</source>
        <translation>NOTE: the time is given by the logger's clock!</translation>
    </message>
    <message>
        <source>Период измерений:</source>
        <translation>Sampling interval:</translation>
    </message>
    <message>
        <source>Время между измерениями:</source>
        <translation>Time between samples:</translation>
    </message>
    <message>
        <source>Дни:</source>
        <translation>Days:</translation>
    </message>
    <message>
        <source>Часы:</source>
        <translation>Hours:</translation>
    </message>
    <message>
        <source>Минуты:</source>
        <translation>Minutes:</translation>
    </message>
    <message>
        <source>Секунды:</source>
        <translation>Seconds:</translation>
    </message>
    <message>
        <source>Длительность измерений:</source>
        <translation>Logging duration:</translation>
    </message>
    <message>
        <source>Буфер измерений:</source>
        <translation>Sample buffer:</translation>
    </message>
    <message>
        <source>Режим работы:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Однократный</source>
        <translation>Stop when full</translation>
    </message>
    <message>
        <source>Кольцевой</source>
        <translation>Rollover</translation>
    </message>
    <message>
        <source>Информация по измерениям:</source>
        <translation>Mission preview:</translation>
    </message>
    <message>
        <source>Время регистратора:</source>
        <translation>Logger time:</translation>
    </message>
    <message>
        <source>Время переполнения буфера:</source>
        <translation>Buffer full at:</translation>
    </message>
    <message>
        <source>Комментарий:</source>
        <translation>Comment:</translation>
    </message>
    <message>
        <source>Установить пароль на редактирование</source>
        <translation>Set a write password</translation>
    </message>
    <message>
        <source>Введите пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Повторите пароль:</source>
        <translation>Repeat password:</translation>
    </message>
    <message>
        <source>ВНИМАНИЕ!</source>
        <translation>WARNING!</translation>
    </message>
    <message>
        <source>В случае утери пароля, восстановление доступа к редактированию будет невозможно!</source>
        <translation>If the password is lost, the logger can never be written again!</translation>
    </message>
    <message>
        <source>Установить пароль на чтение</source>
        <translation>Set a read password</translation>
    </message>
    <message>
        <source>Настройка завершена</source>
        <translation>Setup complete</translation>
    </message>
    <message>
        <source>Для запуска регистратора нажмите кнопку: &quot;Запуск&quot;</source>
        <translation>To start the logger, press &quot;Start&quot;</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&lt;- Назад</source>
        <translation>&lt;- Back</translation>
    </message>
    <message>
        <source>Вперёд -&gt;</source>
        <translation>Next -&gt;</translation>
    </message>
    <message>
        <source>Запуск</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Слишком большая задержка. Максимальная отсрочка начала измерений: </source>
        <translation>The delay is too long. The latest possible start: </translation>
    </message>
    <message>
        <source>Дата отложенного запуска не может быть меньше текущей даты.
Начать измерения сразу?</source>
        <translation>The delayed start cannot be earlier than now.
Start logging at once?</translation>
    </message>
    <message>
        <source>Установка интервала меньше одной минуты приводит к повышенному износу батарейки регистратора, что может привести его к быстрому выходу из строя.

Данный случай не может считаться гарантийным.

Продолжить?</source>
        <translation>An interval below one minute wears the logger's battery fast and may soon put the logger out of service.

Such a failure is not covered by the warranty.

Continue?</translation>
    </message>
    <message>
        <source>Выбранный режим буфера не поддерживается данным регистратором</source>
        <translation>This logger does not support the chosen buffer mode</translation>
    </message>
    <message>
        <source>Ошибка: достигнута последняя страница</source>
        <translation>Error: this is the last page</translation>
    </message>
    <message>
        <source>Ошибка в работе программы № 428. Перезагрузите программу.</source>
        <translation>Program error no. 428. Please restart the program.</translation>
    </message>
    <message>
        <source>После переполнения сохранение измерений прекращается.
Буфер содержит измерения с момента запуска регистратора.</source>
        <translation>Logging stops when the buffer is full.
The buffer holds the samples from the start of the mission.</translation>
    </message>
    <message>
        <source>После переполнения буфер начинает заполняться с начала.
Буфер содержит набор последних измерений.</source>
        <translation>When the buffer is full, it is filled again from the start.
The buffer holds the latest samples.</translation>
    </message>
    <message>
        <source>Идёт запись в регистратор...
Пожалуйста, подождите</source>
        <translation>Writing to the logger...
Please wait</translation>
    </message>
    <message>
        <source>Миссия успешно запущена!
Желаем приятной работы!</source>
        <translation>The mission has been started!
Enjoy your work!</translation>
    </message>
    <message>
        <source>Неизвестная ошибка при запуске миссии</source>
        <translation>Unknown error while starting the mission</translation>
    </message>
    <message>
        <source>Ошибка: Возможно, защищено паролем</source>
        <translation>Error: the logger may be password-protected</translation>
    </message>
    <message>
        <source>Ошибка записи в регистратор</source>
        <translation>Error writing to the logger</translation>
    </message>
    <message>
        <source>Пароль не может быть пустым</source>
        <translation>The password cannot be empty</translation>
    </message>
    <message>
        <source>Максимально допустимый размер пароля: %1</source>
        <translation>The longest password allowed: %1 characters</translation>
    </message>
    <message>
        <source>Введённые пароли не совпадают</source>
        <translation>The passwords do not match</translation>
    </message>
    <message>
        <source>Максимально допустимый размер комментария: %1</source>
        <translation>The longest comment allowed: %1 characters</translation>
    </message>
</context>
</TS>
