"""Harness of the end-to-end tests: the real bin/ZorvClient beside devsim in a private Xvfb, reached
through X input (xdotool) and the accessibility bus (AT-SPI), observed only from outside.

The tests run under dbus-run-session (a private session bus) with Debian's /usr/bin/python3, which
has python3-pyatspi. Each session copies the build's application directory into a scratch folder,
so the operator's bin/ is never written to."""

import atexit
import ctypes
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

import pyatspi

BUILD_APP_DIR = os.environ["ZORV_APP_DIR"]
BUILD_DYLIB_DIR = os.environ.get("ZORV_DYLIB_DIR", os.path.join(os.path.dirname(BUILD_APP_DIR), "dylib"))
SCRATCH = os.environ.get("ZORV_TEST_SCRATCH", "/tmp/zorv-e2e")
SHOTS = os.environ.get("ZORV_E2E_SHOTS", os.path.join(SCRATCH, "screenshots"))
# The legibility checks loaded into the program (tests/e2e/legibility), the windows (by class)
# whose faults are not counted, and single faults that are the window's intended state.
LEGIBILITY_AGENT = os.environ.get("ZORV_LEGIBILITY_AGENT")
LEGIBILITY_SKIPPED = set()
LEGIBILITY_ACCEPTED = {
    # The play bar shows Pause and Play in one place until its first pass over a chosen pane.
    'QRecordManageDlg "Playback": PixmapButtonEx "Pause" overlaps PixmapButtonEx "Play"',
}


