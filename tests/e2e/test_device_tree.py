"""End-to-end tests of the device tree and the bottom bar in bin/ZorvClient beside devsim (see zorv_e2e.py)."""

import unittest

import pyatspi

from zorv_e2e import ClientTestCase, average_colour, centre, extents, inner, region_colours, wait_for

PANE_CHANNELS = ["Door", "Car park", "Gate", "Lobby"]
# Qt shows tree rows to assistive tools as tree items or table cells.
ITEM_ROLES = (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM)


class DeviceTreeTest(ClientTestCase):
    def setUp(self):
        super().setUp()
        self.client, self.app, _ = self.start()
        self.mouse = self.session.mouse

    def find_tree_item(self, name):
        nodes = self.app.find_all(lambda n: n.name == name and n.getRole() in ITEM_ROLES)
        return nodes[0] if nodes else None

    def tree_item(self, name, timeout=30):
        return wait_for(lambda: self.find_tree_item(name), timeout, "the tree item %r" % name)

    def open_device_list_and_log_in(self, device="Entrance", sim="entrance"):
        # The device list opens with a click on its title band, its groups collapsed.
        self.mouse.click(centre(self.app.wait(name="Device List", role=pyatspi.ROLE_LABEL)))
        group = self.tree_item("DVR")
        wait_for(lambda: extents(group)[2] > 0, 10, "the device list open")
        self.mouse.click(centre(group), repeat=2)
        before = len(self.session.devsim.logins(sim))
        self.mouse.click(centre(self.tree_item(device)), repeat=2)
        wait_for(lambda: len(self.session.devsim.logins(sim)) > before, 30, "the login of %s" % sim)
        node = self.tree_item(device)
        self.mouse.click(centre(node), repeat=2)  # expand it: its channels show
        return self.tree_item(PANE_CHANNELS[0])

    def test_fill_panes(self):
        self.open_device_list_and_log_in()
        panes = [self.app.wait(name="Video pane %d" % (i + 1)) for i in range(4)]
        self.mouse.click(centre(panes[0]))
        for name in PANE_CHANNELS:
            self.mouse.click(centre(self.tree_item(name)), repeat=2)
        rects = [inner(extents(p)) for p in panes]
        shot = wait_for(lambda: (lambda s: s if all(region_colours(s, r) > 20 for r in rects) else None)(
            self.session.screenshot("zorvclient-four-panes")), 30, "devsim's pictures in the four panes")
        # Each pane shows its own channel's picture: four different pictures.
        colours = {average_colour(shot, r) for r in rects}
        self.assertEqual(len(colours), 4, colours)

        # The 16-pane layout button gives 16 panes; the first keeps its picture.
        self.mouse.click(centre(self.app.wait(name="16 Win", role=pyatspi.ROLE_PUSH_BUTTON)))
        wait_for(lambda: extents(self.app.wait(name="Video pane 16"))[2] > 0, 10, "16 panes")
        self.assertGreater(region_colours(self.session.screenshot("zorvclient-sixteen-panes"),
                                          inner(extents(panes[0]))), 20)


if __name__ == "__main__":
    unittest.main(verbosity=2)
