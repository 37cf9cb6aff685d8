#pragma once

// One PTZ command as QZorvLogic::RunWndRealPTZCommand takes it.
struct QPtzCommand
{
    int command = 128; // 128: no command
    int p1 = 0;
    int p2 = 0;
    int p3 = 0;
    int stop = 0;

    bool operator==(const QPtzCommand& o) const
    {
        return command == o.command && p1 == o.p1 && p2 == o.p2 && p3 == o.p3 && stop == o.stop;
    }
};

// PTZ command numbers sent by the panels.
namespace PtzCmd {
enum : int {
    Up = 0, Down = 1, Left = 2, Right = 3,
    ZoomIn = 4, ZoomOut = 5, FocusIn = 6, FocusOut = 7, IrisOpen = 8, IrisClose = 9,
    GoPreset = 10, SetPreset = 11, Tour = 13, LightWiper = 14,
    UpLeft = 32, UpRight = 33, DownLeft = 34, DownRight = 35,
    AddTourPreset = 36, DelTourPreset = 37,
    AutoPanStart = 39, AutoPanStop = 40, ScanLeftLimit = 41, ScanRightLimit = 42,
    AutoScanStart = 43, AutoScanStop = 44,
    PatternRecordStart = 45, PatternRecordStop = 46, PatternRun = 47, PatternStop = 48,
    Flip = 50,
    AuxOn = 52, AuxOff = 53,
    MenuOpen = 54, MenuClose = 55, MenuEnter = 56, MenuReturn = 57,
    MenuUp = 58, MenuDown = 59, MenuLeft = 60, MenuRight = 61,
    None = 128,
};
// p3 of the tour command.
constexpr int TourStart = 76;
constexpr int TourStop = 96;
} // namespace PtzCmd
