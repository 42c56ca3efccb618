#!/usr/bin/env python3
"""Writes the game's sound clips as mono Ogg Vorbis files into assets/sounds/ (Debian's oggenc, from
vorbis-tools, encodes the 16-bit samples; about an eighth of the WAV size, for the browser's download).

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
import io
import shutil
import struct
import subprocess
import sys
import wave
import zlib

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


# ---------------------------------------------------------------- curves and drift

def curve(points, n, log=False):
    """Samples (seconds, value) breakpoints n times, straight lines between them, ends held.

    With log the line runs in log space, so pitch glides sound even.
    """
    pts = sorted(points)
    if log:
        pts = [(t, math.log(v)) for t, v in pts]
    out = [0.0] * n
    k = 0
    for i in range(n):
        t = i / SR
        while k + 1 < len(pts) and pts[k + 1][0] <= t:
            k += 1
        t0, v0 = pts[k]
        if k + 1 < len(pts) and t > t0:
            t1, v1 = pts[k + 1]
            v = v0 + (v1 - v0) * (t - t0) / (t1 - t0)
        else:
            v = v0 if t >= t0 else pts[0][1]
        out[i] = math.exp(v) if log else v
    return out


def drift(n, rng, rate, lo=-1.0, hi=1.0, wrap=False):
    """Random values `rate` times a second joined by cosine ramps: slow, natural wandering.

    With wrap the count is rounded so the last ramp runs back into the first value, for loops.
    """
    if wrap:
        count = max(2, int(round(n * rate / SR)))
        step = n / count
        pts = [rng.uniform(lo, hi) for _ in range(count)]
    else:
        step = SR / rate
        count = int(n / step) + 2
        pts = [rng.uniform(lo, hi) for _ in range(count + 1)]
    out = [0.0] * n
    for i in range(n):
        t = i / step
        j = int(t)
        w = 0.5 - 0.5 * math.cos(math.pi * (t - j))
        a = pts[j % count] if wrap else pts[j]
        b = pts[(j + 1) % count] if wrap else pts[j + 1]
        out[i] = a + (b - a) * w
    return out


def sparse_gate(n, rng, density, tau):
    """Random clicks (about `density` a second) each dying away over tau: crackle, rips, fizz."""
    out = [0.0] * n
    decay = math.exp(-1.0 / (tau * SR))
    p = density / SR
    level = 0.0
    for i in range(n):
        if rng.random() < p:
            level = max(level, rng.uniform(0.3, 1.0))
        out[i] = level
        level *= decay
    return out


# ---------------------------------------------------------------- more filters

def svf(x, freq, q=0.707, mode="bp"):
    """A trapezoidal state-variable filter; freq may be a per-sample list so it can sweep.

    "bp" is scaled to unity gain at the centre, so its Q changes the width and not the level.
    """
    n = len(x)
    out = [0.0] * n
    k = 1.0 / q
    sweep = isinstance(freq, list)
    ic1 = ic2 = 0.0
    a1 = a2 = a3 = 0.0
    if not sweep:
        g = math.tan(math.pi * min(freq, 0.45 * SR) / SR)
        a1 = 1.0 / (1.0 + g * (g + k))
        a2 = g * a1
        a3 = g * a2
    bp = mode == "bp"
    lp = mode == "lp"
    for i in range(n):
        if sweep:
            g = math.tan(math.pi * min(freq[i], 0.45 * SR) / SR)
            a1 = 1.0 / (1.0 + g * (g + k))
            a2 = g * a1
            a3 = g * a2
        v0 = x[i]
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if bp:
            out[i] = k * v1
        elif lp:
            out[i] = v2
        else:
            out[i] = v0 - k * v1 - v2
    return out


def room(x, size=1.0, decay=0.6, wet=0.25, damp=4000.0):
    """A small Schroeder room: four damped combs into two allpasses; the clip grows by the tail.

    decay is the time in seconds for the tail to fall by 60 dB.
    """
    tail = samples(decay)
    dry = list(x) + [0.0] * tail
    n = len(dry)
    wetsig = [0.0] * n
    p = _pole(damp)
    for d in (558, 594, 638, 678):
        d = max(1, int(d * size))
        fb = 10.0 ** (-3.0 * d / (decay * SR))
        buf = [0.0] * n
        lp = 0.0
        for i in range(n):
            back = buf[i - d] if i >= d else 0.0
            lp = back + p * (lp - back)
            buf[i] = dry[i] + fb * lp
            # only the delayed part goes on, so the dry hit is not smeared by the allpasses
            wetsig[i] += lp * 0.25
    for d in (113, 278):
        d = max(1, int(d * size))
        g = 0.5
        out = [0.0] * n
        for i in range(n):
            back = out[i - d] if i >= d else 0.0
            inp = wetsig[i - d] if i >= d else 0.0
            out[i] = -g * wetsig[i] + inp + g * back
        wetsig = out
    return [s + wet * r for s, r in zip(dry, wetsig)]


# ---------------------------------------------------------------- sound sources

def osc_curve(table, freqs, phase=0.0):
    """Reads a one-cycle table at a per-sample frequency (a list), for glides and vibrato."""
    size = len(table)
    out = [0.0] * len(freqs)
    pos = (phase % 1.0) * size
    k = size / SR
    for i, f in enumerate(freqs):
        j = int(pos)
        frac = pos - j
        a = table[j]
        b = table[(j + 1) % size]
        out[i] = a + (b - a) * frac
        pos += f * k
        while pos >= size:
            pos -= size
    return out


def thump(n, start, end, tau, attack=0.0005):
    """A low sine falling in pitch under a fast decay: the body of hits and shots."""
    return multiply(sine(start, n, sweep_to=end), env_exp(n, tau, attack=attack))


def burst(n, rng, tau, attack=0.0):
    """White noise under an exponential decay."""
    return multiply(noise(n, rng), env_exp(n, tau, attack=attack))


def modes(tones, n, rng=None, attack=0.0):
    """Decaying sines (freq, amplitude, tau): struck wood, metal, glass.

    Random phases (with rng) give a hard strike its click; a soft mallet wants zero phase and an attack.
    """
    out = silence(n)
    for f, a, tau in tones:
        if f >= 0.45 * SR:
            continue
        ph = rng.uniform(0.0, TAU) if rng else 0.0
        mix_into(out, multiply(sine(f, n, phase=ph), env_exp(n, tau, attack=attack)), 0, a)
    return out


# Formant centres (Hz) for an adult voice; smaller voices scale them up.
VOWELS = {
    "i": (280.0, 2250.0, 2900.0),
    "e": (500.0, 1850.0, 2500.0),
    "ae": (680.0, 1700.0, 2450.0),
    "a": (750.0, 1150.0, 2500.0),
    "o": (520.0, 880.0, 2400.0),
    "u": (320.0, 800.0, 2250.0),
}
FORMANT_Q = (5.0, 9.0, 12.0)
FORMANT_GAIN = (1.0, 0.5, 0.3)


def vowel_tracks(seq, n, shift=1.0):
    """[(seconds, vowel), ...] to three formant frequency curves."""
    return [curve([(t, VOWELS[v][k] * shift) for t, v in seq], n, log=True) for k in range(3)]


def formants(x, tracks, gains=FORMANT_GAIN):
    out = silence(len(x))
    for track, q, g in zip(tracks, FORMANT_Q, gains):
        mix_into(out, svf(x, track, q), 0, g)
    return out


def voice(pitch, tracks, rng, breath=0.15, rolloff=1.0):
    """A voice: a band-limited glottal saw plus breath noise, shaped by three formants."""
    n = len(pitch)
    src = osc_curve(saw_table(max(pitch), rolloff=rolloff), pitch, rng.random())
    mix_into(src, lowpass(noise(n, rng), 5000.0), 0, breath)
    return formants(src, tracks)


def crowd(rng, seconds, voices, pitch_shape, vowels, amp, spread=0.08, stretch=0.1,
          high_share=0.4, breath=0.2, hiss=0.25, rolloff=0.9):
    """Several voices saying the same thing a little apart: a crowd's shout.

    pitch_shape and amp are (seconds, value) breakpoints; pitch values multiply each
    voice's own base pitch. A shared noise "hiss" through the same vowel adds the many.
    """
    n = samples(seconds)
    out = silence(n)
    for v in range(voices):
        high = rng.random() < high_share
        base = rng.uniform(200.0, 290.0) if high else rng.uniform(105.0, 165.0)
        shift = (1.17 if high else 1.0) * rng.uniform(0.94, 1.06)
        st = 1.0 + rng.uniform(-stretch, stretch)
        at = samples(rng.uniform(0.0, spread))
        m = n - at
        ps = [(t * st, base * r) for t, r in pitch_shape]
        pitch = curve(ps, m, log=True)
        wob = drift(m, rng, 6.0, -0.025, 0.025)
        pitch = [p * (1.0 + w) for p, w in zip(pitch, wob)]
        tracks = vowel_tracks([(t * st, s) for t, s in vowels], m, shift)
        env = curve([(t * st, a) for t, a in amp], m)
        sung = multiply(voice(pitch, tracks, rng, breath, rolloff), env)
        mix_into(out, sung, at, rng.uniform(0.6, 1.0))
    if hiss:
        tracks = vowel_tracks(vowels, n, 1.08)
        air = formants(highpass(noise(n, rng), 300.0), tracks)
        mix_into(out, multiply(air, curve(amp, n)), 0, hiss * voices ** 0.5)
    return out


def clap_hit(rng, centre):
    """One clap: a couple of noise spikes a few ms apart through a hand-sized band."""
    n = samples(0.07)
    env = env_exp(n, 0.011)
    second = samples(rng.uniform(0.002, 0.007))
    for i in range(n):
        env[i] = 0.55 * env[i] + math.exp(-i / (0.0018 * SR))
        if i >= second:
            env[i] += 0.6 * math.exp(-(i - second) / (0.0025 * SR))
    hit = multiply(noise(n, rng), env)
    hit = svf(hit, centre, 1.2)
    return fade_edges(hit, 0.0003, 0.01)


def applause(rng, seconds, clappers, amp, rate=(3.5, 6.0)):
    """Many clappers, each at their own pace and pitch, under an overall (seconds, level) shape."""
    n = samples(seconds)
    out = silence(n)
    shape = curve(amp, n)
    for _ in range(clappers):
        period = 1.0 / rng.uniform(*rate)
        centre = rng.uniform(900.0, 2400.0)
        gain = rng.uniform(0.4, 1.0)
        t = rng.uniform(0.0, period)
        while t < seconds:
            i = samples(t)
            level = shape[min(i, n - 1)] * gain * rng.uniform(0.7, 1.0)
            if level > 0.01:
                mix_into(out, clap_hit(rng, cents(centre, rng.uniform(-150, 150))), i, level)
            t += period * rng.uniform(0.85, 1.15)
    return out[:n]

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


OGG_QUALITY = 3  # about 45 kbit/s at 22050 Hz mono: clean hits and voices


def write_ogg(path, x, name):
    """Encodes through oggenc; the stream's serial number comes from the name, so the bytes repeat."""
    oggenc = shutil.which("oggenc")
    if not oggenc:
        sys.exit("make_sounds: oggenc is missing (apt-get install vorbis-tools)")
    wav = io.BytesIO()
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(to_pcm(x))
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    subprocess.run([oggenc, "--quiet", "-q", str(OGG_QUALITY), "--serial", str(serial), "-o", path, "-"],
                   input=wav.getvalue(), check=True)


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


