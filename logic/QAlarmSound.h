#pragma once

#include "QLoopingSound.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

// The alarm sound: the current alarm sound file, set by the alarm handling on an SDK thread, and
// the one looping sound object, created and driven on the GUI thread by Play and Stop. A play for
// the file already looping changes nothing; for the same file stopped it restarts it; for another
// file it replaces the sound object. The sound mutex guards the file and the object.
class QAlarmSound
{
public:
    using Availability = std::function<bool()>;
    using SoundFactory = std::function<std::unique_ptr<QLoopingSound>(const QString& file)>;

    // Plays through Qt Multimedia (QSoundEffectLoop).
    QAlarmSound();
    // Stops a looping sound and deletes it.
    ~QAlarmSound();
    QAlarmSound(const QAlarmSound&) = delete;
    QAlarmSound& operator=(const QAlarmSound&) = delete;

    // Replaces the playback (tests); a sound object of the old playback is stopped and deleted.
    void SetPlayback(Availability available, SoundFactory create);

    // Any thread.
    void SetSoundFile(const QString& file);
    QString SoundFile() const;

    // GUI thread. Play does nothing without a current file; without an audio output it says so in
    // the log, once until an output is there again.
    void Play();
    void Stop();

private:
    void DropSound();

    mutable QMutex m_mutex; // the sound mutex
    Availability m_available;
    SoundFactory m_create;
    std::unique_ptr<QLoopingSound> m_sound;
    QString m_file;
    bool m_toldNoOutput = false;
};
