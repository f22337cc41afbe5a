#!/usr/bin/env python3
"""Synthesises the game's sound effects and music and encodes them as Ogg Vorbis.

  data/sfx/<name>.ogg     mono 22050 Hz, short (at most 1.5 s)
  data/music/<name>.ogg   stereo 44100 Hz loops of 40 to 60 s

Everything is made here from sines, bells and filtered noise (Python's
standard library only) and written as WAV files into a scratch folder, then
encoded by Debian's oggenc with a fixed stream serial, so two runs give the
same bytes. The sound is soft and watery: glassy bells, bubbles, pads and
slow echoes, low-passed so nothing is shrill.

  python3 tools/datagen/gen_sounds.py [--root DIR] [--only NAME]
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
from array import array

SFX_RATE = 22050
MUSIC_RATE = 44100
TAU = 2.0 * math.pi

# Quality settings of oggenc: samples are short, so a little higher.
SFX_QUALITY = "3"
MUSIC_QUALITY = "2"
SERIAL = "1"


def note_hz(semitone):
    """Semitones from A4 (440 Hz)."""
    return 440.0 * 2.0 ** (semitone / 12.0)


# ---- building blocks (mono float buffers, values around -1..1) ----

def silence(seconds, rate):
    return array("f", bytes(4 * int(seconds * rate)))


def mix(dst, src, at, gain=1.0, wrap=False):
    """Adds src into dst from sample index at; wrap folds the tail to the start."""
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def bell(freq, seconds, rate, decay=0.35, index=1.2, ratio=2.0, attack=0.004, bright=0.0):
    """A soft FM bell: a sine modulated by a decaying partial."""
    n = int(seconds * rate)
    out = array("f", bytes(4 * n))
    w = TAU * freq / rate
    wm = w * ratio
    k = 1.0 / (decay * rate)
    a = max(1, int(attack * rate))
    for i in range(n):
        env = math.exp(-i * k)
        if i < a:
            env *= i / a
        mod = index * env * math.sin(wm * i)
        out[i] = env * (math.sin(w * i + mod) + bright * math.sin(2 * w * i) * env)
    return out


def sweep(f0, f1, seconds, rate, decay=None, curve=1.0):
    """A sine gliding from f0 to f1, with a decaying or rounded envelope."""
    n = int(seconds * rate)
    out = array("f", bytes(4 * n))
    phase = 0.0
    for i in range(n):
        t = i / n
        f = f0 + (f1 - f0) * (t ** curve)
        phase += TAU * f / rate
        if decay is None:
            env = math.sin(math.pi * t) ** 0.7
        else:
            env = math.exp(-i / (decay * rate)) * min(1.0, i / (0.003 * rate + 1))
        out[i] = env * math.sin(phase)
    return out


def noise(seconds, rate, rng, cutoff_start, cutoff_end, decay=None, swell=False):
    """Noise through a one-pole low-pass whose cutoff glides; a whoosh or a crackle."""
    n = int(seconds * rate)
    out = array("f", bytes(4 * n))
    y = 0.0
    for i in range(n):
        t = i / n
        fc = cutoff_start + (cutoff_end - cutoff_start) * t
        alpha = 1.0 - math.exp(-TAU * fc / rate)
        y += alpha * (rng.uniform(-1.0, 1.0) - y)
        if swell:
            env = math.sin(math.pi * t) ** 1.5
        elif decay is not None:
            env = math.exp(-i / (decay * rate))
        else:
            env = 1.0
        out[i] = y * env
    return out


def lowpass(buf, rate, cutoff, loop=False):
    """A one-pole low-pass; a loop starts from the state its own end leaves,
    so the filter adds no click where the loop joins."""
    alpha = 1.0 - math.exp(-TAU * cutoff / rate)
    y = 0.0
    if loop:
        for v in buf[-int(0.05 * rate):]:
            y += alpha * (v - y)
    for i, v in enumerate(buf):
        y += alpha * (v - y)
        buf[i] = y
    return buf


def normalise(buf, peak):
    top = max(1e-9, max(abs(v) for v in buf))
    g = peak / top
    for i in range(len(buf)):
        buf[i] *= g
    return buf


def fade_out(buf, rate, seconds=0.01):
    m = min(len(buf), int(seconds * rate))
    for i in range(m):
        buf[len(buf) - 1 - i] *= i / m
    return buf


def bubble(rate, rng, size=1.0):
    """One bubble: a short upward chirp, larger bubbles lower."""
    f0 = rng.uniform(350, 600) / size
    return sweep(f0, f0 * rng.uniform(2.0, 2.8), rng.uniform(0.04, 0.08) * size, rate, decay=0.03 * size, curve=0.6)


# ---- the sound effects ----

def arpeggio(rate, semis, step, length, decay=0.3, index=1.0, gain=1.0):
    out = silence(length, rate)
    for k, s in enumerate(semis):
        mix(out, bell(note_hz(s), min(length - k * step, decay * 4), rate, decay=decay, index=index),
            int(k * step * rate), gain * (0.85 ** k))
    return out


# ---- the sound effects: one maker each, (samples, peak) from (name, rng) ----

def sfx_click(name, rng):
    """A soft two-note tick for buttons."""
    r = SFX_RATE
    out = bell(note_hz(7), 0.09, r, decay=0.02, index=0.6)
    mix(out, bell(note_hz(-5), 0.09, r, decay=0.03, index=0.3), 0, 0.6)
    return out, 0.5


def sfx_hover(name, rng):
    """A faint high ping when the pointer comes over a button."""
    r = SFX_RATE
    return bell(note_hz(19), 0.08, r, decay=0.02, index=0.3), 0.25


def sfx_pop(name, rng):
    """Three quick bubbles, smaller for the higher numbers."""
    r = SFX_RATE
    size = {"pop1": 1.0, "pop2": 0.85, "pop3": 0.7}[name]
    out = silence(0.25, r)
    for k in range(3):
        mix(out, bubble(r, rng, size * rng.uniform(0.8, 1.2)), int(k * rng.uniform(0.02, 0.05) * r), 0.8 ** k)
    return out, 0.6


def sfx_beam(name, rng):
    """A rushing sweep under a beam of light."""
    r = SFX_RATE
    out = noise(0.55, r, rng, 300, 2400, swell=True)
    mix(out, sweep(note_hz(3), note_hz(15), 0.55, r), 0, 0.35)
    return lowpass(out, r, 3000), 0.55


def sfx_block(name, rng):
    """A dull thump with a burst of bubbles."""
    r = SFX_RATE
    out = sweep(110, 45, 0.35, r, decay=0.12)
    mix(out, noise(0.3, r, rng, 900, 200, decay=0.06), 0, 0.6)
    for k in range(4):
        mix(out, bubble(r, rng, 1.3), int((0.05 + 0.04 * k) * r), 0.3)
    return lowpass(out, r, 2500), 0.7


def sfx_chain(name, rng):
    """A thump and a rising pair of notes, higher for the longer chain."""
    r = SFX_RATE
    lift = 0 if name == "chain1" else 5
    out = sweep(140 * 2 ** (lift / 12), 60, 0.3, r, decay=0.1)
    mix(out, arpeggio(r, [12 + lift, 19 + lift], 0.07, 0.5, decay=0.15), 0, 0.5)
    return out, 0.65


def sfx_unlock(name, rng):
    """Two bright notes as a lock opens."""
    r = SFX_RATE
    return arpeggio(r, [14, 19], 0.08, 0.5, decay=0.12, index=1.6), 0.55


def sfx_addtime(name, rng):
    """A rising four-note figure for added time."""
    r = SFX_RATE
    return arpeggio(r, [7, 11, 14, 19], 0.09, 0.8, decay=0.18, index=0.8), 0.55


def sfx_plate(name, rng):
    """Grains of crust breaking, coarser for the stronger plates."""
    r = SFX_RATE
    level = int(name[-1])
    out = silence(0.4, r)
    for k in range(3 + level):
        grain = noise(rng.uniform(0.02, 0.05), r, rng, 2500 - 500 * level, 500, decay=0.012)
        mix(out, grain, int(rng.uniform(0.0, 0.2) * r), rng.uniform(0.5, 1.0))
    mix(out, sweep(220 - 40 * level, 90, 0.2, r, decay=0.06), 0, 0.5)
    return lowpass(out, r, 3500), 0.5


def sfx_recolor(name, rng):
    """A falling run of bells."""
    r = SFX_RATE
    out = silence(0.9, r)
    for k, s in enumerate([24, 21, 19, 16, 14, 12]):
        mix(out, bell(note_hz(s + rng.uniform(-0.1, 0.1)), 0.5, r, decay=0.15, index=0.7), int(k * 0.06 * r), 0.7)
    return out, 0.5


def sfx_shuffle(name, rng):
    """A scatter of bubbles."""
    r = SFX_RATE
    out = silence(0.8, r)
    for _ in range(14):
        mix(out, bubble(r, rng, rng.uniform(0.6, 1.2)), int(rng.uniform(0.0, 0.65) * r), rng.uniform(0.3, 0.8))
    return out, 0.55


def sfx_coin(name, rng):
    """A coin: more notes for the more valuable token."""
    r = SFX_RATE
    semis = {"coin1": [19], "coin5": [19, 24], "coin10": [19, 24, 28]}[name]
    return arpeggio(r, semis, 0.07, 0.6, decay=0.16, index=2.0), 0.5


def sfx_drop(name, rng):
    """A short falling note as balls land."""
    r = SFX_RATE
    return sweep(260, 130, 0.14, r, decay=0.05, curve=0.5), 0.45


def sfx_noresult(name, rng):
    """Two low falling notes for a click that does nothing."""
    r = SFX_RATE
    out = sweep(180, 120, 0.12, r, decay=0.04)
    mix(out, sweep(150, 100, 0.12, r, decay=0.04), int(0.11 * r), 0.8)
    return lowpass(out, r, 1200), 0.4


def sfx_wow(name, rng):
    """A rising arpeggio with bubbles, longer for the bigger praise."""
    r = SFX_RATE
    n = {"wow1": 3, "wow2": 4, "wow3": 5}[name]
    semis = [3, 7, 10, 15, 19][:n]
    out = arpeggio(r, semis, 0.08, 0.4 + 0.1 * n, decay=0.2, index=1.0)
    for k in range(n):
        mix(out, bubble(r, rng, 0.8), int(rng.uniform(0.0, 0.3) * r), 0.25)
    return out, 0.6


def sfx_win(name, rng):
    """A rising arpeggio over a held chord."""
    r = SFX_RATE
    out = arpeggio(r, [3, 7, 10, 15, 19, 22], 0.11, 1.5, decay=0.3, index=0.9)
    pad = silence(1.5, r)
    for s in (-9, -2, 3):
        mix(pad, sweep(note_hz(s), note_hz(s), 1.5, r), 0, 0.2)
    mix(out, pad, 0)
    return out, 0.65


def sfx_lose(name, rng):
    """A falling, muffled arpeggio."""
    r = SFX_RATE
    out = arpeggio(r, [3, -2, -6, -9], 0.2, 1.4, decay=0.3, index=0.5)
    return lowpass(out, r, 1800), 0.5


def sfx_tick(name, rng):
    """The clock's tick while time runs short."""
    r = SFX_RATE
    out = bell(note_hz(22), 0.06, r, decay=0.012, index=0.4)
    mix(out, noise(0.02, r, rng, 3000, 1500, decay=0.004), 0, 0.3)
    return out, 0.35


