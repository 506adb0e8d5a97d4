// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/studyreport.h"

#include "core/clock.h"
#include "core/settings.h"
#include "data/saveaside.h"
#include "report/cp1251.h"
#include "report/dynamicpdf.h"
#include "report/mappingstudy.h"
#include "report/mypdf.h"
#include "report/mystream.h"
#include "report/pdfchart.h"
#include "report/pdffontdata.h"
#include "report/pdfreport.h"
#include "report/pdftable.h"
#include "report/vtdatetime.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace
{

// Local time with no zone offset, shared by the JSON and CSV exports so both write times the same
// way.
const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// --- JSON and CSV ---------------------------------------------------------------------------

QJsonValue jsonTime(const QDateTime& time)
{
    // An invalid time is written as JSON null, not as an empty string.
    return time.isValid() ? QJsonValue(time.toString(TimeFormat)) : QJsonValue();
}

QJsonValue jsonNumber(double value)
{
    // NaN and infinities are not valid JSON numbers, so they are written as null.
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue();
}

QStringList coverageNames(int coverage)
{
    QStringList names;
    if (coverage & MappingStudy::StartsLate)
        names << QStringLiteral("startsLate");
    if (coverage & MappingStudy::EndsEarly)
        names << QStringLiteral("endsEarly");
    if (coverage & MappingStudy::NoSamples)
        names << QStringLiteral("noSamples");
    return names;
}

QJsonValue spot(const MappingStudy& study, int index)
{
    // A negative index means the study has no such spot, written as null.
    if (index < 0)
        return QJsonValue();
    return QJsonObject { { QStringLiteral("position"), index },
        { QStringLiteral("label"), study.positions().at(index).place.label },
        { QStringLiteral("rom"), study.positions().at(index).rom } };
}

QString csvNumber(double value)
{
    // The shortest form that reads back to the same value, with a dot: 21.5 gives "21.5"; a
    // missing value leaves the cell empty.
    return std::isfinite(value) ? QString::number(value, 'g', QLocale::FloatingPointShortest) : QString();
}

QString csvText(QString text)
{
    // Quotes only when a separator, quote or newline would break the row, and doubles inner
    // quotes: a;b becomes "a;b" and x"y becomes "x""y".
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The bytes to `path`, on the disk before the rename makes them the target.
QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Each step is checked: a failed open, a short write, a failed flush or a failed fsync returns
    // a translated message instead of an empty string.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()
        || ::fsync(file.handle()) != 0)
        return QCoreApplication::translate("StudyReport", "Ошибка при записи файла: %1").arg(file.errorString());
    return QString();
}

QString syncFile(const QString& path)
{
    QFile file(path);
    // Opens the file read-only only to fsync bytes that another writer has already put there.
    if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0)
        return QCoreApplication::translate("StudyReport", "Ошибка при записи файла: %1").arg(file.errorString());
    return QString();
}

// --- PDF ------------------------------------------------------------------------------------

// Document units (1/10 pt), y down, on A4.
constexpr int PageWidth = 5953;
constexpr int PageHeight = 8419;
constexpr int Left = 300;
constexpr int Width = 5340;
constexpr int Top = 300;
constexpr int BottomLine = 8140;
constexpr int ContentBottom = 8000;
constexpr int PageNumberX = 5340;
constexpr int ChartBottom = 8060;
constexpr int OverviewRowHeight = 120;
constexpr int OverviewFirstRow = 650;
// (8000 - 650) / 120 = 61, minus 2 leaves 59 positions per overview page; pageCount and
// overviewPages both use this, so the page total matches the pages drawn.
constexpr int OverviewRows = (ContentBottom - OverviewFirstRow) / OverviewRowHeight - 2;
constexpr int BlockHeight = 1180;
// 7700 / 1180 = 6 position blocks per page.
constexpr int BlocksPerPage = (ContentBottom - Top) / BlockHeight;
/// Points per curve on the common plot: the lowest and highest of each span, so no spike is lost.
constexpr int CurveSpans = 600;
constexpr int ContentChunk = 10240;

int pagesOf(int items, int perPage)
{
    // Ceiling division: 60 items at 59 per page make 2 pages, and no items make 0.
    return items <= 0 ? 0 : (items + perPage - 1) / perPage;
}

