#pragma once

#include <QMutex>
#include <QtGui/qwindowdefs.h>

#include <cstdint>

// The pool of player ports: hands out port numbers, opens a port on a pane's window, feeds,
// tunes and closes it. The only way from the logic to the player library.
class QKelmDecoder
{
public:
    static constexpr int PortCount = 500;
    enum Mode { LiveMode = 0, FileMode = 1 };

    QKelmDecoder();

    // Takes the lowest free port of the mode's range and plays it into hWnd; the port or -1.
    int Decoder_Open(WId hWnd, int mode);
    int Decoder_Close(int port);
    int Decoder_ResetBuffer(int port);
    int Decoder_InputAVData(const int& port, unsigned char* data, const int& size);
    int Deocder_Pause(int port, unsigned long pause);
    int Decoder_PlayFast(int port);
    int Decoder_PlaySlow(int port);
    int Decoder_IsEmptyBuffer(int port);
    int Decoder_AdjustFluency(int port, int level);
    int Decoder_SetPicQuality(int port, int quality);
    int Decoder_GetFrameRate(int port);

private:
    static bool IsValidPort(int port) { return static_cast<unsigned>(port) < PortCount; }
    static void HideDisplayRegion(int port);
    int TakeFreePort(int first);
    void FreePort(int port);

    QMutex m_mutex; // the port-pool lock: held only around the flag table
    uint8_t m_portUsed[PortCount];
};
