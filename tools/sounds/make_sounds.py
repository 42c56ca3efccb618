#!/usr/bin/env python3
"""Writes the game's sound clips as 16-bit mono WAV files into assets/sounds/.

Every clip is one function registered with @clip; each gets its own random
generator seeded by its name, so adding a clip never changes the others and
two runs write the same bytes.

    python3 tools/sounds/make_sounds.py            # every clip
    python3 tools/sounds/make_sounds.py click      # only the named ones
    python3 tools/sounds/make_sounds.py --out DIR  # somewhere else
"""

import argparse
import math
import os
import random
import struct
import sys
import wave

SR = 22050
TAU = 2.0 * math.pi

# Every clip's loudest 400 ms (or the whole clip, if shorter) is brought to this
# RMS level; the soft limiter then keeps peaks under the ceiling.
TARGET_RMS_DB = -18.0
LIMIT_KNEE = 0.6
LIMIT_CEILING = 0.89  # about -1 dBFS
LOUDNESS_WINDOW = 0.4


# ---------------------------------------------------------------- basics

def db(level):
    return 20.0 * math.log10(max(level, 1e-12))


def undb(decibels):
    return 10.0 ** (decibels / 20.0)


def samples(seconds):
    return int(round(seconds * SR))


def note(name):
    """'A4' -> 440.0; sharps as 'C#4', flats as 'Bb3'."""
    steps = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    i = 1
    semis = steps[name[0]]
    while name[i] in "#b":
        semis += 1 if name[i] == "#" else -1
        i += 1
    midi = 12 * (int(name[i:]) + 1) + semis
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def cents(freq, c):
    return freq * 2.0 ** (c / 1200.0)


def silence(n):
    return [0.0] * n


def mix_into(dest, src, at=0, gain=1.0):
    """Adds src into dest from index at, growing dest when src runs past its end."""
    end = at + len(src)
    if end > len(dest):
        dest.extend([0.0] * (end - len(dest)))
    for i, s in enumerate(src):
        dest[at + i] += s * gain
    return dest


def multiply(a, b):
    return [x * y for x, y in zip(a, b)]


def scale(x, gain):
    return [s * gain for s in x]


# ---------------------------------------------------------------- oscillators

def sine(freq, n, phase=0.0, sweep_to=None):
    """A sine; with sweep_to the pitch glides exponentially to that frequency."""
    out = [0.0] * n
    ratio = (sweep_to / freq) ** (1.0 / max(n - 1, 1)) if sweep_to else 1.0
    f = freq
    for i in range(n):
        out[i] = math.sin(phase)
        phase += TAU * f / SR
        f *= ratio
    return out


def harmonic_table(amplitudes, size=2048):
    """One cycle made of harmonics 1..len(amplitudes)."""
    table = [0.0] * size
    for k, a in enumerate(amplitudes, start=1):
        if a:
            w = TAU * k / size
            for i in range(size):
                table[i] += a * math.sin(w * i)
    peak = max(abs(v) for v in table) or 1.0
    return [v / peak for v in table]


def saw_table(freq, rolloff=1.0):
    """A saw with only the harmonics below Nyquist at this pitch, so it does not alias."""
    count = max(1, int(SR * 0.45 / freq))
    return harmonic_table([1.0 / k ** rolloff for k in range(1, count + 1)])


def table_osc(table, freq, n, phase=0.0, vibrato_hz=0.0, vibrato_cents=0.0):
    """Reads a one-cycle table with linear interpolation; phase is in cycles."""
    size = len(table)
    out = [0.0] * n
    pos = (phase % 1.0) * size
    step = freq * size / SR
    depth = vibrato_cents / 1200.0 * math.log(2.0)
    for i in range(n):
        j = int(pos)
        frac = pos - j
        a = table[j % size]
        b = table[(j + 1) % size]
        out[i] = a + (b - a) * frac
        if vibrato_hz:
            pos += step * (1.0 + depth * math.sin(TAU * vibrato_hz * i / SR))
        else:
            pos += step
        if pos >= size:
            pos -= size
    return out


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


# ---------------------------------------------------------------- envelopes

def env_exp(n, tau, attack=0.0):
    """A linear attack of `attack` seconds, then exponential decay with time constant tau."""
    a = samples(attack)
    out = [0.0] * n
    for i in range(n):
        if i < a:
            out[i] = i / a
        else:
            out[i] = math.exp(-(i - a) / (tau * SR))
    return out


def env_swell(n, attack, release):
    """Raised-cosine rise over attack, hold, raised-cosine fall to exactly zero over release."""
    a = max(1, samples(attack))
    r = max(1, samples(release))
    out = [1.0] * n
    for i in range(min(a, n)):
        out[i] = 0.5 - 0.5 * math.cos(math.pi * i / a)
    for k in range(min(r, n)):
        i = n - 1 - k
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * k / r)
    return out


def fade_edges(x, fade_in=0.0005, fade_out=0.005):
    """Short ramps so a clip never starts or stops on a step."""
    x = list(x)
    fi = min(samples(fade_in), len(x))
    fo = min(samples(fade_out), len(x))
    for i in range(fi):
        x[i] *= i / fi
    for k in range(fo):
        x[len(x) - 1 - k] *= k / fo
    return x


