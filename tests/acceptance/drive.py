#!/usr/bin/python3
"""Plays the real game under X as a person would, from outside.

  drive.py <saltglass> <read_player_files> <repo> <work folder>

Starts the program in a staged folder with a fresh per-user folder, drives
it with xdotool (pointer, clicks, typed keys through XTEST) and shoots the
window with xwd. Every step waits for a condition with a timeout: a log
line or a change on screen, never a fixed time. Every input waits until a
frame of the game has read it before the next one goes out (see
Game.send). Three sessions: a won first level with its jigsaw and a
purchase, with the paths off it (options changed, full screen on and off
without a window manager, Escape twice on the menu after Options, a
tooltip that must not outlive its screen, help, the gallery and a garden,
the credits, a second profile added and deleted); the program started
again for that player under a window manager (openbox), with a data
folder that makes the next levels quick and power-ups charge at once (the
options as set, full screen on and off with clicks at the controls'
scaled places, the story going on at the saved level, the bought
power-up used, a pause and a resume, two levels won in a row, the time
bar in sight beside a hint, a level with sweeping balls whose hints show
once); the next level won and the window closed during its time bonus,
and a start that finds the win, its row and its tokens stored; and a
level lost by time through a level set with a 5 s limit. Afterwards the
player files are read with the game's own readers. Screenshots stay in the work
folder. Exit status 0 when every check passed.
"""
import copy
import ctypes
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

# What the driver runs, with the Debian package that brings each one
# (tools/install_deps.sh installs them all).
PROGRAMS = {"Xvfb": "xvfb", "xdotool": "xdotool", "xwd": "x11-apps", "openbox": "openbox"}
MODULES = {"PIL": "python3-pil"}


def missing_packages():
    """One line for every program or Python module the driver needs that
    this machine lacks, naming the package that brings it."""
    import importlib.util
    missing = [f"program {name} (package {package})" for name, package in PROGRAMS.items()
               if shutil.which(name) is None]
    missing += [f"Python module {name} (package {package})" for name, package in MODULES.items()
                if importlib.util.find_spec(name) is None]
    return missing


try:
    from PIL import Image, ImageChops, ImageStat
except ImportError:
    Image = ImageChops = ImageStat = None

# Generous: a step waits for the game, which under the sanitizers and a
# loaded machine takes many times its usual time to load a screen.
STEP_TIMEOUT = 120.0
STARTED = time.monotonic()
VERBOSE = os.environ.get("SALTGLASS_DRIVE_VERBOSE") == "1"
ALLOWED_ERRORS = (
    "Error: no functor 'jigsaw_pause'", "Error: no functor 'jigsaw_resume'",
)


# Characters that xdotool types with Shift held on a US keyboard.
SHIFTED = '~!@#$%^&*()_+{}|:"<>?'


class Failed(Exception):
    pass


class Skipped(Exception):
    """A part of the game this run needs is not in the program yet."""


SKIP = 77

# How long a helper process is given to end on its own once asked, and then
# once killed; a helper slow to go under load is no fault of the game.
END_GRACE = 5.0
KILL_GRACE = 30.0


def end_process(process, ask=True):
    """Ends a helper process for sure: asked to end (SIGTERM) when ask is
    true, then killed if it has not ended after END_GRACE. Never raises."""
    if process.poll() is not None:
        return
    try:
        if ask:
            process.terminate()
            try:
                process.wait(timeout=END_GRACE)
                return
            except subprocess.TimeoutExpired:
                pass
        process.kill()
        process.wait(timeout=KILL_GRACE)
    except (OSError, subprocess.TimeoutExpired) as problem:
        print(f"play-through: process {process.pid} ({process.args[0]}) did not end: {problem}")


