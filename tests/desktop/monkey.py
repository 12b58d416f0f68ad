#!/usr/bin/env python3
"""Random input thrown at the real window, as a careless player would: clicks, double clicks and
drags anywhere, keys, the window resized, minimised and unfocused, the game killed or closed and
started again on the same data folder (whose progress file may be made read-only, removed or
filled with junk meanwhile) with the clock moved. After every move it checks what a player sees:
the game still runs and draws, fills its window after a resize, says nothing unexpected on stderr,
keeps its progress across a restart, and never sits on a screen nothing changes.

Usage: tests/desktop/monkey.py ZORVANE_BINARY OUT_DIR [--seed N] [--seconds S]
Needs Xvfb and xdotool (scripts/deps-desktop.sh); twm for minimising, faketime for the clock.
Exit status: 0 nothing found, 1 findings (listed, with screenshots in OUT_DIR), 77 tools missing.
"""

import argparse
import ctypes
import os
import random
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# Lines the window may print on stderr without anything being wrong.
EXPECTED_STDERR = (
    "playing without sound",
    "ALSA lib",  # the sound library's own chatter on a machine without a sound card
    "AL lib:",
)
# What a tampered or unusable progress file may make the game say.
STORE_NOTICES = ("progress", "saved", "moved aside", "read-only", "cannot")

LIFE_KEYS = ("CurrentLives",)
FAKETIME = next((p for p in ("/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1",
                             "/usr/lib/aarch64-linux-gnu/faketime/libfaketimeMT.so.1") if os.path.exists(p)), None)
KEPT_KEYS = ("Level no", "Coin")


class Finding(Exception):
    pass


