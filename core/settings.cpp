// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include "core/checksum.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {

const QString versionText = QStringLiteral("1.16");
bool englishReportsFlag = false;

template <typename T>
bool assignIfChanged(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}  // namespace

Settings& Settings::instance()
{
    static Settings settings;
    return settings;
}

Settings::Settings()
{
    load();
    setPassword(nullptr);
}

bool Settings::englishReports()
{
    return englishReportsFlag;
}

QString Settings::folder()
{
    return QDir::homePath() + QStringLiteral("/Zelkor");
}

bool Settings::setLanguage(int value)
{
    if (!assignIfChanged(languageValue, value))
        return false;
    save();
    return true;
}

#define ZELKOR_SETTER(Name, Type, field)            \
    void Settings::Name(Type value)                 \
    {                                               \
        if (assignIfChanged(field, value))          \
            save();                                 \
    }

ZELKOR_SETTER(setLxFamily, int, lxFamilyValue)
ZELKOR_SETTER(setTemperatureUnit, int, temperatureUnitValue)
ZELKOR_SETTER(setTemperaturePrecision, int, temperaturePrecisionValue)
ZELKOR_SETTER(setHumidityPrecision, int, humidityPrecisionValue)
ZELKOR_SETTER(setReserved, int, reservedValue)
ZELKOR_SETTER(setAddCommentToFileName, int, addCommentToFileNameValue)
ZELKOR_SETTER(setOpenFilePath, const QString&, openFilePathValue)
ZELKOR_SETTER(setSaveFilePath, const QString&, saveFilePathValue)
ZELKOR_SETTER(setCheckFilePath, const QString&, checkFilePathValue)
ZELKOR_SETTER(setPdfColour, int, pdfColourValue)
ZELKOR_SETTER(setCurrentPreset, const TabletProgSettings&, currentPresetValue)
ZELKOR_SETTER(setAutoSave, const AutoSave&, autoSaveValue)
ZELKOR_SETTER(setFileProcessing, const FileProcessing&, fileProcessingValue)

#undef ZELKOR_SETTER

void Settings::setPassword(const uint8_t* bytes)
{
    passwordValue = bytes ? QByteArray(reinterpret_cast<const char*>(bytes), 8)
                          : QByteArray(8, char(0xFF));
}

TabletProgSettings Settings::preset(int index) const
{
    if (index < 0 || index >= presetPool.size())
        return TabletProgSettings();
    return presetPool.at(index);
}

int Settings::presetIndex(const QString& name) const
{
    for (int i = 0; i < presetPool.size(); ++i)
        if (presetPool.at(i).name == name)
            return i;
    return presetPool.size();
}

void Settings::storePreset(const TabletProgSettings& preset)
{
    const int index = presetIndex(preset.name);
    if (index == presetPool.size())
        presetPool.append(preset);
    else if (presetPool.at(index) != preset)
        presetPool[index] = preset;
    else
        return;
    save();
}

bool Settings::removePreset(int index)
{
    if (index < 0 || index >= presetPool.size())
        return false;
    presetPool.removeAt(index);
    save();
    return true;
}

bool Settings::movePreset(int index, bool down)
{
    const int other = down ? index + 1 : index - 1;
    if (index < 0 || index >= presetPool.size() || other < 0 || other >= presetPool.size())
        return false;
    presetPool.swapItemsAt(index, other);
    save();
    return true;
}

void Settings::save()
{
    QByteArray content;
    {
        QDataStream out(&content, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << versionText << qint32(languageValue) << qint32(temperatureUnitValue)
            << qint32(temperaturePrecisionValue) << qint32(humidityPrecisionValue)
            << qint32(reservedValue) << qint32(addCommentToFileNameValue) << qint32(lxFamilyValue)
            << openFilePathValue << saveFilePathValue << checkFilePathValue << qint32(pdfColourValue)
            << qint32(presetPool.size());
        for (const TabletProgSettings& preset : presetPool)
            out << preset;
        out << currentPresetValue << qint32(autoSaveValue.saveLxl ? 1 : 0)
            << qint32(autoSaveValue.savePdf ? 1 : 0) << qint32(autoSaveValue.saveCsv ? 1 : 0)
            << autoSaveValue.path << qint32(fileProcessingValue.toPdf ? 1 : 0)
            << qint32(fileProcessingValue.toCsv ? 1 : 0) << fileProcessingValue.inputPath
            << fileProcessingValue.outputPath;
        out << qint16(Checksum::crc16Modbus(content));
    }
    QDir().mkpath(folder());
    QFile file(folder() + QLatin1Char('/') + fileNameValue);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(content);
}

void Settings::load()
{
    const QString path = folder() + QLatin1Char('/') + fileNameValue;
    QByteArray content;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
    }
    if (content.isEmpty() || Checksum::crc16Modbus(content) != 0) {
        QFile::remove(path);
        return;
    }
    QDataStream in(content);
    in.setByteOrder(QDataStream::LittleEndian);
    QString version;
    in >> version;
    if (version != versionText) {
        QFile::remove(path);
        return;
    }
    qint32 language, tUnit, tPrec, hPrec, reserved, addComment, lxFamily, pdfColour, count;
    QString openPath, savePath, checkPath;
    in >> language >> tUnit >> tPrec >> hPrec >> reserved >> addComment >> lxFamily >> openPath
        >> savePath >> checkPath >> pdfColour >> count;
    QList<TabletProgSettings> pool;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        TabletProgSettings preset;
        in >> preset;
        pool.append(preset);
    }
    TabletProgSettings current;
    qint32 lxl, pdf, csv, toPdf, toCsv;
    AutoSave autoSave;
    FileProcessing processing;
    in >> current >> lxl >> pdf >> csv >> autoSave.path >> toPdf >> toCsv >> processing.inputPath
        >> processing.outputPath;
    // A file that passes its CRC but ends early was not written by us: treat it as damaged
    // rather than take half of it.
    if (in.status() != QDataStream::Ok || count < 0) {
        QFile::remove(path);
        return;
    }
    autoSave.saveLxl = lxl > 0;
    autoSave.savePdf = pdf > 0;
    autoSave.saveCsv = csv > 0;
    processing.toPdf = toPdf > 0;
    processing.toCsv = toCsv > 0;

    languageValue = language;
    temperatureUnitValue = tUnit;
    temperaturePrecisionValue = tPrec;
    humidityPrecisionValue = hPrec;
    reservedValue = reserved;
    addCommentToFileNameValue = addComment;
    lxFamilyValue = lxFamily;
    openFilePathValue = openPath;
    saveFilePathValue = savePath;
    checkFilePathValue = checkPath;
    pdfColourValue = pdfColour;
    presetPool = pool;
    currentPresetValue = current;
    autoSaveValue = autoSave;
    fileProcessingValue = processing;
    englishReportsFlag = languageValue != 0;
}
