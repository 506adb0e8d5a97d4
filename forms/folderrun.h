// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

/**
 * Works through a list of files one per turn of the event loop, so a folder
 * of a thousand files neither freezes the window nor hides its progress: the
 * window repaints, the rows appear as files finish, and "Остановить" ends the
 * run after the file in hand. Everything still runs on the GUI thread, so a
 * step may ask the operator a question.
 */
class FolderRun : public QObject
{
    Q_OBJECT

public:
    /// Handles one file; false stops the run (the operator chose to abort).
    using Step = std::function<bool(const QString& path)>;

    /// `panel` is shown during a run and holds the bar, the count label and the stop button.
    FolderRun(QWidget* panel, QProgressBar* bar, QLabel* count, QPushButton* stop, QObject* parent = nullptr);

    /// Starts on `files`; `countText` has %1 for the files done and %2 for all.
    void start(const QStringList& files, const QString& countText, const Step& step);
    bool isRunning() const { return running; }
    /// Stops after the file in hand.
    void stop() { stopAsked = true; }

signals:
    void sg_finished();

private:
    void next();
    void finish();
    void showCount();

    QWidget* panel;
    QProgressBar* bar;
    QLabel* count;
    QStringList files;
    QString countText;
    Step step;
    int done = 0;
    bool running = false;
    bool stopAsked = false;
};