# ---- loops

BREATH_SECONDS = 5.0
# 16-bit mono at 22050 Hz is 44.1 kB a second, so loops stay under about 5.6 s to keep files under 250 kB
WIND_SECONDS = 5.6


@clip("breath_loop", loop=True)
def breath_loop(rng):
    n = samples(BREATH_SECONDS)
    # the nose draws air in brighter and shorter; the sigh out is lower and longer
    inhale_f = curve([(0.3, 1200.0), (1.9, 1700.0)], n, log=True)
    exhale_f = curve([(2.2, 800.0), (4.5, 520.0)], n, log=True)
    inhale = circular(lambda s: lowpass2(svf(s, inhale_f * 2, 0.9), 4000.0), noise(n, rng))
    exhale = circular(lambda s: lowpass2(svf(s, exhale_f * 2, 0.7), 2200.0), noise(n, rng))
    inhale_env = curve([(0.3, 0.0), (0.8, 0.55), (1.55, 0.8), (1.95, 0.0)], n)
    exhale_env = curve([(2.2, 0.0), (2.45, 1.0), (3.3, 0.55), (4.6, 0.0)], n)
    out = multiply(inhale, [e * e for e in inhale_env])
    mix_into(out, multiply(exhale, [e * e for e in exhale_env]))
    # a faint, even room tone so the pauses are not dead silence
    mix_into(out, circular(lambda s: lowpass2(s, 900.0), noise(n, rng)), 0, 0.015)
    return circular(lambda s: highpass(s, 80.0), out)