class StudyDocument : public DynamicPdf::Document
{
public:
    StudyDocument(const MappingStudy& study, StudyReport::Options options)
        : s(study)
        , o(options)
    {
        PdfReport::addFont(*this);
    }

protected:
    void buildPages() override
    {
        // The total is computed before any page is drawn, so every footer can print "n / total".
        // The calls below must make exactly the pages pageCount counts: the summary, the plan only
        // when the study has one, then the overview and the position pages.
        reportPage = 0;
        reportPageTotal = StudyReport::pageCount(s);
        summaryPage();
        if (s.hasPlan())
            planPage();
        overviewPages();
        positionPages();
    }

private:
    QByteArray t(const char* russian, const char* english) const
    {
        // Picks the language by the option and converts to CP1251, the encoding all page text is
        // put in here.
        return Cp1251::fromUnicode(QString::fromUtf8(o.english ? english : russian));
    }
    static QByteArray encode(const QString& text) { return Cp1251::fromUnicode(text); }
    static QByteArray time(const QDateTime& t)
    {
        // A missing time prints as a dash.
        return t.isValid() ? encode(t.toString(QStringLiteral("dd.MM.yyyy HH:mm"))) : QByteArray("-");
    }
    static QByteArray value(double v)
    {
        return std::isfinite(v) ? MyPdf::VT_Double(2, MyPdf::DegreesCelsius, 100).valueTextWithSuffix(v)
                                : QByteArray("-");
    }
    QByteArray duration(qint64 seconds) const { return PdfReport::durationText(seconds, o.english); }
    QByteArray hours(qint64 seconds) const
    {
        // Seconds as hours with one decimal: 5400 gives "1.5 h".
        return QByteArray::number(double(seconds) / 3600.0, 'f', 1) + t(" ч", " h");
    }
    QByteArray coverageText(int coverage) const
    {
        // The parts come in a fixed order and are joined with "; "; the result is empty when no
        // flag is set.
        QList<QByteArray> parts;
        if (coverage & MappingStudy::NoSamples)
            parts << t("нет замеров в периоде", "no samples in the window");
        if (coverage & MappingStudy::StartsLate)
            parts << t("начало позже начала периода", "starts after the window's start");
        if (coverage & MappingStudy::EndsEarly)
            parts << t("конец раньше конца периода", "ends before the window's end");
        QByteArray out;
        for (const QByteArray& p : parts)
            out += (out.isEmpty() ? QByteArray() : QByteArray("; ")) + p;
        return out;
    }
    // Names of positions, wrapped into lines of about `width` characters.
    QByteArray labels(const QVector<int>& indices, int width = 48) const
    {
        if (indices.isEmpty())
            return t("нет", "none");
        QByteArray out;
        int lineLength = 0;
        for (int k = 0; k < indices.size(); ++k) {
            QByteArray name = encode(s.positions().at(indices.at(k)).place.label);
            if (k + 1 < indices.size())
                name += "; ";
            // Breaks before a name that would pass the width, but never at the start of a line, so
            // a name longer than the width stands alone on its line. Each name but the last
            // carries its "; " into the count.
            if (lineLength > 0 && lineLength + name.size() > width) {
                out += '\n';
                lineLength = 0;
            }
            out += name;
            lineLength += name.size();
        }
        return out;
    }

    void pageStart()
    {
        // Every page starts from the same drawing state, since the overview and position pages
        // leave font size and padding changed.
        setBold(false);
        setRotation(0);
        setFontSize(100);
        setPadding(30);
        setUnitsPerPoint(10);
        newPage(PageWidth, PageHeight);
        putColour(0, 0, 0, " RG\n");
        putColour(0, 0, 0, " rg\n");
        put("4 w\n");
        // The page is counted before its number is printed, so the first page shows 1 / total.
        ++reportPage;
        const VTDec integer(0, VTDec::MinusOnly, 1);
        text(PageNumberX, BottomLine, integer.text(reportPage) + " / " + integer.text(reportPageTotal));
        QByteArray foot = t("Картирование температуры", "Temperature mapping") + ": " + time(s.options().from) + " - "
            + time(s.options().to);
        text(Left, BottomLine, foot);
    }
    void heading(int y, const QByteArray& line)
    {
        setBold(true);
        text(Left, y, line);
        setBold(false);
    }
    // In monochrome every highlight colour turns black; putColour is called directly wherever
    // black is wanted in any mode.
    void colour(int r, int g, int b, const char* op) { putColour(o.colour ? r : 0, o.colour ? g : 0, o.colour ? b : 0, op); }

