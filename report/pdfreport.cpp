// Zelkor: the PDF report of one logger. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/pdfreport.h"

#include "core/clock.h"
#include "core/saveaside.h"
#include "core/settings.h"
#include "core/version.h"
#include "loggers/logextent.h"
#include "report/cp1251.h"
#include "report/dynamicpdf.h"
#include "report/mypdf.h"
#include "report/mystream.h"
#include "report/pdfchart.h"
#include "report/pdffontdata.h"
#include "report/pdftable.h"
#include "report/vtdatetime.h"
#include "report/vtenum.h"

#include <QCoreApplication>

#include <cmath>

namespace
{

// Layout in document units (1/10 pt), y down, on A4 (595.3 x 841.9 pt).
constexpr int PageWidth = 5953;
constexpr int PageHeight = 8419;
constexpr int Left = 300;
constexpr int BottomLine = 8140;
constexpr int PageNumberX = 5340;
constexpr int HalfWidth = 2670;
constexpr int QuarterWidth = 1335;
constexpr int ChartBottom = 8110;
constexpr int ChartWidth = 5340;
constexpr int ContentChunk = 10240;

// Sample tables: a group of columns starts 50 right of the previous one; a
// group ends at this y, and a page when the last group started beyond the limit.
constexpr int GroupBottom = 8031;
constexpr int GroupGap = 50;
constexpr int TitleTop = 300;
constexpr int TableTop = TitleTop + 200; // below the title, as title() leaves it

constexpr int SampleRowHeight = 90; // font 70 and padding 10 above and below
// A group's header row, then rows while the table has not reached the bottom.
constexpr int RowsPerGroup = (GroupBottom - TableTop - 1) / SampleRowHeight;
constexpr int RowsPerPageOneSeries = 4 * RowsPerGroup;
constexpr int RowsPerPageTwoSeries = 3 * RowsPerGroup;

const char* const DateTimePattern = "dd.MM.yyyy HH:mm";

class ReportDocument : public DynamicPdf::Document
{
public:
    ReportDocument(const TabletDevice& logger, PdfReport::Options options)
        : m_logger(logger)
        , m_options(options)
    {
        PdfReport::addFont(*this);
    }

protected:
    void buildPages() override { PdfReport(*this, m_logger, m_options).build(); }

private:
    const TabletDevice& m_logger;
    PdfReport::Options m_options;
};

const TabletDevice::Series* seriesOf(const TabletDevice& logger, int index, int quantity)
{
    if (!logger.hasSeries())
        return nullptr;
    const TabletDevice::Series* s = logger.series(index);
    return s && s->quantity == quantity ? s : nullptr;
}

// The series a quantity's results page reports: temperature first; humidity
// second when temperature is logged too.
const TabletDevice::Series* resultsSeries(const TabletDevice& logger, int quantity)
{
    const int index = quantity == 1 || !logger.isTemperatureLogged() ? 0 : 1;
    return seriesOf(logger, index, quantity);
}

// A quantity gets a page listing its excursions after its results page.
const TabletDevice::Series* excursionSeries(const TabletDevice& logger, int quantity)
{
    const bool logged = quantity == 1 ? logger.isTemperatureLogged() : logger.isHumidityLogged();
    const TabletDevice::Series* s = logged ? resultsSeries(logger, quantity) : nullptr;
    return s && !s->excursions.isEmpty() ? s : nullptr;
}

// The excursion page's table ends here, leaving a line for "and N more".
constexpr int ExcursionBottom = 7900;

qint64 ceilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

} // namespace

PdfReport::Options PdfReport::Options::fromSettings()
{
    Options o;
    o.english = Settings::englishReports();
    o.colour = Settings::instance().pdfColour() == 1;
    o.activationEnergy = Settings::instance().activationEnergy();
    return o;
}

PdfReport::PdfReport(DynamicPdf::Document& doc, const TabletDevice& logger, Options options)
    : m_doc(doc)
    , m_logger(logger)
    , m_options(options)
{
}

const DynamicPdf::Font* PdfReport::addFont(DynamicPdf::Document& doc)
{
    const DynamicPdf::Font* font
        = doc.addTrueTypeFont("Arial", PdfFontData::compressed, PdfFontData::compressedLength,
            PdfFontData::uncompressedLength, PdfFontData::widths, PdfFontData::unicode, 256);
    if (font)
        doc.setFont(font);
    return font;
}

