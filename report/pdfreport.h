// Zelkor: the PDF report of one logger. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/version.h"
#include "loggers/tabletdevice.h"

#include <QByteArray>
#include <QString>

class PdfChart;

namespace DynamicPdf
{
class Document;
class Table;
struct Font;
} // namespace DynamicPdf

// Lays out a logger's report on a document: a results page per logged
// quantity (identity, mission, alarm statistics, chart) and then table pages
// with every sample. The logger is read only through its interface.
class PdfReport
{
public:
    struct Options {
        bool english = false; // English texts instead of Russian
        bool colour = true; // coloured curve and threshold lines
        double activationEnergy = 83.144; // kJ/mol, for the mean kinetic temperature
        QString buildDate = programBuildDate(); // in every page's footer, as "О программе" shows it
        // From the settings store: the report language and the PDF colour choice.
        static Options fromSettings();
    };

    PdfReport(DynamicPdf::Document& doc, const TabletDevice& logger, Options options);

    // The page builder: call from the document's buildPages().
    void build();

    // Registers the report font under the name "Arial" and makes it current.
    static const DynamicPdf::Font* addFont(DynamicPdf::Document& doc);
    // Stamps the file-creation time and writes the document to a file;
    // returns an error text, empty on success.
    static QString write(DynamicPdf::Document& doc, const QString& fileName);
    // Writes the report of any logger to a file; returns an error text, empty on success.
    static QString save(
        const TabletDevice& logger, const QString& fileName, Options options = Options::fromSettings());

    // Announced page count for a logger.
    static int pageTotal(const TabletDevice& logger);
    // "1д 02ч 03м 04с" style duration (English units when english).
    static QByteArray durationText(qint64 seconds, bool english);

private:
    QByteArray t(const char* russian, const char* english) const;
    QByteArray encode(const QString& text) const;
    int sampleCount() const;

    void pageStart();
    void versionLine();
    int title(int y);
    QByteArray titleText() const;
    int loggerSection(int y);
    int missionSection(int y);
    void resultsPage(int quantity);
    void chart(int top, int quantity, const TabletDevice::Series& series);
    void excursionPage(int quantity, const TabletDevice::Series& series);
    void sampleTables();
    void emptyPage();

    DynamicPdf::Document& m_doc;
    const TabletDevice& m_logger;
    Options m_options;
};
