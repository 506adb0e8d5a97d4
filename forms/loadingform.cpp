// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/loadingform.h"

#include "archive/archivefeeder.h"
#include "loggers/tabletdevice.h"
#include "ui_loadingform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

LoadingForm::LoadingForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::LoadingForm)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    ui->progressBar->setRange(0, 100);
    connect(ui->bt_cancel, &QPushButton::clicked, this, &LoadingForm::cancel);
}

LoadingForm::~LoadingForm()
{
    delete ui;
}

int LoadingForm::progress() const
{
    return ui->progressBar->value();
}

void LoadingForm::cancel()
{
    cancelFlag = true;
}

void LoadingForm::closeEvent(QCloseEvent* event)
{
    cancelFlag = true;
    event->accept();
}

LoadingForm::LoadResult LoadingForm::load(TabletDevice* device)
{
    if (loading)
        return Cancelled;
    cancelFlag = false;
    if (!device) {
        hide();
        return Loaded;
    }
    logger = device;
    LoadResult result = Loaded;
    if (!logger->identify()) {
        result = IdentifyFailed;
    } else if (!logger->isMemoryRead()) {
        // A logger read before keeps its decoded data: made current again
        // without a new read.
        result = readSteps();
        if (result == Loaded) {
            logger->decode();
            // Every read goes into the mission archive (queued; never waits for it).
            ArchiveFeeder::offerLogger(*logger);
        }
    }
    logger = nullptr;
    hide();
    return result;
}

LoadingForm::LoadResult LoadingForm::readSteps()
{
    loading = true;
    // Closing the main window while the line is busy would tear the panel
    // down under the running step; it waits for the end of the read instead.
    qApp->installEventFilter(this);
    ui->progressBar->setValue(0);
    show();
    QCoreApplication::processEvents();

    LoadResult result = Loaded;
    int percent = 0;
    bool finished = false;
    while (!finished) {
        ui->progressBar->setValue(percent);
        QCoreApplication::processEvents();
        if (cancelFlag) {
            result = Cancelled;
            break;
        }
        if (!logger->readMemoryStep(&finished, &percent)) {
            result = ReadFailed;
            break;
        }
    }
    if (result == Loaded)
        ui->progressBar->setValue(100);
    else
        logger->clearData();
    finish();
    return result;
}

void LoadingForm::finish()
{
    qApp->removeEventFilter(this);
    loading = false;
    for (const QPointer<QWidget>& window : qAsConst(closeAfterRead))
        if (window)
            QTimer::singleShot(0, window.data(), &QWidget::close);
    closeAfterRead.clear();
}

bool LoadingForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && loading && watched != this && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->isVisible() && window->windowType() == Qt::Window) {
            cancelFlag = true;
            if (!closeAfterRead.contains(window))
                closeAfterRead.append(window);
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
