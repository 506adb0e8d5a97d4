// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include "core/checksum.h"
#include "core/clock.h"
#include "core/inputfile.h"
#include "core/saveaside.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <algorithm>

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

/// Another program holds the lock only while it reads and writes a small
/// file; one that holds it longer has hung, and a change is not held up for it.
constexpr int LockWaitMs = 2000;
constexpr int LockRetryMs = 10;

/// Takes the other program's value of every field it changed.
template <typename T>
void takeTheirs(T& mine, const T& base, const T& theirs)
{
    if (!(theirs == base))
        mine = theirs;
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

bool Settings::makeFolder(const QString& subfolder)
{
    const QByteArray top = QFile::encodeName(folder());
    if (::mkdir(top.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(top.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(top.constData(), 0700);
    if (subfolder.isEmpty())
        return true;
    // Each missing level made for the user alone too.
    QString path = folder();
    for (const QString& part : subfolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(path).isDir();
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
    return update([&](Stored& s) { return assignIfChanged(s.language, value); });
}

#define ZELKOR_SETTER(Name, Type, field)                                         \
    void Settings::Name(Type value)                                              \
    {                                                                            \
        update([&](Stored& s) { return assignIfChanged(s.field, value); });      \
    }

ZELKOR_SETTER(setLxFamily, int, lxFamily)
ZELKOR_SETTER(setTemperatureUnit, int, temperatureUnit)
ZELKOR_SETTER(setTemperaturePrecision, int, temperaturePrecision)
ZELKOR_SETTER(setHumidityPrecision, int, humidityPrecision)
ZELKOR_SETTER(setReserved, int, reserved)
ZELKOR_SETTER(setAddCommentToFileName, int, addCommentToFileName)
ZELKOR_SETTER(setOpenFilePath, const QString&, openFilePath)
ZELKOR_SETTER(setSaveFilePath, const QString&, saveFilePath)
ZELKOR_SETTER(setCheckFilePath, const QString&, checkFilePath)
ZELKOR_SETTER(setPdfColour, int, pdfColour)
ZELKOR_SETTER(setCurrentPreset, const TabletProgSettings&, currentPreset)
ZELKOR_SETTER(setAutoSave, const AutoSave&, autoSave)
ZELKOR_SETTER(setFileProcessing, const FileProcessing&, fileProcessing)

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
    update([&](Stored& s) {
        QList<TabletProgSettings>& pool = s.presetPool;
        const auto same = std::find_if(pool.begin(), pool.end(),
            [&](const TabletProgSettings& p) { return p.name == preset.name; });
        if (same == pool.end())
            pool.append(preset);
        else if (*same != preset)
            *same = preset;
        else
            return false;
        return true;
    });
}

namespace {

/// Where the preset named `name` is in `pool`: at `index` when it still is
/// there, else the first of that name; -1 when there is none.
int indexOfName(const QList<TabletProgSettings>& pool, int index, const QString& name)
{
    if (index < pool.size() && pool.at(index).name == name)
        return index;
    for (int i = 0; i < pool.size(); ++i)
        if (pool.at(i).name == name)
            return i;
    return -1;
}

}  // namespace

bool Settings::removePreset(int index)
{
    if (index < 0 || index >= stored.presetPool.size())
        return false;
    // The preset the caller sees at `index` (names are unique in the pool);
    // another program may have moved it since.
    const QString name = stored.presetPool.at(index).name;
    return update([&](Stored& s) {
        const int at = indexOfName(s.presetPool, index, name);
        if (at < 0)
            return false;
        s.presetPool.removeAt(at);
        return true;
    });
}

bool Settings::movePreset(int index, bool down)
{
    const int size = stored.presetPool.size();
    const int other = down ? index + 1 : index - 1;
    if (index < 0 || index >= size || other < 0 || other >= size)
        return false;
    const QString name = stored.presetPool.at(index).name;
    return update([&](Stored& s) {
        const int at = indexOfName(s.presetPool, index, name);
        const int to = down ? at + 1 : at - 1;
        if (at < 0 || to < 0 || to >= s.presetPool.size())
            return false;
        s.presetPool.swapItemsAt(at, to);
        return true;
    });
}

bool Settings::update(const std::function<bool(Stored&)>& change)
{
    QLockFile lock(filePath() + QStringLiteral(".lock"));
    // Only a lock whose program is gone is stale, however old.
    lock.setStaleLockTime(0);
    if (makeFolder()) {
        const qint64 start = Clock::instance().elapsedMs();
        while (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError
               && Clock::instance().elapsedMs() - start < LockWaitMs)
            Clock::delayMs(LockRetryMs);
    }
    // Without the lock (a read-only folder, a hung program) the change is
    // still made on the newest values; the save reports what fails.
    mergeFromFile();
    if (!change(stored))
        return false;
    save();
    return true;
}

void Settings::mergeFromFile()
{
    const QByteArray content = InputFile::read(filePath(), MaxFileSize).bytes;
    Stored theirs;
    if (content == baseContent || !parse(content, &theirs))
        return;
    takeTheirs(stored.language, base.language, theirs.language);
    takeTheirs(stored.lxFamily, base.lxFamily, theirs.lxFamily);
    takeTheirs(stored.temperatureUnit, base.temperatureUnit, theirs.temperatureUnit);
    takeTheirs(stored.temperaturePrecision, base.temperaturePrecision, theirs.temperaturePrecision);
    takeTheirs(stored.humidityPrecision, base.humidityPrecision, theirs.humidityPrecision);
    takeTheirs(stored.reserved, base.reserved, theirs.reserved);
    takeTheirs(stored.addCommentToFileName, base.addCommentToFileName, theirs.addCommentToFileName);
    takeTheirs(stored.openFilePath, base.openFilePath, theirs.openFilePath);
    takeTheirs(stored.saveFilePath, base.saveFilePath, theirs.saveFilePath);
    takeTheirs(stored.checkFilePath, base.checkFilePath, theirs.checkFilePath);
    takeTheirs(stored.pdfColour, base.pdfColour, theirs.pdfColour);
    takeTheirs(stored.presetPool, base.presetPool, theirs.presetPool);
    takeTheirs(stored.currentPreset, base.currentPreset, theirs.currentPreset);
    takeTheirs(stored.autoSave, base.autoSave, theirs.autoSave);
    takeTheirs(stored.fileProcessing, base.fileProcessing, theirs.fileProcessing);
    base = theirs;
    baseContent = content;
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
    QString reason;
    if (!makeFolder())
        reason = QCoreApplication::translate("Settings", "папка не создаётся");
    else
        reason = SaveAside::write(path, content);  // on failure the old file is kept
    if (reason.isEmpty()) {
        base = stored;
        baseContent = content;
    }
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
    base = Stored();
    baseContent.clear();
    englishReportsFlag = false;
    loadActivationEnergy();
    const QString path = filePath();
    const InputFile::Result read = InputFile::read(path, MaxFileSize);
    Stored s;
    if (!parse(read.bytes, &s)) {
        // Only a file of ours that is damaged goes; what is no settings file
        // at all (a FIFO, a huge file) is left for its owner to look at.
        if (read.status == InputFile::Status::Read)
            QFile::remove(path);
        return;
    }
    const QByteArray& content = read.bytes;
    stored = s;
    base = s;
    baseContent = content;
    englishReportsFlag = stored.language != 0;
}

bool Settings::parse(const QByteArray& content, Stored* out)
{
    if (content.isEmpty() || Checksum::crc16Modbus(content) != 0)
        return false;
    QDataStream in(content);
    in.setByteOrder(QDataStream::LittleEndian);
    QString version;
    in >> version;
    if (version != versionText)
        return false;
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
    if (in.status() != QDataStream::Ok || count < 0)
        return false;
    s.autoSave.saveLxl = lxl > 0;
    s.autoSave.savePdf = pdf > 0;
    s.autoSave.saveCsv = csv > 0;
    s.fileProcessing.toPdf = toPdf > 0;
    s.fileProcessing.toCsv = toCsv > 0;
    *out = s;
    return true;
}