def sfx_jig_place(name, rng):
    """A piece set down."""
    r = SFX_RATE
    out = bell(note_hz(10), 0.3, r, decay=0.08, index=0.6)
    mix(out, noise(0.03, r, rng, 1500, 600, decay=0.008), 0, 0.4)
    return out, 0.5


def sfx_jig_swap(name, rng):
    """Two pieces trading places: two bubbles."""
    r = SFX_RATE
    out = silence(0.3, r)
    mix(out, bubble(r, rng, 0.9), 0)
    mix(out, bubble(r, rng, 1.1), int(0.09 * r), 0.8)
    return out, 0.5


def sfx_jig_no(name, rng):
    """A low refusal."""
    r = SFX_RATE
    return lowpass(sweep(200, 150, 0.18, r, decay=0.07), r, 1000), 0.4


def sfx_jig_win(name, rng):
    """The finished picture's arpeggio."""
    r = SFX_RATE
    return arpeggio(r, [-2, 2, 5, 10, 14, 17], 0.1, 1.4, decay=0.3, index=1.1), 0.65


def sfx_pu_ready(name, rng):
    """A power-up fires."""
    r = SFX_RATE
    return arpeggio(r, [15, 22], 0.1, 0.6, decay=0.18, index=1.4), 0.5


def sfx_pu_no(name, rng):
    """A power-up that is not ready."""
    r = SFX_RATE
    return lowpass(sweep(240, 200, 0.12, r, decay=0.05), r, 1200), 0.35


