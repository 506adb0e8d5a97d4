// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

/// The page of connected loggers. Placeholder until the page is built.
class DeviceForm : public QWidget
{
    Q_OBJECT

public:
    enum ViewMode { Hidden = 1, Short = 2, State = 3, Curve = 4, Histogram = 5, Table = 6, AutoProg = 7 };

    explicit DeviceForm(QWidget* parent = nullptr);
    ~DeviceForm() override;

    int viewMode() const { return mode; }

signals:
    /// The short summary asked for the full state view.
    void sg_showStateForm();

public slots:
    /// 0 keeps the mode and refreshes the page; another value becomes the mode.
    void sl_updateInfoDevice(int mode);
    void sl_startSequenceNewMission();
    void sl_stopCurrentDevice();
    void sl_saveCurrentDevice();

private:
    int mode = Short;
};