@clip("wind_loop", loop=True)
def wind_loop(rng):
    n = samples(WIND_SECONDS)
    # gusts: a slow wander that wraps, with a second, quicker one on top
    gust = drift(n, rng, 0.7, 0.0, 1.0, wrap=True)
    flutter = drift(n, rng, 3.0, -0.15, 0.15, wrap=True)
    g = [min(1.0, max(0.0, a + b)) for a, b in zip(gust, flutter)]
    body_f = [250.0 + 650.0 * v for v in g]
    body = circular(lambda s: lowpass2(svf(s, body_f * 2, 1.1), 1800.0), noise(n, rng))
    out = multiply(body, [0.2 + 0.8 * v for v in g])
    air = circular(lambda s: highpass(lowpass(s, 5000.0), 1500.0), noise(n, rng))
    mix_into(out, multiply(air, [v * v for v in g]), 0, 0.06)
    rumble = circular(lambda s: lowpass2(s, 140.0), noise(n, rng))
    mix_into(out, multiply(rumble, [0.6 + 0.4 * v for v in g]), 0, 2.5)
    whistle_f = [700.0 + 500.0 * v for v in g]
    whistle = circular(lambda s: svf(s, whistle_f * 2, 10.0), noise(n, rng))
    mix_into(out, multiply(whistle, [v ** 3 for v in g]), 0, 0.5)
    return circular(lambda s: highpass(s, 35.0), out)


# ---- crowd

CHEER_SECONDS = 2.0


def crowd_room(x, size, decay, wet):
    """Puts a cheer in a room and trims the tail so no cheer runs past CHEER_SECONDS."""
    return fade_edges(room(x, size, decay, wet)[:samples(CHEER_SECONDS)], 0.0005, 0.25)

