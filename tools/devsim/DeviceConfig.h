#pragma once

#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

class QSettings;

// One simulated device as the config file describes it (see devsim.ini).
struct DeviceConfig
{
    QString name;
    int port = 37777;
    QString serial;
    int typeCode = 1;
    int channels = 4;
    int alarmInputs = 4;
    int alarmOutputs = 2;
    int disks = 2;
    int maxConnections = 32;
    int messageVersion = 5;
    int lockAfter = 3;
    QMap<QString, QString> users; // user -> password
    QStringList channelNames;
    bool extraStream1 = true;
    bool extraStream2 = false;
    QSize mainSize{352, 288};
    QSize extraSize{176, 144};
    int fps = 25;
    int loopSeconds = 2;
    QString profile = QStringLiteral("baseline"); // the encoder's H.264 profile: baseline, main or high
    int bFrames = 0;                              // consecutive B-frames (main and high)
    int keyInterval = 0;                          // frames between key frames, 0 one per second
    int recordDays = 2;
    QStringList atmTradeTypes;
    QStringList atmAbnormalTypes;

    // Reads the group of that name; an empty error text means success.
    static DeviceConfig fromSettings(QSettings& settings, const QString& group, QString* error);
    // The sizes a config may name: cif, d1, 720p, 1080p or WIDTHxHEIGHT.
    static bool parseSize(const QString& text, QSize* size);
};
