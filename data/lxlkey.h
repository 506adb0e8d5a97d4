// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/**
 * The LXL file key. Every build carries the same default key, so files
 * written by one default installation open in every other. An installation
 * that wants its files readable only by itself puts its own key in the key
 * file of the settings folder: 64 hexadecimal digits (32 bytes), whitespace
 * ignored. Files written under one key are invalid under any other.
 */
class LxlKey
{
public:
    static constexpr const char* FileName = "lxl.key";

    /// The build's default key: the UTF-8 form of a fixed 17-character text.
    static QByteArray defaultKey();
    /// HOME/Zelkor/lxl.key.
    static QString filePath();

    /// The key this installation uses: the key file when there is one, else
    /// the default. A key file that exists but cannot be read or is malformed
    /// is an error (false, `error` set): falling back to the public default
    /// would quietly write files that the installation meant to keep private.
    static bool load(QByteArray* key, QString* error = nullptr);

    /// Parses key file contents; empty on malformed text.
    static QByteArray parse(const QByteArray& text);
};
