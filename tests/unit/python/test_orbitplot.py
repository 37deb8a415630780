"""The Python module against the program: the same walk, pixels, bytes
and refusals as its command line gives."""

import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

import numpy as np
import pytest

import orbitplot
from pngpixels import pixels

BINARY = os.environ["ORBITPLOT_BINARY"]


def run(*words):
    return subprocess.run([BINARY, *words], capture_output=True, text=True, timeout=600)


def same_bits(a, b):
    return a.shape == b.shape and a.dtype == b.dtype and a.tobytes() == b.tobytes()


WALKS = [
    # steps, skip, params, the program's words for them
    (5000, 0, None, []),
    (30000, 10000, None, []),
    (20000, 100, {"gain": 0.9}, ["--set", "gain=0.9"]),
    (20000, 0, {"zshift": -0.2, "x0": 0.125}, ["--set", "zshift=-0.2,x0=0.125"]),
]


@pytest.mark.parametrize("steps,skip,params,words", WALKS)
def test_walk_is_the_exported_orbit(tmp_path, steps, skip, params, words):
    exported = tmp_path / "orbit.npy"
    result = run("--export", str(exported), "--steps", str(steps), "--skip", str(skip), *words)
    assert result.returncode == 0, result.stderr
    states = np.ascontiguousarray(np.load(exported)[:, 1:4])
    walked = orbitplot.walk(steps, skip=skip, params=params)
    assert same_bits(walked, states)
    chunks = list(orbitplot.walk_chunks(steps, skip=skip, params=params, chunk=7001))
    assert all(len(chunk) == 7001 for chunk in chunks[:-1])
    assert same_bits(np.concatenate(chunks), states)


def test_walk_hands_over_its_own_buffer():
    walked = orbitplot.walk(1000)
    assert walked.shape == (1000, 3) and walked.dtype == np.float64
    assert walked.flags.c_contiguous and walked.flags.writeable
    assert walked.base is not None and not isinstance(walked.base, np.ndarray)


PICTURES = [
    dict(steps=200000, size=(96, 64)),
    dict(steps=300000, size=(120, 80), fit=True, plain=True, density=True, colours="magma"),
    dict(steps=300000, size=(120, 80), fit=True, plain=True, density=True, colours="viridis",
         background="transparent"),
    dict(steps=300000, size=(120, 80), fit=True, plain=True, density=True, colours="inferno", depth=16),
    dict(steps=100000, size=(100, 70), view=(30, 20, 10), fit=True, set={"gain": 0.9}),
]


def words_of(options):
    """The command line's words for the keywords, as a user types them."""
    words = []
    for name, value in options.items():
        option = "--" + name.replace("_", "-")
        if value is True:
            words.append(option)
        elif isinstance(value, dict):
            words += [option, ",".join(f"{k}={v!r}" for k, v in value.items())]
        elif isinstance(value, tuple):
            words += [option, ("x" if name == "size" else ",").join(str(v) for v in value)]
        else:
            words += [option, str(value)]
    return words


@pytest.mark.parametrize("options", PICTURES)
def test_render_is_the_pictures_pixels(tmp_path, options):
    written = tmp_path / "picture.png"
    result = run("--render", str(written), *words_of(options))
    assert result.returncode == 0, result.stderr
    drawn = orbitplot.render(**options)
    assert same_bits(drawn, pixels(written))


def test_counts_are_the_visits_of_the_exported_points(tmp_path):
    exported = tmp_path / "orbit.npy"
    result = run("--export", str(exported), "--steps", "300000", "--skip", "0")
    assert result.returncode == 0, result.stderr
    twips = np.load(exported)[:, 4:6]
    # Twips (x, y) fall on pixel (floor(x / 15), floor(y / 15)) of the
    # window's frame, from the pixel its origin is placed on.
    columns = np.floor(twips[:, 0] / 15).astype(np.int64)
    rows = np.floor(twips[:, 1] / 15).astype(np.int64)
    counts = orbitplot.render(steps=300000, density=True, plain=True, counts=True)
    assert counts.dtype == np.uint32 and counts.sum() == 300000
    visited_rows, visited_columns = np.nonzero(counts)
    rows += visited_rows.min() - rows.min()
    columns += visited_columns.min() - columns.min()
    expected = np.zeros_like(counts)
    np.add.at(expected, (rows, columns), 1)
    assert same_bits(counts, expected)
    # Its pixels are those the density picture colours.
    shaded = orbitplot.render(steps=300000, density=True, plain=True)
    assert ((counts > 0) == (shaded != 0).any(axis=2)).all()
    with pytest.raises(ValueError):
        orbitplot.render(steps=1000, counts=True)


@pytest.mark.parametrize("options", PICTURES + [dict(steps=200000, size=(96, 64), strips=3)])
def test_save_writes_the_renders_bytes(tmp_path, options):
    written = tmp_path / "render.png"
    saved = tmp_path / "saved.png"
    result = run("--render", str(written), *words_of(options))
    assert result.returncode == 0, result.stderr
    orbitplot.save(saved, **options)
    assert saved.read_bytes() == written.read_bytes()


