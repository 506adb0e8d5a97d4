<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>AccessibleText</name>
    <message>
        <source>%1, замеров нет</source>
        <translation>%1, no samples</translation>
    </message>
    <message>
        <source>%1, замеров: %2, %3…%4%5</source>
        <translation>%1, samples: %2, %3…%4%5</translation>
    </message>
    <message>
        <source>Гистограмма: %1, интервалов: %2, замеров: %3</source>
        <translation>Histogram: %1, bins: %2, samples: %3</translation>
    </message>
    <message>
        <source>, больше всего %1 (%2)</source>
        <translation>, most %1 (%2)</translation>
    </message>
    <message>
        <source>%1, строк: %2</source>
        <translation>%1, rows: %2</translation>
    </message>
</context>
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
    <message>
        <source>Линия занята другой программой</source>
        <translation>Line in use by another program</translation>
    </message>
    <message>
        <source>Никто не ответил на линии, даже ID-микросхема адаптера: проверьте адаптер.</source>
        <translation>Nothing on the line answered, not even the adapter&apos;s ID chip: check the adapter.</translation>
    </message>
    <message>
        <source>Логгер %1 остался в режиме overdrive: стандартный сброс этого адаптера слишком короток, чтобы вернуть его. Снимите логгер с зонда и приложите снова.</source>
        <translation>Logger %1 was left in overdrive: this adapter&apos;s standard reset is too short to bring it back. Take the logger off the probe and put it back.</translation>
    </message>
    <message>
        <source>Старый DS9490: ID-микросхема адаптера семейства 0x01 (%1).</source>
        <translation>Older DS9490: adapter ID chip of family 0x01 (%1).</translation>
    </message>
    <message>
        <source>На линии нет ID-микросхемы адаптера (семейство 0x81 или 0x01 у старых DS9490): другой адаптер или самодельная плата DS2490?</source>
        <translation>No adapter ID chip on the line (family 0x81, or 0x01 on older DS9490s): another adapter, or a home-made DS2490 board?</translation>
    </message>
    <message>
        <source>Логгер не подключён</source>
        <translation>No logger connected</translation>
    </message>
</context>
<context>
    <name>ArchiveFeeder</name>
    <message>
        <source>Архив: все файлы в архиве</source>
        <translation>Archive: every file is in the archive</translation>
    </message>
    <message>
        <source>Архив: импорт, в очереди %1</source>
        <translation>Archive: importing, %1 queued</translation>
    </message>
    <message>
        <source>Архив: в очереди %1, ожидание архива (%2)</source>
        <translation>Archive: %1 queued, waiting for the archive (%2)</translation>
    </message>
    <message>
        <source>не приняты архивом: %1, отложены в %2 (последний — %3)</source>
        <translation>not accepted by the archive: %1, set aside in %2 (last: %3)</translation>
    </message>
    <message>
        <source>Архив: %1</source>
        <translation>Archive: %1</translation>
    </message>
</context>
<context>
    <name>ArchiveForm</name>
    <message>
        <source>Архив</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>Архив миссий</source>
        <translation>Mission archive</translation>
    </message>
    <message>
        <source>Заголовок архива</source>
        <translation>Archive heading</translation>
    </message>
    <message>
        <source>Номер или комментарий:</source>
        <translation>Serial number or comment:</translation>
    </message>
    <message>
        <source>Подпись поиска</source>
        <translation>Search label</translation>
    </message>
    <message>
        <source>Поиск по номеру или комментарию</source>
        <translation>Search by serial number or comment</translation>
    </message>
    <message>
        <source>Модель:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>Подпись модели</source>
        <translation>Model label</translation>
    </message>
    <message>
        <source>Фильтр по модели</source>
        <translation>Model filter</translation>
    </message>
    <message>
        <source>Период с</source>
        <translation>Period from</translation>
    </message>
    <message>
        <source>Фильтр по периоду</source>
        <translation>Period filter</translation>
    </message>
    <message>
        <source>Начало периода</source>
        <translation>Start of the period</translation>
    </message>
    <message>
        <source>dd.MM.yyyy</source>
        <translation>dd.MM.yyyy</translation>
    </message>
    <message>
        <source>по</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Подпись конца периода</source>
        <translation>End of period label</translation>
    </message>
    <message>
        <source>Конец периода</source>
        <translation>End of the period</translation>
    </message>
    <message>
        <source>Только с нарушениями</source>
        <translation>Only with excursions</translation>
    </message>
    <message>
        <source>Только миссии с нарушениями</source>
        <translation>Only missions with excursions</translation>
    </message>
    <message>
        <source>Таблица миссий</source>
        <translation>Table of missions</translation>
    </message>
    <message>
        <source>Состояние архива</source>
        <translation>Archive state</translation>
    </message>
    <message>
        <source>Выбор архива…</source>
        <translation>Choose archive…</translation>
    </message>
    <message>
        <source>Выбор архива</source>
        <translation>Choose archive</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Обновить список</source>
        <translation>Refresh the list</translation>
    </message>
    <message>
        <source>Сравнить на графике</source>
        <translation>Compare on a plot</translation>
    </message>
    <message>
        <source>Сравнить выбранные миссии на графике</source>
        <translation>Compare the selected missions on a plot</translation>
    </message>
    <message>
        <source>Открыть миссию</source>
        <translation>Open mission</translation>
    </message>
    <message>
        <source>Открыть выбранную миссию</source>
        <translation>Open the selected mission</translation>
    </message>
    <message>
        <source>Назад к списку</source>
        <translation>Back to the list</translation>
    </message>
    <message>
        <source>Назад к списку миссий</source>
        <translation>Back to the list of missions</translation>
    </message>
    <message>
        <source>Открытая миссия</source>
        <translation>Opened mission</translation>
    </message>
    <message>
        <source>Сохранить PDF</source>
        <translation>Save PDF</translation>
    </message>
    <message>
        <source>Сохранить миссию в PDF</source>
        <translation>Save the mission as PDF</translation>
    </message>
    <message>
        <source>Сохранить CSV</source>
        <translation>Save CSV</translation>
    </message>
    <message>
        <source>Сохранить миссию в CSV</source>
        <translation>Save the mission as CSV</translation>
    </message>
    <message>
        <source>Сохранить LXL</source>
        <translation>Save LXL</translation>
    </message>
    <message>
        <source>Сохранить файл миссии LXL</source>
        <translation>Save the mission&apos;s LXL file</translation>
    </message>
    <message>
        <source>Виды миссии</source>
        <translation>Mission views</translation>
    </message>
    <message>
        <source>Сравниваемые миссии</source>
        <translation>Compared missions</translation>
    </message>
    <message>
        <source>График сравнения миссий</source>
        <translation>Mission comparison plot</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>State</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>Гистограмма</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>Таблица</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Модель</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Комментарий</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Начало миссии</source>
        <translation>Mission start</translation>
    </message>
    <message>
        <source>Первый отсчёт</source>
        <translation>First sample</translation>
    </message>
    <message>
        <source>Последний отсчёт</source>
        <translation>Last sample</translation>
    </message>
    <message>
        <source>Интервал</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>Отсчётов</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>Мин.</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Макс.</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>Среднее</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Ниже порога</source>
        <translation>Below threshold</translation>
    </message>
    <message>
        <source>Выше порога</source>
        <translation>Above threshold</translation>
    </message>
    <message>
        <source>Нарушений</source>
        <translation>Excursions</translation>
    </message>
    <message>
        <source>Подпись</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>Станция</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Импорт</source>
        <translation>Imported</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Недействительна</source>
        <translation>Invalid</translation>
    </message>
    <message>
        <source>%1 (файлов: %2)</source>
        <translation>%1 (%2 files)</translation>
    </message>
    <message>
        <source>Архив недоступен: %1</source>
        <translation>The archive cannot be reached: %1</translation>
    </message>
    <message>
        <source>Архив: %1; миссий: %2</source>
        <translation>Archive: %1; missions: %2</translation>
    </message>
    <message>
        <source>Выберите одну миссию в таблице.</source>
        <translation>Select one mission in the table.</translation>
    </message>
    <message>
        <source>Ошибка обработки файла</source>
        <translation>File processing error</translation>
    </message>
    <message>
        <source>%1 %2, %3</source>
        <translation>%1 %2, %3</translation>
    </message>
    <message>
        <source>Выберите в таблице миссии для сравнения.</source>
        <translation>Select the missions to compare in the table.</translation>
    </message>
    <message>
        <source>На одном графике можно сравнить не более %1 миссий.</source>
        <translation>At most %1 missions can be compared on one plot.</translation>
    </message>
    <message>
        <source>Миссий на графике: %1</source>
        <translation>Missions on the plot: %1</translation>
    </message>
    <message>
        <source>Сохранить файл</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>Сохранение завершено</source>
        <translation>Saving completed</translation>
    </message>
    <message>
        <source>Бинарный</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>Ошибка при записи файла: не удаётся создать файл</source>
        <translation>Error writing the file: cannot create the file</translation>
    </message>
    <message>
        <source>Сохранить JSON</source>
        <translation>Save JSON</translation>
    </message>
    <message>
        <source>Сохранить миссию в JSON</source>
        <translation>Save the mission as JSON</translation>
    </message>
    <message>
        <source>Миссии архива</source>
        <translation>Archive missions</translation>
    </message>
    <message>
        <source>Картирование…</source>
        <translation>Mapping…</translation>
    </message>
    <message>
        <source>Картирование температуры по выбранным миссиям</source>
        <translation>Temperature mapping of the selected missions</translation>
    </message>
    <message>
        <source>Выберите в таблице миссии регистраторов исследования.</source>
        <translation>Select the missions of the study&apos;s loggers in the table.</translation>
    </message>
    <message>
        <source>Средняя кинетическая температура</source>
        <translation>Mean kinetic temperature</translation>
    </message>
    <message>
        <source>СКТ</source>
        <translation>MKT</translation>
    </message>
    <message>
        <source>Подписать PDF</source>
        <translation>Sign PDF</translation>
    </message>
    <message>
        <source>Сохранить миссию в PDF с электронной подписью</source>
        <translation>Save the mission as a signed PDF</translation>
    </message>
    <message>
        <source>Контрольная сумма верна</source>
        <translation>Checksum correct</translation>
    </message>