    void summaryPage()
    {
        pageStart();
        QByteArray title = t("Отчёт о картировании температуры", "Temperature mapping report");
        title += "   " + t("Файл создан:", "File created:") + ' ' + time(fileCreated);
        heading(Top, title);

        const auto& p = s.positions();
        // Two columns: labels in the first 1700 units and values in the remaining 3640, ending at
        // Width.
        DynamicPdf::Table table(*this, 2, Width - 1700, { 1700 });
        table.begin(Left, Top + 150);
        auto row = [&](const QByteArray& a, const QByteArray& b) {
            table.cell(0, a);
            table.cell(1, b);
            table.endRow();
        };
        // The window's length in seconds, printed after the two dates.
        const qint64 span = s.options().from.secsTo(s.options().to);
        row(t("Период:", "Window:"), time(s.options().from) + " - " + time(s.options().to) + "  (" + duration(span) + ")");
        row(t("Позиций:", "Positions:"), QByteArray::number(p.size()));
        // Study-wide limits print as a range; otherwise each logger's own thresholds apply and
        // only this text says so.
        if (s.options().studyLimits)
            row(t("Пределы:", "Limits:"), value(s.options().low) + " ... " + value(s.options().high));
        else
            row(t("Пределы:", "Limits:"), t("пороги каждого регистратора", "each logger's own thresholds"));
        // A spot row is printed only when the study found that spot (index not negative).
        if (s.hotSpot() >= 0) {
            const MappingStudy::Position& h = p.at(s.hotSpot());
            row(t("Горячая точка:", "Hot spot:"),
                encode(h.place.label) + ": " + t("макс. ", "max ") + value(h.maximum) + t(" в ", " at ")
                    + time(h.maximumTime));
        }
        if (s.coldSpot() >= 0) {
            const MappingStudy::Position& c = p.at(s.coldSpot());
            row(t("Холодная точка:", "Cold spot:"),
                encode(c.place.label) + ": " + t("мин. ", "min ") + value(c.minimum) + t(" в ", " at ")
                    + time(c.minimumTime));
        }
        row(t("Разброс средних:", "Spread of the means:"), value(s.meanSpread()));
        row(t("Вне пределов:", "Outside the limits:"), labels(s.outsideLimits()));
        row(t("Не покрывают период:", "Not covering the window:"), labels(s.notCovering()));
        row(t("СКТ:", "MKT:"),
            "Ea " + QByteArray::number(s.options().activationEnergy, 'f', 3) + t(" кДж/моль", " kJ/mol"));
        table.end();
        // The chart fills the rest of the page, starting 150 units under the table's last rule.
        chart(table.y() + 150);
    }

    void curveColour(int index, int* r, int* g, int* b) const
    {
        if (!o.colour) {
            *r = *g = *b = 45;
            return;
        }
        // Hue steps of 137 degrees put neighbouring positions far apart on the colour wheel. The
        // components are rescaled from 0..255 to the 0..100 used by this document's colours, so
        // 255 becomes 100.
        const QColor c = QColor::fromHsv((index * 137) % 360, 160, 200);
        *r = c.red() * 100 / 255;
        *g = c.green() * 100 / 255;
        *b = c.blue() * 100 / 255;
    }

    void curve(PdfChart& c, const MappingStudy::Position& p, int width, int r, int g, int b)
    {
        // A position with no values draws nothing, so no line is begun or ended for it.
        const int n = p.values.size();
        if (n == 0)
            return;
        const qint64 t0 = VTDateTime::secondsSince2000(p.firstSample);
        bool started = false;
        auto point = [&](int k) {
            // Sample k lies k intervals after the first sample, in seconds since 2000 like the
            // time axis. Temperatures are in ten-thousandths of a degree, the value axis's unit,
            // so 21.5 gives 215000.
            const int px = c.x(t0 + qint64(k) * p.interval);
            const int py = c.y(MyPdf::truncated(p.values.at(k) * 10000));
            // The first plotted point opens the line with its width and colour, and the later
            // points extend it.
            if (!started)
                c.beginLine(width, r, g, b, 0, px, py);
            else
                c.lineTo(px, py);
            started = true;
        };
        for (const int k : MappingStudy::plottedIndices(p.values, CurveSpans))
            point(k);
        c.endLine();
    }

