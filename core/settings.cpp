// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include "core/checksum.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

// Version text at the head of Settings.bin; a file with any other is dropped.
const QString versionText = QStringLiteral("1.16");
bool englishReportsFlag = false;
Settings::SaveErrorHandler saveErrorHandler;

template <typename T>
bool assignIfChanged(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

qint32 flag(bool value)
{
    return value ? 1 : 0;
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

QString Settings::filePath() const
{
    return folder() + QLatin1Char('/') + fileNameValue;
}

QString Settings::statisticsFilePath() const
{
    return folder() + QStringLiteral("/Statistics.ini");
}

static double validActivationEnergy(double value)
{
    if (!std::isfinite(value))
        return Settings::DefaultActivationEnergy;
    return std::clamp(value, Settings::MinActivationEnergy, Settings::MaxActivationEnergy);
}

double Settings::setActivationEnergy(double value)
{
    activationEnergyValue = validActivationEnergy(value);
    QSettings file(statisticsFilePath(), QSettings::IniFormat);
    file.setValue(QStringLiteral("activationEnergy"), activationEnergyValue);
    file.sync();
    return activationEnergyValue;
}

void Settings::loadActivationEnergy()
{
    const QSettings file(statisticsFilePath(), QSettings::IniFormat);
    bool ok = false;
    const double value = file.value(QStringLiteral("activationEnergy")).toDouble(&ok);
    activationEnergyValue = ok ? validActivationEnergy(value) : DefaultActivationEnergy;
}

bool Settings::setLanguage(int value)
{
    if (!assignIfChanged(stored.language, value))
        return false;
    save();
    return true;
}

#define ZELKOR_SETTER(Name, Type, field)   \
    void Settings::Name(Type value)        \
    {                                      \
        if (assignIfChanged(field, value)) \
            save();                        \
    }

ZELKOR_SETTER(setLxFamily, int, stored.lxFamily)
ZELKOR_SETTER(setTemperatureUnit, int, stored.temperatureUnit)
ZELKOR_SETTER(setTemperaturePrecision, int, stored.temperaturePrecision)
ZELKOR_SETTER(setHumidityPrecision, int, stored.humidityPrecision)
ZELKOR_SETTER(setReserved, int, stored.reserved)
ZELKOR_SETTER(setAddCommentToFileName, int, stored.addCommentToFileName)
ZELKOR_SETTER(setOpenFilePath, const QString&, stored.openFilePath)
ZELKOR_SETTER(setSaveFilePath, const QString&, stored.saveFilePath)
ZELKOR_SETTER(setCheckFilePath, const QString&, stored.checkFilePath)
ZELKOR_SETTER(setPdfColour, int, stored.pdfColour)
ZELKOR_SETTER(setCurrentPreset, const TabletProgSettings&, stored.currentPreset)
ZELKOR_SETTER(setAutoSave, const AutoSave&, stored.autoSave)
ZELKOR_SETTER(setFileProcessing, const FileProcessing&, stored.fileProcessing)

#undef ZELKOR_SETTER

void Settings::setPassword(const uint8_t* bytes)
{
    passwordValue = bytes ? QByteArray(reinterpret_cast<const char*>(bytes), 8) : QByteArray(8, char(0xFF));
}

TabletProgSettings Settings::preset(int index) const
{
    if (index < 0 || index >= stored.presetPool.size())
        return TabletProgSettings();
    return stored.presetPool.at(index);
}

int Settings::presetIndex(const QString& name) const
{
    for (int i = 0; i < stored.presetPool.size(); ++i)
        if (stored.presetPool.at(i).name == name)
            return i;
    return stored.presetPool.size();
}

void Settings::storePreset(const TabletProgSettings& preset)
{
    QList<TabletProgSettings>& pool = stored.presetPool;
    const int index = presetIndex(preset.name);
    if (index == pool.size())
        pool.append(preset);
    else if (pool.at(index) != preset)
        pool[index] = preset;
    else
        return;
    save();
}

bool Settings::removePreset(int index)
{
    if (index < 0 || index >= stored.presetPool.size())
        return false;
    stored.presetPool.removeAt(index);
    save();
    return true;
}

bool Settings::movePreset(int index, bool down)
{
    const int size = stored.presetPool.size();
    const int other = down ? index + 1 : index - 1;
    if (index < 0 || index >= size || other < 0 || other >= size)
        return false;
    stored.presetPool.swapItemsAt(index, other);
    save();
    return true;
}

void Settings::save()
{
    QByteArray content;
    {
        QDataStream out(&content, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        const Stored& s = stored;
        // The order of the file; lxFamily comes last of the first seven integers.
        out << versionText << qint32(s.language) << qint32(s.temperatureUnit)
            << qint32(s.temperaturePrecision) << qint32(s.humidityPrecision) << qint32(s.reserved)
            << qint32(s.addCommentToFileName) << qint32(s.lxFamily) << s.openFilePath << s.saveFilePath
            << s.checkFilePath << qint32(s.pdfColour) << qint32(s.presetPool.size());
        for (const TabletProgSettings& preset : s.presetPool)
            out << preset;
        out << s.currentPreset << flag(s.autoSave.saveLxl) << flag(s.autoSave.savePdf)
            << flag(s.autoSave.saveCsv) << s.autoSave.path << flag(s.fileProcessing.toPdf)
            << flag(s.fileProcessing.toCsv) << s.fileProcessing.inputPath << s.fileProcessing.outputPath;
    }
    // Stored low byte first, so the CRC over the whole file comes out 0.
    const quint16 crc = Checksum::crc16Modbus(content);
    content.append(char(crc & 0xFF));
    content.append(char(crc >> 8));

    // Written aside and renamed over the old file: a crash or a full disk in the
    // middle leaves the previous settings, not a damaged file that the next
    // start would delete with every preset in it. Never rewritten in place (no
    // direct-write fallback in a read-only folder) for the same reason.
    const QString path = filePath();
    QSaveFile file(path);
    QString reason;
    if (!QDir().mkpath(folder()))
        reason = QCoreApplication::translate("Settings", "папка не создаётся");
    else if (!file.open(QIODevice::WriteOnly))
        reason = file.errorString();
    // flush() before commit(): Qt 5's commit() misses a short write in its own
    // final flush (a full disk) and would put the cut file in place of the old one.
    else if (file.write(content) != content.size() || !file.flush() || !file.commit())
        reason = file.errorString();  // the temporary file is dropped, the old one kept
    const bool wasFailing = !saveError.isEmpty();
    saveError = reason.isEmpty() ? QString()
                                 : QCoreApplication::translate("Settings",
                                       "Не удалось сохранить настройки в файл %1 (%2). Изменения "
                                       "действуют до закрытия программы.")
                                       .arg(QDir::toNativeSeparators(path), reason);
    if (!saveError.isEmpty() && !wasFailing && saveErrorHandler)
        saveErrorHandler(saveError);
}

void Settings::setSaveErrorHandler(SaveErrorHandler handler)
{
    saveErrorHandler = std::move(handler);
}

void Settings::load()
{
    // Whatever happens below, no field keeps a value from before: the file or the defaults.
    stored = Stored();
    englishReportsFlag = false;
    loadActivationEnergy();
    const QString path = filePath();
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
    Stored s;
    qint32 count = 0;
    in >> s.language >> s.temperatureUnit >> s.temperaturePrecision >> s.humidityPrecision >> s.reserved
        >> s.addCommentToFileName >> s.lxFamily >> s.openFilePath >> s.saveFilePath >> s.checkFilePath
        >> s.pdfColour >> count;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        TabletProgSettings preset;
        in >> preset;
        s.presetPool.append(preset);
    }
    qint32 lxl = 0, pdf = 0, csv = 0, toPdf = 0, toCsv = 0;
    in >> s.currentPreset >> lxl >> pdf >> csv >> s.autoSave.path >> toPdf >> toCsv
        >> s.fileProcessing.inputPath >> s.fileProcessing.outputPath;
    // A file that passes its CRC but ends early was not written by us: treat it as
    // damaged rather than take half of it.
    if (in.status() != QDataStream::Ok || count < 0) {
        QFile::remove(path);
        return;
    }
    s.autoSave.saveLxl = lxl > 0;
    s.autoSave.savePdf = pdf > 0;
    s.autoSave.saveCsv = csv > 0;
    s.fileProcessing.toPdf = toPdf > 0;
    s.fileProcessing.toCsv = toCsv > 0;
    stored = s;
    englishReportsFlag = stored.language != 0;
}
