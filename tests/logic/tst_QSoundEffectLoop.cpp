#include "QAlarmSound.h"
#include "QSoundEffectLoop.h"

#include "TestSupport.h"

#include "XMLAlarmGlobal.h"
#include "XMLAlarmOption.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QtEndian>

namespace {

// A short silent PCM wave file.
QString WriteWave(const QString& dir)
{
    const QByteArray pcm(1600, '\0');
    QByteArray wav;
    auto put32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto put16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    put32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);     // PCM
    put16(1);     // mono
    put32(8000);  // samples per second
    put32(16000); // bytes per second
    put16(2);
    put16(16);
    wav.append("data");
    put32(quint32(pcm.size()));
    wav.append(pcm);
    const QString path = dir + "/alarm.wav";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
        return QString();
    return path;
}

// The header of a PCM wave file: what a decoder needs to play it, and how long it plays.
struct WaveHeader
{
    bool riffWave = false;
    quint16 format = 0;
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bits = 0;
    quint32 dataBytes = 0;
    double seconds() const { return rate && channels && bits ? dataBytes / double(rate * channels * bits / 8) : 0; }
};

WaveHeader ReadWaveHeader(const QByteArray& wav)
{
    WaveHeader h;
    h.riffWave = wav.startsWith("RIFF") && wav.mid(8, 4) == "WAVE";
    // Chunks after the RIFF header: "fmt " first, then (after any others) "data".
    for (qsizetype at = 12; h.riffWave && at + 8 <= wav.size();) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        const char* body = wav.constData() + at + 8;
        if (id == "fmt " && size >= 16 && at + 8 + 16 <= wav.size()) {
            h.format = qFromLittleEndian<quint16>(body);
            h.channels = qFromLittleEndian<quint16>(body + 2);
            h.rate = qFromLittleEndian<quint32>(body + 4);
            h.bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data") {
            h.dataBytes = quint32(qMin<qint64>(size, wav.size() - (at + 8)));
            break;
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    return h;
}

} // namespace

// Qt Multimedia's own playback; there may be no audio output at all.
class tst_QSoundEffectLoop : public QObject
{
    Q_OBJECT

private slots:
    void qtPlaybackNeitherHangsNorCrashes();
    void sampleAlarmSoundIsShippedAndDecodes();
    void missingOrUndecodableFileIsLogged();
};

void tst_QSoundEffectLoop::qtPlaybackNeitherHangsNorCrashes()
{
    const QString wave = WriteWave(TestSupport::freshScratchDir("sound"));
    QVERIFY(!wave.isEmpty());

    // The effect itself, whether or not an audio output exists.
    QSoundEffectLoop loop(wave);
    QCOMPARE(loop.FileName(), wave);
    QVERIFY(!loop.IsLooping());
    loop.PlayLooping();
    QTest::qWait(200);
    loop.Stop();
    QVERIFY(!loop.IsLooping());

    // The default playback through the alarm sound, and a file that cannot play.
    QAlarmSound sound;
    sound.SetSoundFile(wave);
    sound.Play();
    QTest::qWait(100);
    sound.Stop();
    sound.SetSoundFile(QDir::tempPath() + "/no-such-file.wav");
    sound.Play();
    QTest::qWait(100);
    sound.Stop();
}

void tst_QSoundEffectLoop::sampleAlarmSoundIsShippedAndDecodes()
{
    // Every sound the sample configuration names, as the program finds it: beside it in bin/.
    XMLAlarmGlobal sample;
    const QString samplePath = TestSupport::sourceDir() + "/../../UserXMLParser/data/AlarmGlobal.xml";
    QCOMPARE(sample.loadFile(samplePath.toUtf8().constData()), 0);
    QSet<QString> named;
    for (unsigned char type = 1; type <= 7; ++type) {
        const XMLAlarmOption* option = sample.getNotice()->getAlarmOption(type);
        if (option && option->sound)
            named.insert(QString::fromUtf8(option->file));
    }
    QCOMPARE(named, QSet<QString>{QStringLiteral("AlarmSound.wav")});

    const QString shipped = TestSupport::appDir() + "/AlarmSound.wav";
    QFile file(shipped);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(shipped));
    const WaveHeader header = ReadWaveHeader(file.readAll());
    QVERIFY(header.riffWave);
    QCOMPARE(header.format, quint16(1)); // PCM
    QCOMPARE(header.bits, quint16(16));
    QVERIFY(header.channels == 1 || header.channels == 2);
    QVERIFY2(header.seconds() >= 0.2 && header.seconds() <= 3, qPrintable(QString::number(header.seconds())));

    // What Qt's sound effect makes of it, with or without an audio output.
    QDir::setCurrent(TestSupport::appDir());
    QSoundEffectLoop loop(QStringLiteral("AlarmSound.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(loop.IsDecoded(), 5000);
}

void tst_QSoundEffectLoop::missingOrUndecodableFileIsLogged()
{
    // The decoder reports from its own thread: the warnings are gathered and waited for.
    static QMutex mutex;
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        QMutexLocker locker(&mutex);
        if (type == QtWarningMsg)
            warnings << text;
    });
    const auto logged = [](const QString& pattern) {
        QMutexLocker locker(&mutex);
        return !warnings.filter(QRegularExpression(pattern)).isEmpty();
    };

    const QString dir = TestSupport::freshScratchDir("logged");
    QSoundEffectLoop missing(dir + "/missing.wav");
    const QString noise = dir + "/noise.wav";
    QVERIFY(TestSupport::writeFile(noise, "not a wave file at all"));
    QSoundEffectLoop undecodable(noise);
    QVERIFY(logged("^Alarm sound .*/missing.wav does not exist"));
    QTRY_VERIFY_WITH_TIMEOUT(logged("^Alarm sound .*/noise.wav cannot be played"), 5000);
    QVERIFY(!missing.IsDecoded());
    QVERIFY(!undecodable.IsDecoded());
    qInstallMessageHandler(previous);
}

QTEST_GUILESS_MAIN(tst_QSoundEffectLoop)
#include "tst_QSoundEffectLoop.moc"