    void chart(int top)
    {
        const auto& p = s.positions();
        heading(top, t("Все позиции за период", "All positions over the window"));
        // Legend: hot and cold spot, limits.
        int legendY = top + 130;
        // The legend uses a smaller font; the size goes back to 100 before the chart is drawn.
        setFontSize(80);
        if (s.hotSpot() >= 0) {
            colour(100, 0, 0, " rg\n");
            text(Left, legendY, t("Горячая точка: ", "Hot spot: ") + encode(p.at(s.hotSpot()).place.label));
        }
        if (s.coldSpot() >= 0) {
            colour(0, 0, 100, " rg\n");
            text(Left + 2670, legendY, t("Холодная точка: ", "Cold spot: ") + encode(p.at(s.coldSpot()).place.label));
        }
        putColour(0, 0, 0, " rg\n");
        setFontSize(100);

        double lowest = NAN;
        double highest = NAN;
        // The value range covers only positions with samples. NaN marks "no value yet", so the
        // first position seeds both ends.
        for (const MappingStudy::Position& q : p) {
            if (q.samples == 0)
                continue;
            lowest = std::isnan(lowest) ? q.minimum : std::min(lowest, q.minimum);
            highest = std::isnan(highest) ? q.maximum : std::max(highest, q.maximum);
        }
        // Finite study limits widen the range so that their lines fall inside the chart.
        if (s.options().studyLimits) {
            for (const double limit : { s.options().low, s.options().high }) {
                if (!std::isfinite(limit))
                    continue;
                lowest = std::isnan(lowest) ? limit : std::min(lowest, limit);
                highest = std::isnan(highest) ? limit : std::max(highest, limit);
            }
        }
        // With nothing to show the range is 0..0, and the margin below keeps it from being empty.
        if (std::isnan(lowest))
            lowest = highest = 0;

        const VTDDMMhhmm timeFormat;
        const MyPdf::VT_Dat1 valueFormat;
        // The chart runs from under the legend down to ChartBottom, across the full content width.
        PdfChart c(*this, Left, legendY + 150, Width, ChartBottom - legendY - 150);
        const int timeAxis = c.addAxis(PdfChart::AxisKind::Time, 700, &timeFormat, QByteArray());
        const int valueAxis = c.addAxis(PdfChart::AxisKind::Value, 500, &valueFormat,
            t("Температура [°C]", "Temperature [°C]"));
        const qint64 t0 = VTDateTime::secondsSince2000(s.options().from);
        // The time span is at least one second. Each side gets 1/32 of it as margin, at least 1 s,
        // so a 7-day window of 604800 s gets 18900 s on each side.
        const qint64 t1 = std::max(t0 + 1, VTDateTime::secondsSince2000(s.options().to));
        const qint64 tm = std::max<qint64>(1, (t1 - t0) / 32);
        c.setRange(timeAxis, t0 - tm, (t1 - t0) + 2 * tm);
        const qint64 v0 = MyPdf::truncated(lowest * 10000);
        const qint64 v1 = MyPdf::truncated(highest * 10000);
        // The value margin is 1/32 of the span but at least 1000 (0.1 °C): 2 to 8 °C is
        // 20000..80000, with a margin of 1875.
        const qint64 vm = std::max<qint64>(1000, (v1 - v0) / 32);
        c.setRange(valueAxis, v0 - vm, (v1 - v0) + 2 * vm);
        c.drawFrame();

        // The ordinary curves go first, thin; the spots are left for later.
        for (int i = 0; i < p.size(); ++i) {
            if (i == s.hotSpot() || i == s.coldSpot())
                continue;
            int r, g, b;
            curveColour(i, &r, &g, &b);
            curve(c, p.at(i), 4, r, g, b);
        }
        // The spots last, thicker, so other curves do not hide them.
        if (s.coldSpot() >= 0 && s.coldSpot() != s.hotSpot())
            curve(c, p.at(s.coldSpot()), 14, 0, 0, o.colour ? 100 : 0);
        // Hot is drawn after cold, and cold is skipped when it is the same position, so a position
        // that is both appears once, in red.
        if (s.hotSpot() >= 0)
            curve(c, p.at(s.hotSpot()), 14, o.colour ? 100 : 0, 0, 0);
        if (s.options().studyLimits) {
            for (const double limit : { s.options().low, s.options().high }) {
                if (!std::isfinite(limit))
                    continue;
                const int y = c.y(MyPdf::truncated(limit * 10000));
                // Each limit line covers exactly the window, from t0 to t1, not the margins; in
                // colour the high limit is red and the low limit blue.
                c.beginLine(10, o.colour && limit == s.options().high ? 60 : 0, 0,
                    o.colour && limit == s.options().low ? 60 : 0, 42, c.x(t0), y);
                c.lineTo(c.x(t1), y);
                c.endLine();
            }
        }
        // Resets the stroke colour and width that the chart lines changed.
        put("0 0 0 RG\n4 w\n");
    }

    void rect(int x, int y, int w, int h, const char* op)
    {
        // Puts a PDF re operator with y and height negated, since positions here grow downward.
        put(QByteArray::number(x) + ' ' + QByteArray::number(-y) + ' ' + QByteArray::number(w) + ' '
            + QByteArray::number(-h) + " re " + op + "\n");
    }

    // Cold means blue, hot ones red, through white.
    void meanColour(double share, int* r, int* g, int* b) const
    {
        // A share of 0 gives blue (20, 40, 100), 0.5 white (100, 100, 100) and 1 red (100, 20,
        // 20). In monochrome it runs from grey 90 to 20, darker meaning warmer.
        share = std::clamp(share, 0.0, 1.0);
        if (!o.colour) {
            *r = *g = *b = int(90 - 70 * share);
            return;
        }
        if (share < 0.5) {
            const double k = share * 2;
            *r = int(20 + 80 * k);
            *g = int(40 + 60 * k);
            *b = 100;
        } else {
            const double k = (share - 0.5) * 2;
            *r = 100;
            *g = int(100 - 80 * k);
            *b = int(100 - 80 * k);
        }
    }