def wait_for(predicate, timeout, what):
    """Polls predicate until it gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(0.1)


class Xvfb:
    """A private X server that picks its own display number."""

    def __init__(self, width=1920, height=1080):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.size = (width, height)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class DirectoryWatch:
    """Counts the completed writes of one file in a folder (inotify: closed after writing, or
    renamed onto the name)."""

    IN_CLOSE_WRITE = 0x08
    IN_MOVED_TO = 0x80
    IN_NONBLOCK = 0o4000

    def __init__(self, folder, name):
        self.name = name.encode()
        self.libc = ctypes.CDLL("libc.so.6", use_errno=True)
        self.fd = self.libc.inotify_init1(self.IN_NONBLOCK)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        if self.libc.inotify_add_watch(self.fd, folder.encode(), self.IN_CLOSE_WRITE | self.IN_MOVED_TO) < 0:
            raise OSError(ctypes.get_errno(), "inotify_add_watch")
        self.writes = 0

    def count(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return self.writes
            offset = 0
            while offset < len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0")
                if name == self.name and mask & (self.IN_CLOSE_WRITE | self.IN_MOVED_TO):
                    self.writes += 1
                offset += 16 + length

    def close(self):
        os.close(self.fd)


class Devsim:
    """devsim serving the sample devices, with its control socket and its log."""

    def __init__(self, app_dir):
        # A socket path must stay short (about 100 bytes), wherever the build folder is.
        self.socket_dir = tempfile.mkdtemp(prefix="zorv-devsim-", dir="/tmp")
        self.socket_path = os.path.join(self.socket_dir, "control.sock")
        self.log_path = os.path.join(app_dir, "devsim.log")
        self.process = subprocess.Popen(
            ["./devsim", "devsim.ini", "--control", self.socket_path, "--log", self.log_path],
            cwd=app_dir, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        lines = []
        for line in self.process.stdout:
            lines.append(line.strip())
            if line.strip() == "ready":
                break
        else:
            raise RuntimeError("devsim did not start: %s; log: %s" % (lines, self.log()))
        self.devices = {l.split()[1]: int(l.split()[2]) for l in lines if l.startswith("device ")}

    def command(self, line):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(10)
            s.connect(self.socket_path)
            s.sendall(line.encode() + b"\n")
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = s.recv(4096)
                if not chunk:
                    break
                answer += chunk
        return answer.decode().strip()

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def logins(self, device):
        return [l for l in self.log() if ("%s: login of user" % device) in l and l.endswith(": ok")]

    def sessions_ended(self, device):
        return [l for l in self.log() if ("%s: session of user" % device) in l and l.endswith("ended")]

    def stop(self):
        if self.process.poll() is None:
            try:
                self.command("quit")
                self.process.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.socket_dir, ignore_errors=True)


def screen_pixels(display, path):
    """Saves the screen as PNG and returns (width, height, rgb bytes)."""
    env = dict(os.environ, DISPLAY=display)
    subprocess.run(["import", "-window", "root", path], env=env, check=True)
    ppm = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    # P6\n<w> <h>\n<max>\n<data>
    parts = ppm.split(b"\n", 3)
    width, height = (int(v) for v in parts[1].split())
    return width, height, parts[3]


def region_colours(pixels, rect):
    """The number of distinct colours inside rect (x, y, w, h) of a screen grab."""
    width, _, data = pixels
    x, y, w, h = rect
    colours = set()
    for row in range(y, y + h, 2):
        start = (row * width + x) * 3
        line = data[start:start + w * 3]
        for i in range(0, len(line), 6):
            colours.add(line[i:i + 3])
    return len(colours)


def average_colour(pixels, rect):
    """The mean (r, g, b) inside rect (x, y, w, h) of a screen grab."""
    width, _, data = pixels
    x, y, w, h = rect
    totals, count = [0, 0, 0], 0
    for row in range(y, y + h, 4):
        start = (row * width + x) * 3
        line = data[start:start + w * 3]
        for i in range(0, len(line) - 2, 12):
            for c in range(3):
                totals[c] += line[i + c]
            count += 1
    return tuple(t // max(count, 1) for t in totals)


def changed_share(before, after, rect):
    """The share of sampled pixels inside rect (x, y, w, h) that differ between two screen grabs."""
    width, _, first = before
    second = after[2]
    x, y, w, h = rect
    samples = differ = 0
    for row in range(y, y + h, 4):
        start = (row * width + x) * 3
        for i in range(start, start + w * 3, 12):
            samples += 1
            if any(abs(first[i + c] - second[i + c]) > 24 for c in range(3)):
                differ += 1
    return differ / max(samples, 1)


def inner(rect):
    """The middle quarter of a rect (x, y, w, h): a pane without its title and borders."""
    x, y, w, h = rect
    return (x + w // 4, y + h // 4, w // 2, h // 2)


class Accessible:
    """Searches of the accessibility tree of one application."""

    def __init__(self, app):
        self.app = app

    @staticmethod
    def application(name, pid=None, timeout=20):
        def look():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.name == name and (pid is None or app.get_process_id() == pid):
                        return app
                except Exception:  # an application that just went away
                    continue
            return None
        return Accessible(wait_for(look, timeout, "application %s on the accessibility bus" % name))

    def windows(self):
        """The application's top-level windows as (name, role name, the names inside a small one),
        for a failure message."""
        found = []
        try:
            for i in range(self.app.childCount):
                node = self.app.getChildAtIndex(i)
                if node is None:
                    continue
                inside = Accessible(node).find_all(lambda n: bool(n.name))
                names = [n.name for n in inside[1:]] if len(inside) <= 20 else "%d named widgets" % len(inside)
                found.append((node.name, node.getRoleName(), names))
        except Exception as error:
            found.append(repr(error))
        return found

    def find_all(self, predicate):
        found = []

        def walk(node, depth):
            if node is None or depth > 40:
                return
            try:
                if predicate(node):
                    found.append(node)
                for i in range(node.childCount):
                    walk(node.getChildAtIndex(i), depth + 1)
            except Exception:
                return
        walk(self.app, 0)
        return found

    def find(self, name=None, role=None, contains=None):
        def match(node):
            if role is not None and node.getRole() != role:
                return False
            if name is not None and node.name != name:
                return False
            if contains is not None and contains not in (node.name or ""):
                return False
            return True
        nodes = self.find_all(match)
        return nodes[0] if nodes else None

    def wait(self, timeout=20, **criteria):
        return wait_for(lambda: self.find(**criteria), timeout, "widget %s" % criteria)


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def top_level(node):
    """The top-level window that holds node (its ancestor right below the application)."""
    while node.parent is not None and node.parent.getRole() != pyatspi.ROLE_APPLICATION:
        node = node.parent
    return node


def centre(node):
    x, y, w, h = extents(node)
    return (x + w // 2, y + h // 2)


class Mouse:
    """Real X input through the XTest extension."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def _run(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True)

    def click(self, point, repeat=1, button=1):
        """Clicks at point (button 3: the right button)."""
        self._run("mousemove", "--sync", point[0], point[1])
        time.sleep(0.05)
        self._run("click", "--repeat", repeat, "--delay", 80, button)

    def hold(self, point, seconds):
        """Presses the left button at point, keeps it down for seconds and releases it."""
        self._run("mousemove", "--sync", point[0], point[1])
        self._run("mousedown", 1)
        time.sleep(seconds)
        self._run("mouseup", 1)

    def drag(self, start, end):
        """A drag as a hand makes it: press, a move past the drag distance, pauses for the drag to
        start and for the target to answer, release over the target."""
        self._run("mousemove", "--sync", start[0], start[1])
        time.sleep(0.3)
        self._run("mousedown", 1)
        time.sleep(0.2)
        for step in (4, 8, 16, 24):
            self._run("mousemove", start[0] - step, start[1])
            time.sleep(0.1)
        time.sleep(0.3)
        self._run("mousemove", end[0] + 20, end[1])
        time.sleep(0.3)
        self._run("mousemove", end[0], end[1])
        time.sleep(0.3)
        self._run("mouseup", 1)


