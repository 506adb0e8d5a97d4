// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace Ui {
class LoadingForm;
}

class TabletDevice;

/// The read-progress window: reads a logger's whole memory step by step with
/// a progress bar, keeping the program responsive between steps.
///
/// Every page that reads a connected logger goes through load():
///
///     LoadingForm reader;                   // one per owner, created hidden
///     switch (reader.load(logger)) {
///     case LoadingForm::Loaded: ...         // memory read and decoded
///     case LoadingForm::Cancelled: ...      // the operator stopped it
///     ...
///     }
///
/// A cancel (the "Отмена" button, closing this window, or closing the
/// program's main window) takes effect after the step that is running: the
/// partial data is cleared, nothing is left half read. A main window whose
/// closing was held back closes once load() has returned to the event loop.
class LoadingForm : public QWidget
{
    Q_OBJECT

public:
    /// How a read ended.
    enum LoadResult {
        IdentifyFailed = 0,  ///< the logger did not answer (or wants a password)
        ReadFailed = 1,      ///< a memory step failed after its retries; data cleared
        Cancelled = 3,       ///< stopped by the operator; data cleared
        Loaded = 4           ///< read and decoded (or already read before)
    };

    explicit LoadingForm(QWidget* parent = nullptr);
    ~LoadingForm() override;

    /// Identifies `logger`, reads its memory unless it is read already, and
    /// decodes it. Pending events are processed between steps, with this
    /// window shown (application-modal). Null: returns Loaded at once, with
    /// nothing read (how a page unselects). Must not be called while a read
    /// of this window runs (then returns Cancelled without touching `logger`).
    LoadResult load(TabletDevice* logger);

    /// True while load() is reading.
    bool isLoading() const { return loading; }
    /// The logger being read, or null.
    TabletDevice* device() const { return logger; }
    int progress() const;

public slots:
    /// Stops the read after the running step.
    void cancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LoadResult readSteps();
    void finish();

    Ui::LoadingForm* ui;
    TabletDevice* logger = nullptr;
    bool cancelFlag = false;
    bool loading = false;
    /// Main windows whose closing waits for the end of the read.
    QList<QPointer<QWidget>> closeAfterRead;
};