</context>
<context>
    <name>ArchiveOptions</name>
    <message>
        <source>файл есть, но прочитать его нельзя</source>
        <translation>the file exists but cannot be read</translation>
    </message>
</context>
<context>
    <name>ArchiveSettingsForm</name>
    <message>
        <source>Архив</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>Выбор архива</source>
        <translation>Choose archive</translation>
    </message>
    <message>
        <source>Файл на этом компьютере (SQLite)</source>
        <translation>A file on this computer (SQLite)</translation>
    </message>
    <message>
        <source>Архив в файле на этом компьютере</source>
        <translation>Archive in a file on this computer</translation>
    </message>
    <message>
        <source>Файл архива</source>
        <translation>Archive file</translation>
    </message>
    <message>
        <source>Обзор…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>Выбрать файл архива</source>
        <translation>Choose the archive file</translation>
    </message>
    <message>
        <source>Общий сервер PostgreSQL</source>
        <translation>A shared PostgreSQL server</translation>
    </message>
    <message>
        <source>Архив на общем сервере PostgreSQL</source>
        <translation>Archive on a shared PostgreSQL server</translation>
    </message>
    <message>
        <source>Адрес сервера PostgreSQL</source>
        <translation>PostgreSQL server URL</translation>
    </message>
    <message>
        <source>postgresql://пользователь@сервер:5432/архив</source>
        <translation>postgresql://user@server:5432/archive</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Подпись пароля</source>
        <translation>Password label</translation>
    </message>
    <message>
        <source>Пароль сервера</source>
        <translation>Server password</translation>
    </message>
    <message>
        <source>Запомнить в ~/.pgpass</source>
        <translation>Remember in ~/.pgpass</translation>
    </message>
    <message>
        <source>Запомнить пароль в файле pgpass</source>
        <translation>Remember the password in the pgpass file</translation>
    </message>
    <message>
        <source>Помещать в архив каждый прочитанный, сохранённый и открытый файл</source>
        <translation>Put every read, saved and opened file into the archive</translation>
    </message>
    <message>
        <source>Автоматический импорт в архив</source>
        <translation>Automatic import into the archive</translation>
    </message>
    <message>
        <source>Результат проверки</source>
        <translation>Check result</translation>
    </message>
    <message>
        <source>Проверить подключение</source>
        <translation>Check connection</translation>
    </message>
    <message>
        <source>Проверить подключение к архиву</source>
        <translation>Check the connection to the archive</translation>
    </message>
    <message>
        <source>Кнопки диалога</source>
        <translation>Dialog buttons</translation>
    </message>
    <message>
        <source>Адрес сервера должен начинаться с postgresql://</source>
        <translation>The server URL must begin with postgresql://</translation>
    </message>
    <message>
        <source>Подключение установлено, миссий в архиве: %1</source>
        <translation>Connected; missions in the archive: %1</translation>
    </message>
    <message>
        <source>Неверный адрес архива: %1</source>
        <translation>Invalid archive address: %1</translation>
    </message>
    <message>
        <source>Пароль не сохранён в %1: %2</source>
        <translation>The password was not saved in %1: %2</translation>
    </message>
</context>
<context>
    <name>ArchiveStore</name>
    <message>
        <source>Архив создан более новой версией программы (схема %1, эта версия знает схемы до %2). Обновите программу, чтобы работать с ним.</source>
        <translation>The archive was made by a newer version of the program (schema %1; this version knows schemas up to %2). Update the program to work with it.</translation>
    </message>
    <message>
        <source>Архив недоступен: %1</source>
        <translation>The archive cannot be reached: %1</translation>
    </message>
    <message>
        <source>Не удалось подготовить архив: %1</source>
        <translation>Could not prepare the archive: %1</translation>
    </message>
    <message>
        <source>файл не открывается</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>не файл LXL или файл повреждён</source>
        <translation>not an LXL file, or the file is damaged</translation>
    </message>
    <message>
        <source>файл ключа LXL непригоден</source>
        <translation>the LXL key file is unusable</translation>
    </message>
    <message>
        <source>регистратор этого типа не поддерживается</source>
        <translation>this type of logger is not supported</translation>
    </message>
    <message>
        <source>ошибка архива: %1</source>
        <translation>archive error: %1</translation>
    </message>
</context>
<context>
    <name>AutoProgForm</name>
    <message>
        <source>Автоматическая обработка регистраторов при подключении:</source>
        <translation>Automatic processing of loggers as they are connected:</translation>
    </message>
    <message>
        <source>Параметры сохранения</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>Параметры программирования</source>
        <translation>Programming settings</translation>
    </message>
    <message>
        <source>Очистить список</source>
        <translation>Clear the list</translation>
    </message>
    <message>
        <source>Сохранение в формате:</source>
        <translation>Save as:</translation>
    </message>
    <message>
        <source>Не выбрано</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Запуск новой миссии</source>
        <translation>Start a new mission</translation>
    </message>
    <message>
        <source>Останов миссии</source>
        <translation>Stop mission</translation>
    </message>
    <message>
        <source>Консервация</source>
        <translation>Storage (clock stop)</translation>
    </message>
    <message>
        <source>Режим программирования: </source>
        <translation>Programming mode: </translation>
    </message>
    <message>
        <source> (часы регистраторов: UTC%1%2)</source>
        <translation> (logger clocks: UTC%1%2)</translation>
    </message>
    <message>
        <source>Регистратор</source>
        <translation>Logger</translation>
    </message>
    <message>
        <source>Номер</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Регистратор %1 уже обработан.
Выполнить обработку повторно?</source>
        <translation>Logger %1 has been processed already.
Process it again?</translation>
    </message>
    <message>
        <source>Ошибка! Возможно, регистратор защищён паролем</source>
        <translation>Error! The logger may be password-protected</translation>
    </message>
    <message>
        <source>Ошибка чтения!</source>
        <translation>Read error!</translation>
    </message>
    <message>
        <source>Чтение было отменено</source>
        <translation>The read was cancelled</translation>
    </message>
    <message>
        <source>Внутренняя программная ошибка!</source>
        <translation>Internal program error!</translation>
    </message>
    <message>
        <source>Задача обработки не назначена</source>
        <translation>No processing task is set</translation>
    </message>
    <message>
        <source>Идёт обработка регистратора...</source>
        <translation>Processing the logger...</translation>
    </message>
    <message>
        <source>Ошибка: Возможно, защищено паролем</source>
        <translation>Error: the logger may be password-protected</translation>
    </message>
    <message>
        <source>Ошибка программирования: Возможно, защищено паролем</source>
        <translation>Programming error: the logger may be password-protected</translation>
    </message>
    <message>
        <source>Прервано пользователем</source>
        <translation>Cancelled by the operator</translation>
    </message>
    <message>
        <source>Обработанные регистраторы</source>
        <translation>Processed loggers</translation>
    </message>
</context>
<context>
    <name>CalendarForm</name>
    <message>
        <source>Выбор даты начала измерений</source>
        <translation>Choose the start date of the measurements</translation>
    </message>
    <message>
        <source>Завершить выбор</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Календарь</source>
        <translation>Calendar</translation>
    </message>
</context>
<context>
    <name>CheckFileForm</name>
    <message>
        <source>Подпись недействительна: файл не удаётся открыть</source>
        <translation>Signature invalid: the file cannot be opened</translation>
    </message>
    <message>
        <source>Проверить файл</source>
        <translation>Check file</translation>
    </message>
    <message>
        <source>Проверить файлы в папке</source>
        <translation>Check files in folder</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Подпись подтверждена</source>
        <translation>Signature confirmed</translation>
    </message>
    <message>
        <source>Подпись недействительна</source>
        <translation>Signature invalid</translation>
    </message>
    <message>
        <source>Бинарный</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>Все файлы</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Выбор папки</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>Проверено файлов: %1 из %2</source>
        <translation>Files checked: %1 of %2</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Подпись</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>Проверенные файлы</source>
        <translation>Verified files</translation>
    </message>
    <message>
        <source>Не файл LXL</source>
        <translation>Not an LXL file</translation>
    </message>
    <message>
        <source>Подпись недействительна. %1</source>
        <translation>Signature invalid. %1</translation>
    </message>
    <message>
        <source>Подписанный отчёт</source>
        <translation>Signed report</translation>
    </message>
</context>
<context>
    <name>CommentProgForm</name>
    <message>
        <source>Ввод комментария</source>
        <translation>Enter comment</translation>
    </message>
    <message>
        <source>Регистратор:</source>
        <translation>Logger:</translation>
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
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Максимальный размер комментария: %1</source>
        <translation>Maximum comment length: %1</translation>
    </message>
    <message>
        <source>Прервать запуск миссии?</source>
        <translation>Cancel the mission start?</translation>
    </message>
