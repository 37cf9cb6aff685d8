/*
 * Keeps one looping sound in step with the current alarm file. Setting a file only stores its
 * name; the next Play compares it with the sound object's file and then reuses or replaces that
 * object. The audio check and the creation of sounds go through two replaceable functions.
 */
#include "QAlarmSound.h"

#include "QSoundEffectLoop.h"

#include <QMutexLocker>

QAlarmSound::QAlarmSound()
    : m_available(&QSoundEffectLoop::IsAvailable)
    , m_create(&QSoundEffectLoop::Create)
{
}

QAlarmSound::~QAlarmSound()
{
    QMutexLocker lock(&m_mutex);
    DropSound();
}

void QAlarmSound::SetPlayback(Availability available, SoundFactory create)
{
    QMutexLocker lock(&m_mutex);
    // The old sound must go before the functions that made it are replaced.
    DropSound();
    m_available = std::move(available);
    m_create = std::move(create);
}

void QAlarmSound::SetSoundFile(const QString& file)
{
    QMutexLocker lock(&m_mutex);
    // A sound that is already looping goes on with the old file until Play is called again.
    m_file = file;
}

QString QAlarmSound::SoundFile() const
{
    QMutexLocker lock(&m_mutex);
    return m_file;
}

void QAlarmSound::Play()
{
    QMutexLocker lock(&m_mutex);
    if (m_file.isEmpty())
        return;
    if (!m_available || !m_available()) {
        if (!m_toldNoOutput)
            qWarning("No audio output: the alarm sound %s is not played", qPrintable(m_file));
        m_toldNoOutput = true;
        return;
    }
    m_toldNoOutput = false;

    if (m_sound && m_sound->FileName() == m_file) {
        // Starting only a stopped sound keeps repeated alarms from restarting the loop.
        if (!m_sound->IsLooping())
            m_sound->PlayLooping();
        return;
    }

    // Dropped first, so that two sounds never loop at once. If creation yields nothing, the next
    // Play tries again.
    DropSound();
    if (m_create)
        m_sound = m_create(m_file);
    if (m_sound)
        m_sound->PlayLooping();
}

void QAlarmSound::Stop()
{
    QMutexLocker lock(&m_mutex);
    if (m_sound && m_sound->IsLooping())
        m_sound->Stop();
}

// The caller must hold the sound mutex; locking it here again would deadlock.
void QAlarmSound::DropSound()
{
    if (m_sound && m_sound->IsLooping())
        m_sound->Stop();
    m_sound.reset();
}