QString PdfReport::write(DynamicPdf::Document& doc, const QString& fileName)
{
    doc.fileCreated = Clock::instance().now();
    return SaveAside::write(fileName, [&doc](const QString& aside) {
        MyStream stream;
        if (stream.open(aside)) {
            doc.write(&stream, ContentChunk);
            if (stream.close())
                return QString();
        }
        return QCoreApplication::translate("PdfReport", "Ошибка при записи файла");
    });
}

QString PdfReport::save(const TabletDevice& logger, const QString& fileName, Options options)
{
    ReportDocument doc(logger, options);
    return write(doc, fileName);
}

int PdfReport::pageTotal(const TabletDevice& logger)
{
    const qint64 n = LogExtent(logger).samples();
    const bool temperature = logger.isTemperatureLogged();
    const bool humidity = logger.isHumidityLogged();
    const int excursionPages = (excursionSeries(logger, 1) ? 1 : 0) + (excursionSeries(logger, 2) ? 1 : 0);
    if (temperature && humidity)
        return int(ceilDiv(n, RowsPerPageTwoSeries) + 2) + excursionPages;
    if (temperature || humidity)
        return int(ceilDiv(n, RowsPerPageOneSeries) + 1) + excursionPages;
    return int(ceilDiv(n, RowsPerPageOneSeries));
}

QByteArray PdfReport::durationText(qint64 seconds, bool english)
{
    const quint64 s = quint64(seconds < 0 ? -seconds : seconds);
    const quint64 parts[4] = { s / 86400, s / 3600 % 24, s / 60 % 60, s % 60 };
    const VTLText units[4]
        = { { QStringLiteral("д "), QStringLiteral("d ") }, { QStringLiteral("ч "), QStringLiteral("h ") },
              { QStringLiteral("м "), QStringLiteral("m ") }, { QStringLiteral("с"), QStringLiteral("s") } };
    int first = 0;
    while (first < 3 && parts[first] == 0)
        ++first;
    QByteArray out;
    for (int i = first; i < 4; ++i) {
        out += VTDec(0, VTDec::MinusOnly, i == 0 ? 1 : 2).text(qint64(parts[i]));
        out += units[i].text(english ? 1 : 0);
    }
    return out;
}

QByteArray PdfReport::t(const char* russian, const char* english) const
{
    return VTLText(QString::fromUtf8(russian), QString::fromUtf8(english)).text(m_options.english ? 1 : 0);
}

QByteArray PdfReport::encode(const QString& text) const
{
    return Cp1251::fromUnicode(text);
}

int PdfReport::sampleCount() const
{
    return LogExtent(m_logger).samples();
}

void PdfReport::build()
{
    m_doc.reportPage = 0;
    m_doc.reportPageTotal = pageTotal(m_logger);
    for (const int quantity : { 1, 2 }) {
        if (!(quantity == 1 ? m_logger.isTemperatureLogged() : m_logger.isHumidityLogged()))
            continue;
        resultsPage(quantity);
        if (const TabletDevice::Series* s = excursionSeries(m_logger, quantity))
            excursionPage(quantity, *s);
    }
    if (sampleCount() > 0)
        sampleTables();
    if (m_doc.reportPageTotal == 0) {
        m_doc.reportPageTotal = 1;
        emptyPage();
    }
}

void PdfReport::pageStart()
{
    m_doc.setBold(false);
    m_doc.setRotation(0);
    m_doc.setFontSize(100);
    m_doc.setPadding(30);
    m_doc.setUnitsPerPoint(10);
    m_doc.newPage(PageWidth, PageHeight);
    // Black lines, black text and bars: components inside 0..1, so strict
    // readers need not clamp anything.
    m_doc.putColour(0, 0, 0, " RG\n");
    m_doc.putColour(0, 0, 0, " rg\n");
    m_doc.put("4 w\n");
    ++m_doc.reportPage;
    const VTDec integer(0, VTDec::MinusOnly, 1);
    m_doc.text(PageNumberX, BottomLine,
        integer.text(m_doc.reportPage) + " / " + integer.text(m_doc.reportPageTotal));
}

