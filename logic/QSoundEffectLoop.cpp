#include "QSoundEffectLoop.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

QSoundEffectLoop::QSoundEffectLoop(const QString& file)
    : m_file(file)
    , m_effect(std::make_unique<QSoundEffect>())
{
    m_effect->setSource(QUrl::fromLocalFile(file));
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

bool QSoundEffectLoop::IsLooping() const
{
    return m_effect->isPlaying() && m_effect->status() != QSoundEffect::Error;
}

void QSoundEffectLoop::PlayLooping()
{
    m_effect->stop();
    m_effect->setLoopCount(QSoundEffect::Infinite);
    m_effect->play();
}

void QSoundEffectLoop::Stop()
{
    m_effect->stop();
}