@clip("cheer_1")
def cheer_yeah(rng):
    # "yeah!": a glide from ee through eh to ah, pitch thrown up then falling off
    out = crowd(rng, 1.4, 9,
                pitch_shape=[(0.0, 1.0), (0.12, 1.45), (0.35, 1.3), (0.8, 0.85)],
                vowels=[(0.0, "i"), (0.08, "e"), (0.2, "ae"), (0.45, "a")],
                amp=[(0.0, 0.0), (0.05, 1.0), (0.4, 0.85), (0.85, 0.0)])
    return crowd_room(out, 1.1, 0.7, 0.22)


@clip("cheer_2")
def cheer_whoo(rng):
    # "whoo": a high oo that swoops up, wavers and slides down
    out = crowd(rng, 1.7, 6,
                pitch_shape=[(0.0, 1.2), (0.25, 2.3), (0.8, 2.15), (1.25, 1.4)],
                vowels=[(0.0, "u"), (0.6, "u"), (1.2, "o")],
                amp=[(0.0, 0.0), (0.12, 0.8), (0.5, 1.0), (1.3, 0.0)],
                spread=0.15, high_share=0.6, breath=0.3, hiss=0.3)
    return crowd_room(out, 1.1, 0.7, 0.22)


@clip("cheer_3")
def cheer_ooh(rng):
    # an amazed "ooh" that slowly climbs, many voices swelling together
    out = crowd(rng, 1.7, 11,
                pitch_shape=[(0.0, 0.9), (1.35, 1.5)],
                vowels=[(0.0, "o"), (0.9, "u")],
                amp=[(0.0, 0.0), (0.45, 0.6), (1.15, 1.0), (1.55, 0.0)],
                spread=0.1, stretch=0.05, breath=0.25, hiss=0.2, rolloff=1.2)
    return crowd_room(out, 1.2, 0.8, 0.25)


@clip("cheer_4")
def cheer_applause(rng):
    # applause with one "yay!" called out over it
    out = applause(rng, 1.8, 22, [(0.0, 0.0), (0.06, 1.0), (1.1, 0.8), (1.75, 0.0)])
    out = scale(out, 0.8)
    shout = crowd(rng, 0.9, 2,
                  pitch_shape=[(0.0, 1.1), (0.1, 1.6), (0.5, 1.2)],
                  vowels=[(0.0, "e"), (0.1, "a"), (0.35, "e"), (0.5, "i")],
                  amp=[(0.0, 0.0), (0.04, 1.0), (0.35, 0.8), (0.6, 0.0)],
                  spread=0.03, high_share=0.5, hiss=0.15)
    mix_into(out, shout, samples(0.15), 2.2)
    return crowd_room(out, 1.1, 0.6, 0.2)


@clip("cheer_5")
def cheer_hey(rng):
    # "hey!": a tight, chanted shout, breath first, then eh sliding to ee
    out = crowd(rng, 0.6, 8,
                pitch_shape=[(0.0, 1.35), (0.08, 1.5), (0.4, 1.1)],
                vowels=[(0.0, "e"), (0.18, "e"), (0.35, "i")],
                amp=[(0.0, 0.0), (0.02, 1.0), (0.2, 0.8), (0.4, 0.0)],
                spread=0.025, stretch=0.05, breath=0.5, hiss=0.35, rolloff=0.8)
    n = samples(0.05)
    h = svf(burst(n, rng, 0.02, attack=0.01), 1800.0, 0.8)
    out = mix_into(h, out, samples(0.02))
    return crowd_room(out, 1.0, 0.6, 0.28)


@clip("clap")
def clap(rng):
    out = applause(rng, 2.0, 28, [(0.0, 0.0), (0.1, 1.0), (1.4, 0.85), (2.0, 0.0)])
    return fade_edges(room(out, 1.0, 0.5, 0.15)[:samples(2.0)], 0.0003, 0.05)


@clip("scream")
def scream(rng):
    # a cartoon squeak: a small "ee" that jumps up, wobbles and clips off on a "k"
    n = samples(0.42)
    contour = curve([(0.0, 650.0), (0.1, 1350.0), (0.3, 1500.0), (0.4, 1300.0)], n, log=True)
    vib = sine(11.0, n)
    pitch = [p * (1.0 + 0.025 * v) for p, v in zip(contour, vib)]
    tracks = vowel_tracks([(0.0, "i")], n, 1.45)
    out = voice(pitch, tracks, rng, breath=0.08, rolloff=1.1)
    out = multiply(out, curve([(0.0, 0.0), (0.03, 1.0), (0.32, 0.9), (0.4, 0.0)], n))
    m = samples(0.03)
    k = svf(burst(m, rng, 0.006), 2600.0, 1.5)
    mix_into(out, k, samples(0.41), 0.3)
    return fade_edges(room(out, 0.7, 0.25, 0.12), 0.0003, 0.02)


# ---- weapons