</context>
<context>
    <name>CompatibilityForm</name>
    <message>
        <source>Совместимые продукты</source>
        <translation>Compatible products</translation>
    </message>
    <message>
        <source>Портативный считыватель LX Zelkor Reader</source>
        <translation>LX Zelkor Reader portable reader</translation>
    </message>
    <message>
        <source>&lt;p&gt;Считыватель LX Zelkor Reader выполняет основную работу этой программы без компьютера:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;считывает регистраторы и хранит их данные в файлах LXL;&lt;/li&gt;&lt;li&gt;запускает и останавливает миссии;&lt;/li&gt;&lt;li&gt;формирует отчёты PDF из файлов LXL.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;Регистратор подключается к считывателю, работа с ним ведётся из меню устройства. Считыватель питается от встроенного аккумулятора и подключается к компьютеру как USB-накопитель.&lt;/p&gt;</source>
        <translation>&lt;p&gt;The LX Zelkor Reader does the main work of this program without a PC:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;it reads loggers and keeps their data as LXL files;&lt;/li&gt;&lt;li&gt;it starts and stops missions;&lt;/li&gt;&lt;li&gt;it makes PDF reports from LXL files.&lt;/li&gt;&lt;/ul&gt;&lt;p&gt;A logger is attached to the reader and handled from the reader&apos;s menu. The reader runs on its rechargeable battery and shows up on a PC as a USB flash drive.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Показать на сайте</source>
        <translation>Show on the web site</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CurveForm</name>
    <message>
        <source>Обновить данные с регистратора</source>
        <translation>Read the logger again</translation>
    </message>
    <message>
        <source>Показать всё</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>Значение с графика:</source>
        <translation>Value on the plot:</translation>
    </message>
    <message>
        <source>Время:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>Значение:</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>Пороги:</source>
        <translation>Thresholds:</translation>
    </message>
    <message>
        <source>Верхний:</source>
        <translation>High:</translation>
    </message>
    <message>
        <source>Нижний:</source>
        <translation>Low:</translation>
    </message>
    <message>
        <source>Ошибочное поле %1</source>
        <translation>Faulty field %1</translation>
    </message>
    <message>
        <source>Показываемый ряд</source>
        <translation>Series shown</translation>
    </message>
    <message>
        <source>Прокрутка графика</source>
        <translation>Plot scrolling</translation>
    </message>
    <message>
        <source>Увеличить</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Уменьшить</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>График: нет данных</source>
        <translation>Plot: no data</translation>
    </message>
    <message>
        <source>Пояснение к графику</source>
        <translation>Plot note</translation>
    </message>
    <message>
        <source>Регистратор не выбран</source>
        <translation>No logger selected</translation>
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
        <source>Перед остановкой необходимо считать данные регистратора</source>
        <translation>Read the logger before stopping its mission</translation>
    </message>
    <message>
        <source>Регистратор уже остановлен</source>
        <translation>The logger is already stopped</translation>
    </message>
    <message>
        <source>Миссия успешно остановлена</source>
        <translation>Mission stopped</translation>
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
    <message>
        <source>Ошибка! Возможно, регистратор защищён паролем</source>
        <translation>Error! The logger may be password-protected</translation>
    </message>
    <message>
        <source>Ошибка: Возможно, защищено паролем</source>
        <translation>Error: the logger may be password-protected</translation>
    </message>
    <message>
        <source>Семейство регистраторов</source>
        <translation>Logger family</translation>
    </message>
    <message>
        <source>Регистраторы на линии</source>
        <translation>Loggers on the line</translation>
    </message>
    <message>
        <source>Причина состояния адаптера</source>
        <translation>Cause of the adapter state</translation>
    </message>
    <message>
        <source>Запуск новой миссии на регистраторе %1 прервёт выполнение текущей.
Продолжить?</source>
        <translation>Starting a new mission on logger %1 ends the one running.
Continue?</translation>
    </message>
    <message>
        <source>Запуск новой миссии удалит текущие замеры регистратора %1.
Продолжить?</source>
        <translation>Starting a new mission erases the samples of logger %1.
Continue?</translation>
    </message>
    <message>
        <source>Выполнение миссии регистратора %1 будет прервано. Продолжить?</source>
        <translation>The mission of logger %1 will be stopped. Continue?</translation>
    </message>
    <message>
        <source>Семейство регистраторов:</source>
        <translation>Logger family:</translation>
    </message>
    <message>
        <source>Демонстрационная линия: изменения не сохраняются после выхода</source>
        <translation>Demo line: changes are not kept after exit</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>zelkor-cli: файл ключа LXL непригоден: %1</source>
        <translation>zelkor-cli: unusable LXL key file: %1</translation>
    </message>
    <message>
        <source>%1: не файл LXL или файл повреждён</source>
        <translation>%1: not a valid LXL file</translation>
    </message>
    <message>
        <source>%1: регистратор этого типа не поддерживается</source>
        <translation>%1: no driver can decode this logger</translation>
    </message>
    <message>
        <source>файл не открывается</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>не файл LXL или файл повреждён</source>
        <translation>not an LXL file, or the file is damaged</translation>
    </message>
    <message>
        <source>не обычный файл (FIFO, устройство или папка): не прочитан</source>
        <translation>not a regular file (a FIFO, a device or a folder): not read</translation>
    </message>
</context>
<context>
    <name>FileConversion</name>
    <message>
        <source>(пропуск)</source>
        <translation>(skipped)</translation>
    </message>
    <message>
        <source>(прервано)</source>
        <translation>(aborted)</translation>
    </message>
    <message>
        <source>(ошибка)</source>
        <translation>(error)</translation>
    </message>
    <message>
        <source>файл уже существует</source>
        <translation>the file exists already</translation>
    </message>
    <message>
        <source>(замена)</source>
        <translation>(replaced)</translation>
    </message>
    <message>
        <source>Файл не распознан.</source>
        <translation>File not recognised.</translation>
    </message>
</context>
<context>
    <name>FileForm</name>
    <message>
        <source>Файл:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Активный файл:</source>
        <translation>Active file:</translation>
    </message>
    <message>
        <source>Файл не выбран. Необходимо открыть файл регистратора.</source>
        <translation>No file selected. Open a logger file first.</translation>
    </message>
    <message>
        <source>Таблица</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Сохранить файл</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>Файл %1 уже существует.
Заменить?</source>
        <translation>The file %1 exists already.
Replace it?</translation>
    </message>
    <message>
        <source>Сохранение завершено</source>
        <translation>Saving complete</translation>
    </message>
    <message>
        <source>Файл не открыт</source>
        <translation>No file open</translation>
    </message>
    <message>
        <source>Файл %1 не открыт. %2</source>
        <translation>The file %1 was not opened. %2</translation>
    </message>
</context>
<context>
    <name>HistogramForm</name>
    <message>
        <source>Значение с диаграммы:</source>
        <translation>Value on the chart:</translation>
    </message>
    <message>
        <source>Диапазон:</source>
        <translation>Range:</translation>
    </message>
    <message>
        <source>Значение:</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>Обновить данные с регистратора</source>
        <translation>Read the logger again</translation>
    </message>
    <message>
        <source>от %1
до %2</source>
        <translation>from %1
to %2</translation>
    </message>
    <message>
        <source>от %1 до %2 %3</source>
        <translation>from %1 to %2 %3</translation>
    </message>
    <message>
        <source>Гистограмма: нет данных</source>
        <translation>Histogram: no data</translation>
    </message>
    <message>
        <source>Пояснение к гистограмме</source>
        <translation>Histogram note</translation>
    </message>
    <message>
        <source>Регистратор не выбран</source>
        <translation>No logger selected</translation>
    </message>
    <message>
        <source>Нечего показать: в памяти регистратора нет ни одного замера</source>
        <translation>Nothing to show: the logger holds no samples</translation>
    </message>
    <message>
        <source>Показываемый ряд</source>
        <translation>Series shown</translation>
    </message>
    <message>
        <source>Построена программой по %1 замерам (регистратор не ведёт гистограмму), шаг %2</source>
        <translation>Counted by the program from %1 samples (the logger keeps no histogram), bins of %2</translation>
    </message>
</context>
<context>
    <name>LineAccess</name>
    <message>
        <source>%1: --wait принимает число секунд</source>
        <translation>%1: --wait takes a number of seconds</translation>
    </message>
    <message>
        <source>%1: %2 Ожидание освобождения линии: до %3 с (--wait).</source>
        <translation>%1: %2 Waiting for the line for up to %3 s (--wait).</translation>
    </message>
    <message>
        <source>%1: %2 (порт: %3)</source>
        <translation>%1: %2 (port: %3)</translation>
    </message>
    <message>
        <source>не выбран</source>
        <translation>none configured</translation>
    </message>
    <message>
        <source>%1: регистратор не отвечает или защищён паролем</source>
        <translation>%1: the logger does not answer or is protected by a password</translation>
    </message>
    <message>
        <source>%1: чтение не удалось</source>
        <translation>%1: read failed</translation>
    </message>
    <message>
        <source>%1: на линии нет регистраторов</source>
        <translation>%1: no logger on the line</translation>
    </message>
    <message>
        <source>%1: регистратора %2 на линии нет</source>
        <translation>%1: no logger %2 on the line</translation>
    </message>
    <message>
        <source>%1: пароль регистратора не длиннее 8 символов</source>
        <translation>%1: a logger password has at most 8 characters</translation>
    </message>
</context>
<context>
    <name>LineCommands</name>
    <message>
        <source>не удаётся создать папку %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>%1: модель регистратора неизвестна</source>
        <translation>%1: the logger&apos;s model is unknown</translation>
    </message>
