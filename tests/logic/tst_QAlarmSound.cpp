#include "QAlarmSound.h"
#include "QSoundEffectLoop.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <thread>

namespace {

// What the fake sounds did, in order: "new A", "play A", "stop A", "delete A".
using Log = QStringList;

class FakeLoop : public QLoopingSound
{
public:
    FakeLoop(const QString& file, Log& log)
        : m_file(file)
        , m_log(log)
    {
        m_log << "new " + file;
    }
    ~FakeLoop() override { m_log << "delete " + m_file; }

    QString FileName() const override { return m_file; }
    bool IsLooping() const override { return m_looping; }
    void PlayLooping() override
    {
        m_log << "play " + m_file;
        m_looping = true;
    }
    void Stop() override
    {
        m_log << "stop " + m_file;
        m_looping = false;
    }

private:
    QString m_file;
    Log& m_log;
    bool m_looping = false;
};

struct FakePlayback
{
    Log log;
    bool available = true;

    void InstallInto(QAlarmSound& sound)
    {
        sound.SetPlayback([this] { return available; },
                          [this](const QString& file) { return std::make_unique<FakeLoop>(file, log); });
    }
};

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

class tst_QAlarmSound : public QObject
{
    Q_OBJECT

private slots:
    void nothingWithoutFileOrOutput();
    void sameFileKeepsLooping();
    void stoppedFileRestarts();
    void otherFileReplacesSound();
    void stopWithoutLoopingSoundDoesNothing();
    void destructionStopsTheLoop();
    void fileSetFromAnotherThread();
    void qtPlaybackNeitherHangsNorCrashes();
};

void tst_QAlarmSound::nothingWithoutFileOrOutput()
{
    FakePlayback playback;
    QAlarmSound sound;
    playback.InstallInto(sound);
    sound.Play();
    QVERIFY(playback.log.isEmpty());

    playback.available = false;
    sound.SetSoundFile("/snd/a.wav");
    sound.Play();
    QVERIFY(playback.log.isEmpty());
}

void tst_QAlarmSound::sameFileKeepsLooping()
{
    FakePlayback playback;
    QAlarmSound sound;
    playback.InstallInto(sound);
    sound.SetSoundFile("/snd/a.wav");
    sound.Play();
    sound.Play();
    sound.SetSoundFile("/snd/a.wav");
    sound.Play();
    QCOMPARE(playback.log, Log({"new /snd/a.wav", "play /snd/a.wav"}));
}

void tst_QAlarmSound::stoppedFileRestarts()
{
    FakePlayback playback;
    QAlarmSound sound;
    playback.InstallInto(sound);
    sound.SetSoundFile("/snd/a.wav");
    sound.Play();
    sound.Stop();
    sound.Play();
    QCOMPARE(playback.log, Log({"new /snd/a.wav", "play /snd/a.wav", "stop /snd/a.wav", "play /snd/a.wav"}));
}

void tst_QAlarmSound::otherFileReplacesSound()
{
    FakePlayback playback;
    QAlarmSound sound;
    playback.InstallInto(sound);
    sound.SetSoundFile("/snd/a.wav");
    sound.Play();
    sound.SetSoundFile("/snd/b.wav");
    sound.Play();
    QCOMPARE(playback.log, Log({"new /snd/a.wav", "play /snd/a.wav", "stop /snd/a.wav", "delete /snd/a.wav",
                                "new /snd/b.wav", "play /snd/b.wav"}));
    QCOMPARE(sound.SoundFile(), QStringLiteral("/snd/b.wav"));
}

void tst_QAlarmSound::stopWithoutLoopingSoundDoesNothing()
{
    FakePlayback playback;
    QAlarmSound sound;
    playback.InstallInto(sound);
    sound.Stop();
    QVERIFY(playback.log.isEmpty());

    sound.SetSoundFile("/snd/a.wav");
    sound.Play();
    sound.Stop();
    sound.Stop();
    QCOMPARE(playback.log, Log({"new /snd/a.wav", "play /snd/a.wav", "stop /snd/a.wav"}));
}

void tst_QAlarmSound::destructionStopsTheLoop()
{
    FakePlayback playback;
    {
        QAlarmSound sound;
        playback.InstallInto(sound);
        sound.SetSoundFile("/snd/a.wav");
        sound.Play();
    }
    QCOMPARE(playback.log, Log({"new /snd/a.wav", "play /snd/a.wav", "stop /snd/a.wav", "delete /snd/a.wav"}));
}

void tst_QAlarmSound::fileSetFromAnotherThread()
{
    FakePlayback playback;
    QAlarmSound sound;
    playback.InstallInto(sound);
    std::thread sdk([&] {
        for (int i = 0; i < 2000; ++i)
            sound.SetSoundFile(i % 2 ? "/snd/a.wav" : "/snd/b.wav");
    });
    for (int i = 0; i < 200; ++i)
        sound.Play();
    sdk.join();
    sound.Play();
    // The last file set wins.
    QCOMPARE(sound.SoundFile(), QStringLiteral("/snd/a.wav"));
    QCOMPARE(playback.log.last(), QStringLiteral("play /snd/a.wav"));
}

void tst_QAlarmSound::qtPlaybackNeitherHangsNorCrashes()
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

QTEST_GUILESS_MAIN(tst_QAlarmSound)
#include "tst_QAlarmSound.moc"