def sfx_buy(name, rng):
    """A bright run for a purchase."""
    r = SFX_RATE
    out = arpeggio(r, [19, 24, 28, 31], 0.06, 0.7, decay=0.15, index=2.0)
    return out, 0.55


SFX_MAKERS = {
    "click": sfx_click,
    "hover": sfx_hover,
    "pop1": sfx_pop,
    "pop2": sfx_pop,
    "pop3": sfx_pop,
    "beam": sfx_beam,
    "block": sfx_block,
    "chain1": sfx_chain,
    "chain2": sfx_chain,
    "unlock": sfx_unlock,
    "addtime": sfx_addtime,
    "plate1": sfx_plate,
    "plate2": sfx_plate,
    "plate3": sfx_plate,
    "recolor": sfx_recolor,
    "shuffle": sfx_shuffle,
    "coin1": sfx_coin,
    "coin5": sfx_coin,
    "coin10": sfx_coin,
    "drop": sfx_drop,
    "noresult": sfx_noresult,
    "wow1": sfx_wow,
    "wow2": sfx_wow,
    "wow3": sfx_wow,
    "win": sfx_win,
    "lose": sfx_lose,
    "tick": sfx_tick,
    "jig_place": sfx_jig_place,
    "jig_swap": sfx_jig_swap,
    "jig_no": sfx_jig_no,
    "jig_win": sfx_jig_win,
    "pu_ready": sfx_pu_ready,
    "pu_no": sfx_pu_no,
    "buy": sfx_buy,
}


