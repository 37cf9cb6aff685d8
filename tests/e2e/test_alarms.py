"""End-to-end tests of the alarm windows of bin/ZorvClient beside devsim (see zorv_e2e.py)."""

import os
import time
import unittest

import pyatspi

from zorv_e2e import Accessible, ClientTestCase, centre, extents, region_colours, top_level, wait_for


class AlarmTest(ClientTestCase):
    def enter_beside(self, where, label, text, offset=60, confirm=True):
        """Clicks the box beside a label (a combo box or a field), types text, and confirms it."""
        x, y, w, h = extents(where.wait(name=label, role=pyatspi.ROLE_LABEL))
        self.session.mouse.click((x + w + offset, y + h // 2))
        self.session.keyboard.type(text)
        if confirm:
            self.session.keyboard.key("Return")

    def raise_until(self, device, kind, index, shown):
        """Raises the alarm on devsim until shown() holds (the device listens for messages a moment
        after its login)."""
        deadline = time.time() + 30
        while time.time() < deadline:
            self.assertTrue(self.session.devsim.command("alarm %s %s %d 1" % (device, kind, index)).startswith("ok"))
            end = time.time() + 3
            while time.time() < end:
                if shown():
                    return
                time.sleep(0.2)
            self.session.devsim.command("alarm %s %s %d 0" % (device, kind, index))
        self.fail("the alarm was not shown")

    def test_external_alarm_opens_its_camera_and_is_listed(self):
        client, app, _ = self.start()
        self.log_in(app, {"Entrance": "entrance"})

        # The sample linkage shows the Gate camera for the door contact (input 1) of the Entrance.
        self.raise_until("entrance", "input", 0,
                         lambda: app.find(name="Alarm Link Video", role=pyatspi.ROLE_LABEL) is not None)
        title = app.wait(name="Alarm Link Video", role=pyatspi.ROLE_LABEL)
        x, y, w, h = extents(title.parent)
        video = (x + w // 4, y + h // 4, w // 4, h // 4)  # inside the first of the window's panes
        self.session.wait_desktop_title(client, "Alarm Link Video")
        window = top_level(title)
        wait_for(lambda: region_colours(self.session.screenshot("zorvclient-alarm-link", window), video) > 20, 30,
                 "the linked camera playing in the alarm window")

        # The alarm record lists it on top, and a search for today finds it.
        self.session.mouse.click(centre(app.wait(name="Alarm Record", role=pyatspi.ROLE_PUSH_BUTTON)))
        app.wait(name="Alarm Record", role=pyatspi.ROLE_LABEL)
        self.session.wait_desktop_title(client, "Alarm Record")
        row = app.wait(contains="External Alarm", role=pyatspi.ROLE_TABLE_CELL, timeout=20)
        self.assertIn("Entrance", row.name)
        self.session.screenshot("zorvclient-alarm-record", top_level(row))
        self.session.mouse.click(centre(app.wait(name="Search", role=pyatspi.ROLE_CHECK_BOX)))
        wait_for(lambda: app.find(contains="External Alarm", role=pyatspi.ROLE_TABLE_CELL) is None, 10,
                 "the table emptied for the search")
        self.enter_beside(app, "Device:", "Entrance")
        self.enter_beside(app, "Type:", "External")
        self.session.mouse.click(centre(app.wait(name="Search", role=pyatspi.ROLE_PUSH_BUTTON)))
        row = app.wait(contains="External Alarm", role=pyatspi.ROLE_TABLE_CELL, timeout=20)
        self.assertIn("Entrance", row.name)
        self.session.screenshot("zorvclient-alarm-search", top_level(row))
        self.exit_with_ok(client, app)

    def open_alarm_config(self, app):
        panel = app.wait(name="Setting Manage", role=pyatspi.ROLE_LABEL)
        self.session.mouse.click(centre(panel))
        button = app.wait(name="Alarm Config", role=pyatspi.ROLE_PUSH_BUTTON)
        wait_for(lambda: extents(button)[3] > 0, 10, "the settings panel expanded")
        self.session.mouse.click(centre(button))
        return Accessible(app.wait(name="AlarmConfig", role=pyatspi.ROLE_LABEL).parent)

    def test_operator_links_an_alarm_to_a_camera_at_a_preset(self):
        client, app, _ = self.start()
        dialog = self.open_alarm_config(app)
        self.session.wait_desktop_title(client, "AlarmConfig")

        # Linkage: the door contact (input 1) of the Entrance shows the Office camera at preset 2.
        self.session.mouse.click(centre(dialog.wait(name="Activation strategy", role=pyatspi.ROLE_PAGE_TAB)))
        entrance = dialog.wait(name="Entrance", role=pyatspi.ROLE_TABLE_CELL)
        self.session.mouse.click(centre(entrance), repeat=2)
        # The tree's own item (the arming page's table names the inputs too).
        contact = Accessible(entrance.parent).wait(name="Door contact", role=pyatspi.ROLE_TABLE_CELL)
        tree = extents(entrance)
        wait_for(lambda: extents(contact)[3] > 0 and extents(contact)[1] > tree[1], 10, "the device expanded")
        time.sleep(0.5)  # the next click must not join the double click
        self.session.mouse.click(centre(contact))
        add = dialog.wait(name="Add", role=pyatspi.ROLE_PUSH_BUTTON)
        wait_for(lambda: add.getState().contains(pyatspi.STATE_ENABLED), 10, "the alarm input selected")
        self.enter_beside(dialog, "Channel:", "Office camera_Office")
        self.enter_beside(dialog, "Preset:", "2", offset=30, confirm=False)
        self.session.mouse.click(centre(dialog.wait(name="Add", role=pyatspi.ROLE_PUSH_BUTTON)))
        dialog.wait(name="10030000", role=pyatspi.ROLE_TABLE_CELL, timeout=10)
        self.session.screenshot("alarm-config-linkage", top_level(dialog.app))

        # The arming page lists every device's channels and inputs with their boxes.
        self.session.mouse.click(centre(dialog.wait(name="Arm/Disarm", role=pyatspi.ROLE_PAGE_TAB)))
        time.sleep(0.5)  # let the page paint
        self.session.screenshot("alarm-config-arming", top_level(dialog.app))

        # The message for external alarms, then Apply.
        self.session.mouse.click(centre(dialog.wait(name="Global Config", role=pyatspi.ROLE_PAGE_TAB)))
        boxes = dialog.find_all(lambda n: n.getRole() == pyatspi.ROLE_CHECK_BOX and n.name == "Add to alarm message")
        self.assertEqual(len(boxes), 4)
        external = max(boxes, key=lambda n: extents(n)[1])  # the external-alarm group is the lowest
        if not external.getState().contains(pyatspi.STATE_CHECKED):
            self.session.mouse.click(centre(external))
        # A sound's Browser opens the wave files of the application folder; Escape leaves it.
        browser = dialog.find_all(lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Browser"
                                  and n.getState().contains(pyatspi.STATE_ENABLED))[0]
        self.session.mouse.click(centre(browser))
        wave = app.wait(name="AlarmSound.wav", role=pyatspi.ROLE_TABLE_CELL)
        app.wait(name="Date Modified")
        time.sleep(0.5)  # let the list paint
        # Qt's own dialog shortens the look-in path in its middle and lays its size grip under its
        # buttons' row, both on purpose; its file list is checked in tst_AlarmWindowsOnScreen.
        self.session.screenshot("alarm-config-wave-file", top_level(wave), check=False)
        self.session.keyboard.key("Escape")
        wait_for(lambda: app.find(name="Date Modified") is None, 10, "the wave file dialog closed")

        # The alarm sound set to last: its duration field shows the default seconds.
        lasting = dialog.wait(name="Alarm audio last time", role=pyatspi.ROLE_CHECK_BOX)
        if not lasting.getState().contains(pyatspi.STATE_CHECKED):
            self.session.mouse.click(centre(lasting))
        wait_for(lambda: lasting.getState().contains(pyatspi.STATE_CHECKED), 10, "the alarm sound set to last")
        self.session.mouse.click(centre(dialog.wait(name="Apply", role=pyatspi.ROLE_PUSH_BUTTON)))
        link_file = os.path.join(self.session.app_dir, "AlarmLink.xml")
        wait_for(lambda: 'cameraId="10030000"' in open(link_file, encoding="utf-8").read(), 10,
                 "the linkage written to AlarmLink.xml")
        with open(link_file, encoding="utf-8") as f:
            self.assertRegex(f.read(), r'cameraId="10030000"[^>]*prePoint="2"|prePoint="2"[^>]*cameraId="10030000"')
        with open(os.path.join(self.session.app_dir, "AlarmGlobal.xml"), encoding="utf-8") as f:
            self.assertRegex(f.read(), r'<ExternalAlarm[^>]*view="1"')
        wait_for(lambda: "UseAlarmSoundLast=1" in open(os.path.join(self.session.app_dir, "Zorv_Config.ini"),
                                                        encoding="utf-8").read(), 10, "the lasting sound saved")
        self.session.screenshot("zorvclient-alarm-config", top_level(dialog.app))
        self.session.mouse.click(centre(dialog.wait(name="OK", role=pyatspi.ROLE_PUSH_BUTTON)))

        # The alarm opens the linked camera, which goes to preset 2.
        self.log_in(app, {"Entrance": "entrance", "Office camera": "office"})
        self.raise_until("entrance", "input", 0,
                         lambda: "cmd=10 p1=0 p2=2" in self.session.devsim.command("ptz office"))
        self.exit_with_ok(client, app)


if __name__ == "__main__":
    unittest.main(verbosity=2)