@clip("gun_shot")
def gun_shot(rng):
    n = samples(0.35)
    crack = highpass(burst(n, rng, 0.005), 600.0)
    body = lowpass2(burst(n, rng, 0.03, attack=0.001), 2600.0)
    out = mix_into(scale(crack, 0.6), body, 0, 1.1)
    mix_into(out, thump(n, 170.0, 45.0, 0.045), 0, 0.8)
    return fade_edges(room(out, 0.9, 0.45, 0.2), 0.0003, 0.05)


@clip("rifle_shot")
def rifle_shot(rng):
    n = samples(0.6)
    crack = highpass(burst(n, rng, 0.004), 900.0)
    body = lowpass2(burst(n, rng, 0.05, attack=0.001), 3000.0)
    out = mix_into(scale(crack, 1.1), body, 0, 1.2)
    mix_into(out, thump(n, 130.0, 36.0, 0.08), 0, 1.1)
    # outdoors the shot rolls back off far slopes: two dull, late echoes
    for delay, gain in ((0.19, 0.3), (0.43, 0.18)):
        mix_into(out, lowpass2(out[:samples(0.3)], 1200.0), samples(delay), gain)
    tail = lowpass2(burst(samples(1.5), rng, 0.35, attack=0.02), 900.0)
    mix_into(out, tail, 0, 0.25)
    return fade_edges(room(out, 1.3, 0.8, 0.2)[:samples(1.6)], 0.0003, 0.1)


@clip("shotgun_shot")
def shotgun_shot(rng):
    n = samples(0.5)
    crack = highpass(burst(n, rng, 0.008), 500.0)
    body = lowpass2(burst(n, rng, 0.07, attack=0.0015), 2200.0)
    out = mix_into(scale(crack, 0.7), body, 0, 1.4)
    mix_into(out, thump(n, 105.0, 34.0, 0.1), 0, 1.3)
    tail = lowpass2(burst(samples(1.0), rng, 0.22, attack=0.01), 700.0)
    mix_into(out, tail, 0, 0.3)
    return fade_edges(room(out, 1.2, 0.7, 0.2)[:samples(1.2)], 0.0003, 0.1)


@clip("bow_release")
def bow_release(rng):
    n = samples(0.55)
    string = pluck(140.0, 0.55, rng, decay=0.985, brightness=0.9)
    mix_into(string, pluck(cents(140.0, 14.0), 0.55, rng, decay=0.98, brightness=0.7), 0, 0.6)
    out = multiply(string, env_exp(n, 0.12))
    mix_into(out, thump(n, 95.0, 60.0, 0.03), samples(0.002), 0.5)
    slap = svf(burst(samples(0.02), rng, 0.003), 1500.0, 0.9)
    mix_into(out, slap, 0, 0.35)
    return fade_edges(out, 0.0003, 0.05)


@clip("arrow_whoosh")
def arrow_whoosh(rng):
    n = samples(0.5)
    # the pitch rises as it nears and falls as it passes; the fletching flutters
    freq = curve([(0.0, 450.0), (0.2, 1500.0), (0.5, 650.0)], n, log=True)
    air = svf(noise(n, rng), freq, 1.4)
    flut = sine(32.0, n)
    env = curve([(0.0, 0.0), (0.2, 1.0), (0.5, 0.0)], n)
    env = [e * e * (0.8 + 0.2 * f) for e, f in zip(env, flut)]
    out = multiply(air, env)
    mix_into(out, multiply(lowpass2(noise(n, rng), 400.0), env), 0, 0.8)
    return fade_edges(out)


@clip("arrow_hit")
def arrow_hit(rng):
    n = samples(0.45)
    wood = modes([(620.0, 1.0, 0.035), (1480.0, 0.5, 0.018), (2650.0, 0.25, 0.008)], n, rng)
    out = mix_into(scale(wood, 0.7), thump(n, 140.0, 85.0, 0.03), 0, 0.55)
    mix_into(out, svf(burst(samples(0.02), rng, 0.002), 3000.0, 0.8), 0, 0.35)
    # the shaft keeps quivering a moment after it sticks
    shaft = multiply(pluck(210.0, 0.4, rng, decay=0.97, brightness=0.5), env_exp(samples(0.4), 0.08))
    mix_into(out, shaft, samples(0.005), 0.35)
    return fade_edges(out, 0.0003, 0.05)


def glass_break(rng, pings, low, high, spread, tail_tau, thunk):
    n = samples(0.3 + spread + 0.3)
    out = silence(n)
    crash = highpass(burst(samples(0.12), rng, 0.02), 1500.0)
    mix_into(out, crash, 0, 0.9)
    tail = highpass(burst(n, rng, tail_tau, attack=0.005), 2500.0)
    mix_into(out, multiply(tail, sparse_gate(n, rng, 400.0, 0.01)), 0, 0.6)
    mix_into(out, tail, 0, 0.15)
    if thunk:
        mix_into(out, thump(samples(0.1), 260.0, 140.0, 0.015), 0, thunk)
    for k in range(pings):
        # most shards ring right at the break, fewer land later
        t = spread * rng.random() ** 2
        f = rng.uniform(low, high)
        m = samples(0.25)
        tau = rng.uniform(0.02, 0.08)
        ping = modes([(f, 1.0, tau), (f * rng.uniform(2.2, 2.9), 0.4, tau * 0.5)], m, rng)
        mix_into(out, ping, samples(t), rng.uniform(0.25, 0.6) * (1.0 - 0.6 * t / spread))
    return fade_edges(out, 0.0003, 0.05)