    void planPage()
    {
        pageStart();
        heading(Top, t("План: позиции по средней температуре", "Plan: positions by mean temperature"));
        const auto& p = s.positions();
        // The plan's bounds come from positions with coordinates; the mean bounds come only from
        // those that also have samples.
        double x0 = NAN, x1 = NAN, y0 = NAN, y1 = NAN, m0 = NAN, m1 = NAN;
        for (const MappingStudy::Position& q : p) {
            if (!q.place.hasPlan())
                continue;
            x0 = std::isnan(x0) ? q.place.x : std::min(x0, q.place.x);
            x1 = std::isnan(x1) ? q.place.x : std::max(x1, q.place.x);
            y0 = std::isnan(y0) ? q.place.y : std::min(y0, q.place.y);
            y1 = std::isnan(y1) ? q.place.y : std::max(y1, q.place.y);
            if (q.samples > 0) {
                m0 = std::isnan(m0) ? q.mean : std::min(m0, q.mean);
                m1 = std::isnan(m1) ? q.mean : std::max(m1, q.mean);
            }
        }
        // The plan keeps its proportions inside the box, y up as on a drawing.
        constexpr int Box = 1100;
        constexpr int BoxWidth = Width - 1000;
        constexpr int BoxHeight = 5600;
        // Each span has a tiny floor so that a single position, or positions in a line, do not
        // divide by zero; the zero extent then centres them.
        const double spanX = std::max(x1 - x0, 1e-9);
        const double spanY = std::max(y1 - y0, 1e-9);
        // One scale for both axes keeps the proportions: x 0..10 and y 0..5 give min(4340/10,
        // 5600/5) = 434, so the plan is 4340 wide and 2170 high.
        const double scale = std::min(BoxWidth / spanX, BoxHeight / spanY);
        // The plan is centred in the box: for that plan offsetX = 700 and bottom = 6700 - (5600 -
        // 2170) / 2 = 4985.
        const int offsetX = Left + 400 + int((BoxWidth - (x1 - x0) * scale) / 2);
        const int bottom = Box + BoxHeight - int((BoxHeight - (y1 - y0) * scale) / 2);
        put("0 0 0 RG\n8 w\n");
        // The frame leaves 400 units of margin above and below the plotting box.
        rect(Left, Box - 400, Width, BoxHeight + 800, "S");
        constexpr int Mark = 180;
        setFontSize(70);
        for (int i = 0; i < p.size(); ++i) {
            const MappingStudy::Position& q = p.at(i);
            if (!q.place.hasPlan())
                continue;
            const int cx = offsetX + int((q.place.x - x0) * scale);
            // Subtracting flips y, so a larger plan y is higher on the page.
            const int cy = bottom - int((q.place.y - y0) * scale);
            // Without samples the mark keeps 100, 100, 100 instead of a mean colour.
            int r = 100, g = 100, b = 100;
            if (q.samples > 0)
                meanColour(m1 > m0 ? (q.mean - m0) / (m1 - m0) : 0.5, &r, &g, &b);
            putColour(r, g, b, " rg\n");
            rect(cx - Mark / 2, cy - Mark / 2, Mark, Mark, "f");
            put("0 0 0 RG\n4 w\n");
            // A position that does not cover the window gets a dashed outline; the dash is reset
            // right after, so later strokes are solid.
            if (!q.coversWindow())
                put("[20] 0 d\n");
            rect(cx - Mark / 2, cy - Mark / 2, Mark, Mark, "S");
            put("[] 0 d\n");
            if (i == s.hotSpot() || i == s.coldSpot()) {
                // A ring around the spot, red for hot, blue for cold.
                const bool hot = i == s.hotSpot();
                put("20 w\n");
                colour(hot ? 100 : 0, 0, hot ? 0 : 100, " RG\n");
                // The ring is twice the size of the mark and centred on it; hot takes precedence
                // when a position is both.
                rect(cx - Mark, cy - Mark, 2 * Mark, 2 * Mark, "S");
                put("0 0 0 RG\n4 w\n");
            }
            putColour(0, 0, 0, " rg\n");
            QByteArray name = encode(q.place.label);
            if (!q.coversWindow())
                name += " *";
            // The name and the mean sit to the right of the mark, the name above the mean.
            text(cx + Mark, cy - 70, name);
            text(cx + Mark, cy + 10, value(q.mean));
        }
        setFontSize(80);
        // The colour scale and what the marks mean.
        const int legendY = Box + BoxHeight + 550;
        // Twenty swatches from share 0 to 1 (k / 19), with the lowest and highest mean written
        // under the scale.
        for (int k = 0; k < 20; ++k) {
            int r, g, b;
            meanColour(k / 19.0, &r, &g, &b);
            putColour(r, g, b, " rg\n");
            rect(Left + 1300 + k * 100, legendY, 100, 120, "f");
        }
        putColour(0, 0, 0, " rg\n");
        text(Left, legendY + 20, t("Средняя температура:", "Mean temperature:"));
        text(Left + 1300, legendY + 150, value(m0));
        text(Left + 3000, legendY + 150, value(m1));
        text(Left, legendY + 330,
            t("Рамка: красная - горячая точка, синяя - холодная; * и пунктир - не покрывает период",
                "Ring: red - hot spot, blue - cold spot; * and dashes - does not cover the window"));
        setFontSize(100);
    }

