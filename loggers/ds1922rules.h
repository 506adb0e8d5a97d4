// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TabletDevice;

/// Register rules shared by the password-protected loggers of family 0x41
/// (DS1922/DS1923) and the DS1925: which password goes on the wire, the
/// validating setters of the sampling interval and the start delay (with the
/// family's limits passed in), the passwords register write with the
/// scratchpad overwrite, the names of the sampling and precision choices, and
/// the identify flow (blank password first, then the access password).
class DS1922Rules
{
public:
    /// Bounds of the new sampling interval, in seconds.
    struct IntervalLimits
    {
        int minSeconds;        ///< lowest interval with seconds sampling
        int maxSeconds;        ///< highest interval with seconds sampling
        int minMinuteSeconds;  ///< lowest interval with minute sampling
        int maxMinuteSeconds;  ///< highest interval with minute sampling (whole minutes)
        /// The range messages name the lower bound as an argument ("[%1..%2]")
        /// instead of the fixed "[1..%1]".
        bool lowerBoundArgument;
    };
    /// DS1922/DS1923: 1..16383 s, 60..982980 s.
    static const IntervalLimits& ds1922Intervals();

    /// Bounds of the new start delay.
    struct DelayLimits
    {
        int maxMinutes;  ///< the largest delay register value accepted without a message
        /// The stored delay is one minute more than the whole minutes asked for
        /// (DS1922/DS1923); otherwise the whole minutes themselves (DS1925).
        bool addMinute;
    };
    static const DelayLimits& ds1922Delay();

    /// Stores the clamped interval in *stored; returns the error text for `seconds` as given.
    static QString applySampleInterval(int seconds, bool secondsSampling, const IntervalLimits& limits,
                                       int* stored);
    /// Brings *interval into the new sampling mode when the mode changes
    /// (*secondsSampling takes `on`); an interval of whole seconds ≥ the minute
    /// minimum stays as it is.
    static void applySecondsSampling(bool on, const IntervalLimits& limits, bool* secondsSampling,
                                     int* interval);
    /// Stores the delay in seconds in *stored; returns the error text.
    static QString applyStartDelay(int seconds, const DelayLimits& limits, int* stored);

    /// The password a logger command carries: none set yet, the blank one
    /// (eight 0xFF bytes) or the access password of the settings store.
    enum class PasswordUse { Unset, Blank, Access };

    /// Read and write passwords in use plus the passwords of the next mission.
    class Passwords
    {
    public:
        PasswordUse readUse = PasswordUse::Unset;
        PasswordUse writeUse = PasswordUse::Unset;

        /// The 8 bytes sent after a read command / a write-type command.
        QByteArray readBytes() const { return readNow.isEmpty() ? bytesFor(readUse) : readNow; }
        QByteArray writeBytes() const { return writeNow.isEmpty() ? bytesFor(writeUse) : writeNow; }
        static QByteArray bytesFor(PasswordUse use);

        bool isReadPasswordRequired() const { return readUse == PasswordUse::Access; }
        void prepareWriteAccess() { writeUse = PasswordUse::Access; }

        /// The passwords the next mission programs, through TabletDevice::passwordBytes.
        void setNewPasswords(const QString& readText, const QString& fullText);
        bool newPasswordsSet() const { return !newRead.isEmpty() || !newFull.isEmpty(); }
        const QByteArray& newReadPassword() const { return newRead; }
        const QByteArray& newFullPassword() const { return newFull; }

        /// Bytes for the password control register (0x0227): the control byte,
        /// 0xAA when either new password is not blank, else 0x00; then the new
        /// read and full access passwords once setNewPasswords() was called.
        QByteArray registerBytes() const;

        /// Once the passwords register is written: the commands that follow
        /// (start, the read-back) carry the new passwords themselves.
        void useNewPasswordsNow();
        /// After a mission start was sent: the passwords in use follow the new
        /// ones (blank stays blank, anything else is the settings store's
        /// password) and useNewPasswordsNow() ends.
        void adoptNewPasswords();

    private:
        QByteArray newRead;
        QByteArray newFull;
        QByteArray readNow;   ///< set by useNewPasswordsNow()
        QByteArray writeNow;
    };

    /// Writes the password register with `write(address, bytes)` (the family's
    /// scratchpad write with copy), then overwrites the scratchpad so the new
    /// passwords cannot be read back from it. The overwrite runs even when the
    /// write failed, since a partial write may have left them there. Result:
    /// the write's result.
    static bool writePasswords(TabletDevice* device, const Passwords& passwords,
                               const std::function<bool(int, const QByteArray&)>& write);
    /// Fills the scratchpad with 0x00…0x1F (write scratchpad at 0x0000, no copy).
    static bool overwriteScratchpad(TabletDevice* device);

    /// The identify flow: no session, false; a known model only needs a read
    /// password (the blank one when none is in use); otherwise `probe` runs
    /// with the blank password, then with the access password; on failure no
    /// read password is in use.
    static bool identify(bool hasSession, bool modelKnown, Passwords* passwords,
                         const std::function<bool()>& probe);

    /// Sampling mode and precision choices offered for a model.
    struct Names
    {
        QStringList sampling;
        QStringList temperaturePrecision;
        QStringList humidityPrecision;  ///< empty without a humidity sensor
    };
    /// `humidityNormal` ≤ 0: no humidity names.
    static Names names(double temperatureNormal, double temperatureHigh, double humidityNormal = 0,
                       double humidityHigh = 0);
};