void PdfReport::versionLine()
{
    // The version and build date "О программе" shows, not figures of their own.
    const QByteArray line = "LX Zelkor" + t(" v", " v") + programVersion().toLatin1() + t(" [Дата сборки:", " [Build:")
        + m_options.buildDate.toLatin1() + t("] ", "]");
    m_doc.text(Left, BottomLine, line);
}

QByteArray PdfReport::titleText() const
{
    QByteArray s = t("Отчёт с регистратора", "Report from registrator");
    s += encode(QStringLiteral(" %1 [%2] ").arg(m_logger.modelName(), m_logger.romText()));
    s += t("Файл создан:", "File created:") + ' ';
    if (m_doc.fileCreated.isValid())
        s += VTDDMMCCYYhhmm().text(VTDateTime::secondsSince2000(m_doc.fileCreated));
    else
        s += t(" --", " --");
    return s;
}

int PdfReport::title(int y)
{
    m_doc.setBold(true);
    m_doc.text(Left, y, titleText());
    m_doc.setBold(false);
    return y + 200;
}

int PdfReport::loggerSection(int y)
{
    m_doc.setBold(true);
    m_doc.text(Left, y, t("Информация по регистратору", "Registrator description"));
    m_doc.setBold(false);

    DynamicPdf::Table table(m_doc, 2, HalfWidth);
    table.begin(Left, y + 130);
    table.cell(0, t("Тип регистратора:", "Registrator type:"));
    table.cell(1, encode(m_logger.modelName()));
    table.endRow();
    table.cell(0, t("Серийный номер:", "Serial number:"));
    table.cell(1, encode(m_logger.romText()));
    table.endRow();
    table.cell(0, t("Общее количество измерений:", "Total measurement count:"));
    table.cell(1, VTDec(0, VTDec::MinusOnly, 1).text(m_logger.totalSampleCount()));
    table.endRow();
    table.end();
    return table.y() + 100;
}

int PdfReport::missionSection(int y)
{
    const LogExtent extent(m_logger);
    const int n = extent.samples();
    const int interval = m_logger.sampleInterval();
    const bool running = m_logger.isMissionRunning();
    const bool waiting = running && m_logger.missionSampleCount() == 0;

    QDateTime start = m_logger.firstSampleTime();
    if (waiting) {
        start = m_logger.missionStartTime();
        if (start == m_logger.loggerClock())
            start = start.addSecs(m_logger.startDelay());
    }

    m_doc.setBold(true);
    m_doc.text(Left, y, t("Состояние миссии", "Mission status"));
    m_doc.setBold(false);

    DynamicPdf::Table table(m_doc, 4, QuarterWidth);
    table.begin(Left, y + 130);
    auto row = [&](const QByteArray& a, const QByteArray& b, const QByteArray& c, const QByteArray& d) {
        table.cell(0, a);
        table.cell(1, b);
        table.cell(2, c);
        table.cell(3, d);
        table.endRow();
    };
    const QByteArray status = !running ? t("Остановлена", "Stop")
        : waiting                      ? t("Ожидание", "Wait")
                                       : t("Выполняется", "Run");
    row(t("Состояние миссии:", "Mission status:"), status, t("Интервал измерений:", "Interval:"),
        durationText(interval, m_options.english));
    row(t("Режим измерений:", "Measurement mode:"),
        m_logger.isRollover() ? t("Циклический", "Cycle") : t("Однократный", "No cycle"),
        t("Длительность измерений:", "Duration time:"), durationText(extent.seconds(), m_options.english));
    const VTDec integer(0, VTDec::MinusOnly, 1);
    row(t("Количество измерений:", "Measurement count:"),
        integer.text(n) + t(" из ", " of ") + integer.text(m_logger.logCapacity()),
        t("Начало измерений:", "Start time:"), encode(start.toString(DateTimePattern)));
    row(t("Переполнение:", "Overflow:"), m_logger.isLogOverflowed() ? t("Да", "Yes") : t("Нет", "No"),
        t("Конец измерений:", "Finish time:"), encode(m_logger.lastSampleTime().toString(DateTimePattern)));
    if (m_logger.isTemperatureLogged()) {
        const TabletDevice::Range& r = m_logger.temperatureRange();
        const MyPdf::VT_Temperature1 t1;
        row(t("Диапазон температуры:", "Temperature range:"),
            t1.valueText(r.minValue) + " / " + t1.valueText(r.maxValue) + QByteArray(t1.suffix()),
            t("Точность температуры:", "Temperature accuracy:"),
            MyPdf::VT_Temperature4().valueTextWithSuffix(r.resolution));
    }
    if (m_logger.isHumidityLogged()) {
        const TabletDevice::Range& r = m_logger.humidityRange();
        const MyPdf::VT_Humidity1 h1;
        row(t("Диапазон влажности:", "Humidity range:"),
            h1.valueText(r.minValue) + " / " + h1.valueText(r.maxValue) + QByteArray(h1.suffix()),
            t("Точность влажности:", "Humidity accuracy:"),
            MyPdf::VT_Humidity4().valueTextWithSuffix(r.resolution));
    }
    // Rules only at the outer edges and the middle: two label-value halves.
    table.rule({ 0, 2, 4 });

    m_doc.text(Left, table.y() + 30, t("Комментарий:", "Comment:") + ' ' + encode(m_logger.comment()));
    return table.y() + 230;
}

