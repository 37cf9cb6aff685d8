/*
 * Parses one control line, runs it and returns the answer text. quit and devices need no device;
 * the other commands look up the one named in the second word and call it. alarm, flood and
 * message check their arguments before the device sees them. quit just sets a flag, so the program
 * has to ask quitRequested() to learn of it.
 */
#include "ControlInterface.h"

#include "SimDevice.h"

#include <QRegularExpression>
#include <QStringList>

QString ControlInterface::execute(const QString& line)
{
    const QStringList words = line.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    const QString command = words[0].toLower();
    if (command == QLatin1String("quit")) {
        m_quit = true;
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("devices")) {
        QStringList list;
        for (auto& entry : m_devices)
            list.append(QStringLiteral("%1=%2").arg(entry.first).arg(entry.second->port()));
        return QStringLiteral("ok ") + list.join(QLatin1Char(' '));
    }
    // Comes before the command name is checked, so an unknown word on its own also gets this usage
    // answer.
    if (words.size() < 2)
        return QStringLiteral("error usage: %1 DEVICE ...").arg(command);
    auto it = m_devices.find(words[1]);
    if (it == m_devices.end())
        return QStringLiteral("error no device %1").arg(words[1]);
    SimDevice& device = *it->second;
    const QString arg = words.size() > 2 ? words[2] : QString();

    if (command == QLatin1String("alarm")) {
        AlarmBoard::Kind kind;
        bool indexOk = false, stateOk = false;
        // words.value() gives an empty string past the end of the list and toInt() then reports
        // failure, so a short line ends in the usage answer without an index check.
        const int index = words.value(3).toInt(&indexOk);
        const int state = words.value(4).toInt(&stateOk);
        if (words.size() != 5 || !AlarmBoard::kindFromName(arg, &kind) || !indexOk || !stateOk)
            return QStringLiteral("error usage: alarm DEVICE input|motion|loss|mask|sound|diskfull|diskerror|encoder INDEX STATE");
        return device.setAlarm(kind, index, state);
    }
    if (command == QLatin1String("flood")) {
        // Tested before the kind is parsed, because stop stands in the place of a kind and would
        // be refused as one.
        if (words.size() == 3 && arg == QLatin1String("stop"))
            return device.stopFlood();
        AlarmBoard::Kind kind;
        bool indexOk = false, rateOk = false, secondsOk = false;
        const int index = words.value(3).toInt(&indexOk);
        const int perSecond = words.value(4).toInt(&rateOk);
        const int seconds = words.value(5).toInt(&secondsOk);
        if (words.size() != 6 || !AlarmBoard::kindFromName(arg, &kind) || !indexOk || !rateOk || !secondsOk
            || perSecond < 1 || perSecond > 100000 || seconds < 1 || seconds > 3600)
            return QStringLiteral("error usage: flood DEVICE KIND INDEX PER_SECOND(1-100000) SECONDS(1-3600) | flood DEVICE stop");
        return device.flood(kind, index, perSecond, seconds);
    }
    if (command == QLatin1String("message")) {
        bool ok = false;
        // Base 0 takes the base from the prefix: 0x10 is 16, 010 is 8 and 10 is 10.
        const uint32_t code = arg.toUInt(&ok, 0);
        const QByteArray hex = words.value(3).toLatin1();
        const QByteArray body = QByteArray::fromHex(hex);
        // Two hex digits make a byte, so an odd count is refused: abc decodes to 2 bytes, and 4
        // differs from 3. A missing body gives 0 on both sides and is sent empty.
        if (words.size() > 4 || !ok || body.size() * 2 != hex.size() || body.size() > 65536)
            return QStringLiteral("error usage: message DEVICE COMMAND [HEXBODY]");
        return device.sendMessage(code, body);
    }
    if (command == QLatin1String("drop"))
        return device.drop(arg);
    if (command == QLatin1String("refuse"))
        return device.refuse(arg);
    if (command == QLatin1String("restart"))
        return device.restart();
    if (command == QLatin1String("outputs"))
        return device.outputs();
    if (command == QLatin1String("ptz"))
        return device.ptzLog();
    return QStringLiteral("error unknown command %1").arg(command);
}
