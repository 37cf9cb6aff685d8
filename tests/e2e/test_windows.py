"""End-to-end tests of the smaller windows of bin/ZorvClient beside devsim (see zorv_e2e.py): each opened
as the operator opens it, shown with the sample data, saved as a screenshot and closed again."""

import time
import unittest

import pyatspi

from zorv_e2e import Accessible, ClientTestCase, centre, extents, inner, region_colours, top_level, wait_for


class WindowsTest(ClientTestCase):
    # The Entrance answers the card query's lists as a card device does.
    DEVSIM_SETTINGS = {"entrance": {"atmTradeTypes": "Withdraw, Deposit, Transfer",
                                    "atmAbnormalTypes": "Card retained, Cash jam"}}

    def shown(self, app, name, role=None):
        """The top-level window holding a widget called name once it is on screen and painted."""
        node = app.wait(name=name, role=role)
        wait_for(lambda: extents(node)[3] > 0, 10, "%r shown" % name)
        time.sleep(0.3)  # let it paint
        return Accessible(top_level(node))

    def closed(self, app, name):
        """Waits until no shown widget is called name (a closed window may stay on the accessibility
        tree, hidden, or leave it)."""
        wait_for(lambda: not app.find_all(lambda n: n.name == name and n.getState().contains(pyatspi.STATE_SHOWING)),
                 10, "%r closed" % name)

    @staticmethod
    def showing(where, name, role=pyatspi.ROLE_PUSH_BUTTON):
        """The widget called name on the shown page (a tab widget keeps its hidden pages' widgets)."""
        found = where.find_all(lambda n: n.name == name and n.getRole() == role
                               and n.getState().contains(pyatspi.STATE_SHOWING))
        if not found:
            raise AssertionError("no shown %r" % name)
        return found[0]

    def open_setting(self, app, button):
        self.session.mouse.click(centre(app.wait(name="Setting Manage", role=pyatspi.ROLE_LABEL)))
        node = app.wait(name=button, role=pyatspi.ROLE_PUSH_BUTTON)
        wait_for(lambda: extents(node)[3] > 0, 10, "the settings panel expanded")
        self.session.mouse.click(centre(node))

    def test_scheme_manager_and_project_editor(self):
        client, app, _ = self.start()
        self.open_setting(app, "Scheme Task Config")
        manager = self.shown(app, "Scheme Task Config", pyatspi.ROLE_LABEL)

        # A sample task chosen: its cameras are listed.
        self.session.mouse.click(centre(manager.wait(name="Entrance", role=pyatspi.ROLE_LIST_ITEM)))
        manager.wait(name="Door", role=pyatspi.ROLE_TABLE_CELL, timeout=10)
        self.session.screenshot("scheme-manager", manager.app)

        # The project tab with the sample project chosen, then that project in its editor.
        self.session.mouse.click(centre(manager.wait(name="Monitor Project", role=pyatspi.ROLE_PAGE_TAB)))
        project = manager.wait(name="Day tour", role=pyatspi.ROLE_LIST_ITEM)
        wait_for(lambda: extents(project)[3] > 0, 10, "the project tab shown")
        self.session.mouse.click(centre(project))
        manager.wait(name="Overview", role=pyatspi.ROLE_TABLE_CELL, timeout=10)
        time.sleep(0.3)
        self.session.screenshot("scheme-manager-projects", manager.app)
        self.session.mouse.click(centre(self.showing(manager, "Modify")))
        editor = self.shown(app, "Project Edit", pyatspi.ROLE_LABEL)
        editor.wait(name="Overview", role=pyatspi.ROLE_TABLE_CELL, timeout=10)
        self.session.screenshot("scheme-project-edit", editor.app)

        self.session.mouse.click(centre(editor.wait(name="Cancel", role=pyatspi.ROLE_PUSH_BUTTON)))
        self.closed(app, "Project Edit")
        self.session.mouse.click(centre(manager.wait(name="Cancel", role=pyatspi.ROLE_PUSH_BUTTON)))
        self.exit_with_ok(client, app, shot="message-box")

    def open_from_aux_menu(self, app, panel, downs, title):
        """Presses the panel's Aux and picks an entry of its menu by keys (a popup menu stays off the
        accessibility tree); the dialog titled title."""
        self.session.mouse.click(centre(panel.wait(name="Aux", role=pyatspi.ROLE_PUSH_BUTTON)))
        time.sleep(0.5)  # the menu opens on the click's release
        self.session.keyboard.key(*(["Down"] * downs + ["Return"]))
        return self.shown(app, title)

    def test_ptz_panel_dialogs_and_channel_name(self):
        client, app, _ = self.start()
        self.log_in(app, {"Office camera": "office"})
        pane = app.wait(name="Video pane 1")
        self.session.mouse.click(centre(pane))
        self.session.mouse.click(centre(app.wait(name="Office camera", role=pyatspi.ROLE_TABLE_CELL)), repeat=2)
        wait_for(lambda: region_colours(self.session.screenshot("ptz-panel"), inner(extents(pane))) > 20, 30,
                 "office's picture in pane 1")

        panel, _ = self.unfold(app, "Advanced PTZ panel", "PTZ Advanced", "Go Preset")
        self.session.mouse.click(centre(pane))  # the double click moved the selection on
        time.sleep(0.5)
        self.session.screenshot("ptz-panel")

        aux = self.open_from_aux_menu(app, panel, 1, "Aux Control")
        self.session.mouse.click(centre(aux.wait(role=pyatspi.ROLE_TEXT)))
        self.session.keyboard.key("ctrl+a")
        self.session.keyboard.type("12")
        self.session.screenshot("ptz-aux-control", aux.app)
        self.session.mouse.click(centre(aux.wait(name="Cancel", role=pyatspi.ROLE_PUSH_BUTTON)))
        self.closed(app, "Aux Control")

        menu = self.open_from_aux_menu(app, panel, 2, "PTZ Menu Control")
        self.session.screenshot("ptz-menu-control", menu.app)
        self.session.mouse.click(centre(menu.wait(name="Cancel", role=pyatspi.ROLE_PUSH_BUTTON)))
        self.closed(app, "PTZ Menu Control")

        # The camera's menu in the device tree: its last entry renames its channel.
        self.show_device_list(app)
        self.session.mouse.click(centre(app.wait(name="Office camera", role=pyatspi.ROLE_TABLE_CELL)), button=3)
        time.sleep(0.5)
        self.session.keyboard.key("Up", "Return")
        rename = self.shown(app, "Modify Channel Name")
        fields = rename.find_all(lambda n: n.getRole() == pyatspi.ROLE_TEXT)
        self.assertEqual(len(fields), 2)
        self.session.mouse.click(centre(max(fields, key=lambda n: extents(n)[1])))  # the new name
        self.session.keyboard.key("ctrl+a")
        self.session.keyboard.type("Office north window")
        self.session.screenshot("channel-name", rename.app)
        self.session.mouse.click(centre(rename.wait(name="Cancel", role=pyatspi.ROLE_PUSH_BUTTON)))
        self.closed(app, "Modify Channel Name")
        self.exit_with_ok(client, app)

    def test_card_query_dialog(self):
        client, app, _ = self.start()
        self.log_in(app, {"Entrance": "entrance"})
        self.session.mouse.click(centre(app.wait(name="Play Back", role=pyatspi.ROLE_PUSH_BUTTON)))
        window = Accessible(app.wait(name="Playback", role=pyatspi.ROLE_DIALOG))
        self.choose(window.wait(name="Device", role=pyatspi.ROLE_COMBO_BOX), "Entrance")
        wait_for(lambda: window.find(name="Door", role=pyatspi.ROLE_COMBO_BOX), 10, "the first channel chosen")
        self.choose(window.wait(name="Record", role=pyatspi.ROLE_COMBO_BOX), "Card")
        config = window.wait(name="Config", role=pyatspi.ROLE_PUSH_BUTTON)
        wait_for(lambda: extents(config)[3] > 0, 10, "the card controls shown")
        self.session.mouse.click(centre(config))

        card = self.shown(app, "Card Information")
        card.wait(name="Withdraw", role=pyatspi.ROLE_COMBO_BOX, timeout=10)  # the device's own list
        self.session.screenshot("playback-card", card.app)
        self.session.mouse.click(centre(card.wait(name="Cancel", role=pyatspi.ROLE_PUSH_BUTTON)))
        self.closed(app, "Card Information")
        self.session.mouse.click(centre(window.wait(name="Exit", role=pyatspi.ROLE_PUSH_BUTTON)))
        time.sleep(0.5)
        self.exit_with_ok(client, app)


if __name__ == "__main__":
    unittest.main(verbosity=2)
