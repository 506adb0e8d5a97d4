// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <cmath>

/// One mission as the archive keeps it: a logger (ROM code) and its mission
/// start identify it. Figures in °C and %RH; times are the logger's local
/// times, the import time is UTC. A figure that does not exist (no
/// temperature logged, no threshold) is NaN.
struct ArchiveMission {
    qint64 id = 0;
    QString rom;  ///< 16 hexadecimal digits, family code first
    QString model;
    QString comment;
    QDateTime missionStart;
    QDateTime firstSample;
    QDateTime lastSample;
    int interval = 0;  ///< seconds
    int samples = 0;
    double tMin = NAN;
    double tMax = NAN;
    double tMean = NAN;
    double mkt = NAN;
    double hMin = NAN;
    double hMax = NAN;
    double hMean = NAN;
    qint64 secondsBelow = 0;  ///< temperature below its low threshold
    qint64 secondsAbove = 0;  ///< temperature above its high threshold
    int excursions = 0;  ///< runs beyond a threshold, every series
    bool signatureValid = false;
    QString station;  ///< host name of the station that imported the shown file
    QDateTime imported;  ///< UTC
    QString file;  ///< name of the file the row shows (the one with the most samples)
    qint64 fileId = 0;
    int fileCount = 0;  ///< files of this mission the archive holds
};

/// What `ArchiveStore::missions` looks for; an empty field does not filter.
struct ArchiveFilter {
    QString rom;  ///< exact ROM code, in either byte order
    QString text;  ///< part of the ROM code or the comment
    QString model;  ///< part of the model name
    QDate from;  ///< last sample on or after
    QDate to;  ///< first sample on or before
    bool excursionsOnly = false;
    int limit = 0;  ///< 0: every mission
};