def make_sfx(name, rng):
    """The samples of the named effect and the peak to normalise them to."""
    return SFX_MAKERS[name](name, rng)


SFX_NAMES = [
    "click", "hover",
    "pop1", "pop2", "pop3", "beam", "block", "chain1", "chain2", "unlock", "addtime",
    "plate1", "plate2", "plate3", "recolor", "shuffle", "coin1", "coin5", "coin10", "drop", "noresult",
    "wow1", "wow2", "wow3", "win", "lose", "tick",
    "jig_place", "jig_swap", "jig_no", "jig_win",
    "pu_ready", "pu_no", "buy",
]


# ---- the music ----
# Each piece is 16 bars of 4 beats over a chord loop; pads, a soft bass, a
# seeded pentatonic bell melody and scattered bubbles, with a slow echo.
# Every voice that runs past the end wraps round to the start, so the loop
# has no seam.

PIECES = {
    # name: tempo, key (semitones from A4), chord roots (scale degrees as
    # semitones) with minor flags, melody scale, seed, darkness
    "menu": dict(bpm=80, key=-9, chords=[(0, 0), (9, 1), (5, 0), (7, 0)], scale=[0, 2, 4, 7, 9], seed=11, dark=0.0),
    "reef": dict(bpm=92, key=-7, chords=[(0, 0), (7, 0), (9, 1), (5, 0)], scale=[0, 2, 4, 7, 9], seed=23, dark=0.0),
    "kelp": dict(bpm=76, key=-4, chords=[(0, 1), (10, 0), (8, 0), (10, 0)], scale=[0, 3, 5, 7, 10], seed=37, dark=0.3),
    "trench": dict(bpm=66, key=-12, chords=[(0, 1), (5, 1), (0, 1), (8, 0)], scale=[0, 3, 5, 7, 10], seed=41, dark=0.7),
    "jigsaw": dict(bpm=84, key=-4, chords=[(0, 0), (5, 0), (0, 0), (7, 0)], scale=[0, 2, 4, 7, 9], seed=53, dark=0.0),
}