    void overviewPages()
    {
        const auto& p = s.positions();
        // Nine boundaries for ten columns; the last column follows at 4980 + 360 = 5340, the full
        // width.
        const QVector<int> bounds { 200, 1250, 2220, 2700, 3180, 3660, 4140, 4620, 4980 };
        int row = 0;
        // Each page repeats the heading, the legend and the header row, then takes up to
        // OverviewRows positions; row carries on across pages.
        while (row < p.size()) {
            pageStart();
            heading(Top, t("Позиции", "Positions"));
            setFontSize(80);
            setPadding(20);
            text(Left, Top + 130,
                t("Жирным: красным - горячая точка, синим - холодная; * - не покрывает период",
                    "Bold: red - hot spot, blue - cold spot; * - does not cover the window"));
            DynamicPdf::Table table(*this, 10, 360, bounds);
            table.begin(Left, Top + 230);
            const QList<QByteArray> head { "N", t("Метка", "Label"), t("Номер", "ROM"), t("Замеров", "Samples"),
                t("Мин.", "Min"), t("Макс.", "Max"), t("Средн.", "Mean"), t("СКТ", "MKT"), t("Ниже", "Below"),
                t("Выше", "Above") };
            setBold(true);
            for (int c = 0; c < head.size(); ++c)
                table.cell(c, head.at(c));
            table.endRow();
            setBold(false);
            for (int k = 0; k < OverviewRows && row < p.size(); ++k, ++row) {
                const MappingStudy::Position& q = p.at(row);
                const bool hot = row == s.hotSpot();
                const bool cold = row == s.coldSpot();
                if (hot || cold) {
                    // Bold text is stroked as well as filled: both in the spot's colour.
                    setBold(true);
                    // Red wins when one position is both hot and cold; blue is used only for a
                    // position that is cold and not hot.
                    colour(hot ? 100 : 0, 0, cold && !hot ? 100 : 0, " rg\n");
                    colour(hot ? 100 : 0, 0, cold && !hot ? 100 : 0, " RG\n");
                }
                QByteArray label = encode(q.place.label);
                if (!q.coversWindow())
                    label += " *";
                table.cell(0, QByteArray::number(row + 1));
                table.cell(1, label);
                table.cell(2, encode(q.rom));
                table.cell(3, QByteArray::number(q.samples));
                table.cell(4, value(q.minimum));
                table.cell(5, value(q.maximum));
                table.cell(6, value(q.mean));
                table.cell(7, value(q.mkt));
                table.cell(8, q.hasLimits ? hours(q.secondsBelow) : QByteArray("-"));
                table.cell(9, q.hasLimits ? hours(q.secondsAbove) : QByteArray("-"));
                table.endRow();
                // Back to normal weight and black, so the next row is plain.
                if (hot || cold) {
                    setBold(false);
                    putColour(0, 0, 0, " rg\n");
                    putColour(0, 0, 0, " RG\n");
                }
            }
            // The vertical rules come last, once the table's bottom is known.
            table.end();
            setFontSize(100);
            setPadding(30);
        }
    }

    void positionPages()
    {
        const auto& p = s.positions();
        int index = 0;
        while (index < p.size()) {
            pageStart();
            int y = Top;
            // Blocks are BlockHeight apart and index carries across pages, as pageCount assumes.
            for (int k = 0; k < BlocksPerPage && index < p.size(); ++k, ++index) {
                positionBlock(y, index);
                y += BlockHeight;
            }
        }
    }