class Keyboard:
    """Real key presses through the XTest extension, to the window that has the focus."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], env=self.env, check=True)

    def key(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "40"] + list(names), env=self.env, check=True)


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def program_window(display, pid, name, rect):
    """The X id of the shown top-level window of process pid titled name that covers rect (x, y, w,
    h), or None."""
    env = dict(os.environ, DISPLAY=display)
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^%s$" % name],
                           env=env, capture_output=True, text=True)
    for window in (int(line) for line in found.stdout.split()):
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=env,
                               capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        if tuple(int(values.get(key, -1)) for key in ("X", "Y", "WIDTH", "HEIGHT")) == tuple(rect):
            return window
    return None


def request_close(display, window):
    """Asks a window to close as a window manager does for Alt+F4 or a taskbar's close: the
    WM_PROTOCOLS client message WM_DELETE_WINDOW."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_XEvent)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError("no X connection to %s" % display)
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("the close request was not sent")
        xlib.XFlush(connection)
    finally:
        xlib.XCloseDisplay(connection)


_at_spi_bus = None


def use_free_ports(config, settings=None):
    """Rewrites a devsim config to port=0 everywhere and adds settings ({device: {key: value}}) to
    their devices; returns {device: its port in the file}."""
    settings = settings or {}
    ports = {}
    group = None
    lines = []
    with open(config, encoding="utf-8") as f:
        for line in f:
            stripped = line.strip()
            if stripped.startswith("[") and stripped.endswith("]"):
                group = stripped[1:-1]
                lines.append(line)
                lines.extend("%s=%s\n" % item for item in settings.get(group, {}).items())
                continue
            if stripped.startswith("port=") and group is not None:
                ports[group] = int(stripped[5:])
                line = "port=0\n"
            lines.append(line)
    with open(config, "w", encoding="utf-8") as f:
        f.writelines(lines)
    return ports


def retarget_device_list(device_xml, port_map):
    """Replaces the devices' ports in Device.xml by the ports devsim serves them on."""
    with open(device_xml, encoding="utf-8") as f:
        text = f.read()
    for old, new in port_map.items():
        text = text.replace('port="%d"' % old, 'port="%d"' % new)
    with open(device_xml, "w", encoding="utf-8") as f:
        f.write(text)


def link_programs(source, target):
    """Copies a file of the application folder, but hard-links a program (nothing writes one, and
    the folder's programs are hundreds of megabytes a session)."""
    with open(source, "rb") as f:
        program = f.read(4) == b"\x7fELF"
    if program:
        try:
            os.link(source, target)
            return target
        except OSError:  # another file system
            pass
    return shutil.copy2(source, target)


def start_accessibility_bus():
    """The accessibility bus of this process's session bus, started once: the AT-SPI client
    library keeps its first connection for the life of the process. It is not tied to an X server."""
    global _at_spi_bus
    if _at_spi_bus is None:
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        _at_spi_bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        atexit.register(_at_spi_bus.terminate)


