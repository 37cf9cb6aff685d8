"""End-to-end test of the monitoring schemes in bin/ZorvClient beside devsim (see zorv_e2e.py)."""

import os
import time
import unittest
from xml.etree import ElementTree

import pyatspi

from zorv_e2e import (Accessible, ClientTestCase, answer_box, average_colour, centre, extents, inner, region_colours,
                      top_level, wait_for)

TASK = "Perimeter"
CHANNELS = ["Door", "Car park", "Gate", "Lobby"]  # the Entrance's channels, one per window


def grip(item):
    """A point on a tree item near its left end (a long item reaches past the tree's right edge)."""
    x, y, w, h = extents(item)
    return (x + min(30, w // 2), y + h // 2)


def text_of(node):
    return node.queryText().getText(0, -1)


class SchemeTest(ClientTestCase):
    def log_in_entrance(self, app):
        items = self.device_tree_items(app)
        self.session.mouse.click(centre(items["Entrance"]), repeat=2)
        wait_for(lambda: self.session.devsim.logins("entrance"), 30, "the login of entrance")
        try:
            app.wait(name=CHANNELS[0], role=pyatspi.ROLE_TABLE_CELL, timeout=3)
        except AssertionError:  # rebuilt collapsed
            time.sleep(0.5)
            self.session.mouse.click(centre(app.wait(name="Entrance", role=pyatspi.ROLE_TABLE_CELL)), repeat=2)
        tree = app.wait(role=pyatspi.ROLE_TREE)
        return {name: Accessible(tree).wait(name=name, role=pyatspi.ROLE_TABLE_CELL, timeout=10) for name in CHANNELS}

    def beside(self, where, label, roles):
        """The control right of a label, on its line (the forms' fields and boxes have no names)."""
        lx, ly, lw, lh = extents(where.wait(name=label, role=pyatspi.ROLE_LABEL))
        middle = ly + lh // 2

        def on_line(node):
            if node.getRole() not in roles:
                return False
            x, y, w, h = extents(node)
            return x >= lx + lw and y <= middle <= y + h
        controls = where.find_all(on_line)
        self.assertTrue(controls, "a control beside %r" % label)
        return min(controls, key=lambda n: extents(n)[0])

    def field_beside(self, where, label):
        return self.beside(where, label, (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY))

    def box_beside(self, where, label):
        return self.beside(where, label, (pyatspi.ROLE_COMBO_BOX,))

    def make_task(self, client, app, channel_items):
        self.session.mouse.click(centre(app.wait(name="Setting Manage", role=pyatspi.ROLE_LABEL)))
        button = app.wait(name="Scheme Task Config", role=pyatspi.ROLE_PUSH_BUTTON)
        wait_for(lambda: extents(button)[3] > 0, 10, "the settings panel expanded")
        self.session.mouse.click(centre(button))
        manager = Accessible(app.wait(name="Scheme Task Config", role=pyatspi.ROLE_LABEL).parent)
        self.session.wait_desktop_title(client, "Scheme Task Config")
        self.session.mouse.click(centre(manager.wait(name="New", role=pyatspi.ROLE_PUSH_BUTTON)))
        editor = Accessible(app.wait(name="Task Edit", role=pyatspi.ROLE_LABEL).parent)
        self.session.wait_desktop_title(client, "Task Edit")

        self.session.mouse.click(centre(self.field_beside(editor, "Task name:")))
        self.session.keyboard.type(TASK)
        count = self.box_beside(editor, "Window Num:")
        self.choose(count, "4")
        wait_for(lambda: count.name == "4", 10, "4 windows chosen")

        # Opening the settings panel collapsed the device list: the operator opens it again.
        self.show_device_list(app)
        device = self.field_beside(editor, "Device:")
        channel = self.field_beside(editor, "Channel:")
        windows = self.box_beside(editor, "Window:")
        add = editor.wait(name="Add", role=pyatspi.ROLE_PUSH_BUTTON)
        for window, name in enumerate(CHANNELS, start=1):
            self.session.mouse.drag(grip(channel_items[name]), centre(device))
            wait_for(lambda: text_of(channel) == name, 10, "%s dropped on the task editor" % name)
            self.assertEqual(text_of(device), "Entrance")
            self.choose(windows, str(window))
            wait_for(lambda: windows.name == str(window), 10, "window %d chosen" % window)
            wait_for(lambda: add.getState().contains(pyatspi.STATE_ENABLED), 10, "Add enabled")
            self.session.mouse.click(centre(add))
            wait_for(lambda: editor.find(name=name, role=pyatspi.ROLE_TABLE_CELL), 10, "the row of %s" % name)
        self.session.screenshot("scheme-task-edit", top_level(editor.app))
        self.session.mouse.click(centre(editor.wait(name="OK", role=pyatspi.ROLE_PUSH_BUTTON)))
        manager.wait(name=TASK, role=pyatspi.ROLE_LIST_ITEM, timeout=10)
        self.session.mouse.click(centre(manager.wait(name="OK", role=pyatspi.ROLE_PUSH_BUTTON)))
        notice = Accessible(app.wait(name="Notice", role=pyatspi.ROLE_DIALOG)).wait(role=pyatspi.ROLE_TEXT)
        wait_for(lambda: text_of(notice) == "Scheme Task Config Successfully saved!", 10, "the notice of the save")
        box = top_level(notice)
        wait_for(lambda: sum(extents(box)[1::2]) <= self.session.xvfb.size[1], 10, "the notice risen whole")
        self.session.screenshot("notice", box)

    def choose_in_scheme_run(self, app):
        """Opens the Scheme Run menu and takes its last entry. The menu is a popup, which Qt keeps off
        the accessibility tree, so the operator's keys pick it: the tasks come last, by name, and
        TASK sorts after the sample file's tasks."""
        self.session.mouse.click(centre(app.wait(name="Scheme Run", role=pyatspi.ROLE_PUSH_BUTTON)))
        time.sleep(0.5)  # the menu opens on the click's release
        self.session.keyboard.key("Up", "Return")

    def pane_pictures(self, rects, name):
        """A screenshot in which every rect shows a picture; None until then."""
        shot = self.session.screenshot(name)
        return shot if all(region_colours(shot, r) > 20 for r in rects) else None

    def test_task_of_four_cameras_runs_in_four_panes(self):
        client, app, _ = self.start()
        channel_items = self.log_in_entrance(app)
        self.make_task(client, app, channel_items)

        # The file holds the new task beside the sample tasks, one camera per window.
        task_file = os.path.join(self.session.app_dir, "SchemeTask.xml")
        wait_for(lambda: TASK in open(task_file, encoding="utf-8").read(), 10, "the task written to SchemeTask.xml")
        tasks = {t.get("name"): t for t in ElementTree.parse(task_file).getroot().iter("Task")}
        self.assertEqual(sorted(tasks), ["Entrance", "Overview", TASK])
        self.assertEqual(tasks[TASK].get("windows"), "4")
        windows = {w.get("wndNO"): [(c.get("id"), c.get("subStream"), c.get("timeSpan"), c.get("presetPos"))
                                     for c in w.iter("Channel")] for w in tasks[TASK].iter("Window")}
        self.assertEqual(windows, {str(n + 1): [("1001%04d" % n, "0", "10", "-1")] for n in range(4)})

        # Run from Scheme Run: the four panes play the four channels, each its own picture.
        streams_before = len([l for l in self.session.devsim.log() if "entrance: live stream" in l])
        self.choose_in_scheme_run(app)
        panes = [app.wait(name="Video pane %d" % (i + 1)) for i in range(4)]
        rects = [inner(extents(p)) for p in panes]
        shot = wait_for(lambda: self.pane_pictures(rects, "scheme-running"), 30, "the task's cameras in four panes")
        self.assertEqual(len({average_colour(shot, r) for r in rects}), 4)
        streams = [l for l in self.session.devsim.log() if "entrance: live stream" in l][streams_before:]
        self.assertEqual(sorted({int(l.split("channel ")[1].split(",")[0]) for l in streams}), [0, 1, 2, 3])

        # A pane of the running task refuses the operator's own camera.
        self.session.mouse.click(centre(panes[0]))
        self.session.mouse.click(grip(channel_items["Gate"]), repeat=2)
        answer_box(self.session, app, "Task or Project is in process now!")
        wait_for(lambda: app.find(name="Task or Project is in process now!") is None, 10, "the box closed")

        # The checked entry stops the task: its panes empty and take a camera again.
        self.choose_in_scheme_run(app)
        wait_for(lambda: all(region_colours(self.session.screenshot("scheme-stopped"), r) <= 3 for r in rects), 15,
                 "the task's panes emptied")
        # Pane 1 is still the selected one (a click on it would take the selection off).
        self.session.mouse.click(grip(channel_items["Gate"]), repeat=2)
        wait_for(lambda: region_colours(self.session.screenshot("scheme-freed"), rects[0]) > 20, 30,
                 "the operator's camera in the freed pane")
        self.assertIsNone(app.find(name="Task or Project is in process now!"))
        self.exit_with_ok(client, app)


if __name__ == "__main__":
    unittest.main(verbosity=2)