BARS = 16


def pad_voice(freq, seconds, rate):
    """A slowly swelling pad note: two detuned sines and a quiet octave."""
    n = int(seconds * rate)
    out = array("f", bytes(4 * n))
    w1 = TAU * freq / rate
    w2 = TAU * freq * 1.004 / rate
    w3 = TAU * freq * 2.0 / rate
    attack = 0.35 * n
    release = 0.4 * n
    for i in range(n):
        if i < attack:
            env = i / attack
        elif i > n - release:
            env = (n - i) / release
        else:
            env = 1.0
        env = env * env * (3 - 2 * env)
        out[i] = env * (math.sin(w1 * i) + 0.8 * math.sin(w2 * i) + 0.15 * math.sin(w3 * i))
    return out


def make_music(name):
    p = PIECES[name]
    rng = random.Random(p["seed"])
    rate = MUSIC_RATE
    beat = 60.0 / p["bpm"]
    bar = 4 * beat
    total = int(BARS * bar * rate)
    left = array("f", bytes(4 * total))
    right = array("f", bytes(4 * total))
    dark = p["dark"]

    # Pads: one per chord and bar, each longer than its bar so they overlap.
    pad_cache = {}
    for b in range(BARS):
        root, minor = p["chords"][b % len(p["chords"])]
        if (root, minor) not in pad_cache:
            chord = [root, root + (3 if minor else 4), root + 7]
            buf = silence(bar * 1.5, rate)
            for s in chord:
                mix(buf, pad_voice(note_hz(p["key"] + s - 12), bar * 1.5, rate), 0, 0.18)
            pad_cache[(root, minor)] = buf
        pad = pad_cache[(root, minor)]
        at = int((b * bar - bar * 0.25) * rate) % total
        mix(left, pad, at, 0.9, wrap=True)
        mix(right, pad, at, 0.9, wrap=True)

    # Bass: the root on beats 1 and 3.
    for b in range(BARS):
        root, _ = p["chords"][b % len(p["chords"])]
        for half in (0, 2):
            note = bell(note_hz(p["key"] + root - 24), beat * 2.2, rate, decay=beat * 0.8, index=0.3, attack=0.02)
            at = int((b * bar + half * beat) * rate)
            mix(left, note, at, 0.45, wrap=True)
            mix(right, note, at, 0.45, wrap=True)

    # Melody: eighth notes drawn from the scale near the chord, denser in
    # the middle of the piece.
    bell_cache = {}
    last = 0
    for b in range(BARS):
        root, minor = p["chords"][b % len(p["chords"])]
        density = 0.3 if b < 2 or b >= BARS - 2 else 0.55 if b < 6 or b >= BARS - 4 else 0.75
        density *= 1.0 - 0.35 * dark
        for e in range(8):
            if rng.random() > density:
                continue
            step = rng.choice([-2, -1, -1, 0, 1, 1, 2])
            last = max(-3, min(7, last + step))
            octave, degree = divmod(last, len(p["scale"]))
            semi = p["key"] + p["scale"][degree] + 12 * octave + (12 if dark < 0.5 else 0)
            key = semi
            if key not in bell_cache:
                bell_cache[key] = bell(note_hz(semi), beat * 3, rate, decay=beat * (0.6 + dark), index=0.9 - 0.5 * dark)
            note = bell_cache[key]
            pan = 0.5 + 0.35 * math.sin(b * 1.7 + e)
            at = int((b * bar + e * beat / 2) * rate)
            gain = 0.32 * rng.uniform(0.75, 1.0)
            mix(left, note, at, gain * (1 - pan) * 2 ** 0.5, wrap=True)
            mix(right, note, at, gain * pan * 2 ** 0.5, wrap=True)

    # Bubbles drifting past.
    for _ in range(int(BARS * (1.5 + 2 * dark))):
        at = int(rng.uniform(0, BARS * bar) * rate)
        blob = bubble(rate, rng, rng.uniform(0.7, 1.6))
        pan = rng.uniform(0.1, 0.9)
        mix(left, blob, at, 0.08 * (1 - pan), wrap=True)
        mix(right, blob, at, 0.08 * pan, wrap=True)

    # A ping-pong echo of three eighths, run twice round the loop so that
    # the echo of the end reaches the start.
    delay = int(beat * 1.5 * rate)
    feedback = 0.32 + 0.15 * dark
    for _ in range(2):
        for i in range(total):
            j = i - delay
            l_in = left[j]
            r_in = right[j]
            left[i] += feedback * r_in * 0.5
            right[i] += feedback * l_in * 0.5

    cutoff = 5000 - 3000 * dark
    lowpass(left, rate, cutoff, loop=True)
    lowpass(right, rate, cutoff, loop=True)
    peak = max(max(abs(v) for v in left), max(abs(v) for v in right))
    g = 0.7 / peak
    for i in range(total):
        left[i] *= g
        right[i] *= g
    return left, right


