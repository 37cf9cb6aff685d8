#pragma once

#include "QPtzCommand.h"

// The PTZ pad's decisions: the command of each of its 14 buttons, where a press or release goes,
// and which buttons are enabled.
class QPtzPadRules
{
public:
    QPtzPadRules() = delete;

    // The 14 command buttons, in the pad's order.
    enum Button : int {
        BtnUp, BtnDown, BtnLeft, BtnRight, BtnUpLeft, BtnDownLeft, BtnUpRight, BtnDownRight,
        BtnZoomIn, BtnZoomOut, BtnFocusIn, BtnFocusOut, BtnIrisOpen, BtnIrisClose,
        ButtonCount
    };
    enum BtnEventType : int { Pressed = 0, Released = 1 };

    // Whether the button moves the camera (the eight directions) rather than the lens.
    static bool IsDirection(int button);
    // The command of a button for a press or release at the step; command 128 for no such button.
    static QPtzCommand Command(int button, int step, BtnEventType kind);

    // Where a press or release goes. A press goes to the selected pane and holds it; a release goes
    // to the held pane only (none when nothing is held) and frees it. With no selected pane nothing
    // happens at all; otherwise message 115 follows.
    struct Target
    {
        int sendPane;  // -1: nothing is sent
        bool post;     // message 115 to the advanced panel
        int heldAfter; // the held pane afterwards
    };
    static Target Route(BtnEventType kind, int selectedPane, int heldPane);

    struct Enables
    {
        bool sit;
        bool directions;
        bool lens;
        bool operator==(const Enables& o) const
        {
            return sit == o.sit && directions == o.directions && lens == o.lens;
        }
    };
    // The buttons of EnableButtonState(enable, sit).
    static Enables ButtonStates(bool enable, bool sit);
};
