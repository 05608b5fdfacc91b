#!/usr/bin/env python3
"""Synthesises the game's sound effects and its looping music track as WAV files.

Everything is made from sine waves, filtered noise and envelopes, so the project owns every
sample. The output is deterministic (fixed random seeds): running the tool again writes the
same bytes. Files are mono, 22050 Hz, 16-bit, peak-normalised below full scale.

    python3 tools/gen_sounds.py            # writes content/Sounds/*.wav and content/tracks/*.wav
    python3 tools/gen_sounds.py --out DIR  # writes DIR/Sounds and DIR/tracks instead
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050  # samples per second
EFFECT_PEAK = 0.8  # effects peak at about -2 dBFS
MUSIC_PEAK = 0.7  # the music sits a little lower; the game fades it to 0.75 on top
TWO_PI = 2.0 * math.pi


def note(name):
    """Frequency in Hz of a note name such as "C5", "F#4" or "Bb3" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def buffer(seconds):
    return [0.0] * int(seconds * RATE)


def add(buf, start_seconds, samples, gain=1.0, wrap=False):
    """Adds `samples` into `buf` from `start_seconds` on; `wrap` folds the tail onto the start."""
    start = int(start_seconds * RATE)
    n = len(buf)
    for i, s in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += s * gain


def tone(freq, seconds, partials=((1, 1.0),), attack=0.005, decay=4.0, vibrato=0.0,
         glide_to=None):
    """A note: additive partials (multiple, amplitude), a linear attack, an exponential decay
    (per second), optional vibrato depth (semitones at 5 Hz) and an optional pitch glide."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq
        if glide_to is not None:
            f = freq * (glide_to / freq) ** (t / seconds)
        if vibrato:
            f *= 2.0 ** (vibrato * math.sin(TWO_PI * 5.0 * t) / 12.0)
        s = 0.0
        for k, (mult, amp) in enumerate(partials):
            if f * mult >= 0.45 * RATE:
                continue  # above what the rate can carry: it would fold back as a false tone
            phase[k] += TWO_PI * f * mult / RATE
            # Upper partials die faster, as on struck and plucked instruments.
            s += amp * math.sin(phase[k]) * math.exp(-decay * (mult - 1) * 0.35 * t)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-decay * t)
        # A short fade at the very end avoids a click.
        tail = n - i
        if tail < 64:
            env *= tail / 64.0
        out[i] = s * env
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(samples, cutoff_hz):
    """One-pole low-pass."""
    a = math.exp(-TWO_PI * cutoff_hz / RATE)
    y = 0.0
    out = []
    for s in samples:
        y = (1 - a) * s + a * y
        out.append(y)
    return out


def bandpass(samples, centre_hz, q=1.5):
    """Biquad band-pass (constant peak gain)."""
    w = TWO_PI * centre_hz / RATE
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in samples:
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def echo(samples, delay_seconds, feedback, extra_seconds=0.0):
    out = list(samples) + [0.0] * int(extra_seconds * RATE)
    d = int(delay_seconds * RATE)
    for i in range(d, len(out)):
        out[i] += feedback * out[i - d]
    return out


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def fade_edges(samples, in_seconds=0.002, out_seconds=0.01):
    n = len(samples)
    a = max(1, int(in_seconds * RATE))
    b = max(1, int(out_seconds * RATE))
    for i in range(min(a, n)):
        samples[i] *= i / a
    for i in range(min(b, n)):
        samples[n - 1 - i] *= i / b
    return samples


BELL = ((1, 1.0), (2, 0.45), (3, 0.2), (4.2, 0.12))
PLUCK = ((1, 1.0), (2, 0.3), (4, 0.12))
SOFT = ((1, 1.0), (2, 0.15))
BRASS = ((1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (5, 0.2), (6, 0.12))


# --- effects -------------------------------------------------------------------------------


def sfx_intro():
    buf = buffer(1.1)
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        add(buf, i * 0.09, tone(note(n), 0.8, BELL, decay=3.5), 0.6)
    add(buf, 0.36, tone(note("E6"), 0.7, BELL, decay=4.0), 0.25)
    return echo(buf, 0.11, 0.25, 0.3)


def sfx_click():
    rng = random.Random(2)
    body = tone(2400, 0.035, SOFT, attack=0.0005, decay=140)
    grit = lowpass(noise(0.035, rng), 5000)
    return [b + 0.15 * g * math.exp(-200 * i / RATE) for i, (b, g) in enumerate(zip(body, grit))]


def button():
    return tone(880, 0.09, SOFT, attack=0.002, decay=38, glide_to=520)


def answer_right():
    buf = buffer(0.7)
    add(buf, 0.0, tone(note("E6"), 0.35, BELL, decay=7), 0.6)
    add(buf, 0.1, tone(note("B6"), 0.6, BELL, decay=5), 0.6)
    return buf


def answer_wrong():
    buf = buffer(0.6)
    add(buf, 0.0, lowpass(tone(note("G3"), 0.25, BRASS, attack=0.01, decay=5), 1800), 0.7)
    add(buf, 0.2, lowpass(tone(note("Eb3"), 0.4, BRASS, attack=0.01, decay=4,
                               glide_to=note("D3")), 1500), 0.7)
    return buf


def collect():
    buf = buffer(0.45)
    for i, n in enumerate(["E6", "G#6", "B6", "E7"]):
        add(buf, i * 0.045, tone(note(n), 0.25, PLUCK, decay=14), 0.45)
    return echo(buf, 0.07, 0.2)


def move_drag():
    rng = random.Random(7)
    n = int(0.25 * RATE)
    src = noise(0.25, rng)
    out = []
    # A band-pass that sweeps upwards, shaped as a soft rise and fall.
    chunk = 256
    for c in range(0, n, chunk):
        centre = 500 + 1700 * (c / n)
        out.extend(bandpass(src[c:c + chunk], centre, q=0.9))
    for i in range(n):
        t = i / n
        out[i] *= math.sin(math.pi * t) ** 1.5
    return out


def victory():
    buf = buffer(2.1)
    seq = [("C5", 0.0), ("E5", 0.12), ("G5", 0.24), ("C6", 0.36)]
    for n, t in seq:
        add(buf, t, lowpass(tone(note(n), 0.3, BRASS, attack=0.01, decay=6), 4000), 0.35)
    for n in ["C5", "E5", "G5", "C6"]:
        add(buf, 0.5, lowpass(tone(note(n), 1.5, BRASS, attack=0.03, decay=1.6, vibrato=0.12),
                               3500), 0.25)
    add(buf, 0.5, tone(note("C7"), 1.2, BELL, decay=3), 0.08)
    return echo(buf, 0.13, 0.2)


def hint():
    rng = random.Random(11)
    buf = buffer(1.0)
    add(buf, 0.0, tone(note("A5"), 0.6, SOFT, attack=0.05, decay=3, glide_to=note("A6")), 0.3)
    pentatonic = ["C6", "D6", "E6", "G6", "A6", "C7", "D7"]
    t = 0.05
    while t < 0.7:
        add(buf, t, tone(note(rng.choice(pentatonic)), 0.3, BELL, decay=10), 0.22)
        t += rng.uniform(0.05, 0.1)
    return echo(buf, 0.09, 0.3)


def clap():
    rng = random.Random(5)
    seconds = 2.4
    buf = buffer(seconds)
    # Many hands: short band-passed noise bursts at random times, thinning out at the end.
    t = 0.0
    while t < seconds - 0.1:
        burst = bandpass(noise(0.04, rng), rng.uniform(900, 2200), q=1.2)
        burst = [s * math.exp(-90 * i / RATE) for i, s in enumerate(burst)]
        density = 1.0 - 0.6 * (t / seconds)
        add(buf, t, burst, rng.uniform(0.4, 1.0) * density)
        t += rng.expovariate(38.0)
    n = len(buf)
    for i in range(n):
        x = i / n
        buf[i] *= min(1.0, x / 0.04) * (1.0 - x) ** 0.7
    return buf


EFFECTS = {
    "sfx_intro": sfx_intro,
    "sfx_click": sfx_click,
    "Button": button,
    "Answer_Right": answer_right,
    "Answer_Wrong": answer_wrong,
    "Collect": collect,
    "Move_Drag": move_drag,
    "Victory": victory,
    "Hint": hint,
    "Clap": clap,
}


# --- music ---------------------------------------------------------------------------------


def theme():
    """Eight bars at 120 beats per minute (16 s) over C - Am - F - G, looping seamlessly: every
    note tail that runs past the end is folded onto the start."""
    bpm = 120
    beat = 60.0 / bpm
    bars = 8
    buf = buffer(bars * 4 * beat)
    chords = [
        ["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"],
        ["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"],
    ]
    roots = ["C3", "A2", "F2", "G2", "C3", "A2", "F2", "G2"]
    melody = [
        # (bar, beat, note, beats long)
        (0, 0, "E5", 1), (0, 1, "G5", 1), (0, 2, "C6", 1.5), (0, 3.5, "B5", 0.5),
        (1, 0, "A5", 1.5), (1, 1.5, "G5", 0.5), (1, 2, "E5", 2),
        (2, 0, "F5", 1), (2, 1, "A5", 1), (2, 2, "C6", 1), (2, 3, "A5", 1),
        (3, 0, "G5", 2), (3, 2, "D5", 1), (3, 3, "B4", 1),
        (4, 0, "C5", 1), (4, 1, "E5", 1), (4, 2, "G5", 1.5), (4, 3.5, "A5", 0.5),
        (5, 0, "C6", 1.5), (5, 1.5, "B5", 0.5), (5, 2, "A5", 2),
        (6, 0, "A5", 1), (6, 1, "G5", 1), (6, 2, "F5", 1), (6, 3, "E5", 1),
        (7, 0, "D5", 2), (7, 2, "G5", 1), (7, 3, "B4", 1),
    ]
    for bar in range(bars):
        t0 = bar * 4 * beat
        # Pad: the chord, soft and slow.
        for n in chords[bar]:
            add(buf, t0, tone(note(n), 4 * beat + 0.6, SOFT, attack=0.25, decay=0.5,
                              vibrato=0.05), 0.09, wrap=True)
        # Bass on beats 1 and 3.
        for b in (0, 2):
            add(buf, t0 + b * beat, tone(note(roots[bar]), 1.9 * beat, PLUCK, attack=0.01,
                                         decay=2.2), 0.32, wrap=True)
        # Arpeggio in eighths, an octave up.
        arp = chords[bar] + [chords[bar][1]]
        for e in range(8):
            n = arp[e % 4]
            freq = note(n) * 2
            add(buf, t0 + e * beat / 2, tone(freq, 0.5, PLUCK, attack=0.003, decay=7), 0.07,
                wrap=True)
    for bar, b, n, length in melody:
        add(buf, bar * 4 * beat + b * beat,
            tone(note(n), length * beat + 0.4, BELL, attack=0.01, decay=2.2 / length),
            0.22, wrap=True)
    # A soft shaker on the off-beats.
    rng = random.Random(3)
    for i in range(bars * 4):
        hit = lowpass(noise(0.05, rng), 7000)
        hit = [s * math.exp(-70 * k / RATE) for k, s in enumerate(hit)]
        add(buf, (i + 0.5) * beat, hit, 0.05, wrap=True)
    return buf


TRACKS = {"theme": theme}


# --- output --------------------------------------------------------------------------------


def write_wav(path, samples):
    frames = bytearray()
    for s in samples:
        v = max(-32767, min(32767, int(round(s * 32767))))
        frames += struct.pack("<h", v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"),
                        help="content folder to write Sounds/ and tracks/ into")
    args = parser.parse_args()
    sounds = os.path.join(args.out, "Sounds")
    tracks = os.path.join(args.out, "tracks")
    os.makedirs(sounds, exist_ok=True)
    os.makedirs(tracks, exist_ok=True)
    for name, make in EFFECTS.items():
        samples = normalise(fade_edges(make()), EFFECT_PEAK)
        write_wav(os.path.join(sounds, name + ".wav"), samples)
        print(f"Sounds/{name}.wav  {len(samples) / RATE:.2f} s")
    for name, make in TRACKS.items():
        # No edge fades: the track loops, and its tails already wrap onto its start.
        samples = normalise(make(), MUSIC_PEAK)
        write_wav(os.path.join(tracks, name + ".wav"), samples)
        print(f"tracks/{name}.wav  {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
