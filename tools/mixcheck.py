#!/usr/bin/env python3
"""Loudness over time of a recording made with SDL's disk audio driver (16-bit stereo, 44.1 kHz).

Two recordings of the same session: MIX as heard, MUSIC with the effects turned to 0. Prints the
music's median level (the median of MUSIC's 100 ms windows once sound has started), the effects'
level (the 99th percentile of MIX's windows), the loudest windows, and how far the left and right
channels part where they part most. Exits 1 when the effects stand less than HEADROOM dB over
the music's median: hits, coins and rewards must stand out of the bed, not sit in it.

usage: mixcheck.py MIX.raw MUSIC.raw [HEADROOM_DB]
"""
import array
import math
import sys

RATE = 44100
WINDOW = 0.1  # s


def windows(path):
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    n = int(RATE * WINDOW) * 2  # interleaved stereo
    for at in range(0, len(samples) - n + 1, n):
        chunk = samples[at:at + n]
        left = sum(s * s for s in chunk[0::2]) / (n / 2)
        right = sum(s * s for s in chunk[1::2]) / (n / 2)
        yield tuple(10 * math.log10(max(p, 1e-12) / (32768.0 * 32768.0)) for p in ((left + right) / 2, left, right))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    headroom = float(sys.argv[3]) if len(sys.argv) > 3 else 12.0
    levels = list(windows(sys.argv[1]))
    sounding = [(i, w) for i, w in enumerate(levels) if w[0] > -60]
    music = sorted(w[0] for w in windows(sys.argv[2]) if w[0] > -60)
    if not sounding or not music:
        sys.exit("mixcheck: a recording is silent")
    ranked = sorted(w[0] for _, w in sounding)
    median = music[len(music) // 2]
    p99 = ranked[min(len(ranked) - 1, int(len(ranked) * 0.99))]
    loud = sorted(sounding, key=lambda w: -w[1][0])
    apart = max(abs(w[1] - w[2]) for _, w in sounding)
    print(f"mixcheck: {len(levels) * WINDOW:.1f} s recorded, the mix's median {ranked[len(ranked) // 2]:.1f} dBFS, "
          f"the music's median {median:.1f} dBFS,")
    print(f"mixcheck: "
          f"effects (99th percentile) {p99:.1f} dBFS: {p99 - median:+.1f} dB over the music")
    print("mixcheck: loudest windows: " + ", ".join(f"{i * WINDOW:.1f} s {w[0] - median:+.1f} dB" for i, w in loud[:5]))
    print(f"mixcheck: left and right part by up to {apart:.1f} dB")
    if p99 - median < headroom:
        print(f"mixcheck: the effects stand less than {headroom:.0f} dB over the music")
        sys.exit(1)


if __name__ == "__main__":
    main()
