// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/termiosserialtransport.h"

#include "core/clock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

SerialTransport::~SerialTransport() = default;

TermiosSerialTransport::~TermiosSerialTransport()
{
    close();
}

SerialTransport::OpenResult TermiosSerialTransport::open(const QString& path)
{
    close();
    const QByteArray name = path.toLocal8Bit();
    fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENODEV || error == ENXIO)
            return OpenResult::NoSuchPort;
        if (error == EACCES || error == EPERM)
            return OpenResult::PermissionDenied;
        if (error == EBUSY)
            return OpenResult::Busy;
        return OpenResult::Failed;
    }
    // Two programs may open one tty; a lock tells the second one it is taken.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        const bool busy = errno == EWOULDBLOCK || errno == EBUSY;
        close();
        return busy ? OpenResult::Busy : OpenResult::Failed;
    }
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0) {
        close();
        return OpenResult::Failed;
    }
    tio.c_iflag &= ~tcflag_t(BRKINT | ICRNL | IGNCR | INLCR | INPCK | ISTRIP | IXON | IXOFF | PARMRK);
    tio.c_iflag |= IGNBRK | IGNPAR;
    tio.c_oflag &= ~tcflag_t(OPOST);
    tio.c_cflag &= ~tcflag_t(CRTSCTS | HUPCL | PARENB | CSTOPB | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL | ICANON | IEXTEN | ISIG);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0
        || ::tcsetattr(fd, TCSANOW, &tio) != 0) {
        close();
        return OpenResult::Failed;
    }
    ::tcflush(fd, TCIOFLUSH);
    return OpenResult::Ok;
}

void TermiosSerialTransport::close()
{
    if (fd >= 0) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
    fd = -1;
}

bool TermiosSerialTransport::sendBreak()
{
    return fd >= 0 && ::tcsendbreak(fd, 0) == 0;
}

bool TermiosSerialTransport::flushInput()
{
    return fd >= 0 && ::tcflush(fd, TCIFLUSH) == 0;
}

bool TermiosSerialTransport::setBaud(int baud)
{
    speed_t code = B0;
    switch (baud) {
    case 4800: code = B4800; break;
    case 9600: code = B9600; break;
    case 19200: code = B19200; break;
    case 57600: code = B57600; break;
    case 115200: code = B115200; break;
    default: return false;
    }
    termios tio {};
    if (fd < 0 || ::tcgetattr(fd, &tio) != 0)
        return false;
    if (::cfsetispeed(&tio, code) != 0 || ::cfsetospeed(&tio, code) != 0 || ::tcsetattr(fd, TCSANOW, &tio) != 0)
        return false;
    // Some drivers accept a rate they cannot run and keep the old one.
    termios check {};
    return ::tcgetattr(fd, &check) == 0 && ::cfgetospeed(&check) == code;
}

bool TermiosSerialTransport::write(const QByteArray& bytes)
{
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                return false;
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(fd, &writable);
            timeval timeout { 1, 0 };
            if (::select(fd + 1, nullptr, &writable, nullptr, &timeout) <= 0)
                return false;
            continue;
        }
        done += n;
    }
    return ::tcdrain(fd) == 0;
}

QByteArray TermiosSerialTransport::read(int count, int firstByteMs, int nextByteMs)
{
    QByteArray bytes;
    while (fd >= 0 && bytes.size() < count) {
        const int timeoutMs = bytes.isEmpty() ? firstByteMs : nextByteMs;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval timeout { timeoutMs / 1000, (timeoutMs % 1000) * 1000 };
        const int ready = ::select(fd + 1, &readable, nullptr, nullptr, &timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[256];
        const ssize_t n
            = ::read(fd, buffer, size_t(std::min<qsizetype>(count - bytes.size(), qsizetype(sizeof buffer))));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, int(n));
    }
    return bytes;
}

void TermiosSerialTransport::pause(int ms)
{
    Clock::delayMs(ms);
}
