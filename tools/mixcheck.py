#!/usr/bin/env python3
"""Loudness over time of a recording made with SDL's disk audio driver (16-bit stereo, 44.1 kHz).

Prints the music bed's level (the lower quartile of the 100 ms windows once sound has started:
music alone, between the cues), the loudest windows above it, and exits 1 when any window stands
more than MARGIN dB above the bed.

usage: mixcheck.py FILE.raw [MARGIN_DB]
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
        power = sum(s * s for s in chunk) / n
        yield 10 * math.log10(max(power, 1e-12) / (32768.0 * 32768.0))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    margin = float(sys.argv[2]) if len(sys.argv) > 2 else 8.0
    levels = list(windows(sys.argv[1]))
    sounding = [(i, db) for i, db in enumerate(levels) if db > -60]
    if not sounding:
        sys.exit("mixcheck: the recording is silent")
    bed = sorted(db for _, db in sounding)[len(sounding) // 4]
    loud = sorted(sounding, key=lambda w: -w[1])
    over = [w for w in sounding if w[1] - bed > margin]
    print(f"mixcheck: {len(levels) * WINDOW:.1f} s recorded, music bed (lower quartile) {bed:.1f} dBFS")
    print("mixcheck: loudest windows: " + ", ".join(f"{i * WINDOW:.1f} s {db - bed:+.1f} dB" for i, db in loud[:5]))
    p99 = sorted(db for _, db in sounding)[int(len(sounding) * 0.99)]
    print(f"mixcheck: 99th percentile {p99 - bed:+.1f} dB, {len(over)} windows over the {margin:.0f} dB margin")
    sys.exit(1 if over else 0)


if __name__ == "__main__":
    main()
