// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/tabletprogsettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

/// Every user preference, kept in HOME/Zelkor/Settings.bin and rewritten
/// whole on each change. The logger access password lives in memory only.
class Settings
{
public:
    struct AutoSave
    {
        bool saveLxl = false;
        bool savePdf = false;
        bool saveCsv = false;
        QString path;  ///< empty: HOME + "/Zelkor/Autosave"
        bool operator==(const AutoSave& o) const
        {
            return saveLxl == o.saveLxl && savePdf == o.savePdf && saveCsv == o.saveCsv && path == o.path;
        }
    };
    struct FileProcessing
    {
        bool toPdf = true;
        bool toCsv = false;
        QString inputPath;
        QString outputPath;
        bool operator==(const FileProcessing& o) const
        {
            return toPdf == o.toPdf && toCsv == o.toCsv && inputPath == o.inputPath
                && outputPath == o.outputPath;
        }
    };

    static Settings& instance();

    int language() const { return languageValue; }
    int lxFamily() const { return lxFamilyValue; }
    int temperatureUnit() const { return temperatureUnitValue; }
    int temperaturePrecision() const { return temperaturePrecisionValue; }
    int humidityPrecision() const { return humidityPrecisionValue; }
    int reserved() const { return reservedValue; }
    int addCommentToFileName() const { return addCommentToFileNameValue; }
    QString openFilePath() const { return openFilePathValue; }
    QString saveFilePath() const { return saveFilePathValue; }
    QString checkFilePath() const { return checkFilePathValue; }
    QString fileName() const { return fileNameValue; }
    int pdfColour() const { return pdfColourValue; }
    TabletProgSettings currentPreset() const { return currentPresetValue; }
    AutoSave autoSave() const { return autoSaveValue; }
    FileProcessing fileProcessing() const { return fileProcessingValue; }
    bool passwordEnabled() const { return passwordEnabledValue; }
    /// 8 bytes; eight 0xFF bytes mean no password.
    QByteArray password() const { return passwordValue; }
    /// Set from the language when the file is loaded; read by the PDF report.
    static bool englishReports();

    bool setLanguage(int value);  ///< true when the value changed
    void setLxFamily(int value);
    void setTemperatureUnit(int value);
    void setTemperaturePrecision(int value);
    void setHumidityPrecision(int value);
    void setReserved(int value);
    void setAddCommentToFileName(int value);
    void setOpenFilePath(const QString& value);
    void setSaveFilePath(const QString& value);
    void setCheckFilePath(const QString& value);
    void setPdfColour(int value);
    void setCurrentPreset(const TabletProgSettings& value);
    void setAutoSave(const AutoSave& value);
    void setFileProcessing(const FileProcessing& value);
    void setPasswordEnabled(bool value) { passwordEnabledValue = value; }
    /// Copies 8 bytes; nullptr sets no password. Memory only.
    void setPassword(const uint8_t* bytes);

    int presetCount() const { return presetPool.size(); }
    TabletProgSettings preset(int index) const;
    int presetIndex(const QString& name) const;
    void storePreset(const TabletProgSettings& preset);
    bool removePreset(int index);
    bool movePreset(int index, bool down);

    /// Folder of the settings file: HOME + "/Zelkor".
    static QString folder();

    void save();
    void load();

private:
    Settings();

    int languageValue = 0;
    int lxFamilyValue = 1;
    int temperatureUnitValue = 0;
    int temperaturePrecisionValue = 3;
    int humidityPrecisionValue = 3;
    int reservedValue = 0;
    int addCommentToFileNameValue = 0;
    QString openFilePathValue;
    QString saveFilePathValue;
    QString checkFilePathValue;
    QString fileNameValue = QStringLiteral("Settings.bin");
    int pdfColourValue = 1;
    QList<TabletProgSettings> presetPool;
    TabletProgSettings currentPresetValue;
    AutoSave autoSaveValue;
    FileProcessing fileProcessingValue;
    bool passwordEnabledValue = false;
    QByteArray passwordValue;
};
