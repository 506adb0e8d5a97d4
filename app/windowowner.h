// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

/// Makes the main window the owner (transient parent) of every other
/// top-level window as it is shown: the wizard, the read progress, message
/// boxes and the other dialogs are made without a parent, and a window
/// manager would otherwise let the main window cover them. Their widget
/// parents stay as they are, so nothing changes in who deletes whom.
class WindowOwner : public QObject
{
    Q_OBJECT

public:
    /// Watches the whole application on behalf of `mainWindow`.
    explicit WindowOwner(QWidget* mainWindow);
    ~WindowOwner() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> owner;
};