void PdfReport::resultsPage(int quantity)
{
    const bool temperature = quantity == 1;
    const TabletDevice::Range& range = temperature ? m_logger.temperatureRange() : m_logger.humidityRange();
    const TabletDevice::Thresholds thresholds
        = temperature ? m_logger.temperatureThresholds() : m_logger.humidityThresholds();
    const TabletDevice::Series* s = resultsSeries(m_logger, quantity);
    const MyPdf::VT_Double value4
        = temperature ? MyPdf::VT_Double(MyPdf::VT_Temperature4()) : MyPdf::VT_Double(MyPdf::VT_Humidity4());

    pageStart();
    versionLine();
    int y = title(300);
    y = loggerSection(y);
    y = missionSection(y);

    m_doc.setBold(true);
    m_doc.text(Left, y,
        temperature ? t("Результаты измерений температуры", "Temperature measurement result")
                    : t("Результаты измерений влажности", "Humidity measurement result"));
    m_doc.setBold(false);

    DynamicPdf::Table table(m_doc, 3, QuarterWidth, { HalfWidth });
    table.begin(Left, y + 130);
    auto row = [&](const QByteArray& a, const QByteArray& b, const QByteArray& c) {
        table.cell(0, a);
        table.cell(1, b);
        table.cell(2, c);
        table.endRow();
    };
    row(QByteArray(), t("Нижний порог", "Down"), t("Верхний порог", "Up"));
    row(t("Аварийный порог:", "Alarm limit:"),
        value4.valueTextWithSuffix(range.thresholdValue(thresholds.first)),
        value4.valueTextWithSuffix(range.thresholdValue(thresholds.second)));

    if (s) {
        const bool hasValues = !s->values.isEmpty();
        const int interval = m_logger.sampleInterval();
        const bool english = m_options.english;
        row(t("Предельное зафиксированное значение:", "Measured peak:"),
            hasValues ? value4.valueTextWithSuffix(s->minimum) : QByteArray(),
            hasValues ? value4.valueTextWithSuffix(s->maximum) : QByteArray());
        row(t("Нарушение порога:", "Alarm:"), s->lowRuns ? t("Да", "Yes") : t("Нет", "No"),
            s->highRuns ? t("Да", "Yes") : t("Нет", "No"));
        row(t("Максимальная длительность нарушения:", "Alarm max time:"),
            durationText(qint64(s->longestLowRun) * interval, english),
            durationText(qint64(s->longestHighRun) * interval, english));
        const LogExtent extent(m_logger);
        auto total = [&](quint32 samples) -> QByteArray {
            return durationText(qint64(samples) * interval, english) + " ("
                + extent.shareText(samples).toLatin1() + "%)";
        };
        row(t("Общая длительность нарушений:", "Alarm total time:"), total(s->lowSamples),
            total(s->highSamples));
    }
    table.end();
    int bottom = table.y();
    if (s && !s->values.isEmpty()) {
        // Figures of the whole series, not of a threshold: a row of their own
        // across both value columns, inside the table.
        DynamicPdf::Table whole(m_doc, 2, 0, { HalfWidth, HalfWidth + 2 * QuarterWidth });
        whole.begin(Left, table.y());
        whole.cell(0, temperature ? t("Средняя температура:", "Average temperature:")
                                  : t("Средняя влажность:", "Average humidity:"));
        whole.cell(1, value4.valueTextWithSuffix(s->average));
        whole.endRow();
        if (temperature) {
            const QByteArray energy = QByteArray::number(m_options.activationEnergy, 'f', 3);
            whole.cell(0, t("Средняя кинетическая температура:", "Mean kinetic temperature:"));
            whole.cell(1, value4.valueTextWithSuffix(s->meanKineticTemperature(m_options.activationEnergy)) + " (Ea "
                    + energy + t(" кДж/моль)", " kJ/mol)"));
            whole.endRow();
        }
        whole.end();
        bottom = whole.y();
        chart(bottom + 200, quantity, *s);
    }
}

