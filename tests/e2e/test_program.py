"""End-to-end tests of bin/ZorvClient beside devsim (see zorv_e2e.py)."""

import datetime
import os
import time
import unittest

import pyatspi

from zorv_e2e import (SAMPLE_DEVICES, Accessible, ClientTestCase, DirectoryWatch, answer_box, centre, extents,
                      program_window, region_colours, request_close, wait_for)


class ProgramTest(ClientTestCase):
    def test_start_log_in_and_exit(self):
        watch = DirectoryWatch(self.session.app_dir, "Device.xml")
        self.addCleanup(watch.close)
        client, app, window = self.start()

        # Maximised over the available screen, with the skin's title bar and its title.
        width, height = self.session.xvfb.size
        wait_for(lambda: extents(window) == (0, 0, width, height), 20, "the maximised main window")
        title = app.wait(contains="ZorvClient 1.", role=pyatspi.ROLE_LABEL)
        self.assertRegex(title.name, r"^ZorvClient \d+\.\d+")
        bar = app.wait(name="Title bar")
        self.assertEqual(extents(bar)[2], width)
        self.assertGreater(extents(app.wait(name="Video pane 4"))[2], 0)  # the grid of 4 panes is laid out
        time.sleep(0.5)  # let the first paint land
        shot = self.session.screenshot("zorvclient-started")
        # The skinned title bar is drawn from its images, not left blank.
        self.assertGreater(region_colours(shot, (0, 0, width, extents(bar)[3])), 3)

        for title, node in self.device_tree_items(app).items():
            self.session.mouse.click(centre(node), repeat=2)  # a logged-out device: log in
            time.sleep(0.5)  # the next double click must not join this one
        for device in SAMPLE_DEVICES.values():
            wait_for(lambda: self.session.devsim.logins(device), 30, "the login of %s" % device)

        self.exit_with_ok(client, app)
        self.assertEqual(watch.count(), 1, "Device.xml is written once, at shutdown")
        for device in SAMPLE_DEVICES.values():
            wait_for(lambda: self.session.devsim.sessions_ended(device), 10, "the logout of %s" % device)

    def test_second_start_is_refused(self):
        first, app, _ = self.start()
        second = self.session.start_client()
        refused = Accessible.application("ZorvClient", pid=second.pid)
        answer_box(self.session, refused, "Application had runned!")
        self.assertEqual(second.wait(20), 0)
        self.assertIsNone(first.poll(), "the first instance keeps running")
        self.exit_with_ok(first, app)

    def test_exit_cancelled_keeps_running(self):
        client, app, _ = self.start()
        self.session.mouse.click(centre(app.wait(name="Exit", role=pyatspi.ROLE_PUSH_BUTTON)))
        answer_box(self.session, app, "Are you sure to exit?", button="Cancel")
        wait_for(lambda: not app.find(contains="Are you sure to exit?"), 20, "the box closed")
        self.assertIsNone(client.poll())
        # Still running when the next Exit asks again, after the cancel was handled.
        self.exit_with_ok(client, app)

    def test_close_from_the_desktop_asks_first(self):
        client, app, window = self.start()
        items = self.device_tree_items(app)
        self.session.mouse.click(centre(items["Entrance"]), repeat=2)
        wait_for(lambda: self.session.devsim.logins("entrance"), 30, "the login of entrance")
        display = self.session.xvfb.display
        main = wait_for(lambda: program_window(display, client.pid, "ZorvClient", extents(window)), 20,
                        "the main window's X window")

        request_close(display, main)
        answer_box(self.session, app, "Are you sure to exit?", button="Cancel")
        time.sleep(1)  # anything the close would end has had its time
        self.assertIsNone(client.poll())
        self.assertFalse(self.session.devsim.sessions_ended("entrance"), "Cancel keeps the device logged in")
        self.assertEqual(program_window(display, client.pid, "ZorvClient", extents(window)), main)

        request_close(display, main)
        answer_box(self.session, app, "Are you sure to exit?")
        self.assertEqual(client.wait(30), 0)
        wait_for(lambda: self.session.devsim.sessions_ended("entrance"), 10, "the logout of entrance")

    def test_channel_shows_video_in_a_pane(self):
        client, app, _ = self.start()
        items = self.device_tree_items(app)
        self.session.mouse.click(centre(items["Entrance"]), repeat=2)
        wait_for(lambda: self.session.devsim.logins("entrance"), 30, "the login of entrance")
        # The logged-in device gets its channels; a double click on a recorder only expands it.
        try:
            door = app.wait(name="Door", role=pyatspi.ROLE_TABLE_CELL, timeout=3)
        except AssertionError:  # rebuilt collapsed
            self.session.mouse.click(centre(app.wait(name="Entrance", role=pyatspi.ROLE_TABLE_CELL)), repeat=2)
            door = app.wait(name="Door", role=pyatspi.ROLE_TABLE_CELL, timeout=10)
        pane = app.wait(name="Video pane 1")
        self.session.mouse.click(centre(pane))  # select pane 1
        self.session.mouse.click(centre(door), repeat=2)
        x, y, w, h = extents(pane)
        inner = (x + w // 4, y + h // 4, w // 2, h // 2)
        wait_for(lambda: region_colours(self.session.screenshot("zorvclient-live"), inner) > 20, 30,
                 "devsim's picture in pane 1")
        self.exit_with_ok(client, app)

    def test_search_today_and_play_a_record(self):
        client, app, _ = self.start()
        items = self.device_tree_items(app)
        self.session.mouse.click(centre(items["Entrance"]), repeat=2)
        wait_for(lambda: self.session.devsim.logins("entrance"), 30, "the login of entrance")

        self.session.mouse.click(centre(app.wait(name="Play Back", role=pyatspi.ROLE_PUSH_BUTTON)))
        window = Accessible(app.wait(name="Playback", role=pyatspi.ROLE_DIALOG))
        self.session.wait_desktop_title(client, "Playback")
        self.choose(window.wait(name="Device", role=pyatspi.ROLE_COMBO_BOX), "Entrance")
        wait_for(lambda: window.find(name="Door", role=pyatspi.ROLE_COMBO_BOX), 10, "the first channel chosen")

        # Today: one step up in the day of the date edit (the page opens on yesterday); Home goes to
        # the year, Tab on to the month and the day.
        self.session.mouse.click(centre(window.wait(name="Date")))
        self.session.keyboard.key("Home", "Tab", "Tab", "Up")
        today = datetime.date.today().strftime("%Y-%m-%d")

        self.session.mouse.click(centre(window.wait(name="Search", role=pyatspi.ROLE_PUSH_BUTTON)))
        answer_box(self.session, app, "Query succeeded.")
        record = window.wait(contains=today, role=pyatspi.ROLE_TABLE_CELL, timeout=10)

        pane = window.wait(name="Video pane 1")
        self.session.mouse.click(centre(pane))  # select playback pane 1
        self.session.mouse.click(centre(record), repeat=2)
        x, y, w, h = extents(pane)
        inner = (x + w // 4, y + h // 4, w // 2, h // 2)
        wait_for(lambda: region_colours(self.session.screenshot("playback-playing", window.app), inner) > 20, 30,
                 "the recording's picture in playback pane 1")

        self.session.mouse.click(centre(window.wait(name="Fast", role=pyatspi.ROLE_PUSH_BUTTON)))
        time.sleep(2.5)  # the window titles its panes once a second: "X 2" in the screenshot
        self.session.screenshot("playback-fast")

        self.session.mouse.click(centre(window.wait(name="Stop", role=pyatspi.ROLE_PUSH_BUTTON)))
        wait_for(lambda: region_colours(self.session.screenshot("playback-stopped"), inner) <= 3, 15,
                 "playback pane 1 emptied")

        self.session.mouse.click(centre(window.wait(name="Exit", role=pyatspi.ROLE_PUSH_BUTTON)))
        time.sleep(0.5)
        self.exit_with_ok(client, app)



if __name__ == "__main__":
    unittest.main(verbosity=2)
