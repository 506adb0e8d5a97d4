// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>

class PdfSigner;

/// Signing reports from the windows. The key file (PKCS#12) is chosen once
/// under "Параметры" and only its path is kept, in the settings folder; its
/// password is asked each time through the dialog seam and never stored.
class ReportSigning
{
    Q_DECLARE_TR_FUNCTIONS(ReportSigning)

public:
    /// The chosen key file, empty when none.
    static QString keyFile();
    static void setKeyFile(const QString& path);
    /// Asks for a key file and keeps it; false when cancelled.
    static bool chooseKeyFile();
    /// Asks the key's password and the meaning of the signature, and loads
    /// the key. Null when cancelled or when the key cannot sign (the reason
    /// is shown).
    static std::unique_ptr<PdfSigner> askSigner();
    /// Before a PDF is saved: with a key chosen, asks whether to sign it
    /// ("Подписать", "Сохранить без подписи", "Отмена"), then for the key.
    /// False when the save is not to go ahead; `signer` stays null for an
    /// unsigned report.
    static bool offerSigning(std::unique_ptr<PdfSigner>* signer);
    /// The text of the button and menu entry that sign.
    static QString signText() { return tr("Подписать"); }
};