class Game:
    def __init__(self, binary, stage, home, shots, tag):
        self.stage, self.home, self.shots, self.tag = stage, home, shots, tag
        env = dict(os.environ, XDG_DATA_HOME=home, SDL_AUDIODRIVER="dummy")
        log = os.path.join(stage, "log.txt")
        if os.path.exists(log):
            os.remove(log)
        self.log_path = log
        self.position = 0
        self.pointer = None
        self.scale = (1.0, 1.0)
        self.output = open(os.path.join(shots, f"{tag}_output.txt"), "w")
        self.process = subprocess.Popen([binary], cwd=stage, env=env, stdout=self.output, stderr=subprocess.STDOUT)
        self.window = None
        # A start that fails leaves no game behind: the caller holds no
        # object to end it by.
        try:
            self.wait_for(lambda: os.path.exists(log), "log.txt")

            def find():
                found = subprocess.run(["xdotool", "search", "--name", "^Saltglass$"], capture_output=True,
                                       text=True, timeout=60)
                return found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None
            self.window = self.wait_for(find, "the game's window")
            self.run(["xdotool", "windowfocus", "--sync", self.window])
            self.run(["xdotool", "windowraise", self.window])
        except BaseException:
            self.kill()
            raise

    @staticmethod
    def run(args, timeout=60):
        return subprocess.run(args, check=True, capture_output=True, text=True, timeout=timeout).stdout

    def wait_for(self, condition, what, timeout=STEP_TIMEOUT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.process.poll() is not None and what != "exit":
                raise Failed(f"{self.tag}: the game ended while waiting for {what}")
            result = condition()
            if result:
                return result
            time.sleep(0.01)  # polling interval, not a wait for the game
        raise Failed(f"{self.tag}: timed out waiting for {what}")

    def lines(self):
        with open(self.log_path, "rb") as handle:
            return handle.read().decode("windows-1252", "replace").splitlines()


    def wait_line(self, pattern, what=None, timeout=STEP_TIMEOUT):
        if VERBOSE:
            print(f"{time.monotonic() - STARTED:6.1f} {self.tag}: {what or pattern}", flush=True)
        regex = re.compile(pattern)

        def found():
            lines = self.lines()
            for index in range(self.position, len(lines)):
                match = regex.search(lines[index])
                if match:
                    self.position = index + 1
                    return match
            return None
        return self.wait_for(found, what or pattern, timeout)

    def send(self, *commands, shifts=0):
        """Sends the xdotool commands, then waits until a frame of the game
        has read the last of them. The game takes one queued input a frame
        and reads the pointer's position once a frame, so an input sent
        before the game has read the one before it could be read with the
        wrong pointer position (a button going up where the next click's
        move already put the pointer). A Shift press after the input is
        logged by the frame that takes it ("KEYDOWN 16"); by then every
        input before it has been taken by an earlier frame. `shifts`: the
        Shift presses the commands make themselves (typing a capital)."""
        seen = len(self.lines())
        # One xdotool chains its commands; "type" takes every argument
        # after it as text.
        chain = ["xdotool"]
        for command in commands:
            chain += command
            if command[0] == "type":
                self.run(chain)
                chain = ["xdotool"]
        self.run(chain + ["key", "shift"])

        def read():
            return self.lines()[seen:].count("KEYDOWN 16") > shifts
        self.wait_for(read, f"the game to read {' '.join(commands[-1]) if commands else 'a frame'}")

    def move(self, x, y):
        sx, sy = self.scale
        self.send(["mousemove", "--window", self.window, str(round(x * sx)), str(round(y * sy))])
        self.pointer = (x, y)

    def point_at(self, x, y):
        """Puts the pointer on (x, y) so that the game has read it before
        any button goes down."""
        if self.pointer != (x, y):
            self.move(x, y)

    def set_fullscreen(self, on):
        """After the game has logged the switch: waits until the window has
        the display's size (or its own again), so that pointer positions
        land where the picture is."""
        width, height = (int(v) for v in self.run(["xdotool", "getdisplaygeometry"]).split())
        want = (width, height) if on else (800, 600)

        def sized():
            found = re.search(r"Geometry: (\d+)x(\d+)", self.run(["xdotool", "getwindowgeometry", self.window]))
            return found is not None and (int(found.group(1)), int(found.group(2))) == want
        self.wait_for(sized, f"the window at {want[0]}x{want[1]}")
        # In full screen the picture fills the display and the pointer is
        # read in the display's pixels.
        self.scale = (width / 800, height / 600) if on else (1.0, 1.0)
        self.pointer = None

    def client_origin(self):
        """Where the window stands on the screen, as xdotool reads it."""
        found = re.search(r"Position: (-?\d+),(-?\d+)", self.run(["xdotool", "getwindowgeometry", self.window]))
        return (int(found.group(1)), int(found.group(2))) if found else None

    def click(self, x, y):
        self.point_at(x, y)
        self.send(["click", "1"])

    def drag(self, x0, y0, x1, y1, until):
        """Drags while the game reports the value it is given, and lets go
        once it reports the one wanted."""
        self.point_at(x0, y0)
        self.send(["mousedown", "1"])
        for step in range(1, 6):
            self.move(x0 + (x1 - x0) * step // 5, y0 + (y1 - y0) * step // 5)
        found = self.wait_line(until)
        self.send(["mouseup", "1"])
        return found

    def click_to_quit(self, x, y):
        """A click that ends the program: its exit is the answer."""
        self.point_at(x, y)
        self.run(["xdotool", "click", "1"])
        return self.wait_exit()

    def type(self, text):
        # One character at a time, each read before the next: xdotool holds
        # Shift down for a capital, which the game logs as well.
        for char in text:
            self.send(["type", "--delay", "0", char], shifts=1 if char.isupper() or char in SHIFTED else 0)

    def key(self, name):
        self.send(["key", name])

    def press(self, name, code):
        """A key held until a frame has read it ("KEYDOWN code"), then let
        go: a press and release that fall in one frame would be lost."""
        seen = len(self.lines())
        self.run(["xdotool", "keydown", name])
        try:
            self.wait_for(lambda: f"KEYDOWN {code}" in self.lines()[seen:], f"{name} read")
        finally:
            self.run(["xdotool", "keyup", name])
        # The release is read before the next input too.
        self.send()

    def grab(self):
        """The window's pixels, read from xwd's dump (32-bit TrueColor)."""
        data = subprocess.run(["xwd", "-id", self.window, "-silent"], check=True, capture_output=True,
                              timeout=60).stdout
        header = struct.unpack(">25I", data[:100])
        header_size, bits, line, colours = header[0], header[11], header[12], header[19]
        width, height, byte_order = header[4], header[5], header[7]
        if bits != 32:
            raise Failed(f"xwd gave {bits} bits a pixel")
        pixels = data[header_size + 12 * colours:]
        mode = "BGRX" if byte_order == 0 else "XRGB"
        return Image.frombuffer("RGB", (width, height), pixels, "raw", mode, line, 1).copy()

    def sync_frames(self):
        """Returns once the game has drawn a whole frame after this call:
        each shift press is logged by the frame that reads it, and the
        second one's frame comes after the first one's was shown."""
        for _ in range(2):
            self.send()

    def shot(self, name):
        # A screen that has just loaded shows from its first drawn frame.
        self.sync_frames()
        image = self.wait_for(lambda: (lambda i: i if max(hi for _, hi in i.getextrema()) > 16 else None)(self.grab()),
                              f"a drawn window for {name}")
        image.save(os.path.join(self.shots, f"{self.tag}_{name}.png"))
        return image

    def wait_exit(self):
        self.wait_for(lambda: self.process.poll() is not None, "exit")
        return self.process.returncode

    def kill(self):
        end_process(self.process, ask=False)
        self.output.close()


def differs(a, b, box):
    return ImageChops.difference(a.crop(box), b.crop(box)).getbbox() is not None


def settled_grab(game, box, what):
    """A screenshot taken once the box looks the same before and after a
    frame of the game: whatever moves there has stopped."""
    state = {"last": game.grab()}

    def still():
        game.sync_frames()
        image = game.grab()
        last, state["last"] = state["last"], image
        return image if not differs(last, image, box) else None
    return game.wait_for(still, what)


def alike(a, b, box, tolerance=12):
    """The share of the box's pixels that are the same in both pictures."""
    first, second = a.crop(box).getdata(), b.crop(box).getdata()
    same = sum(1 for p, q in zip(first, second) if max(abs(x - y) for x, y in zip(p, q)) <= tolerance)
    return same / max(1, len(first))


# Where the game's win, lose and pause panels stand once shown.
PANEL_BOX = (180, 130, 620, 450)


def panel_in_place(game, repo, texture, name):
    """Waits until a panel that slides in from above stands at its place and
    returns that screenshot. The panel is see-through inside, but its frame
    lines are opaque: they are looked for, taken from the panel's own
    picture, at exactly their rows in the box; one pixel higher or lower
    matches at most five in six of them. Two shots a frame apart must
    show it."""
    left, top, right, bottom = PANEL_BOX
    frame = Image.open(os.path.join(repo, texture)).convert("RGBA").resize((right - left, bottom - top),
                                                                           Image.BILINEAR)
    # The middle of the panel, clear of the rounded corners.
    columns = range(60, right - left - 60, 4)
    rows = [y for y in range(bottom - top)
            if sum(frame.getpixel((x, y))[3] >= 250 for x in columns) >= 0.9 * len(columns)]
    if not rows:
        raise Failed(f"{texture} has no opaque frame lines to look for")
    wanted = [((left + x, top + y), frame.getpixel((x, y))[:3]) for y in rows for x in columns]

    def placed(image):
        same = sum(1 for at, colour in wanted if max(abs(a - b) for a, b in zip(image.getpixel(at), colour)) <= 40)
        if VERBOSE:
            print(f"{time.monotonic() - STARTED:6.1f} {game.tag}: the {name} panel's frame {same / len(wanted):.2f}",
                  flush=True)
        return same >= 0.95 * len(wanted)

    def standing():
        if not placed(game.grab()):
            return None
        game.sync_frames()
        image = game.grab()
        return image if placed(image) else None
    image = game.wait_for(standing, f"the {name} panel in place")
    image.save(os.path.join(game.shots, f"{game.tag}_{name}_panel.png"))
    return image


class WindowManager:
    """openbox on the run's display while a session needs one."""

    def __init__(self, work):
        ready = os.path.join(work, "openbox_ready")
        if os.path.exists(ready):
            os.remove(ready)
        self.output = open(os.path.join(work, "openbox_output.txt"), "w")
        # openbox runs the start-up command once it manages the display.
        self.process = subprocess.Popen(["openbox", "--sm-disable", "--startup", f"touch {shlex.quote(ready)}"],
                                        stdout=self.output, stderr=subprocess.STDOUT)
        end = time.monotonic() + STEP_TIMEOUT
        while not os.path.exists(ready):
            if self.process.poll() is not None:
                self.stop()
                raise Failed("openbox ended as it started")
            if time.monotonic() > end:
                self.stop()
                raise Failed("openbox did not start")
            time.sleep(0.01)  # polling interval

    def stop(self):
        end_process(self.process)
        self.output.close()


def tutorial_clicks(repo):
    """Cell centres of one ball in each preplaced group of the first level."""
    levels = ET.parse(os.path.join(repo, "data/levels.xml")).getroot()
    level = next(levels.iter("level"))
    text = None
    for option in level.iter():
        if option.get("name") == "map" or option.tag == "map":
            text = option.get("value") or option.text
    if text is None:
        text = level.get("map")
    fields = text.split(";")
    balls = fields[3]
    cells = {(i % 22, i // 22): c for i, c in enumerate(balls) if c not in "0 ."}
    seen, clicks = set(), []
    for start in sorted(cells, key=lambda p: (p[1], p[0])):
        if start in seen:
            continue
        group, todo = [], [start]
        while todo:
            cell = todo.pop()
            if cell in seen or cells.get(cell) != cells[start]:
                continue
            seen.add(cell)
            group.append(cell)
            x, y = cell
            todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
        if len(group) >= 2:
            x, y = group[0]
            clicks.append((70 + 30 * x + 15, 60 + 30 * y + 15))
    return clicks


def solve_jigsaw(game, repo, picture):
    """Swaps every piece home, reading where the pieces lie from the line the
    jigsaw logs after its shuffle and after each swap lands. Returns the
    number of swaps."""
    left, top, cw, ch = 100, 100, 100, 90
    layout = re.compile(r"Jigsaw: pieces((?: \d+,\d+){30})")

    def parse(text):
        homes = [tuple(int(v) for v in pair.split(",")) for pair in text.split()]
        return {(i % 6, i // 6): homes[i] for i in range(30)}

    shuffled = [m for m in (layout.search(line) for line in game.lines()) if m]
    if not shuffled:
        raise Failed(f"{game.tag}: the jigsaw logged no layout")
    where = parse(shuffled[-1].group(1))

    def press(cell):
        # Near the cell's lower right corner: the pointer's picture hangs
        # down and to the right of its tip, off the middle of the piece.
        game.click(left + cell[0] * cw + cw - 8, top + cell[1] * ch + ch - 8)

    swaps = 0
    while True:
        away = sorted(cell for cell, home in where.items() if home != cell)
        if not away:
            return swaps
        if swaps > 40:
            raise Failed(f"{game.tag}: the jigsaw was not solved in 40 swaps")
        cell = away[0]
        home = where[cell]
        press(cell)
        press(home)
        landed = game.wait_line(layout.pattern, f"swap {cell} -> {home}")
        where = parse(landed.group(1))
        swaps += 1


def stage_folder(repo, work, overlay=None):
    stage = os.path.join(work, "stage")
    os.makedirs(stage, exist_ok=True)
    link = os.path.join(stage, "data")
    if not os.path.lexists(link):
        os.symlink(os.path.join(repo, "data"), link)
    for name in ("play.url", "website.url", "bm.ico"):
        if os.path.exists(os.path.join(repo, name)):
            shutil.copy(os.path.join(repo, name), stage)
    return stage


def check_log(game, faults):
    for line in game.lines():
        if "Error" in line and not any(allowed in line for allowed in ALLOWED_ERRORS):
            faults.append(f"{game.tag}: log: {line}")


def check_shots(shots, faults):
    for name in sorted(os.listdir(shots)):
        if not name.endswith(".png") or name.endswith("_grab.png"):
            continue
        stat = ImageStat.Stat(Image.open(os.path.join(shots, name)).convert("RGB"))
        if max(stat.extrema[i][1] - stat.extrema[i][0] for i in range(3)) == 0:
            faults.append(f"screenshot {name} is uniform")
        if max(stat.extrema[i][1] for i in range(3)) < 16:
            faults.append(f"screenshot {name} is black")


def profile_to_main(game, name, repo=None, faults=None):
    game.wait_line(r"screen splash1")
    game.shot("splash")
    game.click(400, 300)
    game.wait_line(r"screen logo_loaded")
    if faults is not None:
        loading_bar_full(game, repo, faults)
    game.click(400, 423)
    game.wait_line(r"screen profiles")
    game.type(name)
    game.key("Return")
    game.wait_line(rf"profile added {name}")
    game.click(400, 499)
    game.wait_line(rf"^menu {name}$")


def profile_delete_asks(game, first, faults):
    """From the menu: a second player is added on the players' screen; Delete
    asks, naming that player, and No keeps both; Yes then deletes that one
    alone, and the first player goes on to the menu."""
    game.click(640, 353)
    game.wait_line(r"screen profiles")
    game.type("Ula")
    game.key("Return")
    game.wait_line(r"profile added Ula")
    question = (200, 200, 600, 400)
    game.point_at(760, 560)
    plain = settled_grab(game, question, "the players' screen")
    game.click(560, 235)
    game.wait_line(r"profile delete asked Ula")
    asked = game.wait_for(lambda: (lambda i: i if differs(plain, i, question) else None)(
        settled_grab(game, question, "the question")), "the question over the players' screen")
    asked.save(os.path.join(game.shots, f"{game.tag}_profile_question.png"))
    game.click(490, 347)
    game.wait_line(r"profile kept Ula")
    if any(re.search(r"profile deleted", line) for line in game.lines()):
        faults.append("profiles: a player was deleted before the question was answered")
    game.point_at(760, 560)
    game.wait_for(lambda: alike(plain, settled_grab(game, question, "the players' screen"), question) > 0.9,
                  "the question to go after No")
    # Delete, Yes, OK.
    for (x, y), line in (((560, 235), r"profile delete asked Ula"), ((310, 347), r"profile deleted Ula"),
                         ((400, 499), rf"^menu {re.escape(first)}$")):
        game.click(x, y)
        game.wait_line(line)
    if sum(1 for line in game.lines() if line.startswith("profile deleted")) != 1:
        faults.append("profiles: one Yes deleted more than the player it named")


def click_with_its_move(game, faults):
    """On the options screen: the hints box clicked by a move and a click
    sent in one step, as a touch screen sends them, toggles at the new
    place whatever the game read before; a second one puts it back."""
    sx, sy = game.scale
    for _ in range(2):
        game.point_at(*OFF_CONTROLS)
        seen = len(game.lines())
        game.send(["mousemove", "--window", game.window, str(round(416 * sx)), str(round(398 * sy)), "click", "1"])
        game.pointer = (416, 398)
        if not any(re.match(r"^hints [01]$", line) for line in game.lines()[seen:]):
            faults.append("options: a click sent with its move did not toggle the hints box")
            return


# The options screen: its three volume sliders (28 high, 50 apart), and a
# place off every control for the pointer.
SLIDERS = (400, 180, 640, 308)
OFF_CONTROLS = (760, 560)


def win_session(binary, reader, repo, work, faults):
    stage = stage_folder(repo, work)
    home = os.path.join(work, "home_win")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    shots = work
    game = Game(binary, stage, home, shots, "win")
    try:
        profile_to_main(game, "Tess", repo, faults)
        game.shot("main")
        profile_delete_asks(game, "Tess", faults)
        # Options: the sound slider to the middle, full screen on and off.
        game.click(640, 299)
        game.wait_line(r"screen options")
        # From the key at the right end to the middle of the track:
        # (520 - 400 - 12) / 216 is one half.
        volume = float(game.drag(628, 194, 520, 194, r"sfx_volume (0\.(?:4[6-9]|5[0-4]))$").group(1))
        game.click(416, 348)
        game.wait_line(r"fullscreen 1")
        game.set_fullscreen(True)
        click_with_its_move(game, faults)
        game.click(416, 348)
        game.wait_line(r"fullscreen 0")
        game.set_fullscreen(False)
        # The options as set, to be seen again after a restart.
        game.point_at(*OFF_CONTROLS)
        options_shot = settled_grab(game, SLIDERS, "the options screen")
        options_shot.save(os.path.join(shots, "win_options.png"))
        game.click(400, 469)
        game.wait_line(r"^menu Tess$")
        # After Options (which returns by a live-window pop) Escape opens the
        # help over the menu and Escape closes it: the menu is drawn again
        # and answers a click.
        game.press("Escape", 27)
        game.wait_line(r"screen help")
        game.shot("help_by_escape")
        game.press("Escape", 27)
        game.wait_line(r"^menu Tess$")
        game.shot("main_after_help")
        game.click(640, 299)
        game.wait_line(r"screen options")
        game.click(400, 469)
        game.wait_line(r"^menu Tess$")
        # The Play button's tooltip shows, and is gone on the next screen.
        tip_box = (330, 58, 630, 80)
        game.point_at(400, 560)
        plain = settled_grab(game, tip_box, "the menu without a tooltip")
        game.point_at(640, 83)
        tipped = game.wait_for(lambda: (lambda i: i if differs(plain, i, tip_box) else None)(
            settled_grab(game, tip_box, "the tooltip")), "the Play button's tooltip")
        tipped.save(os.path.join(shots, "win_tooltip.png"))
        # The story path, the first level.
        game.click(640, 83)
        game.wait_line(r"screen map2")
        after = game.shot("map_after_tooltip")
        if alike(tipped, after, tip_box) > 0.6:
            faults.append(f"the menu's tooltip is still drawn on the map ({alike(tipped, after, tip_box):.2f} alike)")
        game.wait_line(r"map level 1")
        game.click(630, 433)
        game.wait_line(r"screen game")
        game.wait_line(r"level_id 1")
        before = settled_grab(game, (0, 0, 250, 54), "a still score")
        before.save(os.path.join(shots, "win_level.png"))
        clicks = tutorial_clicks(repo)
        if not clicks:
            raise Failed("no preplaced groups in the first level")
        game.click(*clicks[0])
        after = game.wait_for(lambda: (lambda i: i if differs(before, i, (60, 0, 250, 54)) else None)(game.grab()),
                              "the score to change")
        after.save(os.path.join(shots, "win_first_click.png"))
        for x, y in clicks[1:]:
            game.click(x, y)
        won = game.wait_line(r"on_win (\d+) (\d+)")
        score, total = int(won.group(1)), int(won.group(2))
        game.wait_for(lambda: (lambda i: i if differs(after, i, (180, 130, 620, 450)) else None)(game.grab()),
                      "the win panel").save(os.path.join(shots, "win_panel.png"))
        # The jigsaw.
        picture = game.wait_line(r"jigsaw (\S+) 6 5").group(1)
        # A jigsaw window loads its effects when it is made, before the
        # screen's load line.
        if not any("data/effects/jigsaw/place.xml" in line for line in game.lines()):
            raise Skipped("the program has no jigsaw window yet (jigsaw_board)")
        game.shot("jigsaw")
        solve_jigsaw(game, repo, picture)
        game.wait_line(r"^solved$", "solved")
        game.shot("jigsaw_solved")
        game.click(400, 300)
        game.wait_line(r"screen map2")
        game.click(80, 565)
        game.wait_line(r"screen main")
        # The shop: buy a row sweep.
        game.click(640, 191)
        game.wait_line(r"screen shop")
        tokens = int(game.wait_line(r"^tokens (\d+)").group(1))
        if tokens != total:
            faults.append(f"shop shows {tokens} tokens, the win reported {total}")
        game.click(526, 134)
        game.wait_line(r"bought remove_row")
        left = int(game.wait_line(r"^tokens (\d+)").group(1))
        game.wait_line(r"pu_remove_row_lvl 1")
        game.shot("shop")
        game.click(400, 557)
        game.wait_line(r"screen main")
        menu_paths(game)
        code = game.click_to_quit(640, 515)
        if code != 0:
            faults.append(f"exit status {code}")
        check_log(game, faults)
    finally:
        game.kill()
    if score < 1:
        faults.append(f"score {score} after the win")
    # The player files, read with the game's own readers.
    folder = os.path.join(home, "Brinemark")
    out = subprocess.run([reader, folder], check=True, capture_output=True, text=True, timeout=STEP_TIMEOUT).stdout
    users = re.findall(r"^user (.*) selected=(\d)$", out, re.M)
    if users != [("Tess", "1")]:
        faults.append(f"profiles: {users}")
    options = dict(re.findall(r"^option Tess (\w+)=(.*)$", out, re.M))
    if options.get("max_level") != "1":
        faults.append(f"max_level {options.get('max_level')}")
    if options.get("tokens") != str(left) or left >= total:
        faults.append(f"tokens {options.get('tokens')}, shop left {left} of {total}")
    if "remove_row" not in options.get("powerups", ""):
        faults.append(f"powerups {options.get('powerups')}")
    stored = re.search(r"^config sfx_volume=(.*)$", out, re.M).group(1)
    if abs(float(stored or -1) - volume) > 0.011:
        faults.append(f"config.cfg sfx_volume {stored}, set {volume}")
    rows = statistics_rows(folder)
    if len(rows) != 1 or not rows[0].startswith("Tess;"):
        faults.append(f"playing_stat.csv: {rows}")
    elif rows[0].split(";")[4] != str(score):
        faults.append(f"the win reported score {score}, the statistics row stored {rows[0].split(';')[4]}")
    return options_shot, volume


def menu_paths(game):
    """From the main menu and back: help, the gallery and a garden, the
    credits, and a second profile added, chosen and deleted."""
    game.click(640, 407)
    game.wait_line(r"screen help")
    game.click(400, 457)
    game.wait_line(r"^menu Tess$")
    game.click(640, 245)
    game.wait_line(r"screen gallery")
    game.shot("gallery")
    game.click(690, 157)
    game.wait_line(r"screen garden")
    game.shot("garden")
    game.click(708, 573)
    game.wait_line(r"screen gallery")
    game.click(80, 565)
    game.wait_line(r"screen main")
    game.click(640, 461)
    game.wait_line(r"screen credits")
    game.shot("credits")
    game.click(140, 517)
    game.wait_line(r"^menu Tess$")
    # A second player: added (and so chosen), then deleted (Yes to the
    # question), and the first one chosen again in the list.
    game.click(640, 353)
    game.wait_line(r"screen profiles")
    game.type("Ada")
    game.press("Return", 13)
    game.wait_line(r"profile added Ada")
    game.click(400, 499)
    game.wait_line(r"^menu Ada$")
    game.click(640, 353)
    game.wait_line(r"screen profiles")
    game.click(560, 235)
    game.wait_line(r"profile delete asked Ada")
    game.click(310, 347)
    game.wait_line(r"profile deleted Ada")
    game.click(340, 232)
    game.click(400, 499)
    game.wait_line(r"^menu Tess$")


def player_files(reader, folder, name):
    """The player's stored options and the configuration's volume, read
    with the game's own readers."""
    out = subprocess.run([reader, folder], check=True, capture_output=True, text=True, timeout=STEP_TIMEOUT).stdout
    options = dict(re.findall(rf"^option {re.escape(name)} (\w+)=(.*)$", out, re.M))
    options["config sfx_volume"] = re.search(r"^config sfx_volume=(.*)$", out, re.M).group(1)
    return options


def quick_data(repo, overlay, quick=(2, 3)):
    """A data folder searched before the game's own (the configuration's
    "localized_data"): the quick levels (2 and 3 unless told) are the first
    level again, whose nine plates lie under three groups on the bottom
    row, and every power-up charges in a millisecond."""
    shutil.rmtree(overlay, ignore_errors=True)
    os.makedirs(os.path.join(overlay, "data"))
    tree = ET.parse(os.path.join(repo, "data/levels.xml"))
    levels = list(tree.getroot().iter("level"))
    for level in (levels[number - 1] for number in quick):
        for child in list(level):
            level.remove(child)
        for child in levels[0]:
            level.append(copy.deepcopy(child))
    tree.write(os.path.join(overlay, "data/levels.xml"), encoding="windows-1252", xml_declaration=True)
    powerups = open(os.path.join(repo, "data/powerups.xml"), encoding="windows-1252").read()
    with open(os.path.join(overlay, "data/powerups.xml"), "w", encoding="windows-1252") as handle:
        handle.write(re.sub(r'time="\d+"', 'time="1"', powerups))


def skip_jigsaw(game):
    game.wait_line(r"jigsaw (\S+) 6 5")
    game.click(720, 573)
    game.wait_line(r"screen map2")


def again_session(binary, reader, repo, work, faults, options_before, volume):
    """The program started again for the first session's player, under a
    window manager: the options as they were set, full screen on and off
    with clicks at the controls' scaled places, the story going on at the
    saved level, the bought row sweep used in a level, a pause and a
    resume, and two levels won in a row."""
    home = os.path.join(work, "home_win")
    folder = os.path.join(home, "Brinemark")
    saved = int(player_files(reader, folder, "Tess")["max_level"])
    overlay = os.path.join(work, "overlay_again")
    quick_data(repo, overlay)
    with open(os.path.join(folder, "config.cfg"), "a") as handle:
        handle.write(f"\nlocalized_data = {overlay}/\n")
    stage = stage_folder(repo, work)
    manager = WindowManager(work)
    try:
        game = Game(binary, stage, home, work, "again")
    except BaseException:
        manager.stop()
        raise
    try:
        returning_to_menu(game, "Tess")
        # The options screen shows the volumes set before the restart.
        game.click(640, 299)
        game.wait_line(r"screen options")
        game.point_at(*OFF_CONTROLS)
        options = settled_grab(game, SLIDERS, "the options screen")
        options.save(os.path.join(work, "again_options.png"))
        # Each slider on its own: a key out of place is a small part of all three.
        rows = [(SLIDERS[0], top, SLIDERS[2], top + 28) for top in range(SLIDERS[1], SLIDERS[3], 50)]
        if min(alike(options_before, options, row) for row in rows) < 0.95:
            faults.append("the volume sliders after the restart are not where they were set: "
                          + ", ".join(f"{alike(options_before, options, row):.2f}" for row in rows) + " alike")
        # Full screen under the window manager: the picture fills the
        # display, and the controls answer where they are drawn.
        windowed_at = game.client_origin()
        game.click(416, 348)
        game.wait_line(r"fullscreen 1")
        game.set_fullscreen(True)
        game.point_at(*OFF_CONTROLS)
        full = game.shot("fullscreen")
        width, height = full.size
        scaled = full.resize((800, 600), Image.BILINEAR)
        if (width, height) == (800, 600) or alike(options, scaled, (130, 80, 670, 520)) < 0.8:
            faults.append(f"full screen ({width}x{height}) does not show the options screen filling the display "
                          f"({alike(options, scaled, (130, 80, 670, 520)):.2f} alike)")
        game.click(400, 469)
        game.wait_line(r"^menu Tess$")
        game.click(640, 299)
        game.wait_line(r"screen options")
        game.click(416, 348)
        game.wait_line(r"fullscreen 0")
        game.set_fullscreen(False)
        # The window comes back where it was.
        try:
            game.wait_for(lambda: game.client_origin() == windowed_at, f"the window back at {windowed_at}")
        except Failed:
            faults.append(f"after full screen the window is at {game.client_origin()}, it was at {windowed_at}")
        game.click(400, 469)
        game.wait_line(r"^menu Tess$")
        # The story goes on at the level after the last one won.
        game.click(640, 83)
        game.wait_line(r"screen map2")
        shown = int(game.wait_line(r"map level (\d+)").group(1))
        if shown != saved + 1:
            faults.append(f"after the restart the map offers level {shown}, the player has won {saved}")
        game.click(630, 433)
        game.wait_line(rf"level_id {saved + 1}")
        time_bar_beside_hint(game, repo, faults, r"tut\.powerups", "powerups_hint")
        # The row sweep bought in the first session, charged at once: one
        # click on the bottom row clears the plates of all three groups,
        # which a plain click on one group never does.
        game.click(176, 572)
        game.wait_line(r"^powerup remove_row$")
        clicks = tutorial_clicks(repo)
        game.click(*clicks[0])
        game.wait_line(r"on_win \d+")
        game.shot("swept")
        skip_jigsaw(game)
        game.wait_line(rf"map level {saved + 2}")
        game.click(630, 433)
        game.wait_line(rf"level_id {saved + 2}")
        # Escape pauses the level and Escape again goes on with it: the
        # board takes the clicks that win it.
        game.press("Escape", 27)
        panel_in_place(game, repo, "data/gfx/ui/panel_dialog.png", "pause")
        game.press("Escape", 27)
        for x, y in clicks:
            game.click(x, y)
        game.wait_line(r"on_win \d+")
        skip_jigsaw(game)
        game.wait_line(rf"map level {saved + 3}")
        game.click(80, 565)
        game.wait_line(r"screen main")
        sweeping_hint_once(game, repo, saved + 3, faults)
        if game.click_to_quit(640, 515) != 0:
            faults.append("again session: exit status")
        check_log(game, faults)
        if any("without a window manager" in line for line in game.lines()):
            faults.append("again session: full screen found no window manager")
    finally:
        game.kill()
        manager.stop()
    stored = player_files(reader, folder, "Tess")
    if stored.get("max_level") != str(saved + 2):
        faults.append(f"after two more wins max_level {stored.get('max_level')}")
    if abs(float(stored["config sfx_volume"] or -1) - volume) > 0.011:
        faults.append(f"after the restart config.cfg sfx_volume {stored['config sfx_volume']}, set {volume}")
    rows = statistics_rows(folder)
    if len(rows) != 3 or not all(row.startswith("Tess;") and row.split(";")[6] == "true" for row in rows):
        faults.append(f"again session playing_stat.csv: {rows}")


# The time bar and its pictures, drawn at the bar's size.
TIME_BAR = (250, 18, 580, 38)


def time_bar_shown(image, repo):
    """The share of the time bar's columns that show the bar's own pictures:
    the back alone, or the front over it where time is left."""
    left, top, right, bottom = TIME_BAR
    size = (right - left, bottom - top)
    back = Image.open(os.path.join(repo, "data/gfx/ui/time_back.png")).convert("RGBA").resize(size, Image.BILINEAR)
    front = back.copy()
    front.alpha_composite(Image.open(os.path.join(repo, "data/gfx/ui/time_front.png")).convert("RGBA")
                          .resize(size, Image.BILINEAR))
    bar = image.convert("RGB").crop(TIME_BAR)
    rows = range(3, size[1] - 3)

    def matches(x, picture):
        return sum(max(abs(a - b) for a, b in zip(bar.getpixel((x, y)), picture.getpixel((x, y))[:3])) <= 48
                   for y in rows)
    shown = sum(max(matches(x, back), matches(x, front)) >= 0.8 * len(rows) for x in range(size[0]))
    return shown / size[0]


def time_bar_beside_hint(game, repo, faults, hint, name):
    """Once the hint shows, the time bar is still there to be read."""
    game.wait_line(rf"^hint {hint}$")
    image = game.shot(name)
    share = time_bar_shown(image, repo)
    if share < 0.9:
        faults.append(f"{game.tag}: with the hint {hint} shown the time bar shows in {share:.2f} of its columns")


def sweeping_hint_once(game, repo, level, faults):
    """From the menu, a level with sweeping balls: their hints show once
    each, however many such balls come, and the time bar stays in sight;
    then the pause panel's Menu."""
    game.click(640, 83)
    game.wait_line(r"screen map2")
    game.wait_line(rf"map level {level}")
    game.click(630, 433)
    game.wait_line(rf"level_id {level}")
    start = game.position
    time_bar_beside_hint(game, repo, faults, r"tut\.remove_(?:row|col)", "sweeping_hint")
    # A click lets the hint go; the next one waits its turn.
    game.click(400, 75)
    game.press("Escape", 27)
    panel_in_place(game, repo, "data/gfx/ui/panel_dialog.png", "pause")
    shown = [line for line in game.lines()[start:] if re.match(r"^hint tut\.remove_(row|col)$", line)]
    if any(shown.count(line) > 1 for line in shown):
        faults.append(f"{game.tag}: sweeping balls' hints shown again and again: {shown}")
    game.click(530, 399)
    game.wait_line(r"screen main")


# The logo screen's loading bar.
LOADING_BAR = (200, 470, 600, 494)


def loading_bar_full(game, repo, faults):
    """Once the game has loaded, the logo screen's bar under Continue shows
    the load done: its front over its back, end to end (once the glow that
    rides its end has faded)."""
    left, top, right, bottom = LOADING_BAR
    size = (right - left, bottom - top)
    full = Image.open(os.path.join(repo, "data/gfx/ui/bar_back.png")).convert("RGBA").resize(size, Image.BILINEAR)
    full.alpha_composite(Image.open(os.path.join(repo, "data/gfx/ui/bar_front.png")).convert("RGBA")
                         .resize(size, Image.BILINEAR))
    points = [(x, y) for x in range(8, size[0] - 8, 4) for y in range(6, size[1] - 6, 2)]
    seen = {"share": 0.0}

    def done():
        image = game.grab()
        bar = image.convert("RGB").crop(LOADING_BAR)
        same = sum(max(abs(a - b) for a, b in zip(bar.getpixel(p), full.getpixel(p)[:3])) <= 40 for p in points)
        seen["share"] = same / len(points)
        return image if same >= 0.9 * len(points) else None
    try:
        game.wait_for(done, "the loading bar full", timeout=20).save(os.path.join(game.shots, f"{game.tag}_loaded.png"))
    except Failed:
        faults.append(f"{game.tag}: the loading bar under Continue does not show the load done "
                      f"({seen['share']:.2f} of it)")


def returning_to_menu(game, name):
    """A start for a player the game knows: the splash, the logo, the menu."""
    game.wait_line(r"screen splash1")
    game.click(400, 300)
    game.wait_line(r"screen logo_loaded")
    game.click(400, 423)
    game.wait_line(rf"^menu {name}$")


def offered_level(game):
    """From the menu to the map: the level it offers."""
    game.click(640, 83)
    game.wait_line(r"screen map2")
    return int(game.wait_line(r"map level (\d+)").group(1))


def map_to_quit(game, faults, session):
    """From the map to the menu and its Quit: the exit status and the log."""
    game.click(80, 565)
    game.wait_line(r"screen main")
    if game.click_to_quit(640, 515) != 0:
        faults.append(f"{session}: exit status")
    check_log(game, faults)


def closed_in_bonus_session(binary, reader, repo, work, faults):
    """The first session's player wins the next level and closes the window
    (Alt+F4 under the window manager) while the time bonus is still being
    counted: the next start finds the level won, its row and its tokens
    stored."""
    home = os.path.join(work, "home_win")
    folder = os.path.join(home, "Brinemark")
    saved = int(player_files(reader, folder, "Tess")["max_level"])
    rows_before = len(statistics_rows(folder))
    overlay = os.path.join(work, "overlay_bonus")
    quick_data(repo, overlay, quick=(saved + 1,))
    config = os.path.join(folder, "config.cfg")
    kept = [line for line in open(config).read().splitlines() if not line.startswith("localized_data")]
    with open(config, "w") as handle:
        handle.write("\n".join(kept + [f"localized_data = {overlay}/"]) + "\n")
    stage = stage_folder(repo, work)
    manager = WindowManager(work)
    try:
        game = Game(binary, stage, home, work, "bonus")
        try:
            returning_to_menu(game, "Tess")
            if offered_level(game) != saved + 1:
                raise Failed(f"bonus session: the map does not offer level {saved + 1}")
            game.click(630, 433)
            game.wait_line(rf"level_id {saved + 1}")
            for x, y in tutorial_clicks(repo):
                game.click(x, y)
            # The bonus is counted for a second and a half after the win.
            game.run(["xdotool", "key", "alt+F4"])
            if game.wait_exit() != 0:
                faults.append("bonus session: exit status after Alt+F4")
            won = [line for line in game.lines() if re.search(r"on_win \d+ \d+", line)]
            check_log(game, faults)
        finally:
            game.kill()
        if not won:
            faults.append("bonus session: closed during the time bonus, the win was never reported")
            return
        total = int(won[-1].split()[-1])
        # The next start: the map goes on after the level won.
        game = Game(binary, stage, home, work, "bonus_again")
        try:
            returning_to_menu(game, "Tess")
            shown = offered_level(game)
            if shown != saved + 2:
                faults.append(f"after a close during the time bonus the map offers level {shown}, not {saved + 2}")
            map_to_quit(game, faults, "bonus session")
        finally:
            game.kill()
    finally:
        manager.stop()
    stored = player_files(reader, folder, "Tess")
    if stored.get("max_level") != str(saved + 1) or stored.get("tokens") != str(total):
        faults.append(f"after a close during the time bonus max_level {stored.get('max_level')} "
                      f"tokens {stored.get('tokens')}, the win reported {total}")
    rows = statistics_rows(folder)
    if len(rows) != rows_before + 1 or rows[-1].split(";")[4] != won[-1].split()[-2]:
        faults.append(f"after a close during the time bonus playing_stat.csv: {rows}, the win: {won[-1]}")


def statistics_rows(folder):
    """The rows of playing_stat.csv under its header line."""
    path = os.path.join(folder, "playing_stat.csv")
    if not os.path.exists(path):
        return []
    return [row for row in open(path).read().splitlines() if row and not row.startswith("username;")]


def lose_session(binary, repo, work, faults):
    # A level set whose first level lasts 5 s, reached through a map script
    # in a localized data folder that switches to it.
    overlay = os.path.join(work, "overlay")
    os.makedirs(os.path.join(overlay, "data", "scripts"), exist_ok=True)
    levels = open(os.path.join(repo, "data/levels.xml"), encoding="windows-1252").read()
    levels = re.sub(r'(name="time_limit"\s+value=")\d+', r"\g<1>5", levels)
    levels = re.sub(r'time_limit="\d+"', 'time_limit="5"', levels)
    with open(os.path.join(overlay, "quick_levels.xml"), "w", encoding="windows-1252") as handle:
        handle.write(levels)
    script = open(os.path.join(repo, "data/scripts/map.rb"), encoding="windows-1252").read()
    with open(os.path.join(overlay, "data/scripts/map.rb"), "w", encoding="windows-1252") as handle:
        handle.write(script + '\nchange_levelset("quick_levels.xml")\n')
    stage = stage_folder(repo, work)
    home = os.path.join(work, "home_lose")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, "Brinemark"))
    with open(os.path.join(home, "Brinemark", "config.cfg"), "w") as handle:
        handle.write(f"localized_data = {overlay}/\n")
    game = Game(binary, stage, home, work, "lose")
    try:
        profile_to_main(game, "Lia")
        game.click(640, 83)
        game.wait_line(r"screen map2")
        game.click(630, 433)
        game.wait_line(r"level_id 1")
        game.wait_line(r"on_lose")
        # The panel slides in from above: its buttons are where they are
        # drawn once it stands at its place.
        panel_in_place(game, repo, "data/gfx/ui/panel_lose.png", "lose")
        game.click(530, 399)
        game.wait_line(r"screen map2")
        map_to_quit(game, faults, "lose session")
    finally:
        game.kill()
    rows = statistics_rows(os.path.join(home, "Brinemark"))
    if len(rows) != 1 or not rows[0].startswith("Lia;") or "false" not in rows[0]:
        faults.append(f"lose session playing_stat.csv: {rows}")


PRCTL = ctypes.CDLL(None, use_errno=True).prctl


def end_with_parent():
    """In a helper about to start: it is sent SIGTERM when the driver ends,
    also when the driver is killed. Runs between fork and exec, so it only
    calls what was loaded before."""
    PRCTL(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class XServer:
    """The run's own X server (Xvfb), big enough for the 800 by 600 window.
    The server picks a free display number itself, so runs started at the
    same moment never race for one."""

    def __init__(self):
        self.pipe, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                         "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=end_with_parent)
        os.close(write)
        # The number comes with a line feed once the server takes
        # connections; the pipe stays open, as the server may write again.
        number = b""
        while not number.endswith(b"\n"):
            byte = os.read(self.pipe, 1)
            if not byte:
                break
            number += byte
        if not number.strip().isdigit():
            self.stop()
            raise Failed("Xvfb did not start")
        self.display = ":" + number.strip().decode()

    def stop(self):
        end_process(self.process)
        os.close(self.pipe)


def main(argv):
    binary, reader, repo, work = (os.path.abspath(a) for a in argv[1:5])
    missing = missing_packages()
    if missing:
        for what in missing:
            print(f"play-through: missing {what}; tools/install_deps.sh installs it")
        return 1
    # Asked to end, the run ends its helpers as it would after a failure.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    try:
        server = XServer()
    except Failed as failure:
        print(f"FAIL {failure}")
        return 1
    os.environ["DISPLAY"] = server.display
    try:
        return play(binary, reader, repo, work)
    finally:
        server.stop()


def play(binary, reader, repo, work):
    os.makedirs(work, exist_ok=True)
    for name in os.listdir(work):
        if name.endswith(".png"):
            os.remove(os.path.join(work, name))
    faults = []
    started = time.monotonic()
    try:
        options, volume = win_session(binary, reader, repo, work, faults)
        again_session(binary, reader, repo, work, faults, options, volume)
        closed_in_bonus_session(binary, reader, repo, work, faults)
        lose_session(binary, repo, work, faults)
    except Failed as failure:
        faults.append(str(failure))
    except Skipped as reason:
        print(f"play-through skipped: {reason}")
        return SKIP
    check_shots(work, faults)
    for fault in faults:
        print("FAIL " + fault)
    print(f"play-through: {time.monotonic() - started:.1f} s, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
