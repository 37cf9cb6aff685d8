"""End-to-end test of the PTZ pad and the advanced PTZ panel of bin/ZorvClient beside devsim (see
zorv_e2e.py): a held direction, the floating pad, a preset stored and gone to."""

import time
import unittest

import pyatspi

from zorv_e2e import Accessible, ClientTestCase, centre, changed_share, extents, inner, region_colours, wait_for

LEFT_START = "ch=0 cmd=2 p1=0 p2=4 p3=0 stop=0"
LEFT_STOP = "ch=0 cmd=2 p1=0 p2=4 p3=0 stop=1"
SET_PRESET_3 = "ch=0 cmd=11 p1=0 p2=3 p3=0 stop=0"
GO_PRESET_3 = "ch=0 cmd=10 p1=0 p2=3 p3=0 stop=0"


def box_left(pixels, rect):
    """The x of the first white pixel on the middle row of rect: the left edge of the white box in
    the middle of devsim's picture, which a PTZ move shifts; None when there is none."""
    width, _, data = pixels
    x, y, w, h = rect
    start = ((y + h // 2) * width + x) * 3
    for column in range(w):
        r, g, b = data[start + column * 3:start + column * 3 + 3]
        if min(r, g, b) > 200:
            return x + column
    return None


class PtzTest(ClientTestCase):
    def ptz_log(self):
        answer = self.session.devsim.command("ptz office")
        self.assertTrue(answer.startswith("ok"), answer)
        return [entry for entry in answer[2:].strip().split("; ") if entry]

    def play_office_in_first_pane(self, app):
        """Logs the office camera in and plays it in the selected pane 1; the picture's rect."""
        camera = self.device_tree_items(app)["Office camera"]
        pane = app.wait(name="Video pane 1")
        self.session.mouse.click(centre(pane))
        self.session.mouse.click(centre(camera), repeat=2)
        wait_for(lambda: self.session.devsim.logins("office"), 30, "the login of office")
        time.sleep(0.5)  # the next double click must not join this one
        # A camera (not a recorder) is its own tree item: the logged-in one opens in the pane.
        self.session.mouse.click(centre(app.wait(name="Office camera", role=pyatspi.ROLE_TABLE_CELL)), repeat=2)
        picture = inner(extents(pane))
        wait_for(lambda: self.steady_shot(picture), 30, "office's picture in pane 1")
        self.session.mouse.click(centre(pane))  # the selection moved on to the next pane
        return picture

    def steady_shot(self, picture):
        """A grab whose picture stands (apart from its clock) over half a second, or None."""
        first = self.session.screenshot("ptz-pane")
        time.sleep(0.5)
        second = self.session.screenshot("ptz-pane")
        if region_colours(second, picture) > 20 and changed_share(first, second, picture) < 0.1:
            return second
        return None

    @staticmethod
    def top_level_pad(app, floating):
        """The pad when it is (floating) or is not a window of its own, else None."""
        pad = app.find(name="PTZ pad")
        return pad if pad is not None and (pad.parent.getRole() == pyatspi.ROLE_APPLICATION) == floating else None

    def choose_preset(self, panel, number):
        """Picks a number in the combo beside the "Preset" label (a combo is named by its text)."""
        label_y = extents(panel.wait(name="Preset", role=pyatspi.ROLE_LABEL))[1]
        combo = min(panel.find_all(lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX),
                    key=lambda n: abs(extents(n)[1] - label_y))
        self.session.mouse.click(centre(combo))  # its list opens; typing picks the entry
        time.sleep(0.5)
        self.session.keyboard.type(str(number))
        self.session.keyboard.key("Return")
        wait_for(lambda: combo.name == str(number), 10, "preset %d chosen" % number)

    def test_pad_moves_the_camera_floats_and_the_panel_goes_to_a_preset(self):
        client, app, _ = self.start()
        picture = self.play_office_in_first_pane(app)

        # The camera's present position stored as preset 3.
        panel, _ = self.unfold(app, "Advanced PTZ panel", "PTZ Advanced", "Go Preset")
        self.choose_preset(panel, 3)
        self.session.mouse.click(centre(panel.wait(name="Preset Setting", role=pyatspi.ROLE_PUSH_BUTTON)))
        wait_for(lambda: SET_PRESET_3 in self.ptz_log(), 10, "preset 3 stored on the device")
        start = wait_for(lambda: self.steady_shot(picture), 20, "the picture standing")

        # Left held for a second: the device gets the start and then the stop, and the picture moves.
        _, left = self.unfold(app, "PTZ pad", "PTZ8 Direction", "Left")
        wait_for(lambda: left.getState().contains(pyatspi.STATE_ENABLED), 10, "the pad enabled")
        self.session.mouse.hold(centre(left), 1.0)
        wait_for(lambda: LEFT_STOP in self.ptz_log(), 10, "the stop of the move")
        self.assertEqual(self.ptz_log(), [SET_PRESET_3, LEFT_START, LEFT_STOP])
        home = box_left(start, picture)
        self.assertIsNotNone(home)
        wait_for(lambda: (box_left(self.session.screenshot("ptz-moved-left"), picture) or home) < home - 4, 15,
                 "the picture moved left")

        # Lock floats the pad as a window of its own, which is dragged; Lock again docks it.
        pad = app.wait(name="PTZ pad")
        docked = extents(pad)
        self.session.mouse.click(centre(Accessible(pad).wait(name="Lock", role=pyatspi.ROLE_PUSH_BUTTON)))
        pad = wait_for(lambda: self.top_level_pad(app, True), 10, "the pad a window of its own")
        title = Accessible(pad).wait(name="PTZ8 Direction", role=pyatspi.ROLE_LABEL)
        wait_for(lambda: extents(title)[3] > 0, 10, "the floating pad shown")
        before = extents(pad)
        grip = centre(title)
        # Towards the middle of the screen, wherever the window manager put the pad.
        dx = 400 if grip[0] < self.session.xvfb.size[0] // 2 else -400
        self.session.mouse.drag(grip, (grip[0] + dx, grip[1] + 150))
        wait_for(lambda: (lambda e: abs(e[0] - (before[0] + dx)) <= 8 and abs(e[1] - (before[1] + 150)) <= 8)(
            extents(app.find(name="PTZ pad"))), 10, "the pad dragged")
        self.session.screenshot("ptz-pad-floating")
        pad = app.find(name="PTZ pad")
        self.session.mouse.click(centre(Accessible(pad).wait(name="Lock", role=pyatspi.ROLE_PUSH_BUTTON)))
        pad = wait_for(lambda: self.top_level_pad(app, False), 10, "the pad in the right bar again")
        wait_for(lambda: extents(pad)[:2] == docked[:2], 10, "the pad at its place in the right bar")

        # Go Preset 3 takes the camera back: the device gets it and the picture is the first again.
        _, go = self.unfold(app, "Advanced PTZ panel", "PTZ Advanced", "Go Preset")
        self.session.mouse.click(centre(go))
        wait_for(lambda: GO_PRESET_3 in self.ptz_log(), 10, "Go Preset 3 on the device")
        self.assertEqual(self.ptz_log()[-1], GO_PRESET_3)
        wait_for(lambda: abs((box_left(self.session.screenshot("ptz-preset-3"), picture) or 0) - home) <= 2, 15,
                 "the picture back at preset 3")
        self.exit_with_ok(client, app)


if __name__ == "__main__":
    unittest.main(verbosity=2)