</context>
<context>
    <name>LiveReadingForm</name>
    <message>
        <source>Текущие показания</source>
        <translation>Live readings</translation>
    </message>
    <message>
        <source>Каждое измерение расходует заряд батареи регистратора: счётчик замеров устройства увеличивается на 1.</source>
        <translation>Each reading uses the logger&apos;s battery: the device sample counter goes up by 1.</translation>
    </message>
    <message>
        <source>Регистратор:</source>
        <translation>Logger:</translation>
    </message>
    <message>
        <source>Время измерения:</source>
        <translation>Reading time:</translation>
    </message>
    <message>
        <source>Температура:</source>
        <translation>Temperature:</translation>
    </message>
    <message>
        <source>Влажность:</source>
        <translation>Humidity:</translation>
    </message>
    <message>
        <source>Счётчик замеров устройства:</source>
        <translation>Device sample counter:</translation>
    </message>
    <message>
        <source>Состояние:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Интервал измерений, с:</source>
        <translation>Interval between readings, s:</translation>
    </message>
    <message>
        <source>Запустить часы регистратора, если они остановлены</source>
        <translation>Start the logger&apos;s clock if it is stopped</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>График текущих показаний</source>
        <translation>Plot of the live readings</translation>
    </message>
    <message>
        <source>График: нет данных</source>
        <translation>Plot: no data</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Влажность</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Время от начала, с</source>
        <translation>Time from the start, s</translation>
    </message>
    <message>
        <source>Часы регистратора запущены; измерение выполнено</source>
        <translation>Logger&apos;s clock started; reading taken</translation>
    </message>
    <message>
        <source>Измерение выполнено</source>
        <translation>Reading taken</translation>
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
    <name>LoggerSummary</name>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>%1: замеров: %2</source>
        <translation>%1: %2 samples</translation>
    </message>
    <message>
        <source>  минимум %1, максимум %2, среднее %3</source>
        <translation>  minimum %1, maximum %2, average %3</translation>
    </message>
    <message>
        <source>  средняя кинетическая температура %1 (энергия активации %2 кДж/моль)</source>
        <translation>  mean kinetic temperature %1 (activation energy %2 kJ/mol)</translation>
    </message>
    <message>
        <source>  пороги %1 / %2; ниже: выходов %3, замеров %4; выше: выходов %5, замеров %6</source>
        <translation>  thresholds %1 / %2; below %3 runs, %4 samples; above %5 runs, %6 samples</translation>
    </message>
    <message>
        <source>  выходы за пороги: %1</source>
        <translation>  excursions: %1</translation>
    </message>
    <message>
        <source>    %1 %2 .. %3, %4, предельное значение %5</source>
        <translation>    %1 %2 .. %3, %4, extreme %5</translation>
    </message>
    <message>
        <source>ниже</source>
        <translation>below</translation>
    </message>
    <message>
        <source>выше</source>
        <translation>above</translation>
    </message>
    <message>
        <source>Модель: %1</source>
        <translation>Model: %1</translation>
    </message>
    <message>
        <source>Семейство: %1</source>
        <translation>Family: %1</translation>
    </message>
    <message>
        <source>Серийный номер: %1</source>
        <translation>Serial number: %1</translation>
    </message>
    <message>
        <source>Часы регистратора: %1</source>
        <translation>Logger clock: %1</translation>
    </message>
    <message>
        <source>Миссия: %1</source>
        <translation>Mission: %1</translation>
    </message>
    <message>
        <source>Начало миссии: %1</source>
        <translation>Mission start: %1</translation>
    </message>
    <message>
        <source>Конец миссии: %1</source>
        <translation>Mission end: %1</translation>
    </message>
    <message>
        <source>Комментарий: %1</source>
        <translation>Comment: %1</translation>
    </message>
    <message>
        <source>Интервал замеров: %1</source>
        <translation>Sample interval: %1</translation>
    </message>
    <message>
        <source>Задержка запуска: %1</source>
        <translation>Start delay: %1</translation>
    </message>
    <message>
        <source>Кольцевой буфер: %1</source>
        <translation>Rollover: %1</translation>
    </message>
    <message>
        <source>Ёмкость памяти: %1</source>
        <translation>Log capacity: %1</translation>
    </message>
    <message>
        <source>Замеров миссии: %1%2</source>
        <translation>Mission samples: %1%2</translation>
    </message>
    <message>
        <source> (память переполнена)</source>
        <translation> (log overflowed)</translation>
    </message>
    <message>
        <source>Всего замеров: %1</source>
        <translation>Total samples: %1</translation>
    </message>
    <message>
        <source>Первый замер: %1</source>
        <translation>First sample: %1</translation>
    </message>
    <message>
        <source>Последний замер: %1</source>
        <translation>Last sample: %1</translation>
    </message>
</context>
<context>
    <name>MainForm</name>
    <message>
        <source>Регистраторы</source>
        <translation>Loggers</translation>
    </message>
    <message>
        <source>Ускоренный обмен (overdrive)</source>
        <translation>Faster exchange (overdrive)</translation>
    </message>
    <message>
        <source>Сохранённые файлы</source>
        <translation>Saved files</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Тип датчиков</source>
        <translation>Logger type</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Влажность</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Автоматическое сохранение</source>
        <translation>Automatic saving</translation>
    </message>
    <message>
        <source>Парольный доступ</source>
        <translation>Password access</translation>
    </message>
    <message>
        <source>Pdf отчёт: цвет графика</source>
        <translation>PDF report: plot colour</translation>
    </message>
    <message>
        <source>Адаптер</source>
        <translation>Adapter</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Главное</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>Гистограмма</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>Таблица</source>
        <translation>Table</translation>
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
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Автоматическая обработка</source>
        <translation>Automatic processing</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Экспорт текущего</source>
        <translation>Export current</translation>
    </message>
    <message>
        <source>Преобразование файлов</source>
        <translation>Convert files</translation>
    </message>
    <message>
        <source>Проверка подлинности</source>
        <translation>Check authenticity</translation>
    </message>
    <message>
        <source>Семейство LX</source>
        <translation>LX family</translation>
    </message>
    <message>
        <source>Цельсий [°C]</source>
        <translation>Celsius [°C]</translation>
    </message>
    <message>
        <source>Фаренгейт [°F]</source>
        <translation>Fahrenheit [°F]</translation>
    </message>
    <message>
        <source>Кельвин [K]</source>
        <translation>Kelvin [K]</translation>
    </message>
    <message>
        <source>Разрядность 0.0</source>
        <translation>Precision 0.0</translation>
    </message>
    <message>
        <source>Разрядность 0.00</source>
        <translation>Precision 0.00</translation>
    </message>
    <message>
        <source>Разрядность 0.000</source>
        <translation>Precision 0.000</translation>
    </message>
    <message>
        <source>Разрядность 0.0000</source>
        <translation>Precision 0.0000</translation>
    </message>
    <message>
        <source>Добавлять комментарий к имени файла</source>
        <translation>Add the comment to the file name</translation>
    </message>
    <message>
        <source>Включить парольный доступ</source>
        <translation>Enable password access</translation>
    </message>
    <message>
        <source>Ввести пароль</source>
        <translation>Enter password</translation>
    </message>
    <message>
        <source>Чёрно-белый</source>
        <translation>Black and white</translation>
    </message>
    <message>
        <source>Цветной</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Версия программы</source>
        <translation>Program version</translation>
    </message>
    <message>
        <source>Поддерживаемые регистраторы</source>
        <translation>Supported loggers</translation>
    </message>
    <message>
        <source>Метрология</source>
        <translation>Metrology</translation>
    </message>
    <message>
        <source>Производитель</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>Совместимые продукты</source>
        <translation>Compatible products</translation>
    </message>
    <message>
        <source>Демонстрационная линия</source>
        <translation>Demo line</translation>
    </message>
    <message>
        <source>Линия из файла %1</source>
        <translation>Line from file %1</translation>
    </message>
    <message>
        <source>Нет доступных адаптеров</source>
        <translation>No adapters available</translation>
    </message>
    <message>
        <source>Порт задан переменной окружения ZELKOR_PORT</source>
        <translation>Port set by the ZELKOR_PORT environment variable</translation>
    </message>
    <message>
        <source>Не удалось сохранить выбор адаптера в файл %1</source>
        <translation>Could not save the adapter choice to %1</translation>
    </message>
    <message>
        <source>Архив</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>Архив…</source>
        <translation>Archive…</translation>
    </message>
    <message>
        <source>Состояние архива</source>
        <translation>Archive state</translation>
    </message>
    <message>
        <source>USB (DS9490)</source>
        <translation>USB (DS9490)</translation>
    </message>
    <message>
        <source>USB (DS9490): %1</source>
        <translation>USB (DS9490): %1</translation>
    </message>
    <message>
        <source>DS9097U (DS2480B) на %1</source>
        <translation>DS9097U (DS2480B) on %1</translation>
    </message>
    <message>
        <source>Средняя кинетическая температура</source>
        <translation>Mean kinetic temperature</translation>
    </message>
    <message>
        <source>Энергия активации: </source>
        <translation>Activation energy: </translation>
    </message>
    <message>
        <source> кДж/моль</source>
        <translation> kJ/mol</translation>
    </message>
    <message>
        <source>Энергия активации, кДж/моль</source>
        <translation>Activation energy, kJ/mol</translation>
    </message>
    <message>
        <source>Сертификат для подписи PDF…</source>
        <translation>PDF signing certificate…</translation>
    </message>
    <message>
        <source>Отчёты будут подписываться ключом %1</source>
        <translation>Reports will be signed with the key %1</translation>
    </message>
</context>
<context>
    <name>MeasurementForm</name>
    <message>
        <source>Метрология</source>
        <translation>Metrology</translation>
    </message>
    <message>
        <source>&lt;p&gt;Регистраторы серии внесены в государственные реестры средств измерений:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Российской Федерации, № 00000-00;&lt;/li&gt;&lt;li&gt;Республики Беларусь, № РБ 00 00 0000 00;&lt;/li&gt;&lt;li&gt;Республики Казахстан, № KZ.00.00.00000-0000.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;p&gt;The loggers of this series are entered in the national registers of measuring instruments of:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;the Russian Federation, No. 00000-00;&lt;/li&gt;&lt;li&gt;the Republic of Belarus, No. РБ 00 00 0000 00;&lt;/li&gt;&lt;li&gt;the Republic of Kazakhstan, No.&#xa0;KZ.⁠00.⁠00.⁠00000-0000.&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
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
    <name>PasswordForm</name>
    <message>
        <source>Ввод пароля</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Введите пароль для работы с подключёнными регистраторами:</source>
        <translation>Enter the password for the connected loggers:</translation>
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
        <source>Максимально допустимый размер пароля: %1</source>
        <translation>The password may be at most %1 characters long</translation>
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
    <name>PdfSignatureCheck</name>
    <message>
        <source>не удаётся открыть файл</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>это не файл PDF</source>
        <translation>not a PDF file</translation>
    </message>
    <message>
        <source>документ не подписан</source>
        <translation>the document is not signed</translation>
    </message>
    <message>
        <source>подпись повреждена</source>
        <translation>the signature is damaged</translation>
    </message>
    <message>
        <source>подписанные данные изменены после подписи</source>
        <translation>the signed bytes were changed after signing</translation>
    </message>
    <message>
        <source>сертификат подписи «%1» не выдан указанным удостоверяющим центром</source>
        <translation>the signing certificate “%1” was not issued by the given certificate authority</translation>
    </message>
    <message>
        <source>не удаётся прочитать сертификаты удостоверяющего центра</source>
        <translation>the certificate authority&apos;s certificates cannot be read</translation>
    </message>
    <message numerus="yes">
        <source>после подписи к файлу добавлено %n байт</source>
        <translation>
            <numerusform>%n byte was added to the file after signing</numerusform>
            <numerusform>%n bytes were added to the file after signing</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PdfSignatureCheck::Result</name>
    <message>
        <source>Подпись PDF недействительна: %1</source>
        <translation>PDF signature invalid: %1</translation>
    </message>
    <message>
        <source>Подпись PDF подтверждена: %1, %2 UTC</source>
        <translation>PDF signature valid: %1, %2 UTC</translation>
    </message>
    <message>
        <source> (сертификат «%1»)</source>
        <translation> (certificate “%1”)</translation>
    </message>
    <message>
        <source>, значение: %1</source>
        <translation>, meaning: %1</translation>
    </message>