    void positionBlock(int y, int index)
    {
        const MappingStudy::Position& q = s.positions().at(index);
        // The head holds the number, label and ROM, with the model added only when it is known.
        QByteArray head = QByteArray::number(index + 1) + ". " + encode(q.place.label) + "  [" + encode(q.rom)
            + (q.model.isEmpty() ? QByteArray() : " " + encode(q.model)) + "]";
        // Coordinates are printed only for positions on the plan, and z only when it is finite.
        if (q.place.hasPlan()) {
            head += "  x " + encode(QString::number(q.place.x)) + ", y " + encode(QString::number(q.place.y));
            if (std::isfinite(q.place.z))
                head += ", z " + encode(QString::number(q.place.z));
        }
        heading(y, head);
        QByteArray note;
        if (index == s.hotSpot())
            note += t("Горячая точка. ", "Hot spot. ");
        if (index == s.coldSpot())
            note += t("Холодная точка. ", "Cold spot. ");
        if (!q.coversWindow())
            note += t("Не покрывает период: ", "Does not cover the window: ") + coverageText(q.coverage);
        setFontSize(80);
        if (!note.isEmpty()) {
            setBold(true);
            // Red for the hot spot or incomplete coverage, blue for the cold spot; a cold spot
            // that does not cover the window gets both.
            const int red = index == s.hotSpot() || !q.coversWindow() ? 100 : 0;
            const int blue = index == s.coldSpot() ? 100 : 0;
            colour(red, 0, blue, " rg\n");
            colour(red, 0, blue, " RG\n");
            text(Left + 50, y + 130, note);
            putColour(0, 0, 0, " rg\n");
            putColour(0, 0, 0, " RG\n");
            setBold(false);
        }
        setPadding(20);
        // Four columns of 1335 fill Width exactly.
        DynamicPdf::Table table(*this, 4, 1335);
        table.begin(Left, y + 250);
        auto row = [&](const QByteArray& a, const QByteArray& b, const QByteArray& c, const QByteArray& d) {
            table.cell(0, a);
            table.cell(1, b);
            table.cell(2, c);
            table.cell(3, d);
            table.endRow();
        };
        row(t("Замеров в периоде:", "Samples in the window:"), QByteArray::number(q.samples),
            t("Интервал:", "Interval:"), duration(q.interval));
        row(t("Первый замер:", "First sample:"), time(q.firstSample), t("Последний замер:", "Last sample:"),
            time(q.lastSample));
        row(t("Минимум:", "Minimum:"), value(q.minimum), t("когда:", "when:"), time(q.minimumTime));
        row(t("Максимум:", "Maximum:"), value(q.maximum), t("когда:", "when:"), time(q.maximumTime));
        row(t("Среднее:", "Mean:"), value(q.mean), t("СКТ:", "MKT:"), value(q.mkt));
        if (q.hasLimits) {
            row(t("Нижний предел:", "Low limit:"), value(q.low), t("Верхний предел:", "High limit:"), value(q.high));
            row(t("Ниже предела:", "Below the limit:"), duration(q.secondsBelow), t("Выше предела:", "Above the limit:"),
                duration(q.secondsAbove));
        } else {
            row(t("Пределы:", "Limits:"), t("нет", "none"), QByteArray(), QByteArray());
        }
        // Rules only at the outer edges and between the two label/value pairs, so each pair reads
        // as one unit.
        table.rule({ 0, 2, 4 });
        // Restores the sizes pageStart set, for the next block.
        setFontSize(100);
        setPadding(30);
    }

    const MappingStudy& s;
    StudyReport::Options o;
};

} // namespace

StudyReport::Options StudyReport::Options::fromSettings()
{
    Options o;
    o.english = Settings::englishReports();
    // Colour only when the setting is exactly 1; any other value means monochrome.
    o.colour = Settings::instance().pdfColour() == 1;
    return o;
}

int StudyReport::pageCount(const MappingStudy& study)
{
    const int n = study.positions().size();
    // The summary page, the plan page if there is one, then the overview and block pages: 10
    // positions with a plan give 1 + 1 + 1 + 2 = 5.
    return 1 + (study.hasPlan() ? 1 : 0) + pagesOf(n, OverviewRows) + pagesOf(n, BlocksPerPage);
}

