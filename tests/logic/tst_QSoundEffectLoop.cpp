#include "QAlarmSound.h"
#include "QSoundEffectLoop.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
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

} // namespace

// Qt Multimedia's own playback; there may be no audio output at all.
class tst_QSoundEffectLoop : public QObject
{
    Q_OBJECT

private slots:
    void qtPlaybackNeitherHangsNorCrashes();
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

QTEST_GUILESS_MAIN(tst_QSoundEffectLoop)
#include "tst_QSoundEffectLoop.moc"