void PdfReport::chart(int top, int quantity, const TabletDevice::Series& s)
{
    const VTDDMMhhmm timeFormat;
    const MyPdf::VT_Dat1 valueFormat;
    PdfChart c(m_doc, Left, top, ChartWidth, ChartBottom - top);
    const int timeAxis = c.addAxis(PdfChart::AxisKind::Time, 700, &timeFormat, QByteArray());
    const int valueAxis = c.addAxis(PdfChart::AxisKind::Value, 500, &valueFormat,
        quantity == 1 ? t("Температура [°C]", "Temperature [°C]") : t("Влажность [%]", "Humidity [%]"));

    const qint64 t0 = VTDateTime::secondsSince2000(m_logger.firstSampleTime());
    const qint64 t1 = VTDateTime::secondsSince2000(m_logger.lastSampleTime());
    const qint64 tm = qMax<qint64>(1, qint64(quint32(t1 - t0) / 32u));
    c.setRange(timeAxis, t0 - tm, (t1 - t0) + 2 * tm);
    const qint64 v0 = MyPdf::truncated(s.displayMinimum() * 10000);
    const qint64 v1 = MyPdf::truncated(s.displayMaximum() * 10000);
    const qint64 vm = qMax<qint64>(1, (v1 - v0) / 32);
    c.setRange(valueAxis, v0 - vm, (v1 - v0) + 2 * vm);

    c.drawFrame();

    const int interval = m_logger.sampleInterval();
    int r = 0, g = 0, b = 0;
    if (m_options.colour) {
        if (quantity == 1)
            r = 100, g = 50;
        else
            b = 100;
    }
    for (int k = 0; k < s.values.size(); ++k) {
        const int px = c.x(t0 + qint64(k) * interval);
        const int py = c.y(MyPdf::truncated(s.values.at(k) * 10000));
        if (k == 0)
            c.beginLine(10, r, g, b, 0, px, py);
        else
            c.lineTo(px, py);
    }
    c.endLine();

    const int lowBlue = m_options.colour ? 50 : 0;
    const int highRed = m_options.colour ? 50 : 0;
    const qint64 low = MyPdf::truncated(s.lowThreshold * 10000);
    const qint64 high = MyPdf::truncated(s.highThreshold * 10000);
    c.beginLine(10, 0, 0, lowBlue, 42, c.x(t0), c.y(low));
    c.lineTo(c.x(t1), c.y(low));
    c.endLine();
    c.beginLine(10, highRed, 0, 0, 42, c.x(t0), c.y(high));
    c.lineTo(c.x(t1), c.y(high));
    c.endLine();
}

