#pragma once

#include "QLoopingSound.h"

#include <memory>

class QSoundEffect;

// A looping sound played by Qt Multimedia. Create, play and stop it on the GUI thread. Without an
// audio output it still loads and reports its state; nothing is heard. A file that does not exist,
// or that Qt cannot decode, is logged.
class QSoundEffectLoop : public QLoopingSound
{
public:
    explicit QSoundEffectLoop(const QString& file);
    ~QSoundEffectLoop() override;

    // Whether the platform offers an audio output at all.
    static bool IsAvailable();
    static std::unique_ptr<QLoopingSound> Create(const QString& file);

    QString FileName() const override;
    // The file is loaded and decoded (Qt's sound effect is Ready).
    bool IsDecoded() const;
    bool IsLooping() const override;
    void PlayLooping() override;
    void Stop() override;

private:
    QString m_file;
    std::unique_ptr<QSoundEffect> m_effect;
};