</context>
<context>
    <name>PdfSigner</name>
    <message>
        <source>сертификат ещё не действует</source>
        <translation>the certificate is not valid yet</translation>
    </message>
    <message>
        <source>срок действия сертификата истёк</source>
        <translation>the certificate has expired</translation>
    </message>
    <message>
        <source>не удаётся открыть файл ключа %1</source>
        <translation>the key file %1 cannot be opened</translation>
    </message>
    <message>
        <source>файл ключа %1 слишком велик</source>
        <translation>the key file %1 is too large</translation>
    </message>
    <message>
        <source>это не файл ключа PKCS#12</source>
        <translation>not a PKCS#12 key file</translation>
    </message>
    <message>
        <source>неверный пароль файла ключа</source>
        <translation>wrong key file password</translation>
    </message>
    <message>
        <source>не удаётся прочитать файл ключа: %1</source>
        <translation>the key file cannot be read: %1</translation>
    </message>
    <message>
        <source>в файле нет ключа с его сертификатом</source>
        <translation>the file holds no key with its certificate</translation>
    </message>
    <message>
        <source>ключ не соответствует сертификату</source>
        <translation>the key does not belong to the certificate</translation>
    </message>
    <message>
        <source>ключ сертификата «%1» не предназначен для подписи</source>
        <translation>the key of certificate “%1” is not meant for signing</translation>
    </message>
    <message>
        <source>%1 (сертификат «%2» действует с %3 по %4 UTC)</source>
        <translation>%1 (certificate “%2” is valid from %3 to %4 UTC)</translation>
    </message>
    <message>
        <source>Ошибка при записи файла: не удаётся открыть %1</source>
        <translation>Error writing the file: cannot open %1</translation>
    </message>
    <message>
        <source>документ слишком велик для подписи</source>
        <translation>the document is too large to sign</translation>
    </message>
    <message>
        <source>Ошибка при записи файла</source>
        <translation>Error writing file</translation>
    </message>
    <message>
        <source>ключ подписи не загружен</source>
        <translation>no signing key loaded</translation>
    </message>
    <message>
        <source>документ устроен не так, как документы программы: подпись невозможна</source>
        <translation>the document is not built like the program&apos;s documents: it cannot be signed</translation>
    </message>
    <message>
        <source>документ уже подписан</source>
        <translation>the document is already signed</translation>
    </message>
    <message>
        <source>не удаётся подписать документ: %1</source>
        <translation>the document cannot be signed: %1</translation>
    </message>
    <message>
        <source>не удаётся подписать документ: подпись не помещается</source>
        <translation>the document cannot be signed: the signature does not fit</translation>
    </message>
</context>
<context>
    <name>ProcessInfo</name>
    <message>
        <source>процесс %1</source>
        <translation>process %1</translation>
    </message>
    <message>
        <source>%1 (процесс %2)</source>
        <translation>%1 (process %2)</translation>
    </message>
</context>
<context>
    <name>ProcessingFileForm</name>
    <message>
        <source>Настройки обработки файлов LXL:</source>
        <translation>LXL file processing settings:</translation>
    </message>
    <message>
        <source>Папка для формируемых файлов:</source>
        <translation>Folder for the files produced:</translation>
    </message>
    <message>
        <source>PDF:</source>
        <translation>PDF:</translation>
    </message>
    <message>
        <source>CSV:</source>
        <translation>CSV:</translation>
    </message>
    <message>
        <source>Изменить папку</source>
        <translation>Change folder</translation>
    </message>
    <message>
        <source>Открыть папку</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Обработать файл</source>
        <translation>Process file</translation>
    </message>
    <message>
        <source>Обработать файлы в папке</source>
        <translation>Process files in folder</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Очистить список</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>Файл %1 уже существует!</source>
        <translation>The file %1 exists already!</translation>
    </message>
    <message>
        <source>Заменить</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Пропустить</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>Путь для формирования файлов `%1` не существует.
Создать?</source>
        <translation>The output folder `%1` does not exist.
Create it?</translation>
    </message>
    <message>
        <source>Не удалось создать путь!
Вернуть путь по умолчанию?</source>
        <translation>The folder could not be created!
Go back to the default folder?</translation>
    </message>
    <message>
        <source>Ошибка: Путь `%1` недоступен!</source>
        <translation>Error: the folder `%1` is not accessible!</translation>
    </message>
    <message>
        <source>Выбор папки</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Ошибка: Не выбран целевой формат преобразования файла.</source>
        <translation>Error: no target format chosen for the file.</translation>
    </message>
    <message>
        <source>Ошибка: Не выбран целевой формат преобразования файлов.</source>
        <translation>Error: no target format chosen for the files.</translation>
    </message>
    <message>
        <source>Обработано файлов: %1 из %2</source>
        <translation>Files processed: %1 of %2</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Преобразован в</source>
        <translation>Converted to</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>Обработанные файлы</source>
        <translation>Processed files</translation>
    </message>
    <message>
        <source>Заменить все</source>
        <translation>Replace all</translation>
    </message>
    <message>
        <source>Пропустить все</source>
        <translation>Skip all</translation>
    </message>
</context>
<context>
    <name>ProgVersionForm</name>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Версия программы:</source>
        <translation>Program version:</translation>
    </message>
    <message>
        <source>Не определено</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Дата сборки:</source>
        <translation>Build date:</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ProgramCommands</name>
    <message>
        <source>ожидание регистраторов; Ctrl+C завершает</source>
        <translation>waiting for loggers; Ctrl+C ends</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Нижний порог температуры должен быть ниже верхнего</source>
        <translation>The low temperature threshold must be below the high one</translation>
    </message>
    <message>
        <source>Нижний порог влажности должен быть ниже верхнего</source>
        <translation>The low humidity threshold must be below the high one</translation>
    </message>
    <message>
        <source>Максимальный размер комментария: %1</source>
        <translation>Maximum comment length: %1</translation>
    </message>
    <message>
        <source>Интервал измерений не может быть меньше секунды</source>
        <translation>The sampling interval cannot be less than one second</translation>
    </message>
    <message>
        <source>Внутренняя ошибка программы</source>
        <translation>Internal program error</translation>
    </message>
    <message>
        <source>Регистратор не поддерживает интервал измерений %1 с</source>
        <translation>The logger cannot sample every %1 s</translation>
    </message>
    <message>
        <source>Выбранный режим буфера не поддерживается данным регистратором</source>
        <translation>This logger does not support the chosen buffer mode</translation>
    </message>
    <message>
        <source>Ошибка записи в регистратор</source>
        <translation>Error writing to the logger</translation>
    </message>
    <message>
        <source>Прервано пользователем</source>
        <translation>Cancelled by the operator</translation>
    </message>
    <message>
        <source>Время отложенного запуска уже прошло</source>
        <translation>The delayed start time has already passed</translation>
    </message>
    <message>
        <source>Неизвестная ошибка при работе с регистратором</source>
        <translation>Unknown error while working with the logger</translation>
    </message>
    <message>
        <source>Миссия запущена</source>
        <translation>Mission started</translation>
    </message>
    <message>
        <source>Регистратор не поддерживает консервацию</source>
        <translation>The logger cannot stop its clock for storage</translation>
    </message>
    <message>
        <source>Консервация выполнена</source>
        <translation>Clock stopped for storage</translation>
    </message>
    <message>
        <source>Внутренняя программная ошибка!</source>
        <translation>Internal program error!</translation>
    </message>
    <message>
        <source>Ошибка при создании пути</source>
        <translation>Error creating the folder</translation>
    </message>
    <message>
        <source>Сохранено в формате LXL</source>
        <translation>Saved as LXL</translation>
    </message>
    <message>
        <source>Ошибка сохранения LXL</source>
        <translation>Error saving LXL</translation>
    </message>
    <message>
        <source>Сохранено в формате PDF</source>
        <translation>Saved as PDF</translation>
    </message>
    <message>
        <source>Ошибка сохранения PDF</source>
        <translation>Error saving PDF</translation>
    </message>
    <message>
        <source>Сохранено в формате CSV</source>
        <translation>Saved as CSV</translation>
    </message>
    <message>
        <source>Ошибка сохранения CSV</source>
        <translation>Error saving CSV</translation>
    </message>
    <message>
        <source>Ошибка чтения!</source>
        <translation>Read error!</translation>
    </message>
    <message>
        <source>Ошибка программирования: Возможно, защищено паролем</source>
        <translation>Programming error: the logger may be password-protected</translation>
    </message>
    <message>
        <source>Идёт запись в регистратор...
Пожалуйста, подождите</source>
        <translation>Writing to the logger...
