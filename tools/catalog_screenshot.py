#!/usr/bin/env python3
# The README's picture of a catalog: artwheel-catalog run on the samples, the page opened in
# headless Chromium with a search typed, and the window saved as a PNG file.
#
#   tools/catalog_screenshot.py BUILD_DIR OUTPUT.png
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "catalog"))
import webdriver  # noqa: E402


def main():
    build, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="artwheel-catalog-screenshot-") as scratch:
        folder = pathlib.Path(scratch) / "clip art"
        folder.mkdir()
        for sample in (ROOT / "samples").glob("DEMO.*"):
            shutil.copy(sample, folder)
        subprocess.run([str(build / "cli" / "artwheel-catalog"), "--quiet", str(folder)],
                       check=True)
        browser = webdriver.Browser(1100, 760)
        try:
            browser.open((folder / "catalog" / "index.html").as_uri() + "#q=a")
            # The lazy images in the window are loaded; those below it never are.
            browser.wait_for("""
                return document.readyState === 'complete' &&
                  Array.from(document.querySelectorAll('main figure:not([hidden]) img'))
                    .filter(i => i.getBoundingClientRect().top < innerHeight)
                    .every(i => i.complete && i.naturalWidth > 0);""")
            output.write_bytes(browser.screenshot())
        finally:
            browser.close()


if __name__ == "__main__":
    main()
