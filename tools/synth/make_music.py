#!/usr/bin/env python3
"""Murkhollow music: two seamless loops written as notes and synthesised here.

    python3 tools/synth/make_music.py            # writes assets/music/*.ogg

Python 3 standard library only; `oggenc` (Debian: vorbis-tools) turns the WAV
into OGG. Seamless looping:
  * every loop is an exact whole number of bars, and a beat is an exact whole
    number of samples (44100 * 60 / bpm is an integer);
  * every note has a short attack and release, so nothing starts or stops with
    a jump;
  * notes ringing past the loop end, and the delay/reverb tails, are folded
    back onto the loop start: the dry parts are mixed into a buffer two loops
    long and folded, the effects are run over two copies of the loop and only
    the second, already "warm" copy is kept.
"""
import array
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

SR = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, "assets", "music")
TWO_PI = 2.0 * math.pi


def mtof(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


class Bus:
    """A mono mix buffer two loops long; fold() wraps the tail onto the start."""

    def __init__(self, loop_len):
        self.n = loop_len
        self.buf = [0.0] * (2 * loop_len)

    def fold(self):
        n = self.n
        b = self.buf
        return [b[i] + b[i + n] for i in range(n)]


def envelope_len(n_hold, attack, release):
    return max(n_hold, attack + 1) + release


# ---------------------------------------------------------------- instruments
def add_partials(bus, start, hold, freq, vel, partials, attack=0.004, release=0.04, ring=0.0):
    """Sum of decaying sine partials: partials = [(ratio, amp, tau_seconds)].

    The note sounds for `hold` samples plus `ring` seconds, then fades out over
    `release` seconds, so its end is always smooth."""
    a = max(1, int(attack * SR))
    r = max(1, int(release * SR))
    body = hold + int(ring * SR)
    total = body + r
    b = bus.buf
    lim = len(b) - start
    total = min(total, lim)
    parts = []
    for ratio, amp, tau in partials:
        f = freq * ratio
        if f > SR * 0.45:
            continue
        parts.append((TWO_PI * f / SR, amp * vel, math.exp(-1.0 / (tau * SR)) if tau else 1.0))
    sin = math.sin
    for w, amp, dec in parts:
        e = amp
        for i in range(total):
            if i < a:
                g = i / a
            elif i >= body:
                g = 1.0 - (i - body) / r
            else:
                g = 1.0
            b[start + i] += e * g * sin(w * i)
            e *= dec


def music_box(bus, start, hold, m, vel=1.0):
    add_partials(bus, start, hold, mtof(m), vel,
                 [(1, 1.0, 0.9), (2, 0.28, 0.4), (3.01, 0.10, 0.22), (5.43, 0.06, 0.09)],
                 attack=0.003, release=0.06, ring=0.7)


def pad(bus, start, hold, m, vel=1.0):
    """Soft airy chord tone with slow attack and gentle vibrato."""
    f = mtof(m)
    a = int(0.35 * SR)
    r = int(0.6 * SR)
    total = min(hold + r, len(bus.buf) - start)
    w = TWO_PI * f / SR
    vw = TWO_PI * 4.8 / SR
    b = bus.buf
    sin = math.sin
    ph = 0.0
    for i in range(total):
        if i < a:
            g = (i / a) ** 2
        elif i >= hold:
            g = max(0.0, 1.0 - (i - hold) / r) ** 2
        else:
            g = 1.0
        ph += w * (1.0 + 0.0025 * sin(vw * i))
        b[start + i] += vel * g * (sin(ph) + 0.18 * sin(3 * ph) + 0.08 * sin(2 * ph))


def soft_bass(bus, start, hold, m, vel=1.0):
    add_partials(bus, start, hold, mtof(m), vel,
                 [(1, 1.0, 1.6), (2, 0.35, 0.5), (3, 0.1, 0.25)], attack=0.015, release=0.08)


def pluck_bass(bus, start, hold, m, vel=1.0):
    add_partials(bus, start, hold, mtof(m), vel,
                 [(k, 1.0 / k, 0.45 / k) for k in range(1, 8)], attack=0.003, release=0.03)


def lead(bus, start, hold, m, vel=1.0):
    """Hollow square-ish lead (odd harmonics) with a quick pluck."""
    add_partials(bus, start, hold, mtof(m), vel,
                 [(1, 1.0, 0.6), (3, 0.33, 0.25), (5, 0.16, 0.12), (7, 0.08, 0.08), (2, 0.12, 0.3)],
                 attack=0.004, release=0.05, ring=0.05)


def kick(bus, start, vel=1.0):
    n = int(0.32 * SR)
    b = bus.buf
    ph = 0.0
    sin = math.sin
    for i in range(min(n, len(b) - start)):
        t = i / SR
        f = 48.0 + 110.0 * math.exp(-t * 30.0)
        ph += TWO_PI * f / SR
        g = math.exp(-t * 11.0) * min(1.0, i / 40.0) * (1.0 - i / n)
        b[start + i] += vel * g * sin(ph)


def snare(bus, start, rnd, vel=1.0):
    n = int(0.2 * SR)
    b = bus.buf
    prev = 0.0
    sin = math.sin
    for i in range(min(n, len(b) - start)):
        t = i / SR
        x = rnd.uniform(-1.0, 1.0)
        hp = x - prev          # crude high-pass for a crisp rattle
        prev = x
        g = math.exp(-t * 22.0) * min(1.0, i / 30.0) * (1.0 - i / n)
        tone = math.exp(-t * 35.0) * sin(TWO_PI * 185.0 * t)
        b[start + i] += vel * g * (0.55 * hp + 0.6 * tone)


def hat(bus, start, rnd, vel=1.0, length=0.045):
    n = int(length * SR)
    b = bus.buf
    prev = 0.0
    for i in range(min(n, len(b) - start)):
        x = rnd.uniform(-1.0, 1.0)
        g = math.exp(-i / (n * 0.3)) * min(1.0, i / 20.0) * (1.0 - i / n)
        b[start + i] += vel * g * (x - prev)
        prev = x


# ---------------------------------------------------------------- effects
def comb_block(x, d, g):
    """y[n] = x[n] + g*y[n-d], computed a block of d samples at a time."""
    y = x[:d]
    for s in range(d, len(x), d):
        prev = y[s - d:s]
        blk = x[s:s + d]
        y.extend([a + g * p for a, p in zip(blk, prev)])
    return y


def allpass_block(x, d, g):
    """Schroeder all-pass: y[n] = -g*x[n] + x[n-d] + g*y[n-d]."""
    y = [-g * a for a in x[:d]]
    for s in range(d, len(x), d):
        xb = x[s:s + d]
        xd = x[s - d:s]
        yd = y[s - d:s]
        y.extend([-g * a + b + g * c for a, b, c in zip(xb, xd, yd)])
    return y


def lowpass(x, k):
    y = []
    v = 0.0
    app = y.append
    for a in x:
        v += k * (a - v)
        app(v)
    return y


def reverb(x, combs, aps, g=0.78, damp=0.35):
    x = lowpass(x, damp)
    acc = [0.0] * len(x)
    for d in combs:
        c = comb_block(x, d, g)
        acc = [a + b for a, b in zip(acc, c)]
    s = 1.0 / len(combs)
    acc = [a * s for a in acc]
    for d in aps:
        acc = allpass_block(acc, d, 0.5)
    return acc


def warm_loop(x, fx):
    """Run an effect over two copies of a loop; keep the second copy."""
    n = len(x)
    return fx(x + x)[n:]


# ---------------------------------------------------------------- pieces
def seq(bus, inst, notes, start_beat, spb, unit=0.5, gate=0.92, vel=1.0):
    """notes: list of (midi or None, length in `unit` beats)."""
    pos = start_beat
    for m, ln in notes:
        if m is not None:
            s = int(round(pos * spb))
            hold = int(ln * unit * spb * gate)
            inst(bus, s, hold, m, vel)
        pos += ln * unit
    return pos


def menu_loop():
    bpm, bars = 90, 8
    spb = SR * 60 // bpm                # 29400 samples per beat
    n = spb * 4 * bars                  # 21.33 s
    mel, padb, bass = Bus(n), Bus(n), Bus(n)
    melody = [
        (69, 1), (74, 1), (77, 1), (76, 1), (74, 1), (69, 1), (65, 1), (69, 1),
        (70, 1), (74, 1), (77, 1), (74, 1), (76, 1), (74, 1), (72, 1), (70, 1),
        (67, 1), (70, 1), (74, 1), (79, 1), (77, 1), (76, 1), (74, 1), (70, 1),
        (69, 1), (73, 1), (76, 1), (81, 2), (79, 1), (77, 1), (76, 1),
        (74, 2), (77, 1), (81, 1), (79, 1), (77, 1), (76, 1), (74, 1),
        (77, 1), (74, 1), (70, 1), (74, 1), (77, 1), (82, 2), (81, 1),
        (79, 1), (77, 1), (76, 1), (74, 1), (73, 1), (76, 1), (69, 1), (73, 1),
        (74, 3), (69, 1), (65, 1), (69, 1), (62, 2),
    ]
    seq(mel, music_box, melody, 0, spb, unit=0.5, gate=0.6)
    # a quieter music-box echo an octave down on the off-beats of each bar
    chords = [[62, 65, 69], [58, 62, 65], [55, 58, 62], [57, 61, 64],
              [62, 65, 69], [58, 62, 65], [55, 58, 62], [62, 65, 69]]
    for bar, ch in enumerate(chords):
        b0 = bar * 4
        if bar == 6:   # Gm then A
            for k, c in enumerate(([55, 58, 62], [57, 61, 64])):
                for m in c:
                    pad(padb, (b0 + 2 * k) * spb, int(1.9 * spb), m, 0.22)
        else:
            for m in ch:
                pad(padb, b0 * spb, int(3.85 * spb), m, 0.22)
        for k, m in enumerate((ch[0], ch[1], ch[2], ch[1])):
            music_box(mel, int((b0 + k + 0.5) * spb), int(0.3 * spb), m - 12, 0.25)
    roots = [38, 46, 43, 45, 38, 46, 43, 38]
    for bar, r in enumerate(roots):
        b0 = bar * 4
        if bar == 6:
            soft_bass(bass, b0 * spb, int(1.8 * spb), 43, 0.9)
            soft_bass(bass, (b0 + 2) * spb, int(1.8 * spb), 45, 0.9)
        else:
            soft_bass(bass, b0 * spb, int(2.8 * spb), r, 0.9)
            soft_bass(bass, (b0 + 3) * spb, int(0.85 * spb), r + 7, 0.7)
    dry_mel, dry_pad, dry_bass = mel.fold(), padb.fold(), bass.fold()
    send = [0.55 * a + 0.5 * b for a, b in zip(dry_mel, dry_pad)]
    wl = warm_loop(send, lambda x: reverb(x, [1557, 1617, 1491, 1422], [225, 556], g=0.82))
    wr = warm_loop(send, lambda x: reverb(x, [1580, 1640, 1511, 1445], [240, 579], g=0.82))
    left = [0.5 * a + 0.45 * b + 0.6 * c + 0.55 * w for a, b, c, w in zip(dry_mel, dry_pad, dry_bass, wl)]
    right = [0.5 * a + 0.45 * b + 0.6 * c + 0.55 * w for a, b, c, w in zip(dry_mel, dry_pad, dry_bass, wr)]
    return left, right


def game_loop():
    bpm, bars = 150, 12
    spb = SR * 60 // bpm                # 17640 samples per beat
    n = spb * 4 * bars                  # 19.2 s
    rnd = random.Random(5)
    ld, bass, drums = Bus(n), Bus(n), Bus(n)
    melody = [
        (69, 2), (72, 1), (76, 1), (74, 1), (72, 1), (71, 1), (72, 1),
        (69, 2), (65, 1), (69, 1), (72, 2), (69, 2),
        (67, 1), (71, 1), (74, 1), (79, 1), (77, 1), (74, 1), (71, 1), (74, 1),
        (76, 2), (80, 1), (76, 1), (71, 2), (68, 2),
        (81, 2), (79, 1), (77, 1), (76, 1), (74, 1), (72, 1), (71, 1),
        (72, 2), (69, 1), (72, 1), (77, 2), (76, 1), (74, 1),
        (74, 1), (71, 1), (67, 1), (71, 1), (74, 2), (79, 2),
        (80, 1), (76, 1), (71, 1), (68, 1), (64, 2), (None, 2),
        (74, 1), (77, 1), (81, 1), (77, 1), (74, 1), (77, 1), (81, 1), (86, 1),
        (84, 2), (81, 1), (76, 1), (72, 2), (76, 2),
        (77, 1), (76, 1), (74, 1), (72, 1), (71, 1), (72, 1), (74, 1), (76, 1),
        (80, 2), (83, 2), (76, 2), (None, 2),
    ]
    seq(ld, lead, melody, 0, spb, unit=0.5, gate=0.7, vel=0.8)
    roots = [45, 41, 43, 40, 45, 41, 43, 40, 38, 45, 41, 40]
    for bar, r in enumerate(roots):
        for k in range(8):
            m = r + (12 if k % 2 else 0)
            if k == 7 and bar % 4 == 3:
                m = r + 7
            pluck_bass(bass, (bar * 4 * 2 + k) * spb // 2, int(0.38 * spb), m - 12, 1.0)
    for bar in range(bars):
        b0 = bar * 4 * spb
        kick(drums, b0, 1.0)
        kick(drums, b0 + 2 * spb, 1.0)
        if bar % 2 == 1:
            kick(drums, b0 + int(2.5 * spb), 0.7)
        snare(drums, b0 + spb, rnd, 0.7)
        snare(drums, b0 + 3 * spb, rnd, 0.7)
        if bar % 4 == 3:
            snare(drums, b0 + int(3.5 * spb), rnd, 0.45)
            snare(drums, b0 + int(3.75 * spb), rnd, 0.35)
        for k in range(8):
            hat(drums, b0 + k * spb // 2, rnd, 0.32 if k % 2 else 0.2)
    dry_ld, dry_bass, dry_dr = ld.fold(), bass.fold(), drums.fold()
    d = 3 * spb // 4                    # dotted-eighth echo
    echo_l = warm_loop(dry_ld, lambda x: comb_block(lowpass(x, 0.3), 2 * d, 0.45))
    echo_r = warm_loop(dry_ld, lambda x: comb_block(lowpass(x, 0.3), d, 0.35))
    rv = warm_loop([0.6 * a + 0.25 * b for a, b in zip(dry_ld, dry_dr)],
                   lambda x: reverb(x, [1557, 1617, 1491, 1422], [225, 556], g=0.7))
    left = [0.45 * a + 0.55 * b + 0.7 * c + 0.22 * e + 0.3 * r
            for a, b, c, e, r in zip(dry_ld, dry_bass, dry_dr, echo_l, rv)]
    right = [0.45 * a + 0.55 * b + 0.7 * c + 0.22 * e + 0.3 * r
             for a, b, c, e, r in zip(dry_ld, dry_bass, dry_dr, echo_r, rv)]
    return left, right


# ---------------------------------------------------------------- output
def write(name, left, right):
    # remove any DC offset, normalise to -1 dBFS
    for ch in (left, right):
        mean = sum(ch) / len(ch)
        for i in range(len(ch)):
            ch[i] -= mean
    peak = max(max(abs(v) for v in left), max(abs(v) for v in right))
    k = 0.89 / peak
    pcm = array.array("h")
    for a, b in zip(left, right):
        pcm.append(int(round(a * k * 32767)))
        pcm.append(int(round(b * k * 32767)))
    if sys.byteorder == "big":
        pcm.byteswap()
    jump = max(abs(left[0] - left[-1]), abs(right[0] - right[-1])) * k
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, name + ".wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(SR)
            w.writeframes(pcm.tobytes())
        ogg = os.path.join(OUT, name + ".ogg")
        subprocess.run(["oggenc", "-Q", "-q", "3", "-o", ogg, wav], check=True)
    print(f"{name}.ogg: {len(left) / SR:.3f} s, {os.path.getsize(ogg) // 1024} KB, "
          f"first {left[0] * k:+.4f} last {left[-1] * k:+.4f}, wrap step {jump:.4f}")


def main():
    write("menu_loop", *menu_loop())
    write("game_loop", *game_loop())


if __name__ == "__main__":
    main()