# ---------------------------------------------------------------- filters

def _pole(cutoff):
    return math.exp(-TAU * cutoff / SR)


def lowpass(x, cutoff, state=0.0):
    p = _pole(cutoff)
    out = [0.0] * len(x)
    y = state
    for i, s in enumerate(x):
        y = s + p * (y - s)
        out[i] = y
    return out


def highpass(x, cutoff):
    p = _pole(cutoff)
    out = [0.0] * len(x)
    y = 0.0
    for i, s in enumerate(x):
        y = s + p * (y - s)
        out[i] = s - y
    return out


def lowpass2(x, cutoff):
    """Two one-poles in a row: a softer, 12 dB/octave slope."""
    return lowpass(lowpass(x, cutoff), cutoff)


def echo(x, delay, feedback, wet):
    d = samples(delay)
    buf = [0.0] * len(x)
    for i, s in enumerate(x):
        buf[i] = s + (feedback * buf[i - d] if i >= d else 0.0)
    return [s + wet * (b - s) for s, b in zip(x, buf)]


# ---------------------------------------------------------------- instruments

def pluck(freq, seconds, rng, decay=0.996, brightness=0.5):
    """Karplus-Strong string; an allpass in the loop supplies the fraction of a sample the period needs.

    brightness 0..1 shapes the noise burst (dull thumb to bright pick); decay is the
    loop gain per pass, so lower pitches ring longer for the same value, as real strings do.
    """
    n = samples(seconds)
    period = SR / freq - 0.5  # the two-point average delays by half a sample
    length = int(period - 0.1)
    frac = period - length
    c = (1.0 - frac) / (1.0 + frac)

    burst = noise(length, rng)
    burst = lowpass(burst, 200.0 + brightness * 8000.0)
    mean = sum(burst) / length
    burst = [s - mean for s in burst]
    peak = max(abs(s) for s in burst) or 1.0
    line = [s / peak for s in burst]

    out = [0.0] * n
    prev = 0.0
    ap_in = 0.0
    ap_out = 0.0
    j = 0
    for i in range(n):
        cur = line[j]
        avg = decay * 0.5 * (cur + prev)
        prev = cur
        ap = c * avg + ap_in - c * ap_out
        ap_in = avg
        ap_out = ap
        line[j] = ap
        out[i] = cur
        j += 1
        if j == length:
            j = 0
    return fade_edges(out, 0.001, 0.05)


def pad_voice(freq, seconds, rng, attack, release, cutoff=900.0, detune=7.0):
    """Two slightly detuned soft saws with slow vibrato, rounded off by a lowpass."""
    n = samples(seconds)
    out = silence(n)
    for c in (-detune, detune):
        f = cents(freq, c)
        osc = table_osc(saw_table(f, rolloff=1.4), f, n, phase=rng.random(),
                        vibrato_hz=rng.uniform(0.15, 0.3), vibrato_cents=4.0)
        mix_into(out, osc, 0, 0.5)
    out = lowpass2(out, cutoff)
    return multiply(out, env_swell(n, attack, release))


# ---------------------------------------------------------------- loops and level

def fold_loop(x, n):
    """Wraps everything past n back onto the start, as if the loop had already been playing."""
    out = [0.0] * n
    for i, s in enumerate(x):
        out[i % n] += s
    return out


def circular(process, x, passes=2):
    """Runs a filter with memory over a loop: earlier passes warm its state, the last one is kept."""
    n = len(x)
    return process(x * passes)[-n:]