Please wait</translation>
    </message>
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
    <message>
        <source>Регистратор не может задать пороги влажности внутри %1 %</source>
        <translation>The logger cannot hold humidity thresholds within %1 %</translation>
    </message>
    <message>
        <source>Регистратор не может задать температурные пороги внутри %1 °C</source>
        <translation>The logger cannot hold temperature thresholds within %1 °C</translation>
    </message>
    <message>
        <source>температурные пороги в регистраторе %1 °C</source>
        <translation>temperature thresholds on the logger %1 °C</translation>
    </message>
    <message>
        <source>пороги влажности в регистраторе %1 %</source>
        <translation>humidity thresholds on the logger %1 %</translation>
    </message>
    <message>
        <source>Тип регистратора не поддерживается.</source>
        <translation>The logger type is not supported.</translation>
    </message>
    <message>
        <source>Файл не открывается.</source>
        <translation>The file cannot be opened.</translation>
    </message>
    <message>
        <source>Файл пуст.</source>
        <translation>The file is empty.</translation>
    </message>
    <message>
        <source>Размер файла (%1 байт) не подходит для файла LXL.</source>
        <translation>The file size (%1 bytes) does not fit an LXL file.</translation>
    </message>
    <message>
        <source>Файл ключа LXL повреждён.</source>
        <translation>The LXL key file is damaged.</translation>
    </message>
    <message>
        <source>Контрольная сумма не сходится: файл повреждён.</source>
        <translation>The checksum does not match: the file is damaged.</translation>
    </message>
    <message>
        <source>Интервал измерений должен быть в промежутке [%1..%2] секунд или, в целых минутах, [%3..%4] минут</source>
        <translation>The sampling interval must be within [%1..%2] seconds or, in whole minutes, [%3..%4] minutes</translation>
    </message>
    <message>
        <source>%1 (считано в %2)</source>
        <translation>%1 (read at %2)</translation>
    </message>
    <message>
        <source>Комментарий этого регистратора можно изменить только при остановленной миссии</source>
        <translation>This logger&apos;s comment can be changed only while its mission is stopped</translation>
    </message>
    <message>
        <source>Этот регистратор не измеряет по команде</source>
        <translation>This logger cannot measure on command</translation>
    </message>
    <message>
        <source>Идёт миссия: измерение по команде возможно только без миссии</source>
        <translation>A mission is running: readings on command are possible only without a mission</translation>
    </message>
    <message>
        <source>Часы регистратора остановлены: измерение с остановленными часами может вывести регистратор из строя. Сначала запустите часы</source>
        <translation>The logger&apos;s clock is stopped: a reading with the clock stopped can ruin the logger. Start the clock first</translation>
    </message>
    <message>
        <source>Регистратор не отвечает</source>
        <translation>The logger does not answer</translation>
    </message>
    <message>
        <source>Регистратор не выполнил измерение: счётчик замеров не изменился</source>
        <translation>The logger did not measure: the sample counter did not change</translation>
    </message>
    <message>
        <source>Отказ: %1</source>
        <translation>Refused: %1</translation>
    </message>
    <message>
        <source>счётчик замеров: %1</source>
        <translation>sample counter: %1</translation>
    </message>
    <message>
        <source>(часы запущены)</source>
        <translation>(clock started)</translation>
    </message>
    <message>
        <source>Файл %1 не открывается.</source>
        <translation>The file %1 cannot be opened.</translation>
    </message>
    <message>
        <source>%1 — не обычный файл (канал, устройство или папка); он не читается.</source>
        <translation>%1 is not a regular file (a FIFO, a device or a folder); it is not read.</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик (%2 байт, допустимо не более %3).</source>
        <translation>The file %1 is too large (%2 bytes, at most %3 allowed).</translation>
    </message>
    <message>
        <source>Файл %1 не читается.</source>
        <translation>The file %1 cannot be read.</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик (более %2 байт).</source>
        <translation>The file %1 is too large (more than %2 bytes).</translation>
    </message>
    <message>
        <source>Файл не записан: %1 — символьная ссылка в общей папке %2.</source>
        <translation>File not written: %1 is a symbolic link in the shared folder %2.</translation>
    </message>
    <message>
        <source>Файл не записан: %1 — символьная ссылка другого пользователя.</source>
        <translation>File not written: %1 is a symbolic link of another user.</translation>
    </message>
    <message>
        <source>Файл не записан: %1 — слишком длинная цепочка символьных ссылок.</source>
        <translation>File not written: %1 is too long a chain of symbolic links.</translation>
    </message>
    <message>
        <source>Файл не записан: %1 — не обычный файл.</source>
        <translation>File not written: %1 is not a regular file.</translation>
    </message>
    <message>
        <source>Файл не записан: %1 — символьная ссылка.</source>
        <translation>File not written: %1 is a symbolic link.</translation>
    </message>
    <message>
        <source>Это не обычный файл (канал или устройство); он не читается.</source>
        <translation>This is not a regular file (a FIFO or a device); it is not read.</translation>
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
        <source>Ошибка чтения времени</source>
        <translation>Error reading the time</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ReportSigning</name>
    <message>
        <source>Сертификат для подписи отчётов</source>
        <translation>Certificate for signing reports</translation>
    </message>
    <message>
        <source>Ключ и сертификат PKCS#12</source>
        <translation>PKCS#12 key and certificate</translation>
    </message>
    <message>
        <source>Все файлы</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Подписать отчёт?</source>
        <translation>Sign the report?</translation>
    </message>
    <message>
        <source>Сохранить без подписи</source>
        <translation>Save without signature</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Сертификат для подписи не выбран: выберите его в меню «Параметры».</source>
        <translation>No signing certificate chosen: choose one in the “Settings” menu.</translation>
    </message>
    <message>
        <source>Пароль ключа %1:</source>
        <translation>Password of the key %1:</translation>
    </message>
    <message>
        <source>Подпись невозможна: %1</source>
        <translation>Cannot sign: %1</translation>
    </message>
    <message>
        <source>Значение подписи (например, «Отчёт проверен»):</source>
        <translation>Meaning of the signature (for example, “Report checked”):</translation>
    </message>
    <message>
        <source>Подписать</source>
        <translation>Sign</translation>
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
        <translation>Set the clock to the PC&apos;s time</translation>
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
        <translation>NOTE: the time is given by the logger&apos;s clock!</translation>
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
        <translation>An interval below one minute wears the logger&apos;s battery fast and may soon put the logger out of service.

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
    <message>
        <source>Нижний порог, ползунок</source>
        <translation>Low threshold, slider</translation>
    </message>
    <message>
        <source>Верхний порог, ползунок</source>
        <translation>High threshold, slider</translation>
    </message>
    <message>
        <source>Время между измерениями, дни</source>
        <translation>Time between samples, days</translation>
    </message>
    <message>
        <source>Время между измерениями, часы</source>
        <translation>Time between samples, hours</translation>
    </message>
    <message>
        <source>Время между измерениями, минуты</source>
        <translation>Time between samples, minutes</translation>
    </message>
    <message>
        <source>Время между измерениями, секунды</source>
        <translation>Time between samples, seconds</translation>
    </message>
    <message>
        <source>Длительность измерений, дни</source>
        <translation>Sampling duration, days</translation>
    </message>
    <message>
        <source>Длительность измерений, часы</source>
        <translation>Sampling duration, hours</translation>
    </message>
    <message>
        <source>Длительность измерений, минуты</source>
        <translation>Sampling duration, minutes</translation>
    </message>
    <message>
        <source>Почему измерения начнутся через минуту</source>
        <translation>Why sampling starts a minute on</translation>
    </message>
    <message>
        <source>Нижний порог: пояснение</source>
        <translation>Low threshold: note</translation>
    </message>
    <message>
        <source>Верхний порог: пояснение</source>
        <translation>High threshold: note</translation>
    </message>
    <message>
        <source>Запуск новой миссии: %1</source>
        <translation>New mission: %1</translation>
    </message>
    <message>
        <source>Для запуска регистратора %1 нажмите кнопку: &quot;Запуск&quot;</source>
        <translation>To start logger %1, press &quot;Start&quot;</translation>
    </message>
    <message>
        <source>Первое измерение — не раньше чем через минуту после записи: регистратор отсчитывает задержку запуска целыми минутами.</source>
        <translation>The first sample comes no sooner than a minute after writing: the logger counts its start delay in whole minutes.</translation>
    </message>
    <message>
        <source>Вне диапазона регистратора (%1 … %2); будет %3</source>
        <translation>Outside the logger&apos;s range (%1 … %2); it will hold %3</translation>
    </message>
    <message>
        <source>Регистратор запишет: %1</source>
        <translation>Logger holds: %1</translation>
    </message>
    <message>
        <source>%1. Оставлено %2</source>
        <translation>%1. Kept %2</translation>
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
    <message>
        <source>%1 не является последовательным портом (или не принимает его настройки): здесь ожидается последовательный адаптер DS9097U (DS2480B), например /dev/ttyUSB0.</source>
        <translation>%1 is not a serial port (or does not take serial settings): a DS9097U (DS2480B) serial adapter is expected here, e.g. /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>Порт %1 занят программой %2. Закройте её и повторите.</source>
        <translation>Port %1 is in use by %2. Close it and try again.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>папка не создаётся</source>
        <translation>the folder cannot be created</translation>
    </message>
    <message>
        <source>Не удалось сохранить настройки в файл %1 (%2). Изменения действуют до закрытия программы.</source>
        <translation>The settings could not be saved to the file %1 (%2). The changes last until the program is closed.</translation>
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
    <message>
        <source>Комментарий:</source>
        <translation>Comment:</translation>
    </message>
    <message>
        <source>Останов миссии</source>
        <translation>Stop mission</translation>
    </message>
    <message>
        <source>Регистратор:</source>
        <translation>Logger:</translation>
    </message>
    <message>
        <source>Регистратор</source>
        <translation>Logger</translation>
    </message>
</context>
<context>
    <name>SimFileLine</name>
    <message>
        <source>Файл линии %1 занят другой программой.</source>
        <translation>The line file %1 is in use by another program.</translation>
    </message>
    <message>
        <source>Файл линии %1 занят программой %2.</source>
        <translation>The line file %1 is in use by %2.</translation>
    </message>
    <message>
        <source>Файл линии %1 не открыт: в папку %2 может писать любой пользователь. Перенесите файл в свою папку.</source>
        <translation>Line file %1 not opened: any user may write to the folder %2. Move the file to a folder of your own.</translation>
    </message>
    <message>
        <source>Файл линии %1 не открыт: он принадлежит другому пользователю, а в папку %2 может писать любой пользователь.</source>
        <translation>Line file %1 not opened: it belongs to another user, and any user may write to the folder %2.</translation>
    </message>
    <message>
        <source>Файл линии %1 занят программой пользователя %2: файл блокировки %3 принадлежит ему.</source>
        <translation>Line file %1 is in use by a program of user %2: the lock file %3 is theirs.</translation>
    </message>
    <message>
        <source>В файле линии %1 регистраторов: %2, а на одной линии может быть не больше %3. Файл оставлен как есть.</source>
        <translation>Line file %1 holds %2 loggers; one line may hold at most %3. The file is left as it is.</translation>
    </message>
