// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The new-mission wizard: every page on a DS1923, and the pages that look
// different on a DS1921 and a DS1925.
#include "core/settings.h"
#include "forms/sequenceform.h"
#include "shots/shotregistry.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/simtestline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimeEdit>

#include <memory>

namespace
{

const char* const pageNames[] = { "currDT", "mode", "tAlarm", "hAlarm", "delay", "interval", "roll",
    "measurement", "comment", "passwordW", "passwordR", "fin" };

/// Walks the wizard on `chip` and saves the pages in `wanted` as
/// wizard-<model>-<page>.
void walk(ShotContext& shots, SimTestLine& bus, sim::SimDevice* chip, const QString& model,
    const QList<int>& wanted)
{
    TabletDevice* logger = bus.logger(chip);
    if (!logger || !SimTestLine::readAll(logger) || !logger->prepareWriteAccess())
        return;
    ScriptedDialogs dialogs;
    dialogs.questionAnswers = { true, true };
    SequenceForm form;
    form.setDevice(logger);
    auto find = [&form](const char* name) { return form.findChild<QWidget*>(QLatin1String(name)); };
    auto* mode = static_cast<QComboBox*>(find("cb_mMode"));
    emit mode->activated(0);
    emit static_cast<QComboBox*>(find("cb_tMode"))->activated(1);
    emit static_cast<QComboBox*>(find("cb_hMode"))->activated(1);
    const bool ru = shots.language() == QLatin1String("ru");
    static_cast<QLineEdit*>(find("ed_comment_text"))
        ->setText(ru ? QStringLiteral("Склад №3, камера 12") : QStringLiteral("Store 3, room 12"));
    for (int page = 0; page < SequenceForm::PageCount && form.currentPage() == page; ++page) {
        if (page == SequenceForm::PageTemperature || page == SequenceForm::PageHumidity) {
            const bool h = page == SequenceForm::PageHumidity;
            auto* low = static_cast<QScrollBar*>(find(h ? "sb_hAlarm_low" : "sb_tAlarm_low"));
            auto* high = static_cast<QScrollBar*>(find(h ? "sb_hAlarm_high" : "sb_tAlarm_high"));
            low->setValue(low->minimum() + (low->maximum() - low->minimum()) / 4);
            high->setValue(low->minimum() + (low->maximum() - low->minimum()) * 3 / 4);
            // A value being typed, with what the logger will hold beside it.
            auto* edit = static_cast<QLineEdit*>(find(h ? "ed_hAlarm_low" : "ed_tAlarm_low"));
            edit->setText(h ? QStringLiteral("30") : QStringLiteral("2,3"));
            emit edit->textEdited(edit->text());
        } else if (page == SequenceForm::PageDelay) {
            static_cast<QCheckBox*>(find("cb_delay_without"))->setChecked(false);
            const QDateTime start = bus.clock().now().addSecs(2 * 3600);
            static_cast<QDateEdit*>(find("dt_delay_data"))->setDate(start.date());
            static_cast<QTimeEdit*>(find("dt_delay_time"))->setTime(start.time());
        } else if (page == SequenceForm::PageInterval) {
            static_cast<QSpinBox*>(find("sb_interval_val_mm"))->setValue(10);
        } else if (page == SequenceForm::PageWritePassword || page == SequenceForm::PageReadPassword) {
            const QByteArray p(page == SequenceForm::PageWritePassword ? "W" : "R");
            static_cast<QCheckBox*>(
                form.findChild<QWidget*>(QString::fromLatin1("cb_password" + p + "_enable")))
                ->setChecked(true);
            for (const char* n : { "_input1", "_input2" })
                static_cast<QLineEdit*>(form.findChild<QWidget*>(QString::fromLatin1("ed_password" + p + n)))
                    ->setText(QStringLiteral("secret"));
        }
        if (wanted.contains(page))
            shots.save(&form, QStringLiteral("wizard-%1-%2").arg(model, QLatin1String(pageNames[page])));
        if (page < SequenceForm::PageFinish)
            static_cast<QPushButton*>(find("bt_com_next"))->click();
        while (form.currentPage() > page + 1 && page + 1 < SequenceForm::PageFinish)
            ++page; // skipped pages
    }
}

void wizardShots(ShotContext& shots)
{
    Settings::instance().setPasswordEnabled(true);
    const QDateTime at(QDate(2026, 12, 15), QTime(9, 41, 20));
    {
        SimTestLine bus(true, at);
        auto* chip = bus.add(
            new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 0x1923), sim::SimDS1922::Model::DS1923));
        walk(shots, bus, chip, QStringLiteral("ds1923"), { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
    }
    {
        SimTestLine bus(true, at);
        auto* chip = bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 0x1921)));
        walk(shots, bus, chip, QStringLiteral("ds1921"), { 2, 5, 6, 7 });
    }
    {
        SimTestLine bus(true, at);
        auto* chip = bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 0x1925)));
        walk(shots, bus, chip, QStringLiteral("ds1925"), { 1, 2, 5, 7 });
    }
    Settings::instance().setPasswordEnabled(false);
}

} // namespace

ZELKOR_SHOTS("wizard", wizardShots)
