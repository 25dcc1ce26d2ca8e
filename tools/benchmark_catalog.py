#!/usr/bin/env python3
# Measures artwheel-catalog against its goals: the time to write the catalog of 3,000
# libraries against artwheel-extract --all on the same folder and against 1,000 libraries,
# the page's bytes per picture, and, in headless Chromium, the page's load (Chromium's own
# navigation timing) and a search keystroke (Chromium's event timing, input to next paint).
#
#   tools/benchmark_catalog.py BUILD_DIR [--repeat N] [--jobs N]
import argparse
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "catalog"))
import webdriver  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
WORDS = ["CAT", "DOG", "OWL", "HOUSE", "TREE", "STAR", "FISH", "HEART", "SUN", "BOAT", "CAR",
         "BIRD", "MOON", "CAKE", "BELL", "FLAG"]
PICTURES_PER_LIBRARY = 8


def picture(seed):
    """88 x 52, one bit a pixel: a frame and stripes placed by seed."""
    rows = bytearray()
    for y in range(52):
        for byte in range(11):
            rows.append(0xFF if y in (0, 51) else ((seed * 37 + y * 11 + byte) & 0xFF))
    return bytes(rows)


def write_libraries(folder, count):
    folder.mkdir(parents=True)
    for i in range(count):
        names = [("%s %d" % (WORDS[(i + k) % len(WORDS)], i)).encode()[:16].ljust(16)
                 for k in range(PICTURES_PER_LIBRARY)]
        (folder / ("LIB%05d.DAT" % i)).write_bytes(
            b"".join(picture(i * PICTURES_PER_LIBRARY + k) for k in range(PICTURES_PER_LIBRARY)))
        (folder / ("LIB%05d.NAM" % i)).write_bytes(b"".join(names))
    for sample in (ROOT / "samples").glob("DEMO.*"):
        shutil.copy(sample, folder)


def timed(command, repeat, fresh):
    """The median wall time of command over repeat runs, each into a fresh output folder."""
    times = []
    for _ in range(repeat):
        fresh()
        start = time.monotonic()
        run = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        times.append(time.monotonic() - start)
        if run.returncode != 0:
            sys.exit("%s failed: %s" % (command[0], run.stderr.decode()[-2000:]))
    return statistics.median(times)


def page_timing(page, pictures):
    browser = webdriver.Browser(1280, 900)
    try:
        browser.open(page.as_uri())
        browser.wait_for("return document.readyState === 'complete'")
        navigation = browser.run("""
            var n = performance.getEntriesByType('navigation')[0];
            return {interactive: n.domInteractive, contentLoaded: n.domContentLoadedEventEnd,
                    load: n.loadEventEnd, size: n.decodedBodySize,
                    figures: document.querySelectorAll('main figure').length,
                    named: Array.from(document.querySelectorAll('main img'))
                             .filter(i => i.alt !== '').length};""")
        # Each keystroke's time from input to the next frame, as Chromium's event timing
        # measures it (it reports only events of 16 ms or more).
        browser.run("""
            window.keystrokes = [];
            new PerformanceObserver(list => list.getEntries().forEach(e => {
              if (['keydown', 'keypress', 'input', 'keyup'].includes(e.name))
                window.keystrokes.push(e.duration);
            })).observe({type: 'event', durationThreshold: 16, buffered: true});""")
        search = browser.element("#search")
        typed = "cat 12"
        for letter in typed:
            browser.type_into(search, letter)
        browser.wait_for("return document.getElementById('count').textContent.indexOf('match') > 0")
        # A frame after the last keystroke, so that its entry is in.
        browser.run("return new Promise(r => requestAnimationFrame(() => setTimeout(r, 50)))")
        keystrokes = browser.run("return window.keystrokes")
        # The arrow keys, forwards and back.
        browser.run("document.querySelector('main figure:not([hidden]) a').focus()")
        first = browser.run("return document.activeElement.href")
        browser.press("ArrowRight")
        moved = browser.run("return document.activeElement.href") != first
        browser.press("ArrowLeft")
        back = browser.run("return document.activeElement.href") == first
    finally:
        browser.close()
    return navigation, keystrokes, moved and back


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", help="the build folder, holding cli/artwheel-catalog")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=0, help="--jobs for both programs")
    arguments = parser.parse_args()
    catalog = str(pathlib.Path(arguments.build) / "cli" / "artwheel-catalog")
    extract = str(pathlib.Path(arguments.build) / "cli" / "artwheel-extract")
    jobs = ["--jobs", str(arguments.jobs)] if arguments.jobs else []

    with tempfile.TemporaryDirectory(prefix="artwheel-catalog-benchmark-") as scratch:
        scratch = pathlib.Path(scratch)
        small, large = scratch / "libraries-1000", scratch / "libraries-3000"
        write_libraries(small, 1000)
        write_libraries(large, 3000)
        out = scratch / "out"

        def fresh():
            shutil.rmtree(out, ignore_errors=True)

        extract_3000 = timed([extract, "--all"] + jobs + [str(large), str(out)],
                             arguments.repeat, fresh)
        catalog_3000 = timed([catalog, "--quiet"] + jobs + [str(large), str(out)],
                             arguments.repeat, fresh)
        catalog_1000 = timed([catalog, "--quiet"] + jobs + [str(small), str(out)],
                             arguments.repeat, fresh)
        page = out / "index.html"
        pictures = 1000 * PICTURES_PER_LIBRARY + 20
        size = page.stat().st_size
        navigation, keystrokes, arrows = page_timing(page, pictures)

    report = {
        "extract --all, 3,000 libraries (s)": round(extract_3000, 3),
        "catalog, 3,000 libraries (s)": round(catalog_3000, 3),
        "catalog, 1,000 libraries (s)": round(catalog_1000, 3),
        "catalog 3,000 / extract 3,000 (goal <= 3)": round(catalog_3000 / extract_3000, 2),
        "catalog 3,000 / catalog 1,000 (goal <= 3.3)": round(catalog_3000 / catalog_1000, 2),
        "page of 1,000 libraries + samples (bytes)": size,
        "page bytes per picture": round(size / pictures, 1),
        "pictures shown with their names": "%d of %d" % (navigation["named"], pictures),
        "page interactive after (ms, goal <= 1000)": round(navigation["interactive"], 1),
        "page DOMContentLoaded after (ms)": round(navigation["contentLoaded"], 1),
        "page loaded after (ms)": round(navigation["load"], 1),
        "slowest search keystroke (ms, goal <= 100)":
            round(max(keystrokes), 1) if keystrokes else "under 16 (none reported)",
        "arrow keys forwards and back": "yes" if arrows else "NO",
    }
    print(json.dumps(report, indent=2))


if __name__ == "__main__":
    main()
