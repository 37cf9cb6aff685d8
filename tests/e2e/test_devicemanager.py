"""End-to-end test of the device manager in bin/ZorvClient beside devsim (see zorv_e2e.py): a device
added with its password, its password changed, and the device deleted while one of its channels plays."""

import os
import re
import subprocess
import time
from xml.etree import ElementTree

import pyatspi

from zorv_e2e import ClientTestCase, Devsim, answer_box, centre, extents, region_colours, wait_for

# A fourth device beside the sample ones, with a password of its own.
DOCK = """
[dock]
port=0
users=admin:Dock7x
typeCode=1
channels=2
alarmInputs=1
alarmOutputs=0
channelNames=Quay, Ramp
streams=main
size=cif
fps=10
loopSeconds=2
recordDays=1
"""


DOCK_ID = 1004

ITEM_ROLES = (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM)
FIELD_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY)


class DeviceManagerTest(ClientTestCase):
    def setUp(self):
        super().setUp()
        # devsim again, now serving the fourth device too.
        self.session.devsim.stop()
        with open(os.path.join(self.session.app_dir, "devsim.ini"), "a") as ini:
            ini.write(DOCK)
        self.session.devsim = Devsim(self.session.app_dir)
        # Arming, a linkage and a scheme entry that name the id the dock will get (the lowest free
        # one beside the three sample devices), for its deletion to remove.
        self.edit_file("AlarmEnable.xml", "</ByDevice>",
                       '<Device id="%d" harddisk="0" outside="1"><Channel num="1" motion="1" lost="1" cover="0" '
                       'ivs="0"/></Device></ByDevice>' % DOCK_ID)
        self.edit_file("AlarmLink.xml", "</AlarmLink>",
                       '<AlarmDevice id="%d0000"><MotionDetect resumeTask="0" notice="1" view="1" popVideo="0">'
                       '<Policy cameraId="%d0001" window="255" prePoint="255" action="0" stay="20"/>'
                       '</MotionDetect></AlarmDevice></AlarmLink>' % (DOCK_ID, DOCK_ID))
        self.edit_file("SchemeTask.xml", '<Window wndNO="4"/>',
                       '<Window wndNO="4"><Channel id="%d0000" subStream="0" timeSpan="10" presetPos="-1"/>'
                       '</Window>' % DOCK_ID, count=1)

    def edit_file(self, name, old, new, count=-1):
        path = os.path.join(self.session.app_dir, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, count))

    def file_text(self, name):
        with open(os.path.join(self.session.app_dir, name), encoding="utf-8") as f:
            return f.read()

    def keys(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(os.environ, DISPLAY=self.session.xvfb.display),
                       check=True)

    def type_into(self, app, dialog, label, text):
        field = wait_for(lambda: self.find_in(dialog, label, FIELD_ROLES), 20, "the field %r" % label)
        self.session.mouse.click(centre(field))
        self.keys("key", "--clearmodifiers", "ctrl+a")
        self.keys("type", "--delay", 30, text)

    @staticmethod
    def find_in(dialog, name, role=None):
        found = []

        def walk(node, depth):
            if node is None or depth > 30 or found:
                return
            try:
                roles = role if isinstance(role, tuple) else (role,)
                if node.name == name and (role is None or node.getRole() in roles):
                    found.append(node)
                    return
                for i in range(node.childCount):
                    walk(node.getChildAtIndex(i), depth + 1)
            except Exception:
                return
        walk(dialog, 0)
        return found[0] if found else None

    def open_device_manager(self, app):
        button = app.find(name="Device Manage", role=pyatspi.ROLE_PUSH_BUTTON)
        if not self.inside_its_panel(button):
            # The settings panel is folded: its title band unfolds it.
            self.session.mouse.click(centre(app.wait(name="Setting Manage", role=pyatspi.ROLE_LABEL)))
            button = wait_for(lambda: self.inside_its_panel(app.find(name="Device Manage",
                                                                      role=pyatspi.ROLE_PUSH_BUTTON)),
                              20, "the Device Manage button")
            time.sleep(0.5)
        self.session.mouse.click(centre(button))
        return wait_for(lambda: self.showing(app.find(name="Device Manage", role=pyatspi.ROLE_DIALOG)), 20,
                        "the device manager")

    @staticmethod
    def inside_its_panel(node):
        """The node when it lies within the panel that holds it (a folded panel clips its children,
        which still count as showing)."""
        try:
            panel = node.parent
            while panel is not None and panel.getRole() != pyatspi.ROLE_DIALOG:
                panel = panel.parent
            x, y, w, h = extents(node)
            px, py, pw, ph = extents(panel)
            return node if h > 0 and py <= y and y + h <= py + ph else None
        except Exception:
            return None

    @staticmethod
    def showing(node):
        try:
            return node if node is not None and node.getState().contains(pyatspi.STATE_SHOWING) else None
        except Exception:
            return None

    def show_device_list(self, app):
        tree = app.wait(name="Device List", role=pyatspi.ROLE_TREE)
        if not self.inside_its_panel(tree) or extents(tree)[3] < 50:
            self.session.mouse.click(centre(app.wait(name="Device List", role=pyatspi.ROLE_LABEL)))
            wait_for(lambda: self.inside_its_panel(tree) and extents(tree)[3] >= 50, 20, "the device list unfolded")
            time.sleep(0.5)

    def tree_item(self, app, name):
        """The device tree's item, its panel and its device group unfolded first when needed."""
        self.show_device_list(app)

        def look():
            tree = app.find(name="Device List", role=pyatspi.ROLE_TREE)
            item = self.showing(self.find_in(tree, name, ITEM_ROLES))
            if item is None or extents(item)[3] <= 0:
                node = self.find_in(tree, "DVR", ITEM_ROLES)
                if node is not None and not node.getState().contains(pyatspi.STATE_EXPANDED):
                    x, y, w, h = extents(node)
                    self.session.mouse.click((x - 10, y + h // 2))
                    time.sleep(0.5)
                return None
            return item
        return wait_for(look, 30, "the tree item %r" % name)

    def click(self, dialog, name):
        self.session.mouse.click(centre(wait_for(lambda: self.find_in(dialog, name, pyatspi.ROLE_PUSH_BUTTON), 20,
                                                 "the button %r" % name)))

    @staticmethod
    def notice_texts(app):
        """The texts shown in the pop-up notifier."""
        texts = []
        for notice in app.find_all(lambda n: n.name == "Notice"):
            def walk(node, depth):
                if node is None or depth > 6:
                    return
                try:
                    text = node.queryText()
                    texts.append(text.getText(0, text.characterCount))
                except NotImplementedError:
                    pass
                except Exception:
                    return
                for i in range(node.childCount):
                    walk(node.getChildAtIndex(i), depth + 1)
            walk(notice, 0)
        return "\n".join(texts)

    def device_id(self, title):
        root = ElementTree.fromstring(self.device_file())
        for device in root.iter("Device"):
            if device.get("title") == title:
                return int(device.get("id"))
        self.fail("no device %r in Device.xml" % title)

    def device_file(self):
        with open(os.path.join(self.session.app_dir, "Device.xml"), encoding="utf-8") as f:
            return f.read()

    def test_add_change_and_delete_a_device(self):
        client, app, window = self.start()
        width, height = self.session.xvfb.size
        wait_for(lambda: extents(window) == (0, 0, width, height), 20, "the maximised main window")
        time.sleep(1)  # the right bar's panels settle

        # Added with its password: the test login reaches devsim, OK applies and writes the file.
        dialog = self.open_device_manager(app)
        self.click(dialog, "Add")
        self.type_into(app, dialog, "Title:", "Dock")
        self.type_into(app, dialog, "IP:", "127.0.0.1")
        self.type_into(app, dialog, "Port:", str(self.session.devsim.devices["dock"]))
        self.type_into(app, dialog, "User:", "admin")
        self.type_into(app, dialog, "Password:", "Dock7x")
        self.type_into(app, dialog, "Confirm password:", "Dock7x")
        self.click(dialog, "Save")
        answer_box(self.session, app, "Device: Dock Add succeed!")
        wait_for(lambda: self.session.devsim.logins("dock"), 20, "the test login at the dock")
        self.session.screenshot("device-manager-added")
        self.click(dialog, "OK")
        wait_for(lambda: "Dock" in self.device_file(), 20, "the dock in Device.xml")
        self.assertNotIn("Dock7x", self.device_file())
        self.assertEqual(self.device_id("Dock"), DOCK_ID)
        self.assertIn('"%d0000"' % DOCK_ID, self.file_text("AlarmLink.xml"), "the dock's linkage until it goes")
        tree_item = self.tree_item(app, "Dock")
        logins = len(self.session.devsim.logins("dock"))
        self.session.mouse.click(centre(tree_item), repeat=2)
        wait_for(lambda: len(self.session.devsim.logins("dock")) > logins, 30, "the dock logged in from the tree")
        self.session.screenshot("device-manager-logged-in")

        # A wrong password: OK logs the device off, and a login from the tree fails with its text.
        dialog = self.open_device_manager(app)
        row = wait_for(lambda: self.find_in(dialog, "Dock", pyatspi.ROLE_TABLE_CELL), 20, "the dock's row")
        self.session.mouse.click(centre(row))
        time.sleep(0.3)  # the form shows the record
        self.session.screenshot("device-manager", dialog)
        self.click(dialog, "Update")
        self.type_into(app, dialog, "Password:", "wrong1")
        self.type_into(app, dialog, "Confirm password:", "wrong1")
        self.click(dialog, "Save")
        answer_box(self.session, app, "Device: Dock Update succeed!")
        ended = len(self.session.devsim.sessions_ended("dock"))
        self.click(dialog, "OK")
        wait_for(lambda: len(self.session.devsim.sessions_ended("dock")) > ended, 30, "the dock logged off")
        self.session.mouse.click(centre(self.tree_item(app, "Dock")), repeat=2)
        wait_for(lambda: len(self.session.devsim.log()) and
                 any(l.endswith('dock: login of user "admin": error 1') for l in self.session.devsim.log()[-5:]),
                 30, "the dock refusing the wrong password")
        wait_for(lambda: "Password is wrong!" in self.notice_texts(app), 30, "the notice of the failed login")
        self.session.screenshot("device-manager-wrong-password")

        # The right password again, a channel playing, and the device deleted: its pane empties and
        # the alarm and scheme files keep nothing of it.
        dialog = self.open_device_manager(app)
        self.session.mouse.click(centre(wait_for(lambda: self.find_in(dialog, "Dock", pyatspi.ROLE_TABLE_CELL), 20,
                                                 "the dock's row")))
        self.click(dialog, "Update")
        self.type_into(app, dialog, "Password:", "Dock7x")
        self.type_into(app, dialog, "Confirm password:", "Dock7x")
        self.click(dialog, "Save")
        answer_box(self.session, app, "Device: Dock Update succeed!")
        self.click(dialog, "OK")
        logins = len(self.session.devsim.logins("dock"))
        self.session.mouse.click(centre(self.tree_item(app, "Dock")), repeat=2)
        wait_for(lambda: len(self.session.devsim.logins("dock")) > logins, 30, "the dock logged in again")
        dock = self.tree_item(app, "Dock")
        x, y, w, h = extents(dock)
        self.session.mouse.click((x - 10, y + h // 2))  # unfold its channels
        quay = wait_for(lambda: self.showing(self.find_in(app.find(name="Device List", role=pyatspi.ROLE_TREE), "Quay",
                                                          ITEM_ROLES)), 30, "the channel Quay")
        pane = app.wait(name="Video pane 1")
        self.session.mouse.click(centre(pane))
        self.session.mouse.click(centre(quay), repeat=2)
        px, py, pw, ph = extents(pane)
        inner = (px + pw // 4, py + ph // 4, pw // 2, ph // 2)
        wait_for(lambda: region_colours(self.session.screenshot("device-manager-playing"), inner) > 20, 30,
                 "the quay's picture in pane 1")

        dialog = self.open_device_manager(app)
        cell = wait_for(lambda: self.find_in(dialog, "Dock", pyatspi.ROLE_TABLE_CELL), 20, "the dock's row")
        cx, cy, cw, ch = extents(cell)
        # Its box, at the left of the first column, which is as wide as its header and cells need.
        number = wait_for(lambda: self.find_in(dialog, "SN", pyatspi.ROLE_TABLE_COLUMN_HEADER), 20, "the SN header")
        self.session.mouse.click((extents(number)[0] + 10, cy + ch // 2))
        self.click(dialog, "Delete")
        answer_box(self.session, app, "Are you sure to delete this item?")
        ended = len(self.session.devsim.sessions_ended("dock"))
        self.click(dialog, "OK")
        wait_for(lambda: len(self.session.devsim.sessions_ended("dock")) > ended, 30, "the dock logged off")
        wait_for(lambda: region_colours(self.session.screenshot("device-manager-deleted"), inner) < 5, 30,
                 "pane 1 emptied")
        self.assertNotIn("Dock", self.device_file())
        for name in ("AlarmEnable.xml", "AlarmLink.xml", "SchemeTask.xml"):
            text = self.file_text(name)
            self.assertIsNone(re.search(r'"%d\d{0,4}"' % DOCK_ID, text), name)
            self.assertIn('"1001', text, "%s keeps the entrance" % name)