</context>
<context>
    <name>StateForm</name>
    <message>
        <source>Наименование:</source>
        <translation>Model:</translation>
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
        <source>Журнал измерений</source>
        <translation>Sample log</translation>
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
        <translation>Done</translation>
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
    <message>
        <source>Регистратор</source>
        <translation>Logger</translation>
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
        <source>Останов миссии</source>
        <translation>Stop mission</translation>
    </message>
    <message>
        <source>Интервал измерений:</source>
        <translation>Sampling interval:</translation>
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
        <source>Для останова часов регистратора %1 его текущая миссия будет остановлена. Продолжить?</source>
        <translation>To stop the clock of logger %1, its mission will be stopped. Continue?</translation>
    </message>
    <message>
        <source>Средняя кинетическая температура:</source>
        <translation>Mean kinetic temperature:</translation>
    </message>
    <message>
        <source>Средняя кинетическая температура</source>
        <translation>Mean kinetic temperature</translation>
    </message>
    <message>
        <source>Выходы за пороги:</source>
        <translation>Excursions:</translation>
    </message>
    <message>
        <source>Выходы за пороги</source>
        <translation>Excursions</translation>
    </message>
    <message>
        <source>%1 %2 (Ea %3 кДж/моль)</source>
        <translation>%1 %2 (Ea %3 kJ/mol)</translation>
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
        <source>Порог</source>
        <translation>Threshold</translation>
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
        <source>Длительность</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Выходов за пороги нет</source>
        <translation>No excursions</translation>
    </message>
    <message>
        <source>Выходы за пороги: %1</source>
        <translation>Excursions: %1</translation>
    </message>
    <message>
        <source>Комментарий регистратора %1 можно изменить только при остановленной миссии.
Миссия продолжается, комментарий не изменён. Чтобы изменить его, сначала остановите миссию («Останов миссии»).</source>
        <translation>The comment of logger %1 can be changed only while its mission is stopped.
The mission goes on and the comment is unchanged. To change it, stop the mission first (&quot;Stop mission&quot;).</translation>
    </message>
    <message>
        <source>Текущие показания</source>
        <translation>Live readings</translation>
    </message>
    <message>
        <source>Предельное
значение</source>
        <translation>Extreme
value</translation>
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
        <source>Максимально допустимый размер комментария: %1</source>
        <translation>The comment may be at most %1 characters long</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>StudyForm</name>
    <message>
        <source>Картирование температуры</source>
        <translation>Temperature mapping</translation>
    </message>
    <message>
        <source>Период с:</source>
        <translation>Window from:</translation>
    </message>
    <message>
        <source>Подпись начала периода</source>
        <translation>Window start label</translation>
    </message>
    <message>
        <source>Начало периода исследования</source>
        <translation>Start of the study window</translation>
    </message>
    <message>
        <source>по:</source>
        <translation>to:</translation>
    </message>
    <message>
        <source>Подпись конца периода</source>
        <translation>End of period label</translation>
    </message>
    <message>
        <source>Конец периода исследования</source>
        <translation>End of the study window</translation>
    </message>
    <message>
        <source>Общий период</source>
        <translation>Common window</translation>
    </message>
    <message>
        <source>Период, общий для всех миссий</source>
        <translation>The window all missions cover</translation>
    </message>
    <message>
        <source>Пределы:</source>
        <translation>Limits:</translation>
    </message>
    <message>
        <source>Пределы исследования вместо порогов регистраторов</source>
        <translation>Study limits instead of the loggers&apos; thresholds</translation>
    </message>
    <message>
        <source>Нижний предел, °C</source>
        <translation>Low limit, °C</translation>
    </message>
    <message>
        <source>до</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Подпись верхнего предела</source>
        <translation>High limit label</translation>
    </message>
    <message>
        <source>Верхний предел, °C</source>
        <translation>High limit, °C</translation>
    </message>
    <message>
        <source>Метки…</source>
        <translation>Labels…</translation>
    </message>
    <message>
        <source>Выбрать файл меток позиций</source>
        <translation>Choose the position labels file</translation>
    </message>
    <message>
        <source>Метки не заданы: позиции названы номерами регистраторов</source>
        <translation>No labels: positions are named by their loggers&apos; serial numbers</translation>
    </message>
    <message>
        <source>Файл меток</source>
        <translation>Labels file</translation>
    </message>
    <message>
        <source>Итоги исследования</source>
        <translation>Study summary</translation>
    </message>
    <message>
        <source>Предпросмотр исследования</source>
        <translation>Study preview</translation>
    </message>
    <message>
        <source>График всех позиций</source>
        <translation>Plot of all positions</translation>
    </message>
    <message>
        <source>Таблица позиций</source>
        <translation>Table of positions</translation>
    </message>
    <message>
        <source>Сохранить PDF…</source>
        <translation>Save PDF…</translation>
    </message>
    <message>
        <source>Сохранить отчёт исследования в PDF</source>
        <translation>Save the study report as PDF</translation>
    </message>
    <message>
        <source>Сохранить CSV…</source>
        <translation>Save CSV…</translation>
    </message>
    <message>
        <source>Сохранить таблицу позиций в CSV</source>
        <translation>Save the table of positions as CSV</translation>
    </message>
    <message>
        <source>Сохранить JSON…</source>
        <translation>Save JSON…</translation>
    </message>
    <message>
        <source>Сохранить исследование в JSON</source>
        <translation>Save the study as JSON</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Закрыть картирование</source>
        <translation>Close the mapping study</translation>
    </message>
    <message>
        <source>Температура, °C</source>
        <translation>Temperature, °C</translation>
    </message>
    <message>
        <source>Метка</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Замеров</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>Мин., °C</source>
        <translation>Min, °C</translation>
    </message>
    <message>
        <source>Макс., °C</source>
        <translation>Max, °C</translation>
    </message>
    <message>
        <source>Средн., °C</source>
        <translation>Mean, °C</translation>
    </message>
    <message>
        <source>СКТ, °C</source>
        <translation>MKT, °C</translation>
    </message>
    <message>
        <source>Ниже, ч</source>
        <translation>Below, h</translation>
    </message>
    <message>
        <source>Выше, ч</source>
        <translation>Above, h</translation>
    </message>
    <message>
        <source>Период</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>Позиции исследования</source>
        <translation>Study positions</translation>
    </message>
    <message>
        <source>Конец периода должен быть позже начала.</source>
        <translation>The window must end after it starts.</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Горячая точка: %1, макс. %2 °C в %3</source>
        <translation>Hot spot: %1, max %2 °C at %3</translation>
    </message>
    <message>
        <source>Холодная точка: %1, мин. %2 °C в %3</source>
        <translation>Cold spot: %1, min %2 °C at %3</translation>
    </message>
    <message>
        <source>Разброс средних: %1 °C. Вне пределов: %2. Не покрывают период: %3.</source>
        <translation>Spread of the means: %1 °C. Outside the limits: %2. Not covering the window: %3.</translation>
    </message>
    <message>
        <source>весь</source>
        <translation>whole</translation>
    </message>
    <message>
        <source>нет замеров</source>
        <translation>no samples</translation>
    </message>
    <message>
        <source>начало позже, конец раньше</source>
        <translation>starts late, ends early</translation>
    </message>
    <message>
        <source>начало позже</source>
        <translation>starts late</translation>
    </message>
    <message>
        <source>конец раньше</source>
        <translation>ends early</translation>
    </message>
    <message>
        <source>Файл меток не принят: %1</source>
        <translation>Labels file refused: %1</translation>
    </message>
    <message>
        <source>%1: метки у %2 из %3 позиций</source>
        <translation>%1: labels for %2 of %3 positions</translation>
    </message>
    <message>
        <source>Файл меток позиций</source>
        <translation>Position labels file</translation>
    </message>
    <message>
        <source>Таблица</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Сохранить файл</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>Сохранение завершено</source>
        <translation>Saving completed</translation>
    </message>
</context>
<context>
    <name>StudyLabels</name>
    <message>
        <source>%1: не удаётся открыть файл</source>
        <translation>%1: cannot open the file</translation>
    </message>
    <message>
        <source>%1: файл больше %2 байт</source>
        <translation>%1: the file is larger than %2 bytes</translation>
    </message>
    <message>
        <source>«%1» не номер регистратора (16 шестнадцатеричных цифр)</source>
        <translation>&apos;%1&apos; is not a logger serial number (16 hexadecimal digits)</translation>
    </message>
    <message>
        <source>ожидается «номер;метка[;x;y;z]»</source>
        <translation>expected &apos;rom;label[;x;y;z]&apos;</translation>
    </message>
    <message>
        <source>пустая метка</source>
        <translation>empty label</translation>
    </message>
    <message>
        <source>«%1» не число</source>
        <translation>&apos;%1&apos; is not a number</translation>
    </message>
    <message>
        <source>регистратор %1 указан второй раз</source>
        <translation>logger %1 is named twice</translation>
    </message>
</context>
<context>
    <name>StudyReport</name>
    <message>
        <source>Ошибка при записи файла: %1</source>
        <translation>Error writing the file: %1</translation>
    </message>
</context>
<context>
    <name>StudySource</name>
    <message>
        <source>«%1» не номер регистратора (16 шестнадцатеричных цифр)</source>
        <translation>&apos;%1&apos; is not a logger serial number (16 hexadecimal digits)</translation>
    </message>
    <message>
        <source>нет миссии в архиве за этот период: %1</source>
        <translation>no archived mission in this window: %1</translation>
    </message>
    <message>
        <source>файл миссии %1 (%2) не читается</source>
        <translation>the mission file of %1 (%2) cannot be read</translation>
    </message>
    <message>
        <source>регистратор %1 указан второй раз</source>
        <translation>logger %1 is named twice</translation>
    </message>
</context>
<context>
    <name>SupportedListForm</name>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Список поддерживаемых регистраторов:</source>
        <translation>Supported loggers:</translation>
    </message>
    <message>
        <source>Показать на сайте</source>
        <translation>Show on the web site</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Поддерживаемые регистраторы</source>
        <translation>Supported loggers</translation>
    </message>