class Session:
    """One run: a scratch copy of bin/, a private X server, the accessibility bus and devsim. Start
    the client (one or more instances) with start_client(). devsim_settings ({device: {key: value}})
    adds to the sample devices' settings."""

    def __init__(self, name, devsim_settings=None):
        self.root = os.path.join(SCRATCH, name)
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(self.root)
        self.app_dir = os.path.join(self.root, "bin")
        shutil.copytree(BUILD_APP_DIR, self.app_dir, symlinks=True, copy_function=link_programs,
                        ignore=shutil.ignore_patterns("devsim.log", "devsim.sock", "*.core"))
        os.symlink(BUILD_DYLIB_DIR, os.path.join(self.root, "dylib"))
        self.xvfb = Xvfb()
        start_accessibility_bus()
        os.environ["DISPLAY"] = self.xvfb.display
        # The sample device list and devsim config as shipped (the build's bin/ may hold the
        # operator's own, sealed with another user's key).
        source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        shutil.copy(os.path.join(source, "logic", "data", "Device.xml"), self.app_dir)
        shutil.copy(os.path.join(source, "tools", "devsim", "devsim.ini"), self.app_dir)
        # The sample ports may be taken on a shared machine: devsim picks free ones, and the device
        # list is edited to them as an operator would.
        sample_ports = use_free_ports(os.path.join(self.app_dir, "devsim.ini"), devsim_settings)
        self.devsim = Devsim(self.app_dir)
        retarget_device_list(os.path.join(self.app_dir, "Device.xml"),
                             {sample_ports[name]: port for name, port in self.devsim.devices.items()})
        self.mouse = Mouse(self.xvfb.display)
        self.keyboard = Keyboard(self.xvfb.display)
        self.clients = []
        self.last_checked = None
        self.new_instance_key()

    def new_instance_key(self):
        """A fresh single-instance key, its key files in a folder of their own (see start_main_window)."""
        self.instance_key = "zorv_e2e_" + uuid.uuid4().hex
        self.instance_tmp = os.path.join(self.root, "tmp-" + self.instance_key[-8:])
        os.makedirs(self.instance_tmp)

    def start_main_window(self):
        """Starts the client and waits for its main window: (client, app, window). Qt keeps the
        single-instance memory in a System V segment whose key comes from a key file's inode, so two
        different instance keys can meet on one segment (one left by a killed process, say), and then
        the client refuses to start as if another instance ran: started again with a fresh key, its
        key files in a new folder (new inodes, away from the ones just tried)."""
        for attempt in range(3):
            client = self.start_client()
            # Generous: a loaded machine (the whole suite runs in parallel) starts the program slowly.
            try:
                app = Accessible.application("ZorvClient", pid=client.pid, timeout=60)
            except AssertionError:
                self.report_stuck_client(client, "the accessibility bus")
                raise
            try:
                shown = wait_for(lambda: app.find(name="ZorvClient", role=pyatspi.ROLE_DIALOG)
                                 or app.find(contains="Application had runned!"), 60, "the main window")
            except AssertionError as error:
                self.report_stuck_client(client, "the main window")
                raise AssertionError("%s; the program's windows: %s" % (error, app.windows())) from None
            if shown.getRole() == pyatspi.ROLE_DIALOG and shown.name == "ZorvClient":
                return client, app, shown
            client.kill()
            client.wait()
            self.new_instance_key()
        raise AssertionError("the client refused to start with three instance keys")

    def start_client(self):
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)  # the program picks xcb itself
        env.update({"DISPLAY": self.xvfb.display, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "ZORV_INSTANCE_KEY": self.instance_key, "TMPDIR": self.instance_tmp})
        if LEGIBILITY_AGENT:
            env.update({"LD_PRELOAD": LEGIBILITY_AGENT,
                        "ZORV_LEGIBILITY_SOCKET": self.legibility_socket(len(self.clients))})
        client = subprocess.Popen(["./ZorvClient"], cwd=self.app_dir, env=env,
                                  stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.root, "client%d.log"
                                                                                     % len(self.clients)), "w"))
        self.clients.append(client)
        return client

    def desktop_titles(self, client):
        """The titles (WM_NAME) that the client's shown top-level windows give the desktop."""
        env = dict(os.environ, DISPLAY=self.xvfb.display)
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(client.pid)],
                               env=env, capture_output=True, text=True).stdout.split()
        titles = []
        for window in found:
            name = subprocess.run(["xdotool", "getwindowname", window], env=env, capture_output=True, text=True)
            if name.returncode == 0:
                titles.append(name.stdout.strip())
        return titles

    def wait_desktop_title(self, client, title):
        """Waits until one of the client's shown windows is called title on the desktop."""
        wait_for(lambda: title in self.desktop_titles(client), 10,
                 "a window titled %r on the desktop (%s)" % (title, self.desktop_titles(client)))

    def legibility_socket(self, index):
        """Where client index answers for its windows' legibility (short: a socket path has a limit)."""
        return os.path.join(tempfile.gettempdir(), "zorv-legible-%s-%d" % (self.instance_key[-8:], index))

    def legibility_faults(self):
        """The legibility faults of the running clients' shown windows, one line each, leaving out
        the windows of LEGIBILITY_SKIPPED and the faults of LEGIBILITY_ACCEPTED."""
        faults = []
        for index, client in enumerate(self.clients):
            if not LEGIBILITY_AGENT or client.poll() is not None:
                continue
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
                connection.settimeout(60)  # a loaded machine checks a large window slowly
                connection.connect(self.legibility_socket(index))
                answer = b""
                while True:
                    chunk = connection.recv(65536)
                    if not chunk:
                        break
                    answer += chunk
            faults += [line for line in answer.decode().splitlines()
                       if line.split(" ", 1)[0] not in LEGIBILITY_SKIPPED and line not in LEGIBILITY_ACCEPTED]
        return faults

    def screenshot(self, name, window=None, check=True):
        """Saves the screen as name.png, cut to the extents of window (an accessible node) when
        given; returns the whole screen's pixels. The first of a run of pictures of one name also
        fails on any legibility fault of the shown windows (check=False: not checked)."""
        os.makedirs(SHOTS, exist_ok=True)
        path = os.path.join(SHOTS, name + ".png")
        pixels = screen_pixels(self.xvfb.display, path)
        if window is not None:
            x, y, w, h = extents(window)
            left, top = max(x, 0), max(y, 0)
            right, bottom = min(x + w, pixels[0]), min(y + h, pixels[1])
            subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                            "+repage", path], check=True)
        if check and name != self.last_checked:
            self.last_checked = name
            faults = self.legibility_faults()
            if faults:
                raise AssertionError("%s: the shown windows are not legible:\n%s" % (name, "\n".join(faults)))
        return pixels

    def report_stuck_client(self, client, what):
        """Writes to stderr what a client that did not get to what was doing: its threads' stacks
        (when gdb is there) and a screenshot of the display."""
        lines = ["%s: the client (pid %d, %s) did not get there" % (what, client.pid,
                                                                    "running" if client.poll() is None
                                                                    else "exit code %s" % client.poll())]
        if client.poll() is None and shutil.which("gdb"):
            try:
                dump = subprocess.run(["gdb", "-p", str(client.pid), "-batch", "-ex", "thread apply all bt"],
                                      capture_output=True, text=True, timeout=60)
                lines.append(dump.stdout)
            except (OSError, subprocess.SubprocessError) as error:
                lines.append("no stacks: %s" % error)
        try:
            self.screenshot("stuck-" + os.path.basename(self.root), check=False)
            lines.append("screenshot: %s" % os.path.join(SHOTS, "stuck-" + os.path.basename(self.root) + ".png"))
        except Exception as error:  # the report must not hide the failure itself
            lines.append("no screenshot: %s" % error)
        sys.stderr.write("\n".join(lines) + "\n")

    def close(self):
        for client in self.clients:
            if client.poll() is None:
                client.kill()
                client.wait()
        self.devsim.stop()
        self.xvfb.stop()