QByteArray StudyReport::json(const MappingStudy& study)
{
    const MappingStudy::Options& o = study.options();
    QJsonArray positions;
    for (const MappingStudy::Position& p : study.positions()) {
        // Per-position limits are null when the position has none; NaN values and invalid times
        // become null through the helpers.
        positions.append(QJsonObject {
            { QStringLiteral("label"), p.place.label },
            { QStringLiteral("rom"), p.rom },
            { QStringLiteral("model"), p.model },
            { QStringLiteral("x"), jsonNumber(p.place.x) },
            { QStringLiteral("y"), jsonNumber(p.place.y) },
            { QStringLiteral("z"), jsonNumber(p.place.z) },
            { QStringLiteral("interval"), p.interval },
            { QStringLiteral("firstSample"), jsonTime(p.firstSample) },
            { QStringLiteral("lastSample"), jsonTime(p.lastSample) },
            { QStringLiteral("samples"), p.samples },
            { QStringLiteral("min"), jsonNumber(p.minimum) },
            { QStringLiteral("minTime"), jsonTime(p.minimumTime) },
            { QStringLiteral("max"), jsonNumber(p.maximum) },
            { QStringLiteral("maxTime"), jsonTime(p.maximumTime) },
            { QStringLiteral("mean"), jsonNumber(p.mean) },
            { QStringLiteral("mkt"), jsonNumber(p.mkt) },
            { QStringLiteral("low"), p.hasLimits ? jsonNumber(p.low) : QJsonValue() },
            { QStringLiteral("high"), p.hasLimits ? jsonNumber(p.high) : QJsonValue() },
            { QStringLiteral("secondsBelow"), double(p.secondsBelow) },
            { QStringLiteral("secondsAbove"), double(p.secondsAbove) },
            { QStringLiteral("outsideLimits"), p.outsideLimits() },
            { QStringLiteral("coversWindow"), p.coversWindow() },
            { QStringLiteral("coverage"), QJsonArray::fromStringList(coverageNames(p.coverage)) },
        });
    }
    // These are indices into positions, the same numbers spot() writes as "position".
    QJsonArray outside;
    for (const int i : study.outsideLimits())
        outside.append(i);
    QJsonArray notCovering;
    for (const int i : study.notCovering())
        notCovering.append(i);
    // "limits" is an object when the limits are study-wide, and otherwise the string "own".
    const QJsonObject root {
        { QStringLiteral("format"), QString::fromLatin1(Format) },
        { QStringLiteral("from"), jsonTime(o.from) },
        { QStringLiteral("to"), jsonTime(o.to) },
        { QStringLiteral("limits"),
            o.studyLimits ? QJsonValue(QJsonObject { { QStringLiteral("low"), jsonNumber(o.low) },
                                { QStringLiteral("high"), jsonNumber(o.high) } })
                          : QJsonValue(QStringLiteral("own")) },
        { QStringLiteral("activationEnergy"), o.activationEnergy },
        { QStringLiteral("positions"), positions },
        { QStringLiteral("hotSpot"), spot(study, study.hotSpot()) },
        { QStringLiteral("coldSpot"), spot(study, study.coldSpot()) },
        { QStringLiteral("meanSpread"), jsonNumber(study.meanSpread()) },
        { QStringLiteral("outsideLimits"), outside },
        { QStringLiteral("notCovering"), notCovering },
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray StudyReport::csv(const MappingStudy& study)
{
    // The header and the cells below must stay in the same order: 22 columns each.
    QString out = QStringLiteral(
        "label;rom;model;x;y;z;interval;firstSample;lastSample;samples;min;minTime;max;maxTime;mean;mkt;"
        "low;high;secondsBelow;secondsAbove;coversWindow;spot\n");
    const auto time = [](const QDateTime& t) { return t.isValid() ? t.toString(TimeFormat) : QString(); };
    for (int i = 0; i < study.positions().size(); ++i) {
        const MappingStudy::Position& p = study.positions().at(i);
        QStringList spots;
        if (i == study.hotSpot())
            spots << QStringLiteral("hot");
        // "spot" holds "hot", "cold", or both separated by a space.
        if (i == study.coldSpot())
            spots << QStringLiteral("cold");
        const QStringList cells { csvText(p.place.label), p.rom, csvText(p.model), csvNumber(p.place.x),
            csvNumber(p.place.y), csvNumber(p.place.z), QString::number(p.interval), time(p.firstSample),
            time(p.lastSample), QString::number(p.samples), csvNumber(p.minimum), time(p.minimumTime),
            csvNumber(p.maximum), time(p.maximumTime), csvNumber(p.mean), csvNumber(p.mkt),
            p.hasLimits ? csvNumber(p.low) : QString(), p.hasLimits ? csvNumber(p.high) : QString(),
            QString::number(p.secondsBelow), QString::number(p.secondsAbove),
            p.coversWindow() ? QStringLiteral("true") : QStringLiteral("false"), spots.join(QLatin1Char(' ')) };
        out += cells.join(QLatin1Char(';')) + QLatin1Char('\n');
    }
    // UTF-8, with no byte-order mark added.
    return out.toUtf8();
}

QString StudyReport::writeJson(const MappingStudy& study, const QString& path)
{
    // The bytes are built first, so the lambda only writes them.
    const QByteArray bytes = json(study);
    // SaveAside::write hands the lambda the aside path; an empty string from it means success, as
    // writeBytes returns.
    return SaveAside::write(path, [&](const QString& aside) { return writeBytes(aside, bytes); });
}

QString StudyReport::writeCsv(const MappingStudy& study, const QString& path)
{
    const QByteArray bytes = csv(study);
    return SaveAside::write(path, [&](const QString& aside) { return writeBytes(aside, bytes); });
}

QString StudyReport::writePdf(const MappingStudy& study, const QString& path, Options options)
{
    return SaveAside::write(path, [&](const QString& aside) {
        // The document is built inside the lambda and written straight to the aside file.
        StudyDocument doc(study, options);
        const QString error = PdfReport::write(doc, aside);
        // Only after a successful write is the aside file fsynced; otherwise the writer's error is
        // returned unchanged.
        return error.isEmpty() ? syncFile(aside) : error;
    });
}