def loudness(x):
    """RMS of the loudest window (momentary loudness), whole clip when it is shorter."""
    w = min(samples(LOUDNESS_WINDOW), len(x))
    hop = max(1, w // 4)
    energy = sum(s * s for s in x[:w])
    best = energy
    for start in range(hop, len(x) - w + 1, hop):
        energy = sum(s * s for s in x[start:start + w])
        best = max(best, energy)
    return math.sqrt(best / w)


def normalise(x):
    gain = undb(TARGET_RMS_DB) / max(loudness(x), 1e-9)
    span = LIMIT_CEILING - LIMIT_KNEE
    out = [0.0] * len(x)
    for i, s in enumerate(x):
        s *= gain
        m = abs(s)
        if m > LIMIT_KNEE:
            # tanh knee: slope 1 where it starts, never reaches the ceiling
            m = LIMIT_KNEE + span * math.tanh((m - LIMIT_KNEE) / span)
            s = math.copysign(m, s)
        out[i] = s
    return out


def to_pcm(x):
    return struct.pack("<%dh" % len(x), *(max(-32767, min(32767, int(round(s * 32767.0)))) for s in x))


def write_wav(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(to_pcm(x))


# ---------------------------------------------------------------- clips

CLIPS = []


def clip(name, loop=False):
    def register(fn):
        CLIPS.append((name, fn, loop))
        return fn
    return register


@clip("click")
def click(rng):
    n = samples(0.05)
    # a falling sine gives the "tick" its pitch; a quieter fifth above adds sparkle without bite
    body = multiply(sine(2400.0, n, sweep_to=1900.0), env_exp(n, 0.007, attack=0.0006))
    shine = multiply(sine(3600.0, n, sweep_to=2900.0), env_exp(n, 0.004, attack=0.0006))
    m = samples(0.003)
    tap = multiply(highpass(noise(m, rng), 3000.0), env_exp(m, 0.0008))
    out = mix_into(scale(body, 0.8), shine, 0, 0.3)
    mix_into(out, lowpass(tap, 7000.0), 0, 0.25)
    return fade_edges(out, 0.0003, 0.01)


@clip("menu_music", loop=True)
def menu_music(rng):
    bpm = 90
    beat = SR * 60 // bpm  # 14700 samples: every step lands on a whole sample
    bar = 4 * beat
    eighth = beat // 2
    loop_len = 4 * bar  # 32/3 s

    # I - vi - IV - V: the V leans back into the I at the seam
    chords = [
        {"pad": ["C3", "G3", "E4"], "bass": ["C2", "G2"], "arp": ["C4", "E4", "G4", "C5", "E5"]},
        {"pad": ["A2", "E3", "C4"], "bass": ["A1", "E2"], "arp": ["A3", "E4", "A4", "C5", "E5"]},
        {"pad": ["F2", "C3", "A3"], "bass": ["F1", "C2"], "arp": ["F3", "C4", "F4", "A4", "C5"]},
        {"pad": ["G2", "D3", "B3"], "bass": ["G1", "D2"], "arp": ["G3", "D4", "G4", "B4", "D5"]},
    ]
    pattern = [0, 2, 1, 3, 2, 4, 3, 2]
    last_bar_pattern = [0, 2, 1, 3, 4, 3, 2, 1]  # turns downward into the repeat

    pad = []
    for b, chord in enumerate(chords):
        for name in chord["pad"]:
            # one bar plus the release, which overlaps the next chord's swell
            voice = pad_voice(note(name), 60.0 / bpm * 4 + 1.4, rng, attack=1.0, release=1.4)
            mix_into(pad, voice, b * bar, 0.12)

    bass = []
    for b, chord in enumerate(chords):
        for half, name in enumerate(chord["bass"]):
            f = note(name)
            n = 2 * beat + samples(0.4)
            tone = mix_into(sine(f, n), sine(2 * f, n), 0, 0.25)
            tone = multiply(tone, env_exp(n, 0.9, attack=0.03))
            mix_into(bass, fade_edges(tone, 0.0, 0.4), b * bar + half * 2 * beat, 0.16)

    plucks = []
    for b, chord in enumerate(chords):
        steps = last_bar_pattern if b == len(chords) - 1 else pattern
        for k, idx in enumerate(steps):
            accent = 1.0 if k == 0 else (0.8 if k == 4 else 0.62)
            velocity = accent * rng.uniform(0.92, 1.0)
            at = b * bar + k * eighth + rng.randint(0, samples(0.008))  # a hand is never exact
            tone = pluck(note(chord["arp"][idx]), 2.2, rng, decay=0.995, brightness=0.15 + 0.15 * velocity)
            mix_into(plucks, tone, at, velocity * 1.1)

    # render long, then fold the tails onto the start before any effect with memory
    mix = fold_loop(pad, loop_len)
    mix_into(mix, fold_loop(bass, loop_len))
    sparkle = fold_loop(plucks, loop_len)
    sparkle = circular(lambda x: echo(x, 60.0 / bpm * 0.75, 0.32, 0.3), sparkle)
    mix_into(mix, sparkle)
    mix = circular(lambda x: lowpass(x, 6500.0), mix)
    mix = circular(lambda x: highpass(x, 30.0), mix)
    return mix


# ---------------------------------------------------------------- main

def seam_report(x):
    """How big the jump from the last sample to the first is, next to the clip's own steps."""
    steps = sorted(abs(x[i] - x[i - 1]) for i in range(1, len(x)))
    jump = abs(x[0] - x[-1])
    return "seam step %.4f (median step %.4f, largest %.4f)" % (jump, steps[len(steps) // 2], steps[-1])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets", "sounds"))
    parser = argparse.ArgumentParser(description="Writes the game's sound clips as WAV files.")
    parser.add_argument("names", nargs="*", help="clips to write (default: all)")
    parser.add_argument("--out", default=default_out, help="output folder (default: assets/sounds)")
    args = parser.parse_args()

    known = [name for name, _, _ in CLIPS]
    unknown = [n for n in args.names if n not in known]
    if unknown:
        parser.error("unknown clip(s) %s; known: %s" % (", ".join(unknown), ", ".join(known)))

    os.makedirs(args.out, exist_ok=True)
    for name, fn, loop in CLIPS:
        if args.names and name not in args.names:
            continue
        x = normalise(fn(random.Random(name)))
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, x)
        peak = max(abs(s) for s in x)
        line = "%-12s %7d bytes %6.3f s  peak %6.2f dBFS  loudness %6.2f dBFS" % (
            name, os.path.getsize(path), len(x) / SR, db(peak), db(loudness(x)))
        if loop:
            line += "  " + seam_report(x)
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