@clip("glass_break_1")
def glass_break_1(rng):
    return glass_break(rng, pings=14, low=2800.0, high=6500.0, spread=0.35, tail_tau=0.12, thunk=0.0)


@clip("glass_break_2")
def glass_break_2(rng):
    # a thicker bottle: lower shards and a knock
    return glass_break(rng, pings=10, low=1600.0, high=4200.0, spread=0.3, tail_tau=0.09, thunk=0.6)


@clip("glass_break_3")
def glass_break_3(rng):
    # a big pane: many shards still landing later
    return glass_break(rng, pings=24, low=2200.0, high=7000.0, spread=0.6, tail_tau=0.2, thunk=0.3)


@clip("plate_break")
def plate_break(rng):
    n = samples(0.6)
    out = svf(burst(n, rng, 0.015), 1600.0, 0.8)
    mix_into(out, thump(n, 220.0, 120.0, 0.02), 0, 0.45)
    # clay does not ring: fragments are short, low-Q knocks
    for _ in range(8):
        t = 0.25 * rng.random() ** 1.5
        m = samples(0.06)
        chunk = svf(burst(m, rng, rng.uniform(0.006, 0.018)), rng.uniform(700.0, 2200.0), 2.5)
        mix_into(chunk, modes([(rng.uniform(900.0, 1800.0), 0.4, 0.01)], m, rng), 0, 1.0)
        mix_into(out, chunk, samples(t), rng.uniform(0.3, 0.7) * (1.0 - 2.0 * t))
    grit = lowpass2(multiply(burst(n, rng, 0.12), sparse_gate(n, rng, 300.0, 0.004)), 3500.0)
    mix_into(out, grit, 0, 0.5)
    return fade_edges(room(out, 0.8, 0.3, 0.12), 0.0003, 0.05)


@clip("bulb_pop")
def bulb_pop(rng):
    n = samples(0.75)
    pop = thump(samples(0.06), 900.0, 180.0, 0.01)
    out = mix_into(silence(n), pop, 0, 0.6)
    mix_into(out, lowpass2(burst(samples(0.03), rng, 0.004), 3500.0), 0, 0.6)
    mix_into(out, thump(samples(0.1), 130.0, 90.0, 0.02), samples(0.002), 0.35)
    # the filament fizzles out: crackly high noise
    fizz = highpass(multiply(noise(n, rng), sparse_gate(n, rng, 900.0, 0.003)), 3500.0)
    fizz = multiply(fizz, env_exp(n, 0.22, attack=0.02))
    mix_into(out, fizz, samples(0.01), 0.8)
    hiss = multiply(highpass(noise(n, rng), 5000.0), env_exp(n, 0.12, attack=0.01))
    mix_into(out, hiss, 0, 0.12)
    for _ in range(3):
        f = rng.uniform(4500.0, 6500.0)
        mix_into(out, modes([(f, 1.0, 0.03)], samples(0.15), rng), samples(rng.uniform(0.02, 0.15)), 0.15)
    return fade_edges(out, 0.0003, 0.05)


@clip("melon_split")
def melon_split(rng):
    n = samples(0.75)
    out = thump(n, 115.0, 55.0, 0.07)
    mix_into(out, lowpass2(burst(n, rng, 0.04), 900.0), 0, 1.0)
    # the wet squelch: a resonance that sinks as the flesh gives
    sq_f = curve([(0.0, 1500.0), (0.25, 350.0)], n, log=True)
    squelch = multiply(svf(noise(n, rng), sq_f, 4.0), env_exp(n, 0.09, attack=0.01))
    mix_into(out, squelch, samples(0.01), 0.9)
    for _ in range(6):
        m = samples(0.05)
        lo = rng.uniform(350.0, 600.0)
        drop = multiply(sine(lo, m, sweep_to=lo * rng.uniform(2.0, 3.0)), env_exp(m, 0.01))
        mix_into(out, drop, samples(rng.uniform(0.06, 0.45)), rng.uniform(0.1, 0.25))
    return fade_edges(out, 0.0003, 0.05)


@clip("paper_hit")
def paper_hit(rng):
    n = samples(0.45)
    out = svf(burst(n, rng, 0.012), 1200.0, 0.9)
    mix_into(out, thump(n, 160.0, 90.0, 0.02), 0, 0.4)
    rip_env = curve([(0.01, 0.0), (0.05, 1.0), (0.18, 0.7), (0.32, 0.0)], n)
    rip = multiply(noise(n, rng), sparse_gate(n, rng, 1400.0, 0.002))
    rip = multiply(svf(rip, 2600.0, 0.7), rip_env)
    mix_into(out, rip, 0, 0.9)
    return fade_edges(room(out, 0.6, 0.2, 0.1), 0.0003, 0.05)


