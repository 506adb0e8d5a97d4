// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// libFuzzer target: Settings.bin as found on disk.
//
// The input becomes the file; with byte 0 odd the rest gets a valid CRC
// appended, so the parser behind the check is reached too. The store loads
// it, every getter is read, and what it saves must load back to the very same
// file: a value that does not survive its own round trip would change the
// operator's settings behind their back.
#include "core/checksum.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace
{

QString settingsFile()
{
    return Settings::folder() + QStringLiteral("/Settings.bin");
}

QByteArray readSettingsFile()
{
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every getter; the values are folded into a number so none is optimised away.
unsigned touchEveryGetter(const Settings& s)
{
    unsigned sum = unsigned(s.language() + s.lxFamily() + s.temperatureUnit() + s.temperaturePrecision()
        + s.humidityPrecision() + s.reserved() + s.addCommentToFileName() + s.pdfColour());
    sum += unsigned(s.openFilePath().size() + s.saveFilePath().size() + s.checkFilePath().size());
    sum += unsigned(s.fileName().size() + s.password().size()) + (s.passwordEnabled() ? 1 : 0);
    sum += Settings::englishReports() ? 1 : 0;
    const Settings::AutoSave autoSave = s.autoSave();
    sum += unsigned(autoSave.path.size()) + autoSave.saveLxl + autoSave.savePdf + autoSave.saveCsv;
    const Settings::FileProcessing files = s.fileProcessing();
    sum += unsigned(files.inputPath.size() + files.outputPath.size()) + files.toPdf + files.toCsv;
    const TabletProgSettings current = s.currentPreset();
    sum += unsigned(current.name.size() + current.cValue.size() + current.mStartDt.isValid());
    for (int i = 0; i < s.presetCount(); ++i) {
        const TabletProgSettings preset = s.preset(i);
        sum += unsigned(s.presetIndex(preset.name) + preset.progMode + preset.mInterval);
    }
    return sum;
}

bool setUp()
{
    // Settings live under HOME: keep the fuzzer away from the user's.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QDir().mkpath(Settings::folder());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    QByteArray content(reinterpret_cast<const char*>(data), int(size));
    if (size > 0 && (data[0] & 1) != 0) {
        content.remove(0, 1);
        const quint16 crc = Checksum::crc16Modbus(content);
        content.append(char(crc & 0xFF));
        content.append(char(crc >> 8));
    }
    {
        QFile file(settingsFile());
        if (!file.open(QIODevice::WriteOnly))
            __builtin_trap();
        file.write(content);
    }

    Settings& settings = Settings::instance();
    settings.load();
    const unsigned first = touchEveryGetter(settings);
    settings.save();
    const QByteArray saved = readSettingsFile();
    settings.load();
    const unsigned second = touchEveryGetter(settings);
    settings.save();
    if (saved.isEmpty() || readSettingsFile() != saved || first != second)
        __builtin_trap();
    return 0;
}
