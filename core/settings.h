// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/tabletprogsettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

/// Every user preference, kept in HOME/Zelkor/Settings.bin and rewritten
/// whole on each change. The logger access password lives in memory only.
///
/// Several programs share the file (a second window, the command-line tool).
/// Each change runs under the lock file Settings.bin.lock: the file is read
/// again, the fields another program changed since this one last read or
/// wrote it are taken over, then the change is made and the file written.
/// A change therefore never puts back what another program replaced, and a
/// preset is removed or moved by what it is, not by where it stood.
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
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    int language() const { return stored.language; }
    int lxFamily() const { return stored.lxFamily; }
    int temperatureUnit() const { return stored.temperatureUnit; }
    int temperaturePrecision() const { return stored.temperaturePrecision; }
    int humidityPrecision() const { return stored.humidityPrecision; }
    int reserved() const { return stored.reserved; }
    int addCommentToFileName() const { return stored.addCommentToFileName; }
    QString openFilePath() const { return stored.openFilePath; }
    QString saveFilePath() const { return stored.saveFilePath; }
    QString checkFilePath() const { return stored.checkFilePath; }
    QString fileName() const { return fileNameValue; }
    int pdfColour() const { return stored.pdfColour; }
    TabletProgSettings currentPreset() const { return stored.currentPreset; }
    AutoSave autoSave() const { return stored.autoSave; }
    FileProcessing fileProcessing() const { return stored.fileProcessing; }
    bool passwordEnabled() const { return passwordEnabledValue; }
    /// Activation energy for the mean kinetic temperature, kJ/mol.
    double activationEnergy() const { return activationEnergyValue; }
    static constexpr double DefaultActivationEnergy = 83.144;
    static constexpr double MinActivationEnergy = 40.0;
    static constexpr double MaxActivationEnergy = 150.0;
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
    /// Limited to [MinActivationEnergy, MaxActivationEnergy] (not a number: the
    /// default) and written at once to a file of its own beside Settings.bin,
    /// whose layout other programs read. Returns the value kept.
    double setActivationEnergy(double value);
    /// Copies 8 bytes; nullptr sets no password. Memory only.
    void setPassword(const uint8_t* bytes);

    int presetCount() const { return stored.presetPool.size(); }
    TabletProgSettings preset(int index) const;
    int presetIndex(const QString& name) const;
    void storePreset(const TabletProgSettings& preset);
    bool removePreset(int index);
    bool movePreset(int index, bool down);

    /// Folder of the settings file: HOME + "/Zelkor".
    static QString folder();
    /// Far above any settings file (a preset takes well under a kilobyte).
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
    /// Creates folder() for the user alone (0700), and `subfolder` inside it
    /// likewise; narrows an existing folder() of the user's with wider rights
    /// (it holds every logger image). True when the folder is there.
    static bool makeFolder(const QString& subfolder = QString());

    /// Writes every stored field to the file (the password never). When the
    /// file cannot be written (full disk, read-only folder) the old file stays
    /// as it was and the values live on in memory for this run.
    void save();
    /// Why the last save failed (translated, with the path); empty when it worked.
    QString lastSaveError() const { return saveError; }
    /// Told the reason when a save fails after one that worked (or the first
    /// save), so the operator hears once per spell of failures, not at
    /// every change. nullptr: nobody is told.
    using SaveErrorHandler = std::function<void(const QString& reason)>;
    static void setSaveErrorHandler(SaveErrorHandler handler);
    /// Stored fields from the file, or their defaults when the file is
    /// missing, damaged, of another version or cut short (such a file is
    /// deleted). The password and its switch are left alone.
    void load();

protected:
    /// The program has one instance; a test may make a second one standing
    /// for another program on the same file.
    Settings();

private:

    /// The fields Settings.bin keeps, with their defaults.
    struct Stored
    {
        int language = 0;
        int lxFamily = 1;
        int temperatureUnit = 0;
        int temperaturePrecision = 3;  ///< menu index: 3 means 4 decimals
        int humidityPrecision = 3;
        int reserved = 0;
        int addCommentToFileName = 0;
        QString openFilePath;
        QString saveFilePath;
        QString checkFilePath;
        int pdfColour = 1;
        QList<TabletProgSettings> presetPool;
        TabletProgSettings currentPreset;
        AutoSave autoSave;
        FileProcessing fileProcessing;
    };

    QString filePath() const;
    /// Runs `change` on the newest values under the file's lock and saves
    /// when it reports a change; returns what it reported.
    bool update(const std::function<bool(Stored&)>& change);
    /// Takes over the fields another program changed in the file since our
    /// last read or write; a missing or damaged file leaves ours alone.
    void mergeFromFile();
    /// The fields of `content`; false when it is not a whole file of ours.
    static bool parse(const QByteArray& content, Stored* out);
    QString statisticsFilePath() const;
    void loadActivationEnergy();

    Stored stored;
    /// The fields as the file held them at our last read or write, and its bytes.
    Stored base;
    QByteArray baseContent;
    const QString fileNameValue = QStringLiteral("Settings.bin");
    bool passwordEnabledValue = false;
    double activationEnergyValue = DefaultActivationEnergy;
    QByteArray passwordValue;
    QString saveError;
};
