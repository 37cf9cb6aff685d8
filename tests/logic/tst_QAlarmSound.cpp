/*
 * Checks when QAlarmSound creates, starts, stops and deletes its looping sound, without any audio
 * device. SetPlayback gives it two functions, one telling whether there is an output and one
 * making a sound; the fakes write each step to a shared log that the tests compare in full.
 * SetSoundFile only names the file, and Play acts on it. The fake playback is declared before the
 * sound in each test, because the sound still writes to the log while it is being destroyed.
 */
#include "QAlarmSound.h"


#include <QRegularExpression>
#include <QTest>

#include <thread>

namespace {

// What the fake sounds did, in order: "new A", "play A", "stop A", "delete A".
using Log = QStringList;

// Holds the log by reference, so the log must outlive the sound; the destructor writes to it too.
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

// Its functions capture this, so the object must stay in place and live longer than the sound it
// is installed into. They read available at each call, which lets a test change it after
// installing.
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
    // The expected warning must really appear: QTest fails the test if an ignored message never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, "No audio output: the alarm sound /snd/a.wav is not played");
    sound.Play();
    QTest::failOnWarning(QRegularExpression("No audio output")); // told once, not at every alarm
    sound.Play();
    QVERIFY(playback.log.isEmpty());
}

// Neither a repeated Play nor setting the same file again may restart the loop, or the sound would
// jump back to its start at each new alarm.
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

// The stopped sound is kept and played again, so the log shows no second "new".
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
    // The old sound is stopped and deleted before the new one is made, so two loops never overlap.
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
    // The second Stop finds a sound that exists but no longer loops, and must not stop it again.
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

// Only SetSoundFile runs on the second thread. Sounds are made and played by Play on the test's
// own thread, so the log needs no lock.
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
    // Joined before the last Play so that the file can no longer change. The final round has i =
    // 1999, which is odd and sets a.wav.
    sdk.join();
    sound.Play();
    // The last file set wins.
    QCOMPARE(sound.SoundFile(), QStringLiteral("/snd/a.wav"));
    // Holds in both cases: either this last Play switched to a.wav, or a.wav was already looping
    // and nothing was logged after its start.
    QCOMPARE(playback.log.last(), QStringLiteral("play /snd/a.wav"));
}

QTEST_GUILESS_MAIN(tst_QAlarmSound)
#include "tst_QAlarmSound.moc"
