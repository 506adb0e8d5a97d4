// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "data/fileconversion.h"

#include "data/saveaside.h"
#include "data/tabletdevice_data.h"
#include "report/jsonexport.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace
{

// Writes one format, appending its label and state to `text`; false when the
// operator stopped the run.
bool convertTo(const QString& label, const QString& target, const FileConversion::Options& options,
    const FileConversion::AskConflict& ask, const SaveAside::Writer& writer, FileConversion::Result* result)
{
    const QString absolute = QDir(options.outputPath).absoluteFilePath(target);
    FileConversion::Conflict answer = FileConversion::Conflict::Replace;
    const bool exists = QFileInfo::exists(absolute);
    if (exists)
        answer = ask ? ask(target) : FileConversion::Conflict::Skip;
    result->text += label;
    switch (answer) {
    case FileConversion::Conflict::Skip: result->text += FileConversion::tr("(пропуск)"); return true;
    case FileConversion::Conflict::Abort:
        result->text += FileConversion::tr("(прервано)");
        result->aborted = true;
        return false;
    case FileConversion::Conflict::Refuse:
        result->text += FileConversion::tr("(ошибка)");
        result->errors.append(
            QStringLiteral("%1: %2").arg(absolute, FileConversion::tr("файл уже существует")));
        return true;
    case FileConversion::Conflict::Replace: break;
    }
    const QString error = SaveAside::write(absolute, writer);
    if (!error.isEmpty()) {
        result->text += FileConversion::tr("(ошибка)");
        result->errors.append(QStringLiteral("%1: %2").arg(absolute, error));
    } else if (exists) {
        result->text += FileConversion::tr("(замена)");
    }
    return true;
}

} // namespace

FileConversion::Result FileConversion::convert(
    const QString& path, const Options& options, const AskConflict& ask)
{
    Result result;
    result.source = relativePath(path, options.inputPath);
    result.namedLxl = QFileInfo(path).suffix().compare(QLatin1String("lxl"), Qt::CaseInsensitive) == 0;
    const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::loadFile(path, &result.reason));
    if (!image) {
        result.recognised = false;
        result.text = unrecognisedText();
        return result;
    }
    const QString base = targetBase(result.source);
    if (options.toPdf) {
        const auto pdf = [&image](const QString& file) { return image->savePdf(file); };
        if (!convertTo(QStringLiteral("PDF"), base + QStringLiteral(".pdf"), options, ask, pdf, &result))
            return result;
    }
    if (options.toCsv) {
        if (!result.text.isEmpty())
            result.text += QLatin1Char(' ');
        const auto csv = [&image](const QString& file) { return image->saveCsv(file); };
        if (!convertTo(QStringLiteral("CSV"), base + QStringLiteral(".csv"), options, ask, csv, &result))
            return result;
    }
    if (options.toJson) {
        if (!result.text.isEmpty())
            result.text += QLatin1Char(' ');
        const auto json = [&image](const QString& file) { return JsonExport::write(*image, file); };
        convertTo(QStringLiteral("JSON"), base + QStringLiteral(".json"), options, ask, json, &result);
    }
    return result;
}

QString FileConversion::relativePath(const QString& path, const QString& folder)
{
    return QDir(folder).relativeFilePath(QFileInfo(path).absoluteFilePath());
}

QString FileConversion::targetBase(const QString& relative)
{
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    const int dot = relative.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the file name (".hidden") begins no extension.
    return dot > slash + 1 ? relative.left(dot) : relative;
}

QStringList FileConversion::plainFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files.append(dir.absoluteFilePath(name));
    return files;
}

QString FileConversion::unrecognisedText()
{
    return tr("Файл не распознан.");
}