def test_analyse_is_the_programs_json():
    result = run("--analyse", "--json", "--steps", "30000", "--set", "gain=0.9")
    assert result.returncode == 0, result.stderr
    import json
    assert orbitplot.analyse(steps=30000, set={"gain": 0.9}) == json.loads(result.stdout)


def test_scans_are_the_programs_arrays(tmp_path):
    exported = tmp_path / "map.npy"
    ranges = "gain:0.6:1.1,w11:0.995:1.002"
    result = run("--lyapunov-map", ranges, "--size", "24x16", "--steps", "2000", "--export", str(exported))
    assert result.returncode == 0, result.stderr
    scanned = orbitplot.analyse(lyapunov_map=ranges, size=(24, 16), steps=2000)
    assert same_bits(scanned["exponents"], np.load(exported))
    diagram = orbitplot.analyse(orbit_diagram="gain:0.7:1.0", size=(40, 30), steps=2000)
    assert diagram["counts"].shape == (30, 40) and diagram["counts"].dtype == np.uint32
    # Each column counts the rows its orbit after the skip falls in.
    assert (diagram["counts"].sum(axis=0) <= 1000).all()


REFUSALS = [
    (orbitplot.render, dict(bogus=1), ["--render", "x.png", "--bogus", "1"]),
    (orbitplot.render, dict(steps=-5), ["--render", "x.png", "--steps", "-5"]),
    (orbitplot.render, dict(size=(8, 8)), ["--render", "x.png", "--size", "8x8"]),
    (orbitplot.render, dict(colours="nosuchmap", density=True), ["--render", "x.png", "--colours", "nosuchmap",
                                                                "--density"]),
    (orbitplot.analyse, dict(set={"nosuch": 1}), ["--analyse", "--json", "--set", "nosuch=1"]),
]


@pytest.mark.parametrize("call,options,words", REFUSALS)
def test_refusals_are_the_programs_messages(call, options, words):
    result = run(*words)
    assert result.returncode == 2
    with pytest.raises(ValueError) as refused:
        call(**options)
    assert result.stderr == f"orbitplot: {refused.value} (orbitplot --help tells the options)\n"


def test_walk_refuses_as_the_export_does():
    result = run("--export", "x.npy", "--steps", "10", "--skip", "0", "--set", "gain=inf")
    assert result.returncode == 2
    with pytest.raises(ValueError) as refused:
        orbitplot.walk(10, params={"gain": float("inf")})
    assert result.stderr == f"orbitplot: {refused.value} (orbitplot --help tells the options)\n"


def test_a_walk_too_large_for_memory_is_a_memory_error():
    # Under a limit on address space, so that no kernel's overcommitting
    # hands the walk its 24 GB.
    child = subprocess.run(
        [sys.executable, "-c", "import resource, orbitplot\n"
         "resource.setrlimit(resource.RLIMIT_AS, (4 << 30, 4 << 30))\n"
         "try:\n"
         "    orbitplot.walk(10**9)\n"
         "except MemoryError:\n"
         "    print('out of memory')\n"],
        capture_output=True, text=True, timeout=600)
    assert child.stdout == "out of memory\n", child.stderr


def test_sigint_calls_a_long_walk_off():
    child = subprocess.Popen(
        [sys.executable, "-c", "import orbitplot, sys\n"
         "try:\n"
         "    print('walking', flush=True)\n"
         "    orbitplot.render(steps=10**12, size=(64, 48), plain=True)\n"
         "except KeyboardInterrupt:\n"
         "    print('interrupted', flush=True)\n"
         "    sys.exit(0)\n"
         "sys.exit(1)\n"],
        stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "walking\n"
        # A walk of 10^12 steps is far from its end whenever the signal
        # comes; it comes once the walk has begun.
        time.sleep(0.5)
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=120)
        assert out == "interrupted\n" and child.returncode == 0
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()


def test_two_threads_run_at_once(tmp_path):
    # The render writes into a pipe that this thread reads only once it has
    # walked an orbit of its own: with the GIL held by the writer, neither
    # would go on.
    fifo = tmp_path / "picture.png"
    os.mkfifo(fifo)
    options = dict(steps=200000, size=(96, 64), plain=True)
    failed = []

    def write():
        try:
            orbitplot.save(fifo, **options)
        except BaseException as error:
            failed.append(error)

    writer = threading.Thread(target=write)
    writer.start()
    walked = orbitplot.walk(20000, skip=100)
    with open(fifo, "rb") as pipe:
        written = pipe.read()
    writer.join()
    assert not failed
    assert same_bits(walked, orbitplot.walk(20000, skip=100))
    reference = tmp_path / "reference.png"
    result = run("--render", str(reference), *words_of(options))
    assert result.returncode == 0, result.stderr
    assert written == reference.read_bytes()
