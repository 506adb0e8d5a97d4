// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class TabletDevice;

/// The temperature histogram of a logger that keeps one. Placeholder until the view is built: it holds the logger it is given.
class HistogramForm : public QWidget
{
    Q_OBJECT

public:
    explicit HistogramForm(QWidget* parent = nullptr);
    ~HistogramForm() override;

    /// Borrowed; null empties the page.
    void setDevice(TabletDevice* logger);
    TabletDevice* device() const { return logger; }

signals:
    /// The operator asked for a new read of the connected logger.
    void sg_updateDevice();

private:
    TabletDevice* logger = nullptr;
};