@clip("bird_hit")
def bird_hit(rng):
    n = samples(0.8)
    out = thump(n, 180.0, 90.0, 0.04)
    mix_into(out, lowpass2(burst(n, rng, 0.02), 1200.0), 0, 0.6)
    # feathers: soft puffs that slow and fade like failing wingbeats
    t = 0.04
    period = 1.0 / 22.0
    level = 0.7
    while t < 0.7:
        m = samples(0.04)
        puff = svf(burst(m, rng, 0.01, attack=0.004), rng.uniform(1400.0, 2400.0), 1.2)
        mix_into(out, puff, samples(t), level * rng.uniform(0.7, 1.0))
        t += period * rng.uniform(0.85, 1.15)
        period *= 1.06
        level *= 0.9
    return fade_edges(out, 0.0003, 0.05)


@clip("empty_click")
def empty_click(rng):
    n = samples(0.08)
    out = modes([(3300.0, 0.8, 0.004), (5200.0, 0.4, 0.0025)], n, rng)
    mix_into(out, highpass(burst(samples(0.004), rng, 0.0008), 2000.0), 0, 0.4)
    # the hammer lands on nothing, then the trigger bottoms out
    second = modes([(2100.0, 0.7, 0.007), (4300.0, 0.35, 0.003)], samples(0.05), rng)
    mix_into(out, second, samples(0.022), 0.7)
    return fade_edges(out, 0.0003, 0.01)


def clack(rng, n, low, high, tau):
    """A small metal piece hitting home: a noise tick and a few short inharmonic rings."""
    out = highpass(burst(n, rng, 0.002), 1500.0)
    rings = [(rng.uniform(low, high), rng.uniform(0.3, 1.0), tau * rng.uniform(0.5, 1.0)) for _ in range(4)]
    return mix_into(scale(out, 0.4), modes(rings, n, rng), 0, 0.4)


@clip("reload")
def reload(rng):
    n = samples(0.8)
    out = silence(n)
    # magazine seated: a dull knock with a click on top
    mix_into(out, thump(samples(0.08), 200.0, 120.0, 0.02), 0, 0.7)
    mix_into(out, clack(rng, samples(0.12), 1200.0, 3000.0, 0.025), 0, 0.6)
    # slide pulled back: a short scrape into a catch
    m = samples(0.09)
    scrape = multiply(svf(noise(m, rng), curve([(0.0, 2200.0), (0.09, 3600.0)], m), 2.0),
                      curve([(0.0, 0.0), (0.06, 0.5), (0.09, 0.2)], m))
    mix_into(out, scrape, samples(0.3), 0.8)
    mix_into(out, clack(rng, samples(0.12), 1800.0, 4000.0, 0.02), samples(0.39), 0.8)
    # and let go: the loudest, sharpest clack
    mix_into(out, clack(rng, samples(0.16), 1500.0, 4500.0, 0.04), samples(0.55), 1.0)
    mix_into(out, thump(samples(0.06), 300.0, 180.0, 0.012), samples(0.55), 0.5)
    return fade_edges(room(out, 0.5, 0.2, 0.1), 0.0003, 0.05)


# ---- interface and flow

def bell(freq, n, tau):
    """A soft mallet tone: the fundamental with a few quieter, quicker overtones."""
    return modes([(freq, 1.0, tau), (2.0 * freq, 0.35, tau * 0.5), (3.0 * freq, 0.12, tau * 0.3),
                  (4.2 * freq, 0.05, tau * 0.2)], n, attack=0.002)


@clip("level_win")
def level_win(rng):
    n = samples(1.5)
    out = silence(n)
    names = ["C5", "E5", "G5", "C6"]
    for k, name in enumerate(names):
        at = samples(0.11 * k)
        last = k == len(names) - 1
        tone = bell(note(name), n - at, 0.5 if last else 0.22)
        mix_into(out, tone, at, 1.0 if last else 0.8)
    # the chord blooms softly under the top note
    at = samples(0.33)
    for name in ("C4", "E4", "G4"):
        f = note(name)
        pad = multiply(sine(f, n - at, phase=rng.uniform(0, TAU)), env_swell(n - at, 0.08, 0.9))
        mix_into(out, pad, at, 0.12)
    mix_into(out, bell(note("E6"), n - samples(0.44), 0.35), samples(0.44), 0.35)
    out = echo(out, 0.13, 0.25, 0.2)
    return fade_edges(out, 0.0003, 0.2)