SAMPLE_DEVICES = {"Entrance": "entrance", "Warehouse": "warehouse", "Office camera": "office"}


BOX_ROLES = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_FRAME)


def answer_box(session, app, text, button="OK"):
    """Presses a button of the program's shown message box that holds text (not a button of the same
    name in the window behind it), and waits for the box to close."""
    def box():
        for node in app.find_all(lambda n: n.getRole() in BOX_ROLES and n.getState().contains(pyatspi.STATE_SHOWING)):
            if Accessible(node).find(contains=text) is not None:
                return node
        return None
    found = wait_for(box, 30, "the box %r" % text)
    session.mouse.click(centre(Accessible(found).wait(name=button, role=pyatspi.ROLE_PUSH_BUTTON)))
    wait_for(lambda: box() is None, 10, "the box %r closed" % text)


class ClientTestCase(unittest.TestCase):
    """What the end-to-end tests share: a session per test, the client started, the device tree
    expanded, Exit answered."""

    DEVSIM_SETTINGS = None  # settings added to the sample devices (see Session)

    def setUp(self):
        self.session = Session(self.id().split(".")[-1], self.DEVSIM_SETTINGS)
        self.addCleanup(self.session.close)

    def start(self):
        return self.session.start_main_window()

    def show_device_list(self, app):
        """Expands the device-list panel (opening another panel of the right bar collapses it); the tree."""
        tree = app.wait(role=pyatspi.ROLE_TREE)
        panel = tree.parent

        def tree_shown():  # the panel, collapsed to its title band, hides the tree below it
            px, py, pw, ph = extents(panel)
            tx, ty, tw, th = extents(tree)
            return th > 0 and py + ph >= ty + th
        if not tree_shown():
            self.session.mouse.click(centre(app.wait(name="Device List", role=pyatspi.ROLE_LABEL)))
            wait_for(tree_shown, 10, "the device list expanded")
        return tree

    def device_tree_items(self, app):
        """Expands the device-list panel and the type groups; the device items by title."""
        tree = self.show_device_list(app)
        for group in ("DVR", "NVR", "IPC"):
            node = app.wait(name=group, role=pyatspi.ROLE_TABLE_CELL, timeout=10)
            rows = tree.childCount
            self.session.mouse.click(centre(node), repeat=2)
            wait_for(lambda: tree.childCount > rows, 10, "the group %s expanded" % group)
            time.sleep(0.5)  # the next double click must not join this one
        return {title: app.wait(name=title, role=pyatspi.ROLE_TABLE_CELL, timeout=10) for title in SAMPLE_DEVICES}

    def log_in(self, app, devices):
        """Logs the devices in by double clicks in the device tree (devices: title to devsim name)."""
        items = self.device_tree_items(app)
        for title, device in devices.items():
            self.session.mouse.click(centre(items[title]), repeat=2)
            wait_for(lambda: self.session.devsim.logins(device), 30, "the login of %s" % device)
            time.sleep(0.5)  # the next double click must not join this one

    def unfold(self, app, panel_name, title, button):
        """Opens a right-bar panel by its title band (a folded panel clips its widgets, which keep
        their places); the panel and the button inside it once it shows."""
        panel = Accessible(app.wait(name=panel_name))
        node = panel.wait(name=button, role=pyatspi.ROLE_PUSH_BUTTON)

        def shown():
            px, py, pw, ph = extents(panel.app)
            x, y, w, h = extents(node)
            return h > 0 and py <= y and y + h <= py + ph
        if not shown():
            self.session.mouse.click(centre(panel.wait(name=title, role=pyatspi.ROLE_LABEL)))
            wait_for(shown, 10, "the panel %r unfolded" % title)
            time.sleep(0.3)
        return panel, node

    def choose(self, combo, item):
        """Opens a combo box and clicks one of its own entries."""
        self.session.mouse.click(centre(combo))
        entry = Accessible(combo).wait(name=item, role=pyatspi.ROLE_LIST_ITEM, timeout=10)
        wait_for(lambda: extents(entry)[3] > 0, 10, "the list of the box open")
        self.session.mouse.click(centre(entry))

    def exit_with_ok(self, client, app, shot=None):
        """Exits by the title bar's Exit (other windows have an Exit of their own) and OK in the box
        that asks, which is saved as the screenshot shot when given."""
        title_bar = Accessible(app.wait(name="Title bar"))
        self.session.mouse.click(centre(title_bar.wait(name="Exit", role=pyatspi.ROLE_PUSH_BUTTON)))
        if shot is not None:
            text = app.wait(contains="Are you sure to exit?")
            wait_for(lambda: extents(text)[3] > 0, 10, "the box shown")
            time.sleep(0.3)  # let it paint
            self.session.screenshot(shot, top_level(text))
        answer_box(self.session, app, "Are you sure to exit?")
        self.assertEqual(client.wait(30), 0)