# ---- files ----

def write_wav(path, rate, channels):
    n = len(channels[0])
    frames = array("h", bytes(2 * n * len(channels)))
    k = 0
    for i in range(n):
        for ch in channels:
            v = ch[i]
            v = -1.0 if v < -1.0 else 1.0 if v > 1.0 else v
            frames[k] = int(round(v * 32767))
            k += 1
    if sys.byteorder != "little":
        frames.byteswap()
    data = frames.tobytes()
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, len(channels), rate, rate * 2 * len(channels),
                                      2 * len(channels), 16))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def encode(wav, ogg, quality):
    subprocess.run(["oggenc", "-Q", "-q", quality, "--serial", SERIAL, "-o", ogg, wav], check=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--only", default=None, help="make only this sound or piece")
    args = parser.parse_args()
    if shutil.which("oggenc") is None:
        print("gen_sounds: oggenc not found (Debian package vorbis-tools)", file=sys.stderr)
        return 1

    sfx_dir = os.path.join(args.root, "data", "sfx")
    music_dir = os.path.join(args.root, "data", "music")
    os.makedirs(sfx_dir, exist_ok=True)
    os.makedirs(music_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="gen_sounds_") as scratch:
        for name in SFX_NAMES:
            if args.only and name != args.only:
                continue
            # Each sound has its own seed, so one can be remade alone.
            rng = random.Random(name)
            buf, peak = make_sfx(name, rng)
            buf = fade_out(normalise(buf, peak), SFX_RATE)
            wav = os.path.join(scratch, name + ".wav")
            write_wav(wav, SFX_RATE, [buf])
            encode(wav, os.path.join(sfx_dir, name + ".ogg"), SFX_QUALITY)
        for name in PIECES:
            if args.only and name != args.only:
                continue
            left, right = make_music(name)
            wav = os.path.join(scratch, name + ".wav")
            write_wav(wav, MUSIC_RATE, [left, right])
            encode(wav, os.path.join(music_dir, name + ".ogg"), MUSIC_QUALITY)
            print(f"gen_sounds: music {name} {len(left) / MUSIC_RATE:.1f} s")
    print(f"gen_sounds: {len(SFX_NAMES)} effects, {len(PIECES)} pieces")
    return 0


if __name__ == "__main__":
    sys.exit(main())
