// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// DS1925 programming: mission start and stop, clock, comment.
#include "loggers/tabletdevice_ds1925.h"

#include "core/clock.h"
#include "loggers/ds1925.h"

#include <QObject>
#include <QTextCodec>

namespace {

void putLe(QByteArray* bytes, int offset, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        (*bytes)[offset + i] = char((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool TabletDevice_DS1925::startMission()
{
    using namespace ds1925;
    // The register block is built on the image's register page.
    if (image.size() < RegistersEnd)
        return false;
    if (!selectRetry())
        return false;
    if (missionInProgress && !stopCommand())
        return false;
    if (!memoryCleared && !clearCommand(ClearLog))
        return false;

    // The oscillator runs before the start: a part that does not switch it on
    // itself would otherwise start a mission with a frozen clock.
    clockRunning = true;
    startUponAlarm = false;
    temperatureLogging = true;
    alarmEnable = AlarmLowEnable | AlarmHighEnable;
    secondsSampling = newSeconds;
    wide = newWide;

    QByteArray block = image.mid(RegisterPage, RegisterBlockLength);
    const QDateTime time = clockToSetValue.isValid() ? clockToSetValue : Clock::instance().now();
    const uint32_t counter = counterFromTime(time);
    putLe(&block, 0, counter, 4);
    loggerClockValue = timeFromCounter(counter);
    block[LowThreshold - RegisterPage] = char(newThresholds.first);
    block[HighThreshold - RegisterPage] = char(newThresholds.second);
    thresholds = newThresholds;
    block[AlarmEnable - RegisterPage] = char(alarmEnable);
    block[ClockControl - RegisterPage] = char(ClockRunning | (secondsSampling ? SecondsSampling : 0));
    block[MissionControl - RegisterPage] =
        char(MissionControlBase | TemperatureLogging | (wide ? Temperature16Bit : 0));
    const int rate = secondsSampling ? newInterval : newInterval / 60;
    putLe(&block, SampleRate - RegisterPage, uint32_t(rate), 2);
    interval = secondsSampling ? rate : rate * 60;
    putLe(&block, StartDelay - RegisterPage, uint32_t(newDelay / 60), 3);
    delay = (newDelay / 60) * 60;

    if (!writeScratchpadRetry(RegisterPage, block))
        return false;
    if (!DS1922Rules::writePasswords(this, passwords,
                                     [this](int address, const QByteArray& bytes) {
                                         return writeToPageEnd(address, bytes);
                                     }))
        return false;

    // Start and the read after it go with the passwords just written; later
    // commands with the blank one or the settings store's access password.
    const QByteArray newRead = passwords.newReadPassword();
    const QByteArray newFull = passwords.newFullPassword();
    const QByteArray body = QByteArray(1, char(SubStartMission))
        + (newFull.isEmpty() ? QByteArray(8, char(0xFF)) : newFull);
    const bool started = reselect() && sendPacket(body) && pullUpPulse(MissionPulseMs) && readResult();
    QByteArray registers;
    bool reread = false;
    if (started) {
        missionInProgress = true;
        memoryCleared = false;
        readTimeValue = Clock::instance().now();
        readPasswordOverride = newRead.isEmpty() ? QByteArray(8, char(0xFF)) : newRead;
        reread = readBlockRetry(RegisterPage, RegisterLength, &registers);
        readPasswordOverride.clear();
    }
    passwords.adoptNewPasswords();
    if (!reread)
        return false;
    std::copy(registers.begin(), registers.end(), image.begin() + RegisterPage);
    // The log in the image belongs to the previous mission: only the
    // registers describe the new one.
    decodeRegisters();
    if (!seriesList.isEmpty())
        seriesList[0].values.clear();
    // What the logger reads back decides, not the answer alone.
    return missionInProgress && !memoryCleared;
}

bool TabletDevice_DS1925::stopMission()
{
    if (!selectRetry())
        return false;
    if (!missionInProgress)
        return true;
    return stopCommand();
}

bool TabletDevice_DS1925::setClockStopped(bool stop)
{
    if (clockRunning != stop)
        return true;
    if (!selectRetry())
        return false;
    if (clockRunning && missionInProgress && !stopCommand())
        return false;
    const uint8_t control = (stop ? 0 : ds1925::ClockRunning)
        | (secondsSampling ? ds1925::SecondsSampling : 0);
    // The flag follows the logger: a failed write leaves the clock as it was.
    if (!writeToPageEnd(ds1925::ClockControl, QByteArray(1, char(control))))
        return false;
    clockRunning = !stop;
    return true;
}

QString TabletDevice_DS1925::setComment(const QString& text)
{
    using namespace ds1925;
    commentRefusal = WriteError::None;
    if (image.size() < 512)
        return QObject::tr("Программная ошибка");
    if (text.size() > MaxComment)
        return QObject::tr("Слишком длинный комментарий. Максимальный размер %1 символов").arg(MaxComment);
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLatin1();
    bytes.append('\0');
    const QString decoded = codec ? codec->toUnicode(bytes.left(bytes.indexOf('\0')))
                                  : QString::fromLatin1(bytes.left(bytes.indexOf('\0')));
    if (decoded == commentText)
        return QString();
    if (!selectRetry())
        return QObject::tr("Ошибка записи комментария");
    // The general-purpose memory is flash and is cleared as a whole before the
    // comment can be written. Whatever else it holds is read first and written
    // back, the general page always, so a comment costs no other data.
    QByteArray user;
    if (!readBlockRetry(0, UserMemoryEnd, &user))
        return passwordProtected ? QObject::tr("Ошибка: Возможно, защищено паролем")
                                 : QObject::tr("Ошибка записи комментария");
    if (!clearCommand(ClearUser)) {
        // Whether a chip erases its user memory during a mission is not
        // documented; one that refuses says so, and nothing was erased.
        if (lastErrorCode == MissionInProgressCode) {
            commentRefusal = WriteError::MissionInProgress;
            return QObject::tr("Комментарий этого регистратора можно изменить только при остановленной миссии");
        }
        return passwordProtected
            ? QObject::tr("Ошибка: Возможно, защищено паролем")
            : QObject::tr("Ошибка записи комментария\nВозможно, память повреждена");
    }
    for (int page = 0; page < UserMemoryEnd; page += PageSize) {
        const QByteArray bytesThere = user.mid(page, PageSize);
        if (page == CommentPage || (page != GeneralPage && isAllFF(bytesThere)))
            continue;
        if (!writeScratchpadRetry(page, bytesThere))
            return QObject::tr("Критическая ошибка при работе с памятью регистратора\nВероятно повреждение памяти");
    }
    if (!writeToPageEnd(CommentPage, bytes))
        return QObject::tr("Ошибка записи комментария");
    commentText = text;
    // The image holds what the logger now holds.
    std::fill(user.begin() + CommentPage, user.begin() + CommentPage + PageSize, char(0xFF));
    std::copy(bytes.begin(), bytes.end(), user.begin() + CommentPage);
    std::copy(user.begin(), user.end(), image.begin());
    return QString();
}