</context>
<context>
    <name>TableForm</name>
    <message>
        <source>Обновить данные с регистратора</source>
        <translation>Read the logger again</translation>
    </message>
    <message>
        <source>Периоды тревог</source>
        <translation>Alarm periods</translation>
    </message>
    <message>
        <source>Пояснение к таблице</source>
        <translation>Table note</translation>
    </message>
    <message>
        <source>Регистратор не выбран</source>
        <translation>No logger selected</translation>
    </message>
    <message>
        <source>Регистратор не записал ни одного выхода за пороги</source>
        <translation>The logger recorded no threshold excursion</translation>
    </message>
    <message>
        <source>Величина</source>
        <translation>Quantity</translation>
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
        <source>Длительность</source>
        <translation>Duration</translation>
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
        <source>Нечего показать: в памяти регистратора нет ни одного замера</source>
        <translation>Nothing to show: the logger holds no samples</translation>
    </message>
    <message>
        <source>Выходы за пороги найдены программой по замерам (регистратор не ведёт журнала тревог)</source>
        <translation>Excursions found by the program in the samples (the logger keeps no alarm log)</translation>
    </message>
    <message>
        <source>Программа не нашла в замерах ни одного выхода за пороги (регистратор не ведёт журнала тревог)</source>
        <translation>The program found no excursion in the samples (the logger keeps no alarm log)</translation>
    </message>
    <message>
        <source>Выход
за порог</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Крайнее
значение</source>
        <translation>Extreme
value</translation>
    </message>
</context>
<context>
    <name>TabletProgSettingsForm</name>
    <message>
        <source>Параметры программирования регистраторов</source>
        <translation>Logger programming settings</translation>
    </message>
    <message>
        <source>Режим программирования</source>
        <translation>Programming mode</translation>
    </message>
    <message>
        <source>Не выбрано</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Запуск новой миссии</source>
        <translation>Start a new mission</translation>
    </message>
    <message>
        <source>Останов миссии</source>
        <translation>Stop mission</translation>
    </message>
    <message>
        <source>Консервация</source>
        <translation>Storage (clock stop)</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Точность измерений:</source>
        <translation>Resolution:</translation>
    </message>
    <message>
        <source>Обычная точность</source>
        <translation>Normal resolution</translation>
    </message>
    <message>
        <source>Повышенная точность</source>
        <translation>High resolution</translation>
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
        <source>Влажность</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Выполнять измерение:</source>
        <translation>Log humidity:</translation>
    </message>
    <message>
        <source>Измерения</source>
        <translation>Sampling</translation>
    </message>
    <message>
        <source>Начать измерения сразу:</source>
        <translation>Start sampling at once:</translation>
    </message>
    <message>
        <source>Начало измерений:</source>
        <translation>Sampling start:</translation>
    </message>
    <message>
        <source>Календарь</source>
        <translation>Calendar</translation>
    </message>
    <message>
        <source>Интервал измерений:</source>
        <translation>Sampling interval:</translation>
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
        <source>Режим буфера:</source>
        <translation>Buffer mode:</translation>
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
        <source>Установить время с ПК:</source>
        <translation>Set the clock from the PC:</translation>
    </message>
    <message>
        <source>Время на ПК:</source>
        <translation>PC time:</translation>
    </message>
    <message>
        <source>Комментарий</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Способ установки комментария:</source>
        <translation>How the comment is set:</translation>
    </message>
    <message>
        <source>Оставить без изменений</source>
        <translation>Keep unchanged</translation>
    </message>
    <message>
        <source>Записать фиксированный</source>
        <translation>Write a fixed text</translation>
    </message>
    <message>
        <source>Вводить при запуске миссии</source>
        <translation>Enter at mission start</translation>
    </message>
    <message>
        <source>Текст комментария:</source>
        <translation>Comment text:</translation>
    </message>
    <message>
        <source>Сохранить набор настроек</source>
        <translation>Save preset</translation>
    </message>
    <message>
        <source>Загрузить набор настроек</source>
        <translation>Load preset</translation>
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
        <source>Дата отложенного запуска не может быть меньше текущей даты</source>
        <translation>The delayed start cannot be earlier than the current date</translation>
    </message>
    <message>
        <source>Дата отложенного запуска меньше текущей даты.
Продолжить?</source>
        <translation>The delayed start is earlier than the current date.
Continue?</translation>
    </message>
    <message>
        <source>Установка интервала меньше одной минуты приводит к повышенному износу батарейки регистратора, что может привести его к быстрому выходу из строя.

Данный случай не может считаться гарантийным.

Продолжить?</source>
        <translation>An interval of less than one minute drains the logger&apos;s battery faster and may make it fail early.

Such a failure is not covered by the warranty.

Continue?</translation>
    </message>
    <message>
        <source>Часы регистраторов будут установлены по UTC%1, а компьютер работает по UTC%2.
Продолжить?</source>
        <translation>The loggers&apos; clocks will be set to UTC%1 while this computer runs on UTC%2.
Continue?</translation>
    </message>
    <message>
        <source>Точность измерений температуры</source>
        <translation>Temperature resolution</translation>
    </message>
    <message>
        <source>Нижний порог температуры</source>
        <translation>Temperature low threshold</translation>
    </message>
    <message>
        <source>Верхний порог температуры</source>
        <translation>Temperature high threshold</translation>
    </message>
    <message>
        <source>Измерять влажность</source>
        <translation>Measure humidity</translation>
    </message>
    <message>
        <source>Точность измерений влажности</source>
        <translation>Humidity resolution</translation>
    </message>
    <message>
        <source>Нижний порог влажности</source>
        <translation>Humidity low threshold</translation>
    </message>
    <message>
        <source>Верхний порог влажности</source>
        <translation>Humidity high threshold</translation>
    </message>
    <message>
        <source>Начать измерения сразу</source>
        <translation>Start sampling at once</translation>
    </message>
    <message>
        <source>Установить время с ПК</source>
        <translation>Set the clock from the PC</translation>
    </message>
    <message>
        <source>Температура: пояснение к порогам</source>
        <translation>Temperature: threshold note</translation>
    </message>
    <message>
        <source>Влажность: пояснение к порогам</source>
        <translation>Humidity: threshold note</translation>
    </message>
    <message>
        <source>%1: %2. Оставлено %3</source>
        <translation>%1: %2. Kept %3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Нижний порог</source>
        <translation>Low threshold</translation>
    </message>
    <message>
        <source>Верхний порог</source>
        <translation>High threshold</translation>
    </message>
    <message>
        <source>DS1923 запишет: %1 … %2 %3</source>
        <translation>A DS1923 will hold: %1 … %2 %3</translation>
    </message>
    <message>
        <source>DS1923: %1</source>
        <translation>DS1923: %1</translation>
    </message>
</context>
<context>
    <name>TabletProgSettingsPoolForm</name>
    <message>
        <source>Загрузка настроек</source>
        <translation>Load preset</translation>
    </message>
    <message>
        <source>Список сохранённых наборов настроек:</source>
        <translation>Stored presets:</translation>
    </message>
    <message>
        <source>Вверх</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Вниз</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Сохранение настроек</source>
        <translation>Save preset</translation>
    </message>
    <message>
        <source>Набор настроек 1</source>
        <translation>Preset 1</translation>
    </message>
    <message>
        <source>Удалить набор настроек?</source>
        <translation>Delete the preset?</translation>
    </message>
    <message>
        <source>Не выбран набор настроек для загрузки.</source>
        <translation>No preset is selected to load.</translation>
    </message>
    <message>
        <source>Необходимо ввести название для сохраняемого набора настроек.</source>
        <translation>Enter a name for the preset to save.</translation>
    </message>
    <message>
        <source>Набор настроек с таким названием уже существует. Перезаписать?</source>
        <translation>A preset with this name already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>Наборы настроек</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>Имя набора настроек</source>
        <translation>Preset name</translation>
    </message>
</context>
<context>
    <name>TabletSaveSettingsForm</name>
    <message>
        <source>Параметры сохранения регистраторов</source>
        <translation>Logger save settings</translation>
    </message>
    <message>
        <source>Путь сохранения:</source>
        <translation>Save folder:</translation>
    </message>
    <message>
        <source>Путь:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Открыть папку</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Формат сохранения:</source>
        <translation>Save format:</translation>
    </message>
    <message>
        <source>LXL - Сырые данные с регистратора</source>
        <translation>LXL - raw data from the logger</translation>
    </message>
    <message>
        <source>PDF - Международный формат «Portable Document Format»</source>
        <translation>PDF - Portable Document Format</translation>
    </message>
    <message>
        <source>CSV - Текстовый файл с табличной разметкой</source>
        <translation>CSV - text table</translation>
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
        <source>Путь `%1` не существует.
Создать?</source>
        <translation>The folder `%1` does not exist.
Create it?</translation>
    </message>
    <message>
        <source>Не удалось создать путь!
Вернуть путь по умолчанию?</source>
        <translation>The folder could not be created!
Use the default folder?</translation>
    </message>
    <message>
        <source>Выбор папки</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>Ошибка: Путь `%1` недоступен!</source>
        <translation>Error: the folder `%1` is not accessible!</translation>
    </message>
</context>
<context>
    <name>UnitFormat</name>
    <message>
        <source>Введите число, например 3,5</source>
        <translation>Enter a number, such as 3.5</translation>
    </message>
    <message>
        <source>«%1» не число; введите, например, 3,5</source>
        <translation>&quot;%1&quot; is not a number; enter one such as 3.5</translation>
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
    <message>
        <source>Адаптер DS9490 занят программой %1. Закройте её и повторите.</source>
        <translation>The DS9490 adapter is in use by %1. Close it and try again.</translation>
    </message>
</context>
<context>
    <name>VendorForm</name>
    <message>
        <source>Производитель</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>ООО «Зелькор Инструментс»</source>
        <translation>Zelkor Instruments LLC</translation>
    </message>
    <message>
        <source>Сайт:</source>
        <translation>Web site:</translation>
    </message>
    <message>
        <source>Телефон:</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>Почта:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Программа уже запущена, но не отвечает. Дождитесь её или закройте её и запустите снова.</source>
        <translation>The program is already running but does not answer. Wait for it, or close it and start again.</translation>
    </message>
</context>
</TS>