def close_window(display, window):
    """What a desktop's close button does: asks the window to close (WM_DELETE_WINDOW)."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    d = x.XOpenDisplay(display.encode())
    if not d:
        raise Finding(f"cannot open the display {display} to close the window")
    ev = ClientMessage(type=33, window=window, message_type=x.XInternAtom(d, b"WM_PROTOCOLS", 0), format=32)
    ev.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(d, window, 0, 0, ctypes.byref(ev))
    x.XFlush(d)
    x.XCloseDisplay(d)


def have(tool):
    return shutil.which(tool) is not None


# --- screenshots: xwd's format read by hand, PNG written by hand (no imaging library needed) ---

def read_xwd(data):
    header_size, _version, _fmt, depth, width, height = struct.unpack(">6I", data[:24])
    fields = struct.unpack(">25I", data[:100])
    byte_order, bpp, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    red_mask = fields[15]
    offset = header_size + ncolors * 12
    if bpp not in (24, 32) or depth < 24:
        raise Finding(f"screenshot: unexpected xwd format (bits per pixel {bpp}, depth {depth})")
    step = bpp // 8
    # Where red, green and blue sit in a pixel's bytes.
    if byte_order == 0:
        order = (0, 1, 2) if red_mask == 0xFF else (2, 1, 0)
    else:
        base = 1 if step == 4 else 0
        order = (base + 2, base + 1, base) if red_mask == 0xFF else (base, base + 1, base + 2)
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        row = bytearray(width * 3)
        for c in range(3):
            row[c::3] = line[order[c]::step]
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


class Shot:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        r = self.rows[y]
        return r[x * 3], r[x * 3 + 1], r[x * 3 + 2]

    def signature(self, n=24):
        """A coarse grid of the picture, to tell a changed screen from an unchanged one."""
        sig = []
        for gy in range(n):
            y = min(self.height - 1, int((gy + 0.5) * self.height / n))
            for gx in range(n):
                x = min(self.width - 1, int((gx + 0.5) * self.width / n))
                sig.append(sum(self.pixel(x, y)))
        return sig

    def column(self):
        """Where the game's column should be: the whole window, or a centred 3:4 column."""
        w = min(self.width, max(1, (self.height * 3) // 4))
        left = (self.width - w) // 2
        return left, w


def differ(a, b, threshold=30):
    return a is None or b is None or len(a) != len(b) or sum(1 for x, y in zip(a, b) if abs(x - y) > threshold) > 2


# --- the progress file, read beside the game (SQLite lets a reader in while the game writes) ---

def read_progress(db):
    if not os.path.exists(db):
        return None
    try:
        con = sqlite3.connect(f"file:{db}?mode=ro", uri=True, timeout=2)
        try:
            out = {}
            for key, kind, v in con.execute("select key, kind, value from zv_kv"):
                out[bytes(key).decode(errors="replace")] = (kind, v)
            return out
        finally:
            con.close()
    except sqlite3.Error:
        return None


def value(progress, key):
    if not progress or key not in progress:
        return None
    kind, v = progress[key]
    if kind == 1:  # a float, kept as its bits
        return struct.unpack("<f", struct.pack("<I", v))[0]
    return bytes(v).decode(errors="replace") if kind == 2 else v


class Monkey:
    def __init__(self, args):
        self.bin = os.path.abspath(args.binary)
        self.out = os.path.abspath(args.out)
        self.rng = random.Random(args.seed)
        self.seed = args.seed
        self.deadline = time.monotonic() + args.seconds
        self.data = os.path.join(self.out, "data")
        self.db = os.path.join(self.data, "progress.db")
        self.findings = []
        self.moves = 0
        self.counts = {}
        self.proc = None
        self.window = None
        self.stderr_path = os.path.join(self.out, "stderr.txt")
        self.stderr_seen = 0
        self.clock_offset_s = 0  # how far the clock has been moved, in seconds
        self.tampered = None  # what was done to the progress file before this launch
        self.launches = 0
        self.last_restart = 0
        self.iconified = False
        self.last_sig = None
        self.unchanged = 0
        self.log = open(os.path.join(self.out, "moves.txt"), "w")
        self.shots = 0
        self.as_user = None
        self.netns = None
        self.online = True
        self.keep_shots = args.keep_shots

    # --- the display ---

    def start_display(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "2000x1600x24", "-nolisten", "tcp", "-ac"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        num = b""
        while not num.endswith(b"\n"):
            c = os.read(r, 1)
            if not c:
                raise SystemExit("monkey: Xvfb did not start")
            num += c
        os.close(r)
        self.env = dict(os.environ, DISPLAY=":" + num.decode().strip())
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["MESA_SHADER_CACHE_DISABLE"] = "true"
        # One drawing thread: the window draws without pause, and the tests beside it need the cores.
        self.env["LP_NUM_THREADS"] = "1"
        self.wm = None
        if have("twm"):
            rc = os.path.join(self.out, "twmrc")
            with open(rc, "w") as f:
                # No title bars or borders, windows placed where they ask; the server's one font.
                f.write('NoTitle\nBorderWidth 0\nRandomPlacement\nUsePPosition "on"\nNoDefaults\n' +
                        "".join(f'{k} "fixed"\n' for k in ("TitleFont", "ResizeFont", "MenuFont", "IconFont",
                                                             "IconManagerFont")))
            self.wm = subprocess.Popen(["twm", "-f", rc], env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(0.3)

    def xdo(self, *args, check=True, timeout=10):
        r = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                           timeout=timeout)
        if check and r.returncode != 0:
            raise Finding(f"xdotool {' '.join(map(str, args))} failed: {r.stderr.strip()}")
        return r.stdout.strip()

    # --- the game ---

    def launch(self, why):
        self.launches += 1
        cmd = [self.bin, "--data", self.data, "--size", "405x720"]
        env = dict(self.env)
        # Web addresses the game opens are written down, not shown in a browser.
        env["PATH"] = self.bin_dir + os.pathsep + env.get("PATH", "")
        if self.as_user:
            env.update(HOME=self.home, XDG_CONFIG_HOME=self.home, XDG_RUNTIME_DIR=self.home)
        if self.clock_offset_s and FAKETIME:
            # The wall clock moved; the frame clock (monotonic) stays true. Set after setpriv, so
            # that the library starts in the game's own user.
            cmd = ["env", f"LD_PRELOAD={FAKETIME}", f"FAKETIME={self.clock_offset_s:+d}s",
                   "FAKETIME_DONT_FAKE_MONOTONIC=1", "FAKETIME_DISABLE_SHM=1",
                   "ASAN_OPTIONS=" + env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"] + cmd
        if self.as_user:
            cmd = ["setpriv", f"--reuid={self.as_user}", f"--regid={self.as_user}", "--clear-groups"] + cmd
        if self.netns:
            cmd = ["ip", "netns", "exec", self.netns] + cmd
        self.note(f"launch #{self.launches} ({why}; clock {self.clock_offset_s:+d} s; file {self.tampered or 'as left'})")
        self.err = open(self.stderr_path, "a")
        self.err.write(f"--- launch #{self.launches} ({why})\n")
        self.err.flush()
        self.stderr_seen = os.path.getsize(self.stderr_path)
        self.proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=self.err)
        self.window = None
        end = time.monotonic() + 15
        while time.monotonic() < end and not self.window:
            if self.proc.poll() is not None:
                raise Finding(f"the game stopped at launch with status {self.proc.returncode}: {self.new_stderr()}")
            ids = self.xdo("search", "--pid", self.proc.pid, "--name", "^Zorvane$", check=False).split()
            if ids:
                self.window = ids[-1]
            else:
                time.sleep(0.1)
        if not self.window:
            raise Finding("the game's window did not appear within 15 s")
        self.iconified = False
        self.last_sig = None
        self.unchanged = 0
        time.sleep(2.2)  # the loading screen
        self.launch_said = self.new_stderr()
        self.check_stderr(store_notice_ok=self.tampered is not None)

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self, how):
        if not self.alive():
            return
        if how == "kill":
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait(10)
        else:
            close_window(self.env["DISPLAY"], int(self.window))
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                raise Finding("the window was asked to close and did not within 10 s")
            if self.proc.returncode != 0:
                raise Finding(f"a normal close ended with status {self.proc.returncode}: {self.new_stderr()}")
        self.err.close()

    def new_stderr(self):
        with open(self.stderr_path, errors="replace") as f:
            f.seek(self.stderr_seen)
            text = f.read()
        return text.strip()

    def check_stderr(self, store_notice_ok=False):
        text = self.new_stderr()
        with open(self.stderr_path, errors="replace") as f:
            f.seek(0, 2)
            self.stderr_seen = f.tell()
        for line in text.splitlines():
            if not line.strip() or any(e in line for e in EXPECTED_STDERR):
                continue
            if store_notice_ok and any(n in line.lower() for n in STORE_NOTICES):
                continue
            raise Finding(f"unexpected on stderr: {line}")

    # --- what a move does ---

    def geometry(self):
        g = {}
        for line in self.xdo("getwindowgeometry", "--shell", self.window).splitlines():
            k, _, v = line.partition("=")
            g[k] = int(v) if v.lstrip("-").isdigit() else v
        return g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]

    def focus(self):
        self.xdo("windowfocus", "--sync", self.window, check=False)

    def pointer_into_window(self):
        _, _, w, h = self.geometry()
        self.xdo("mousemove", "--window", self.window, w // 2, h // 2)

    def at(self, fx, fy):
        _, _, w, h = self.geometry()
        return max(0, min(w - 1, int(fx * w))), max(0, min(h - 1, int(fy * h)))

    def click(self, fx, fy, repeat=1):
        x, y = self.at(fx, fy)
        self.xdo("mousemove", "--window", self.window, x, y)
        self.xdo("click", "--repeat", repeat, "--delay", 60, 1)
        return f"({x},{y})"

    def move_click(self):
        return "click " + self.click(self.rng.random(), self.rng.random())

    def move_control(self):
        # Where this game keeps its controls: the top bar, the booster row and the panels' buttons
        # in the middle and lower middle of the column.
        fx = self.rng.choice((0.08, 0.22, 0.25, 0.5, 0.75, 0.78, 0.92))
        fy = self.rng.choice((0.05, 0.08, 0.16, 0.32, 0.45, 0.55, 0.62, 0.68, 0.75, 0.82, 0.86, 0.9, 0.95))
        fx = fx if not self.wide() else 0.5 + (fx - 0.5) * self.column_share()
        return "control " + self.click(fx, fy)

    def wide(self):
        _, _, w, h = self.geometry()
        return w > h * 3 // 4

    def column_share(self):
        _, _, w, h = self.geometry()
        return min(1.0, (h * 3 / 4) / max(1, w))

    def move_lot(self):
        # Where the cars are, in play.
        fx = 0.5 + (self.rng.uniform(0.2, 0.8) - 0.5) * (self.column_share() if self.wide() else 1.0)
        return "lot " + self.click(fx, self.rng.uniform(0.4, 0.78))

    def move_play_on(self):
        """As a player who wants to play: the main button, the first open level on the map, the
        main button again, then cars."""
        self.focus()
        self.xdo("key", "Return")
        time.sleep(0.4)
        self.click(0.5 + (0.22 - 0.5) * (self.column_share() if self.wide() else 1.0), 0.32)
        time.sleep(0.4)
        self.xdo("key", "Return")
        time.sleep(0.6)
        for _ in range(self.rng.randint(3, 8)):
            self.move_lot()
            time.sleep(self.rng.choice((0.1, 0.4, 0.8)))
        return "play on"

    def move_double(self):
        return "double click " + self.click(self.rng.random(), self.rng.random(), repeat=2)

    def move_drag(self):
        x0, y0 = self.at(self.rng.random(), self.rng.random())
        x1, y1 = self.at(self.rng.random(), self.rng.random())
        self.xdo("mousemove", "--window", self.window, x0, y0)
        self.xdo("mousedown", 1)
        for i in range(1, 6):
            self.xdo("mousemove", "--window", self.window, x0 + (x1 - x0) * i // 5, y0 + (y1 - y0) * i // 5)
            time.sleep(0.02)
        self.xdo("mouseup", 1)
        return f"drag ({x0},{y0})->({x1},{y1})"

    def move_key(self):
        key = self.rng.choice(("Escape", "Escape", "Return", "Return", "KP_Enter", "space", "Tab", "a", "F1",
                               "BackSpace", "Up", "Delete"))
        self.focus()
        self.xdo("key", key)
        return "key " + key

    def move_resize(self):
        w, h = self.rng.choice(((200, 300), (300, 1100), (1400, 400), (64, 64), (405, 720), (900, 700), (1100, 1100)))
        self.xdo("windowsize", "--sync", self.window, w, h, check=False)
        time.sleep(0.5)
        self.check_fills(f"after a resize to {w}x{h}")
        return f"resize {w}x{h}"

    def move_minimise(self):
        if not self.wm:
            return self.move_key()
        self.xdo("windowminimize", "--sync", self.window, check=False)
        self.iconified = True
        time.sleep(self.rng.choice((0.2, 0.8, 1.5)))
        self.xdo("windowmap", "--sync", self.window, check=False)
        self.iconified = False
        time.sleep(0.4)
        self.check_fills("after being minimised and restored")
        return "minimise and restore"

    def move_unfocus(self):
        root = self.xdo("search", "--maxdepth", "0", "--name", "", check=False).split()
        if root:
            self.xdo("windowfocus", root[0], check=False)
        time.sleep(0.3)
        return "unfocus"

    def make_network(self):
        """A network of the game's own that the monkey can pull: a namespace whose one link (a pair
        of virtual ends joined to each other, with a loopback-range address, so nothing leaves the
        namespace) goes up and down."""
        if os.geteuid() != 0 or not have("ip"):
            return
        name = f"zvmonkey{os.getpid()}"
        steps = [["ip", "netns", "add", name], ["ip", "-n", name, "link", "add", "d0", "type", "veth", "peer", "name", "d1"],
                 ["ip", "-n", name, "addr", "add", "127.0.0.2/32", "dev", "d0"],
                 ["ip", "-n", name, "link", "set", "d1", "up"], ["ip", "-n", name, "link", "set", "d0", "up"]]
        for step in steps:
            if subprocess.run(step, capture_output=True).returncode != 0:
                subprocess.run(["ip", "netns", "delete", name], capture_output=True)
                return
        self.netns = name
        self.online = True

    def move_network(self):
        if not self.netns:
            return self.move_key()
        self.online = not self.online
        subprocess.run(["ip", "-n", self.netns, "link", "set", "d0", "up" if self.online else "down"], check=True)
        return "network " + ("back" if self.online else "gone")

    def seed_progress(self):
        """A player further on: saved progress written while the game is closed."""
        values = {"Level no": self.rng.randint(2, 60), "Coin": self.rng.choice((0, 39, 40, 199, 200, 1500)),
                  "CurrentLives": self.rng.randint(1, 5), "Tutorial": 1, "Reverse Moves": self.rng.randint(0, 3)}
        code = ("import sqlite3,sys\n"
                "c=sqlite3.connect(sys.argv[1])\n"
                "for k,v in zip(sys.argv[2::2],sys.argv[3::2]):\n"
                " c.execute('insert or replace into zv_kv(key,kind,value) values(?,0,?)',(k.encode(),int(v)))\n"
                "c.commit()\n")
        cmd = [sys.executable, "-c", code, self.db] + [str(x) for kv in values.items() for x in kv]
        if self.as_user:
            cmd = ["setpriv", f"--reuid={self.as_user}", f"--regid={self.as_user}", "--clear-groups"] + cmd
        subprocess.run(cmd, check=True, capture_output=True)
        return values

    def move_restart(self):
        how = self.rng.choice(("kill", "kill", "close"))
        before = self.snapshot_live()
        self.stop(how)
        after = read_progress(self.db)
        if how == "kill" and before is not None and after is not None:
            # Every write is on disk when it returns: a kill loses nothing already shown.
            for k in KEPT_KEYS:
                if value(before, k) != value(after, k):
                    raise Finding(f"after SIGKILL the saved \"{k}\" is {value(after, k)!r}, "
                                  f"it was {value(before, k)!r} while the game ran")
        self.tampered = None
        choice = self.rng.random()
        if choice < 0.12 and os.path.exists(self.db) and self.as_user:
            os.chmod(self.db, 0o444)
            self.tampered = "read-only"
        elif choice < 0.20 and os.path.exists(self.db):
            os.remove(self.db)
            after = None
            self.tampered = "removed"
        elif choice < 0.28 and os.path.exists(self.db):
            with open(self.db, "r+b") as f:
                f.seek(self.rng.choice((0, 100, 4096)))
                f.write(bytes(self.rng.getrandbits(8) for _ in range(512)))
            self.tampered = "junk"
        elif choice < 0.45 and os.path.exists(self.db):
            self.seed_progress()
            after = read_progress(self.db)
        elif choice < 0.55 and self.as_user:
            os.chmod(self.data, 0o555)
            self.tampered = "folder read-only"
            # A store left open by a kill keeps its log files, and through them it still saves.
            self.must_say_folder = not os.path.exists(self.db + "-wal")
        if self.rng.random() < 0.5:
            step = self.rng.choice((90, 1800, 4000, 3 * 3600, 26 * 3600, -600, -3 * 3600))
            self.clock_offset_s += step
        self.launch(f"after {how}")
        time.sleep(0.8)
        now = read_progress(self.db)
        if self.tampered == "read-only" and os.path.exists(self.db):
            os.chmod(self.db, 0o644)
        if self.tampered == "folder read-only":
            # Said in the folder's own terms; once it can be written again the game saves there.
            os.chmod(self.data, 0o755)
            if self.must_say_folder and "cannot be written" not in self.launch_said:
                raise Finding(f"a data folder that cannot be written was not named as such: {self.launch_said!r}")
        if after is not None and now is not None:
            changed = [k for k in KEPT_KEYS if value(after, k) is not None and value(now, k) != value(after, k)]
            if changed and not (self.tampered == "junk" and "moved to" in self.launch_said):
                # Only a file too damaged to use may lose values, and the game must say so and
                # keep the old file.
                k = changed[0]
                raise Finding(f"after a restart ({how}, file {self.tampered or 'as left'}) the saved \"{k}\" is "
                              f"{value(now, k)!r}, it was {value(after, k)!r}")
            for k in LIFE_KEYS:
                a, n = value(after, k), value(now, k)
                if isinstance(a, (int, float)) and isinstance(n, (int, float)) and n < a:
                    raise Finding(f"after a restart the saved lives fell from {a} to {n} with nobody playing")
        return f"restart ({how}, file {self.tampered or 'as left'}, clock {self.clock_offset_s:+d} s)"

    def snapshot_live(self):
        return read_progress(self.db)

    # --- what a player sees ---

    def grab(self):
        r = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env, capture_output=True, timeout=15)
        if r.returncode != 0:
            raise Finding(f"cannot capture the window: {r.stderr.decode(errors='replace').strip()}")
        return Shot(*read_xwd(r.stdout))

    def keep(self, shot, name):
        self.shots += 1
        path = os.path.join(self.out, f"{self.shots:03d}-{name}.png")
        write_png(path, shot.width, shot.height, shot.rows)
        return path

    def check_fills(self, when):
        shot = self.grab()
        left, w = shot.column()
        # Inside the game's column: no stretch left undrawn (pure black rows or columns at the
        # edges are what an old frame's size leaves behind).
        black_rows = 0
        for y in (shot.height - 1, shot.height // 2, 0):
            if all(shot.pixel(x, y) == (0, 0, 0) for x in range(left, left + w, max(1, w // 40))):
                black_rows += 1
        black_cols = 0
        for x in (left + w - 1, left):
            if all(shot.pixel(x, y) == (0, 0, 0) for y in range(0, shot.height, max(1, shot.height // 40))):
                black_cols += 1
        if black_rows or black_cols:
            path = self.keep(shot, "unfilled")
            raise Finding(f"{when} the game does not fill its window ({shot.width}x{shot.height}): "
                          f"black edges, see {path}")
        if self.rng.random() < 0.3:
            self.keep(shot, f"{shot.width}x{shot.height}")

    def cpu_ticks(self):
        try:
            # setpriv runs the game in its own process.
            pid = self.proc.pid
            with open(f"/proc/{pid}/stat") as f:
                parts = f.read().rsplit(")", 1)[1].split()
            return int(parts[11]) + int(parts[12])
        except OSError:
            return None

    def check_after_move(self, move):
        if not self.alive():
            raise Finding(f"the game stopped (status {self.proc.returncode}) after: {move}: {self.new_stderr()}")
        self.check_stderr(store_notice_ok=self.tampered is not None)
        t0 = self.cpu_ticks()
        shot = self.grab()
        sig = shot.signature()
        time.sleep(0.15)
        t1 = self.cpu_ticks()
        if t0 is not None and t1 is not None and t1 == t0 and not self.iconified:
            time.sleep(1.0)
            if self.cpu_ticks() == t0:
                raise Finding(f"the game stopped running (no CPU time in 1 s) after: {move}")
        if self.keep_shots:
            self.keep(shot, f"move{self.moves}")
        if differ(sig, self.last_sig):
            self.unchanged = 0
        else:
            self.unchanged += 1
        self.last_sig = sig
        if self.unchanged >= 10:
            self.sweep(move)

    def sweep(self, move):
        """Ten moves and nothing changed: try every place and key before calling it a dead end."""
        before = self.grab().signature()
        for gy in range(1, 12):
            for gx in range(1, 6):
                self.click(gx / 6, gy / 12)
                time.sleep(0.05)
                if differ(before, self.grab().signature()):
                    self.unchanged = 0
                    return
        for key in ("Escape", "Return"):
            self.focus()
            self.xdo("key", key)
            time.sleep(0.3)
            if differ(before, self.grab().signature()):
                self.unchanged = 0
                return
        path = self.keep(self.grab(), "dead-end")
        raise Finding(f"dead end: nothing on screen changes for ten moves and every place and key, see {path}")

    def note(self, text):
        self.log.write(f"{self.moves:5d} {text}\n")
        self.log.flush()

    def run(self):
        os.makedirs(self.data, exist_ok=True)
        if os.geteuid() == 0:
            # Root reads and writes any file: play as nobody so that a read-only file means one.
            self.as_user = "65534"
            home = os.path.join(self.out, "home")
            os.makedirs(home, exist_ok=True)
            for p in (self.out, self.data, home):
                os.chown(p, 65534, 65534)
            self.home = home
        self.bin_dir = os.path.join(self.out, "bin")
        os.makedirs(self.bin_dir, exist_ok=True)
        opener = os.path.join(self.bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self.out}/opened.txt"\n')
        os.chmod(opener, 0o755)
        self.start_display()
        self.make_network()
        moves = [
            (self.move_click, 30), (self.move_control, 30), (self.move_double, 8), (self.move_drag, 6),
            (self.move_key, 12), (self.move_resize, 5), (self.move_minimise, 3), (self.move_unfocus, 2),
            (self.move_restart, 3), (self.move_network, 2), (self.move_lot, 20),
            (self.move_play_on, 8),
        ]
        funcs, weights = zip(*moves)
        try:
            self.launch("cold start, empty data folder")
            while time.monotonic() < self.deadline:
                move = self.rng.choices(funcs, weights)[0]
                # A short run still restarts the game now and then.
                if self.moves - self.last_restart >= 15:
                    move = self.move_restart
                if move == self.move_restart:
                    self.last_restart = self.moves
                try:
                    did = move()
                    self.moves += 1
                    self.counts[move.__name__] = self.counts.get(move.__name__, 0) + 1
                    self.note(did)
                    time.sleep(self.rng.choice((0.05, 0.2, 0.5)))
                    self.check_after_move(did)
                except Finding as f:
                    self.found(str(f))
                    # Play on from a fresh launch on the same folder.
                    if self.alive():
                        self.proc.send_signal(signal.SIGKILL)
                        self.proc.wait(10)
                    os.chmod(self.data, 0o755)
                    if os.path.exists(self.db):
                        os.chmod(self.db, 0o644)
                    self.tampered = None
                    self.launch("after a finding")
                if len(self.findings) >= 5:
                    break
        except Finding as f:
            self.found(str(f))
        finally:
            if self.alive():
                try:
                    self.stop("close")
                except Finding as f:
                    self.found(str(f))
                    self.proc.kill()
            for p in (self.wm, self.xvfb):
                if p:
                    p.terminate()
                    p.wait(10)
            if self.netns:
                subprocess.run(["ip", "netns", "delete", self.netns], capture_output=True)
        summary = ", ".join(f"{k[5:]} {v}" for k, v in sorted(self.counts.items()))
        opened = os.path.join(self.out, "opened.txt")
        if os.path.exists(opened):
            with open(opened) as f:
                for url in f.read().split():
                    if not url.startswith(("https://", "http://")):
                        self.findings.append(f"the game asked to open {url!r}, not a web address")
        final = read_progress(self.db)
        saved = ", ".join(f"{k} {value(final, k)}" for k in KEPT_KEYS + LIFE_KEYS)
        print(f"monkey: seed {self.seed}, {self.moves} moves ({summary}), {self.launches} launches, "
              f"{len(self.findings)} findings; saved at the end: {saved}; log in {self.out}/moves.txt")
        for f in self.findings:
            print("monkey: FINDING: " + f)
        return 1 if self.findings else 0

    def found(self, text):
        self.note("FINDING: " + text)
        self.findings.append(f"after move {self.moves}: {text}")
        try:
            if self.alive() and self.window:
                self.keep(self.grab(), "finding")
        except (Finding, subprocess.SubprocessError):
            pass


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("binary")
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--keep-shots", action="store_true", help="keep a screenshot after every move")
    args = ap.parse_args()
    missing = [t for t in ("Xvfb", "xdotool", "xwd") if not have(t)]
    if missing:
        print(f"monkey: skipped, missing {', '.join(missing)} (scripts/deps-desktop.sh installs them)")
        return 77
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    return Monkey(args).run()


if __name__ == "__main__":
    sys.exit(main())
