/*
 * Repeats an alarm sound through QSoundEffect until told to stop. The constructor only sets the
 * source; loading may finish later, so its outcome is read from the effect's status, and a failure
 * is logged by a handler connected beforehand.
 */
#include "QSoundEffectLoop.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

QSoundEffectLoop::QSoundEffectLoop(const QString& file)
    : m_file(file)
    , m_effect(std::make_unique<QSoundEffect>())
{
    // A relative name (the sample configuration's) is the application directory's, the current one.
    const QFileInfo info(file);
    // Only a warning: the object is still built, so callers can use it like any other.
    if (!info.isFile())
        qWarning("Alarm sound %s does not exist: alarms with this sound play nothing", qPrintable(file));
    // The effect is also the context object, so the connection ends with it and the captured this
    // is not used afterwards.
    QObject::connect(m_effect.get(), &QSoundEffect::statusChanged, m_effect.get(), [this] {
        if (m_effect->status() == QSoundEffect::Error)
            qWarning("Alarm sound %s cannot be played: it is not a wave file Qt can decode", qPrintable(m_file));
    });
    m_effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    m_effect->setLoopCount(QSoundEffect::Infinite);
}

QSoundEffectLoop::~QSoundEffectLoop()
{
    m_effect->stop();
}

bool QSoundEffectLoop::IsAvailable()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

std::unique_ptr<QLoopingSound> QSoundEffectLoop::Create(const QString& file)
{
    return std::make_unique<QSoundEffectLoop>(file);
}

QString QSoundEffectLoop::FileName() const
{
    return m_file;
}

bool QSoundEffectLoop::IsDecoded() const
{
    return m_effect->status() == QSoundEffect::Ready;
}

bool QSoundEffectLoop::IsLooping() const
{
    // The status is checked too, so an effect in error does not pass for a playing one.
    return m_effect->isPlaying() && m_effect->status() != QSoundEffect::Error;
}

void QSoundEffectLoop::PlayLooping()
{
    // Stopping first makes a call during play begin the sound again from its start.
    m_effect->stop();
    m_effect->setLoopCount(QSoundEffect::Infinite);
    m_effect->play();
}

void QSoundEffectLoop::Stop()
{
    m_effect->stop();
}