void PdfReport::excursionPage(int quantity, const TabletDevice::Series& s)
{
    const bool temperature = quantity == 1;
    const MyPdf::VT_Double value4
        = temperature ? MyPdf::VT_Double(MyPdf::VT_Temperature4()) : MyPdf::VT_Double(MyPdf::VT_Humidity4());
    const QDateTime start = m_logger.firstSampleTime();
    const int interval = m_logger.sampleInterval();

    pageStart();
    versionLine();
    const int y = title(300);
    m_doc.setBold(true);
    m_doc.text(Left, y,
        temperature ? t("Выходы температуры за пороги", "Temperature excursions")
                    : t("Выходы влажности за пороги", "Humidity excursions"));
    m_doc.setBold(false);

    DynamicPdf::Table table(m_doc, 6, 0, { 400, 1300, 2400, 3500, 4500, ChartWidth });
    table.begin(Left, y + 130);
    table.cell(0, encode(QStringLiteral("№")));
    table.cell(1, t("Порог", "Limit"));
    table.cell(2, t("Начало", "Start"));
    table.cell(3, t("Конец", "End"));
    table.cell(4, t("Длительность", "Duration"));
    table.cell(5, t("Предельное\nзначение", "Extreme\nvalue"));
    table.endRow();
    const int rowHeight = m_doc.fontSize() + 2 * m_doc.padding();
    const int count = s.excursions.size();
    const int fit = qMax(0, (ExcursionBottom - table.y()) / rowHeight);
    const int shown = qMin(count, fit);
    const VTDec integer(0, VTDec::MinusOnly, 1);
    for (int i = 0; i < shown; ++i) {
        const Excursion& e = s.excursions.at(i);
        table.cell(0, integer.text(i + 1));
        table.cell(1, e.side == Excursion::Side::Low ? t("Нижний", "Down") : t("Верхний", "Up"));
        table.cell(2, encode(e.start(start, interval).toString(DateTimePattern)));
        table.cell(3, encode(e.end(start, interval).toString(DateTimePattern)));
        table.cell(4, durationText(e.seconds(interval), m_options.english));
        table.cell(5, value4.valueTextWithSuffix(e.extreme));
        table.endRow();
    }
    table.end();
    if (shown < count)
        m_doc.text(Left, table.y() + 30, t("и ещё ", "and ") + integer.text(count - shown) + t("", " more"));
}

void PdfReport::sampleTables()
{
    const TabletDevice::Series* s0 = m_logger.hasSeries() ? m_logger.series(0) : nullptr;
    const TabletDevice::Series* s1 = m_logger.hasSeries() ? m_logger.series(1) : nullptr;
    const bool two = s0 && s1 && m_logger.seriesCount() >= 2;

    // The header and footer of every other page; the rows start below the title.
    auto startPage = [&] {
        pageStart();
        versionLine();
        title(TitleTop);
        m_doc.setFontSize(70);
        m_doc.setPadding(10);
    };
    startPage();
    if (!s0)
        return;

    const int rows = two ? qMin(s0->values.size(), s1->values.size()) : s0->values.size();
    const QVector<int> widths = two ? QVector<int> { 300, 980, 1363, 1746 } : QVector<int> { 300, 980, 1297 };
    const int columns = two ? 4 : 3;
    const int groupWidth = widths.last();
    const int lastGroupX = two ? 3841 : 4290;
    const QByteArray unitHead = s0->quantity == 1 ? QByteArray(MyPdf::DegreesCelsius) : "%";

    const qint64 t0 = VTDateTime::secondsSince2000(m_logger.firstSampleTime());
    const qint64 interval = m_logger.sampleInterval();
    const VTDec integer(0, VTDec::MinusOnly, 1);
    const VTDDMMCCYYhhmmss timeFormat;
    const MyPdf::VT_Double value4(4, "", 10000);

    int x = Left;
    DynamicPdf::Table table(m_doc, columns, 0, widths);
    auto head = [&] {
        table.begin(x, TableTop);
        table.cell(0, encode(QStringLiteral("№")));
        table.cell(1, t("Дата и время", "Date and time"));
        table.cell(2, two ? QByteArray(MyPdf::DegreesCelsius) : unitHead);
        if (two)
            table.cell(3, "%");
        table.endRow();
    };
    head();
    for (int k = 1; k <= rows; ++k) {
        if (table.y() >= GroupBottom) {
            table.end();
            if (x > lastGroupX) {
                startPage();
                x = Left;
            } else {
                x += groupWidth + GroupGap;
            }
            head();
        }
        // Formatted on the stack: these rows are most of a long report.
        char number[VTDec::MaxText];
        char time[VTDateTime::MaxText];
        char value[VTDec::MaxText];
        table.cell(0, number, integer.write(number, k));
        table.cell(1, time, timeFormat.write(time, t0 + (k - 1) * interval));
        table.cell(2, value, value4.valueWrite(value, s0->values.at(k - 1)));
        if (two)
            table.cell(3, value, value4.valueWrite(value, s1->values.at(k - 1)));
        table.endRow();
    }
    table.end();
}

void PdfReport::emptyPage()
{
    pageStart();
    versionLine();
    int y = title(300);
    y = loggerSection(y);
    missionSection(y);
}
