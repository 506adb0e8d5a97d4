// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/studysource.h"
#include "report/mappingstudy.h"
#include "report/studylabels.h"

#include <QDialog>
#include <QVector>

class QwtPlot;

namespace Ui
{
class StudyForm;
}

/// "Картирование температуры": the missions chosen on the archive page as one
/// mapping study. The window starts as the period every mission covers; the
/// limits are the study's own or each logger's thresholds; a labels file
/// names the positions. The plot and the table follow every change, and the
/// study saves as PDF, CSV and JSON.
class StudyForm : public QDialog
{
    Q_OBJECT

public:
    explicit StudyForm(QVector<StudySource::Entry> entries, QWidget* parent = nullptr);
    ~StudyForm() override;

    /// The study the controls describe, as shown.
    const MappingStudy& study() const { return current; }
    /// The window every mission covers; invalid times when they share none.
    QPair<QDateTime, QDateTime> overlap() const { return common; }
    /// Reads the labels of `path`; false (and the reason shown) when it cannot.
    bool setLabelsFile(const QString& path);
    QwtPlot* plot() const { return chart; }

public slots:
    void on_bt_overlap_clicked();
    void on_bt_labels_clicked();
    void on_bt_savePdf_clicked();
    void on_bt_saveCsv_clicked();
    void on_bt_saveJson_clicked();
    void on_bt_close_clicked();
    /// Computes the study again from the controls and shows it.
    void recompute();

private:
    MappingStudy::Options options() const;
    void showStudy();
    void save(const QString& filter, const QString& extension, const std::function<QString(const QString&)>& write);

    Ui::StudyForm* ui;
    QVector<StudySource::Entry> entries;
    QVector<MappingStudy::Log> logs;
    StudyLabels labels;
    QPair<QDateTime, QDateTime> common;
    MappingStudy current;
    QwtPlot* chart = nullptr;
};
