// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/folderrun.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

FolderRun::FolderRun(QWidget* panel, QProgressBar* bar, QLabel* count, QPushButton* stop, QObject* parent)
    : QObject(parent)
    , panel(panel)
    , bar(bar)
    , count(count)
{
    panel->hide();
    connect(stop, &QPushButton::clicked, this, &FolderRun::stop);
}

void FolderRun::start(const QStringList& list, const QString& text, const Step& handler)
{
    files = list;
    countText = text;
    step = handler;
    done = 0;
    stopAsked = false;
    running = true;
    bar->setRange(0, qMax(1, files.size()));
    showCount();
    panel->show();
    // The first file too waits for the next turn, so the panel is painted
    // before any work begins.
    QTimer::singleShot(0, this, &FolderRun::next);
}

void FolderRun::next()
{
    if (stopAsked || done >= files.size()) {
        finish();
        return;
    }
    const bool goOn = step(files.at(done));
    ++done;
    showCount();
    if (!goOn) {
        finish();
        return;
    }
    // Scheduled only now, after any question of this step has been answered,
    // so a step never runs inside another one's question.
    QTimer::singleShot(0, this, &FolderRun::next);
}

void FolderRun::finish()
{
    running = false;
    panel->hide();
    step = nullptr;
    emit sg_finished();
}

void FolderRun::showCount()
{
    bar->setValue(done);
    count->setText(countText.arg(done).arg(files.size()));
}