@clip("level_fail")
def level_fail(rng):
    n = samples(1.5)
    out = silence(n)
    phrase = [("G4", 0.0, 0.26), ("Eb4", 0.24, 0.26), ("D4", 0.48, 0.26), ("C4", 0.72, 0.78)]
    for name, start, length in phrase:
        f = note(name)
        m = samples(length)
        last = name == "C4"
        # the last note sags a little, as a sigh does
        pitch = curve([(0.0, f), (0.25, f), (length, cents(f, -45.0))], m, log=True) if last else [f] * m
        pitch = [p * (1.0 + 0.004 * v) for p, v in zip(pitch, sine(5.0, m))]
        tone = lowpass2(osc_curve(saw_table(f, rolloff=1.6), pitch, rng.random()), 1500.0)
        tone = multiply(tone, env_swell(m, 0.03, 0.45 if last else 0.08))
        mix_into(out, tone, samples(start), 0.8)
    return fade_edges(room(out, 1.0, 0.5, 0.15)[:n], 0.0003, 0.1)


@clip("star")
def star(rng):
    n = samples(0.45)
    f = note("A6")
    out = modes([(f, 1.0, 0.12), (2.76 * f, 0.3, 0.05), (2.0 * f, 0.15, 0.08)], n, attack=0.001)
    # a tiny upward flick ahead of the ping makes it sparkle
    m = samples(0.02)
    mix_into(out, multiply(sine(f * 0.6, m, sweep_to=f), env_swell(m, 0.005, 0.015)), 0, 0.3)
    return fade_edges(echo(out, 0.06, 0.3, 0.2), 0.0003, 0.05)


@clip("button")
def button(rng):
    n = samples(0.06)
    # the same shape as click, a fifth lower, with a small knock for weight
    body = multiply(sine(1600.0, n, sweep_to=1270.0), env_exp(n, 0.008, attack=0.0006))
    shine = multiply(sine(2400.0, n, sweep_to=1950.0), env_exp(n, 0.004, attack=0.0006))
    knock = multiply(sine(700.0, n, sweep_to=550.0), env_exp(n, 0.005, attack=0.0008))
    m = samples(0.003)
    tap = multiply(highpass(noise(m, rng), 2500.0), env_exp(m, 0.0008))
    out = mix_into(scale(body, 0.8), shine, 0, 0.25)
    mix_into(out, knock, 0, 0.3)
    mix_into(out, lowpass(tap, 6000.0), 0, 0.2)
    return fade_edges(out, 0.0003, 0.01)


@clip("countdown_tick")
def countdown_tick(rng):
    n = samples(0.1)
    # a wood block: a hollow main mode and a quick, higher knock
    out = modes([(1150.0, 1.0, 0.022), (2900.0, 0.35, 0.008), (4400.0, 0.12, 0.004)], n, rng)
    mix_into(out, svf(burst(samples(0.005), rng, 0.001), 2500.0, 0.8), 0, 0.5)
    return fade_edges(out, 0.0003, 0.01)


@clip("time_up")
def time_up(rng):
    out = []
    # odd harmonics buzz, but rolled off and beating gently they stay friendly
    table = harmonic_table([1.0, 0.0, 0.3, 0.0, 0.12, 0.0, 0.05])
    for name, start, length in (("B4", 0.0, 0.32), ("G4", 0.36, 0.6)):
        f = note(name)
        m = samples(length)
        tone = table_osc(table, f, m, rng.random(), vibrato_hz=5.0, vibrato_cents=6.0)
        mix_into(tone, table_osc(table, cents(f, 9.0), m, rng.random()), 0, 0.6)
        tone = lowpass2(tone, 2500.0)
        tone = multiply(tone, env_swell(m, 0.012, 0.12 if start else 0.05))
        mix_into(out, tone, samples(start))
    return fade_edges(room(out, 0.8, 0.35, 0.12), 0.0003, 0.05)


# ---------------------------------------------------------------- main

def seam_report(x):
    """How big the jump from the last sample to the first is, next to the clip's own steps."""
    steps = sorted(abs(x[i] - x[i - 1]) for i in range(1, len(x)))
    jump = abs(x[0] - x[-1])
    return "seam step %.4f (median step %.4f, largest %.4f)" % (jump, steps[len(steps) // 2], steps[-1])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets", "sounds"))
    parser = argparse.ArgumentParser(description="Writes the game's sound clips as Ogg Vorbis files.")
    parser.add_argument("names", nargs="*", help="clips to write (default: all)")
    parser.add_argument("--out", default=default_out, help="output folder (default: assets/sounds)")
    parser.add_argument("--wav", action="store_true", help="plain WAV files instead, to listen to or compare")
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
        path = os.path.join(args.out, name + (".wav" if args.wav else ".ogg"))
        if args.wav:
            write_wav(path, x)
        else:
            write_ogg(path, x, name)
        peak = max(abs(s) for s in x)
        line = "%-14s %7d bytes %6.3f s  peak %6.2f dBFS  loudness %6.2f dBFS" % (
            name, os.path.getsize(path), len(x) / SR, db(peak), db(loudness(x)))
        if loop:
            line += "  " + seam_report(x)
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
