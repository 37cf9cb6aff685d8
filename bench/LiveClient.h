#pragma once

#include <QString>

// The client as the operator runs it, in a process of its own for bench_live_logic to measure whole:
// the real main window (maximised, or at its normal size) on the display it is given, its pane wall
// switched to a layout, every pane opened with OpenReal on the channels of one devsim device. It talks
// to the bench over its standard streams:
//   out: "panes <count> <width> <height> <min width> <min height> <max width> <max height>" once open
//        (pane 0's size and the range over all panes, read from the pane windows);
//   out: "window" when the measured window starts, after the warm-up;
//   out: "result <p50 ms> <p99 ms> <recovery ms> <shown> <dropped>" at its end (latencies from devsim's send
//        time to the drawing; halfway through, every stream's data stall once, the SDK's threads held);
//   in:  any line then ends the process (the bench reads its CPU before).
struct LiveClientOptions
{
    int devicePort = 0;
    int layout = 16;
    bool maximised = true;
    int warmSeconds = 4;
    int seconds = 10;
    int stallMs = 1000;
    QString buildAppDir;
};

int RunLiveClient(int argc, char** argv, const LiveClientOptions& options);
