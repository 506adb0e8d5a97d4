// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/reportsigning.h"

#include "core/settings.h"
#include "forms/messages.h"
#include "report/pdfsigner.h"

#include <QFileInfo>
#include <QSettings>

namespace
{

QString storePath()
{
    return Settings::folder() + QStringLiteral("/Signing.ini");
}

const QString KeyFileKey = QStringLiteral("keyFile");
const QString MeaningKey = QStringLiteral("meaning");

} // namespace

QString ReportSigning::keyFile()
{
    return QSettings(storePath(), QSettings::IniFormat).value(KeyFileKey).toString();
}

void ReportSigning::setKeyFile(const QString& path)
{
    QSettings store(storePath(), QSettings::IniFormat);
    store.setValue(KeyFileKey, path);
    store.sync();
}

bool ReportSigning::chooseKeyFile()
{
    const QString current = keyFile();
    const QString path = askOpenFileName(tr("Сертификат для подписи отчётов"),
        current.isEmpty() ? Settings::instance().openFilePath() : QFileInfo(current).absolutePath(),
        tr("Ключ и сертификат PKCS#12") + QStringLiteral(" (*.p12 *.pfx);;") + tr("Все файлы")
            + QStringLiteral(" (*.*)"));
    if (path.isEmpty())
        return false;
    setKeyFile(path);
    return true;
}

bool ReportSigning::offerSigning(std::unique_ptr<PdfSigner>* signer)
{
    signer->reset();
    if (keyFile().isEmpty())
        return true;
    const int answer
        = askChoice(tr("Подписать отчёт?"), { signText(), tr("Сохранить без подписи"), tr("Отмена") }, 0, 2);
    if (answer == 1)
        return true;
    if (answer == 0)
        *signer = askSigner();
    return *signer != nullptr;
}

std::unique_ptr<PdfSigner> ReportSigning::askSigner()
{
    const QString file = keyFile();
    if (file.isEmpty()) {
        showMessage(tr("Сертификат для подписи не выбран: выберите его в меню «Параметры»."), 2);
        return nullptr;
    }
    QString password;
    if (!askInput(tr("Пароль ключа %1:").arg(QFileInfo(file).fileName()), &password, true))
        return nullptr;
    auto signer = std::make_unique<PdfSigner>();
    QString error;
    QByteArray bytes = password.toUtf8();
    password.fill(QLatin1Char(' '));
    const bool loaded = signer->load(file, bytes, &error);
    bytes.fill('\0');
    if (!loaded) {
        showMessage(tr("Подпись невозможна: %1").arg(error), 3);
        return nullptr;
    }
    // The last meaning is offered again: a site signs for the same purpose most times.
    QSettings store(storePath(), QSettings::IniFormat);
    QString meaning = store.value(MeaningKey).toString();
    if (!askInput(tr("Значение подписи (например, «Отчёт проверен»):"), &meaning))
        return nullptr;
    store.setValue(MeaningKey, meaning.trimmed());
    signer->meaning = meaning.trimmed();
    signer->english = Settings::englishReports();
    return signer;
}
