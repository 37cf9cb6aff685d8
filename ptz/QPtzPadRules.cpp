/*
 * Turns a pad button, a step and a press or release into a command, and picks the pane that gets
 * it. Command and IsDirection read one table indexed by button. Route keeps no state, so its
 * caller must store heldAfter and pass it back as heldPane.
 */
#include "QPtzPadRules.h"

namespace {

struct ButtonCommand
{
    int command;
    bool stepped; // p1 (diagonals) and p2 (all directions) are the step; the lens sends p2 1
    bool diagonal;
};

// Rows must follow the Button enum, whose order differs from the command numbers: DownLeft
// precedes UpRight.
constexpr ButtonCommand kButtons[QPtzPadRules::ButtonCount] = {
    {PtzCmd::Up, true, false},        {PtzCmd::Down, true, false},
    {PtzCmd::Left, true, false},      {PtzCmd::Right, true, false},
    {PtzCmd::UpLeft, true, true},     {PtzCmd::DownLeft, true, true},
    {PtzCmd::UpRight, true, true},    {PtzCmd::DownRight, true, true},
    {PtzCmd::ZoomIn, false, false},   {PtzCmd::ZoomOut, false, false},
    {PtzCmd::FocusIn, false, false},  {PtzCmd::FocusOut, false, false},
    {PtzCmd::IrisOpen, false, false}, {PtzCmd::IrisClose, false, false},
};

} // namespace

bool QPtzPadRules::IsDirection(int button)
{
    return button >= 0 && button < ButtonCount && kButtons[button].stepped;
}

QPtzCommand QPtzPadRules::Command(int button, int step, BtnEventType kind)
{
    QPtzCommand out;
    if (button < 0 || button >= ButtonCount)
        return out;
    const ButtonCommand& b = kButtons[button];
    out.command = b.command;
    // At step 5, UpLeft gives p1 5 and p2 5, Up gives 0 and 5, ZoomIn gives 0 and 1.
    out.p1 = b.diagonal ? step : 0;
    out.p2 = b.stepped ? step : 1;
    out.p3 = 0;
    out.stop = kind == Released ? 1 : 0;
    return out;
}

QPtzPadRules::Target QPtzPadRules::Route(BtnEventType kind, int selectedPane, int heldPane)
{
    if (selectedPane < 0)
        return Target{-1, false, heldPane};
    if (kind == Pressed)
        return Target{selectedPane, true, selectedPane};
    // Pressed on pane 2 and released with pane 3 selected, the stop still goes to 2.
    return Target{heldPane, true, -1};
}

QPtzPadRules::Enables QPtzPadRules::ButtonStates(bool enable, bool sit)
{
    return Enables{enable, enable && !sit, enable};
}
