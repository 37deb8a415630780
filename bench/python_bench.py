"""The Python module against a peer of plain Python and NumPy: the same map
walked in a Python loop, a step at a time as a JIT's loop would be written,
its points counted into a density picture by NumPy a chunk at a time; and
the module's picture and its walk in chunks counted by the same NumPy.
Paired rounds, each in turn, the order alternating; medians and ranges.

    PYTHONPATH=build-release/python python3 bench/python_bench.py [ROUNDS]
"""

import math
import statistics
import sys
import time

import numpy as np

import orbitplot

W = ((0.9990005497, 0.0009994501, 4.238e-07),
     (9.95856e-05, 0.9998996954, -0.000847844),
     (0.0008475049, 0.0008482678, 0.9997318963))
GAIN, MIX, ZSHIFT, STEEPNESS = 0.85, 0.5, -0.1, 10.0
WIDTH, HEIGHT = 1520, 1080
CHUNK = 1 << 20


def peer_chunk(state, n):
    """n steps of the map from `state`, in the order its formulas are
    written: the states as three lists, and the state reached."""
    (w11, w12, w13), (w21, w22, w23), (w31, w32, w33) = W
    exp = math.exp
    x, y, z = state
    xs, ys, zs = [], [], []
    for _ in range(n):
        e = exp(STEEPNESS * (x + MIX * y))
        a = (e - 1) / (e + 1)
        e = exp(STEEPNESS * x)
        g = GAIN * ((e - 1) / (e + 1))
        xg = x - g
        zz = z - ZSHIFT
        x, y, z = (xg * w11 + y * w12 + zz * w13 + g,
                   xg * w21 + y * w22 + a * w23 * zz,
                   a * w31 * xg + a * w32 * y + zz * w33 + ZSHIFT)
        xs.append(x)
        ys.append(y)
        zs.append(z)
    return (xs, ys, zs), (x, y, z)


def count_into(counts, xs, zs):
    """The window's view at its angles of 0: x across, z upwards, 8000 twips
    to one unit from (12000, 7500), 15 twips to a pixel."""
    column = np.floor((12000 + 8000 * np.asarray(xs)) / 15).astype(np.int64)
    row = np.floor((7500 - 8000 * np.asarray(zs)) / 15).astype(np.int64)
    inside = (column >= 0) & (column < WIDTH) & (row >= 0) & (row < HEIGHT)
    counts += np.bincount(row[inside] * WIDTH + column[inside], minlength=WIDTH * HEIGHT).astype(np.uint32)


def peer(steps):
    counts = np.zeros(WIDTH * HEIGHT, np.uint32)
    state = (0.0, 0.0, 0.0)
    done = 0
    while done < steps:
        n = min(CHUNK, steps - done)
        (xs, _, zs), state = peer_chunk(state, n)
        count_into(counts, xs, zs)
        done += n
    return counts


def module_chunks(steps):
    counts = np.zeros(WIDTH * HEIGHT, np.uint32)
    for states in orbitplot.walk_chunks(steps, chunk=CHUNK):
        count_into(counts, states[:, 0], states[:, 2])
    return counts


def module_render(steps):
    return orbitplot.render(steps=steps, density=True, plain=True)


def timed(work, steps):
    start = time.perf_counter()
    work(steps)
    return time.perf_counter() - start


def summary(values):
    return f"{statistics.median(values):9.3f} s ({min(values):.3f} to {max(values):.3f})"


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    # The peer is the same map: its states the module's, bit for bit.
    (xs, ys, zs), _ = peer_chunk((0.0, 0.0, 0.0), 20000)
    same = np.array_equal(np.column_stack([xs, ys, zs]).view(np.uint64), orbitplot.walk(20000).view(np.uint64))
    print(f"peer's states the module's, bit for bit: {'yes' if same else 'no'}")
    # The same counts, the peer's and those of the module's walk.
    assert np.array_equal(peer(200000), module_chunks(200000))
    works = [("peer: Python loop, NumPy counts", peer),
             ("module: walk_chunks, NumPy counts", module_chunks),
             ("module: render(density=True)", module_render)]
    for steps in (2_000_000, 50_000_000):
        times = {name: [] for name, _ in works}
        for r in range(rounds):
            order = works if r % 2 == 0 else works[::-1]
            for name, work in order:
                times[name].append(timed(work, steps))
        print(f"{steps:,} steps, {rounds} paired rounds: median (range)")
        peer_times = times[works[0][0]]
        for name, _ in works:
            ratio = [p / t for p, t in zip(peer_times, times[name])]
            print(f"  {name:36} {summary(times[name])}   peer / this {statistics.median(ratio):7.1f}x "
                  f"({min(ratio):.1f} to {max(ratio):.1f})")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
