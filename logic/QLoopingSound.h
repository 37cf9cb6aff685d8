#pragma once

#include <QString>

// One wave file that plays in an endless loop until stopped. Used on the GUI thread only.
class QLoopingSound
{
public:
    virtual ~QLoopingSound() = default;

    virtual QString FileName() const = 0;
    // Started and neither stopped nor ended (a file that cannot play ends at once).
    virtual bool IsLooping() const = 0;
    // Plays from the start, looping endlessly.
    virtual void PlayLooping() = 0;
    virtual void Stop() = 0;
};
