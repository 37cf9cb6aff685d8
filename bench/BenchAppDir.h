#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The application folder a bench runs the logic in: the build's settings and skin, and a Device.xml
// of the bench's devices.
struct BenchDevice
{
    int port = 9;     // nothing answers on the loopback's port 9
    int channels = 4;
};

// A Device.xml of the devices on 127.0.0.1, with ids from firstId on.
QByteArray DeviceXml(const QVector<BenchDevice>& devices, int firstId = 1001);
QVector<BenchDevice> SameDevices(int count, int port, int channels);
bool WriteFile(const QString& path, const QByteArray& data);
// Zorv_Config.ini of the build with DevMaxCount set to maxDevices, and a link to its skin.
bool PrepareAppDir(const QString& dir, const QString& buildAppDir, int maxDevices);
const char* Verdict(bool met);
