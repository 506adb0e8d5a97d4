// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui
{
class MainForm;
}

class ArchiveFeeder;
class ArchiveForm;
class ArchiveSettingsForm;
class CompatibilityForm;
class DeviceForm;
class FileForm;
class MeasurementForm;
class PasswordForm;
class ProgVersionForm;
class QAction;
class SupportedListForm;
class VendorForm;

/// The program's only top-level window: the device panel (page 0) and the
/// file page (page 1), the menus that switch between their views, and the
/// settings menus, each choice stored in the settings store at once.
class MainForm : public QMainWindow
{
    Q_OBJECT

public:
    /// One entry of the first two menus that shows a view.
    struct View {
        const char* action; ///< object name of the menu entry
        int page; ///< 0 device panel, 1 file page, 2 archive
        int deviceMode; ///< the device panel's view mode (1: not polling)
        int fileView; ///< the file page's view; 0 for device views
        bool exportEnabled; ///< "Экспорт текущего" makes sense in this view
    };
    /// Every view entry; exactly one of them is checked at any time.
    static const QList<View>& views();

    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    /// "LX Zelkor v1.16".
    static QString title();
    /// Shown when the language changes. Not translated, like the "Language"
    /// menu itself: whichever language is on screen, the operator who found
    /// that menu reads this.
    static QString restartNotice();

    /// The ports the "Адаптер" menu offers: those the back ends find now,
    /// then `inForce` when it is not among them (a chosen adapter that is
    /// unplugged stays visible as chosen).
    static QStringList adapterChoices(const QStringList& available, const QString& inForce);
    /// A port as the menu names it.
    static QString adapterLabel(const QString& portName);

    /// Shows the file page on the first of `paths` (the page holds one file
    /// at a time): what `zelkor FILE.lxl` and a file manager's "Open" do.
    void openFiles(const QStringList& paths);

    DeviceForm* devicePage() const { return devicePanel; }
    FileForm* filePage() const { return filePanel; }
    ArchiveForm* archivePage() const { return archivePanel; }
    ArchiveSettingsForm* archiveSettings() const { return archiveSettingsForm.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_a_device_short_triggered(bool checked);
    void on_a_device_state_triggered(bool checked);
    void on_a_device_curve_triggered(bool checked);
    void on_a_device_histogram_triggered(bool checked);
    void on_a_device_table_triggered(bool checked);
    void on_a_device_autoProg_triggered(bool checked);
    void on_a_device_newMission_triggered(bool checked);
    void on_a_device_stopMission_triggered(bool checked);
    void on_a_device_save_triggered(bool checked);

    void on_a_file_open_triggered(bool checked);
    void on_a_file_info_triggered(bool checked);
    void on_a_file_curve_triggered(bool checked);
    void on_a_file_histogram_triggered(bool checked);
    void on_a_file_table_triggered(bool checked);
    void on_a_file_export_triggered(bool checked);
    void on_a_file_processing_triggered(bool checked);
    void on_a_file_validation_triggered(bool checked);

    void on_a_sensType_lx_triggered(bool checked);
    void on_a_line_overdrive_triggered(bool checked);
    void on_a_temperature_d1_triggered(bool checked);
    void on_a_temperature_d2_triggered(bool checked);
    void on_a_temperature_d3_triggered(bool checked);
    void on_a_temperature_p1_triggered(bool checked);
    void on_a_temperature_p2_triggered(bool checked);
    void on_a_temperature_p3_triggered(bool checked);
    void on_a_temperature_p4_triggered(bool checked);
    void on_a_humidity_p1_triggered(bool checked);
    void on_a_humidity_p2_triggered(bool checked);
    void on_a_humidity_p3_triggered(bool checked);
    void on_a_humidity_p4_triggered(bool checked);
    void on_a_autoiSave_addComment_triggered(bool checked);
    void on_a_pdf_black_triggered(bool checked);
    void on_a_pdf_colourful_triggered(bool checked);
    void on_a_pdf_signingKey_triggered(bool checked);
    void on_a_password_enable_triggered(bool checked);
    void on_a_password_set_triggered(bool checked);

    void on_a_info_progVersion_triggered(bool checked);
    void on_a_info_supportedDevice_triggered(bool checked);
    void on_a_info_measurement_triggered(bool checked);
    void on_a_info_vendor_triggered(bool checked);
    void on_a_info_compatibility_triggered(bool checked);

    void on_a_language_en_triggered(bool checked);
    void on_a_language_ru_triggered(bool checked);

    /// Lists the ports afresh each time the "Адаптер" menu opens.
    void sl_fillAdapterMenu();

    void sl_showArchive(bool checked);
    void sl_chooseArchive(bool checked);

private:
    void showView(const char* actionName);
    /// Checks `chosen` and unchecks the rest of `group`.
    void checkOnly(const QList<QAction*>& group, QAction* chosen);
    void chooseTemperatureUnit(int unit);
    void chooseTemperaturePrecision(int index);
    void chooseHumidityPrecision(int index);
    void choosePdfColour(int colour);
    void chooseLanguage(int language, bool notify);
    void chooseAdapter(const QString& portName);
    /// Redraws every visible value in the current units and precisions.
    void refreshPages();
    /// Runs the settings slots with the stored values, so checks, stored
    /// values and display units follow one path.
    void applyStoredSettings();
    /// The archive: its feeder, page, menu entries and state in the status bar.
    void setUpArchive();
    void addActivationEnergyField();

    Ui::MainForm* ui;
    DeviceForm* devicePanel = nullptr;
    FileForm* filePanel = nullptr;
    std::unique_ptr<ProgVersionForm> progVersionForm;
    std::unique_ptr<SupportedListForm> supportedListForm;
    std::unique_ptr<MeasurementForm> measurementForm;
    std::unique_ptr<VendorForm> vendorForm;
    std::unique_ptr<CompatibilityForm> compatibilityForm;
    std::unique_ptr<PasswordForm> passwordForm;
    std::unique_ptr<ArchiveFeeder> archiveFeeder;
    ArchiveForm* archivePanel = nullptr;
    std::unique_ptr<ArchiveSettingsForm> archiveSettingsForm;
};
