// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/shortform.h"

#include "core/units.h"
#include "forms/messages.h"
#include "loggers/tabletdevice.h"
#include "ui_shortform.h"

// Builds the page and connects each button straight to one of its signals, so the widget performs
// no action itself; whoever listens carries it out. The closing fill() runs while logger is still
// null, so the page starts in its empty state.
ShortForm::ShortForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ShortForm)
{
    ui->setupUi(this);
    ui->lb_logger->setBuddy(ui->ed_logger);
    ui->ed_logger->setAccessibleName(tr("Регистратор"));
    // The lambda fixes the argument at false instead of passing on the checked flag that clicked
    // carries.
    connect(ui->bt_showState, &QPushButton::clicked, this, [this] { emit sg_showStateForm(false); });
    connect(ui->bt_realTime, &QPushButton::clicked, this, &ShortForm::sg_showRealTime);
    connect(ui->bt_start, &QPushButton::clicked, this, &ShortForm::sg_startSequenceNewMission);
    connect(ui->bt_stop, &QPushButton::clicked, this, &ShortForm::sg_stopCurrentDevice);
    connect(ui->bt_update, &QPushButton::clicked, this, &ShortForm::sg_updateDevice);
    fill();
}

ShortForm::~ShortForm()
{
    delete ui;
}

void ShortForm::setDevice(TabletDevice* device)
{
    logger = device;
    fill();
}

// Buttons show only for a logger that isDevice() reports true, so a stored file keeps the fields
// but loses the actions. With no logger, every text is cleared and the early return keeps the
// later calls off the null pointer.
void ShortForm::fill()
{
    const bool onLine = logger && logger->isDevice();
    for (QWidget* button : {ui->bt_realTime, ui->bt_start, ui->bt_stop, ui->bt_update})
        button->setVisible(onLine);
    const bool withComment = logger && logger->hasComment();
    ui->lb_comment->setVisible(withComment);
    ui->ed_comment->setVisible(withComment);
    if (!logger) {
        ui->ed_state->setText(tr("Регистратор не выбран"));
        ui->ed_state->setStyleSheet(statusStyleSheet(2));
        ui->ed_dtDevice->clear();
        ui->ed_comment->clear();
        ui->ed_logger->clear();
        return;
    }
    ui->ed_logger->setText(loggerTitle(*logger));
    const bool running = logger->isMissionRunning();
    ui->ed_state->setText(running ? tr("Регистратор запущен") : tr("Регистратор остановлен"));
    ui->ed_state->setStyleSheet(statusStyleSheet(running ? 1 : 2));
    ui->ed_dtDevice->setText(loggerClockText(*logger));
    ui->ed_comment->setText(withComment ? logger->comment() : QString());
}
