#!/usr/bin/env python3
# The catalog page in a real browser: artwheel-catalog run on libraries of the test's own
# drawing and the samples, and the page it wrote opened from the file system in headless
# Chromium: images and alt texts, headings, the search (typing, its count, #q=), the arrow
# keys, the large view (Enter, a click, Esc, its PNG and SVG), Tab, escaped names, nothing
# fetched from elsewhere, and the page parsed by a strict HTML parser.
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webdriver  # noqa: E402

CATALOG = None
SAMPLES = None

SMALL_WIDTH, SMALL_HEIGHT = 88, 52
SMALL_ROW_BYTES = SMALL_WIDTH // 8


def small_picture(seed):
    """A 88 x 52 picture of its own: a frame and a diagonal placed by seed."""
    rows = []
    for y in range(SMALL_HEIGHT):
        row = bytearray(SMALL_ROW_BYTES)
        for x in range(SMALL_WIDTH):
            on_frame = x in (0, SMALL_WIDTH - 1) or y in (0, SMALL_HEIGHT - 1)
            if on_frame or (x + seed * 7) % SMALL_WIDTH == y:
                row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    return b"".join(rows)


def write_library(folder, base, names):
    """An "Old PrintShop" pair: a 572-byte record and a 16-byte name for each picture."""
    data = b"".join(small_picture(i + len(base)) for i in range(len(names)))
    (folder / (base + ".DAT")).write_bytes(data)
    (folder / (base + ".NAM")).write_bytes(b"".join(n.ljust(16, b" ")[:16] for n in names))


# Names in code page 437 and as the page must show them.
ANIMALS = [(b"CAT", "CAT"), (b"Cat Nap", "Cat Nap"), (b"<script>", "<script>"),
           (b'"&', '"&'), (b"K\x84SE", "K\u00e4SE"), (b"DOG", "DOG")]
BIRDS = [(b"OWL", "OWL"), (b"CATBIRD", "CATBIRD"), (b"WREN 100%", "WREN 100%")]


class CatalogInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="artwheel catalog ")
        cls.folder = pathlib.Path(cls.scratch.name) / "clip art"
        cls.folder.mkdir()
        write_library(cls.folder, "ANIMALS", [stored for stored, _ in ANIMALS])
        write_library(cls.folder, "BIRDS", [stored for stored, _ in BIRDS])
        for sample in pathlib.Path(SAMPLES).glob("DEMO.*"):
            shutil.copy(sample, cls.folder)
        run = subprocess.run([CATALOG, "--quiet", "--svg", str(cls.folder)],
                             capture_output=True, text=True)
        assert run.returncode == 0, run.stderr
        cls.page = cls.folder / "catalog" / "index.html"
        cls.browser = webdriver.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.scratch.cleanup()

    def setUp(self):
        # A fresh load for each test, the address's search included.
        self.browser.open("about:blank")
        self.browser.open(self.page.as_uri())
        self.browser.wait_for("return document.readyState === 'complete'")

    def run_js(self, script, *arguments):
        return self.browser.run(script, *arguments)

    def figures(self):
        """Each figure's library, name, alt text, number and whether it is shown."""
        return self.run_js("""
            return Array.from(document.querySelectorAll('main figure'), f => ({
              library: f.closest('section').dataset.library,
              name: f.querySelector('figcaption').firstChild.nodeType === 3
                    ? f.querySelector('figcaption').firstChild.nodeValue : '',
              alt: f.querySelector('img') ? f.querySelector('img').alt : null,
              number: f.querySelector('.n').textContent,
              shown: f.offsetParent !== null}));""")

    def active(self):
        return self.run_js("""
            var a = document.activeElement;
            if (a.tagName !== 'A') return a.id || a.tagName;
            return a.closest('section').dataset.library + ' ' + a.querySelector('img').alt;""")

    def focus_picture(self, library, name):
        self.run_js("""
            for (const img of document.querySelectorAll('main img'))
              if (img.closest('section').dataset.library === arguments[0] &&
                  img.alt === arguments[1]) { img.parentNode.focus(); return; }
            throw new Error('no such picture');""", library, name)

    def test_headings_name_each_library_and_count_its_pictures(self):
        headings = self.run_js(
            "return Array.from(document.querySelectorAll('main h2'), h => h.textContent);")
        self.assertEqual(headings, ["ANIMALS.DAT 6 pictures", "BIRDS.DAT 3 pictures",
                                    "DEMO.DAT 5 pictures", "DEMO.GPH 5 pictures",
                                    "DEMO.POG 4 pictures", "DEMO.SHP 6 pictures"])

    def test_every_picture_shows_its_png_at_twice_its_size_named_by_its_alt_text(self):
        figures = self.figures()
        self.assertEqual([(f["library"], f["name"], f["number"]) for f in figures[:9]],
                         [("ANIMALS.DAT", shown, str(i)) for i, (_, shown) in enumerate(ANIMALS)]
                         + [("BIRDS.DAT", shown, str(i)) for i, (_, shown) in enumerate(BIRDS)])
        self.assertTrue(all(f["alt"] == f["name"] for f in figures), figures)
        # Every image loaded, from the file its link names, at twice its size and a
        # PrintPartner picture at twice the height again.
        wrong = self.run_js("""
            var images = Array.from(document.querySelectorAll('main img'));
            var eager = images.filter(img => img.getAttribute('loading') !== 'lazy');
            images.forEach(img => { img.loading = 'eager'; });
            return Promise.all(images.map(img => img.decode().then(() => null, () => img.src)))
              .then(failed => failed.filter(Boolean).concat(eager).concat(images.filter(img => {
                var rows = img.closest('section').dataset.library.endsWith('.GPH') ? 4 : 2;
                return img.parentNode.href !== img.src || img.width !== img.naturalWidth * 2 ||
                       img.height !== img.naturalHeight * rows ||
                       getComputedStyle(img).imageRendering !== 'pixelated';
              }).map(img => img.src)));""")
        self.assertEqual(wrong, [])
        self.assertEqual(self.run_js("return document.querySelector('main img').naturalWidth"),
                         SMALL_WIDTH)

    def test_names_that_look_like_markup_show_as_text(self):
        shown = self.run_js("""
            return [document.scripts.length, document.querySelectorAll('main script').length,
                    Array.from(document.querySelectorAll('main figcaption'),
                               c => c.firstChild.nodeValue).slice(2, 5)];""")
        self.assertEqual(shown, [1, 0, ["<script>", '"&', "K\u00e4SE"]])

    def test_nothing_comes_from_elsewhere(self):
        addresses = self.run_js("""
            var urls = performance.getEntriesByType('resource').map(e => e.name);
            document.querySelectorAll('[src], [href]').forEach(e => urls.push(e.src || e.href));
            document.querySelectorAll('link, iframe, object, embed')
              .forEach(e => urls.push('element ' + e.tagName));
            return urls.filter(u => !u.startsWith('file:'));""")
        self.assertEqual(addresses, [])

    def test_typing_in_the_search_shows_the_matching_pictures_in_every_library(self):
        names = [f["name"] for f in self.figures()]
        for typed, query in [("cat", "cat"), ("A", "a"), ("t n", "t n"), ("100%", "100%"),
                             ("k\u00e4", "k\u00e4"), ("zzz", "zzz")]:
            with self.subTest(typed=typed):
                self.setUp()
                self.browser.type_into(self.browser.element("#search"), typed)
                expected = [n for n in names if query in n.lower()]
                shown = self.browser.wait_for("""
                    var c = document.getElementById('count').textContent;
                    return c.indexOf(' match') > 0 && c;""")
                self.assertEqual(shown, "%d of %d pictures match" % (len(expected), len(names)))
                self.assertEqual([f["name"] for f in self.figures() if f["shown"]], expected)
                libraries_shown = self.run_js("""
                    return Array.from(document.querySelectorAll('main section'))
                      .filter(s => s.offsetParent !== null).map(s => s.dataset.library);""")
                expected_libraries = sorted({f["library"] for f in self.figures() if f["shown"]})
                self.assertEqual(sorted(libraries_shown), expected_libraries)
                self.assertEqual(self.run_js("return decodeURIComponent(location.hash)"),
                                 "#q=" + typed)

    def test_a_search_in_the_address_opens_with_it(self):
        self.browser.open("about:blank")
        self.browser.open(self.page.as_uri() + "#q=Cat%20F")
        self.browser.wait_for("return document.readyState === 'complete'")
        self.assertEqual(self.run_js("return document.getElementById('search').value"), "Cat F")
        figures = self.figures()
        self.assertEqual([(f["library"], f["name"]) for f in figures if f["shown"]],
                         [("DEMO.DAT", "CAT FACE"), ("DEMO.GPH", "CAT FACE"),
                          ("DEMO.SHP", "CAT FACE")])
        self.assertEqual(self.run_js("return document.getElementById('count').textContent"),
                         "3 of %d pictures match" % len(figures))

    def test_arrow_keys_move_through_the_pictures_in_reading_order_and_back(self):
        self.focus_picture("ANIMALS.DAT", "CAT")
        steps = []
        for key in ["ArrowRight", "ArrowRight", "ArrowLeft", "ArrowLeft", "ArrowLeft"]:
            self.browser.press(key)
            steps.append(self.active())
        self.assertEqual(steps, ["ANIMALS.DAT Cat Nap", "ANIMALS.DAT <script>",
                                 "ANIMALS.DAT Cat Nap", "ANIMALS.DAT CAT", "ANIMALS.DAT CAT"])
        # From a library's last picture to the next library's first, and back.
        self.focus_picture("ANIMALS.DAT", "DOG")
        self.browser.press("ArrowRight")
        self.assertEqual(self.active(), "BIRDS.DAT OWL")
        self.browser.press("ArrowLeft")
        self.assertEqual(self.active(), "ANIMALS.DAT DOG")

    def test_arrow_keys_up_and_down_move_by_rows(self):
        self.focus_picture("ANIMALS.DAT", "CAT")
        top = self.run_js("return document.activeElement.getBoundingClientRect().top")
        self.browser.press("ArrowDown")
        below = self.run_js("return document.activeElement.getBoundingClientRect().top")
        self.assertGreater(below, top)
        self.browser.press("ArrowUp")
        self.assertEqual(self.active(), "ANIMALS.DAT CAT")

    def test_arrow_keys_pass_over_pictures_the_search_hides(self):
        self.browser.type_into(self.browser.element("#search"), "cat")
        self.browser.wait_for(
            "return document.getElementById('count').textContent.indexOf('match') > 0")
        self.focus_picture("ANIMALS.DAT", "Cat Nap")
        visited = []
        for _ in range(3):
            self.browser.press("ArrowRight")
            visited.append(self.active())
        self.assertEqual(visited, ["BIRDS.DAT CATBIRD", "DEMO.DAT CAT FACE", "DEMO.GPH CAT FACE"])

    def large_view(self):
        return self.run_js("""
            var view = document.getElementById('large');
            var image = document.getElementById('large-image');
            return {open: view.open, name: document.getElementById('large-name').textContent,
                    library: document.getElementById('large-library').textContent,
                    number: document.getElementById('large-number').textContent,
                    png: document.getElementById('large-png').href, src: image.src,
                    scale: image.width / image.naturalWidth,
                    rows: image.height / image.naturalHeight,
                    loaded: image.complete && image.naturalWidth > 0,
                    svg: !document.getElementById('large-svg').hidden &&
                         document.getElementById('large-svg').href};""")

    def test_enter_opens_the_large_view_and_escape_closes_it(self):
        self.focus_picture("ANIMALS.DAT", "<script>")
        link = self.run_js("return document.activeElement.href")
        self.browser.press("Enter")
        view = self.browser.wait_for("""
            var image = document.getElementById('large-image');
            return image.complete && image.naturalWidth > 0 &&
                   document.getElementById('large').open;""")
        self.assertTrue(view)
        shown = self.large_view()
        self.assertEqual((shown["name"], shown["library"], shown["number"], shown["png"],
                          shown["src"], shown["svg"]),
                         ("<script>", "ANIMALS.DAT", "number 2", link, link,
                          link[:-len(".png")] + ".svg"))
        self.assertTrue(1 <= shown["scale"] <= 8 and shown["scale"] == shown["rows"], shown)
        self.browser.press("Escape")
        self.browser.wait_for("return !document.getElementById('large').open")
        self.assertEqual(self.active(), "ANIMALS.DAT <script>")

    def test_a_click_opens_the_large_view_at_the_height_the_window_shows(self):
        self.browser.click(self.browser.element("section[data-library='DEMO.GPH'] a"))
        self.browser.wait_for("return document.getElementById('large').open && "
                              "document.getElementById('large-image').naturalWidth > 0")
        shown = self.large_view()
        self.assertEqual((shown["library"], shown["rows"]), ("DEMO.GPH", 2 * shown["scale"]))
        self.browser.click(self.browser.element("#large-close"))
        self.browser.wait_for("return !document.getElementById('large').open")

    def test_tab_reaches_the_search_then_the_pictures(self):
        self.run_js("document.activeElement.blur()")
        reached = []
        for _ in range(3):
            self.browser.press("Tab")
            reached.append(self.active())
        self.assertEqual(reached, ["search", "ANIMALS.DAT CAT", "ANIMALS.DAT Cat Nap"])


def strict_html_parser():
    """html5lib, from this interpreter or else from where Debian's python3-html5lib puts it."""
    try:
        import html5lib
    except ImportError:
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            import html5lib
        except ImportError:
            raise AssertionError("the page's check needs html5lib (Debian package "
                                 "python3-html5lib; tools/setup.sh installs it)")
    return html5lib


class PageParsesStrictly(unittest.TestCase):
    def test_the_page_has_no_parse_errors(self):
        html5lib = strict_html_parser()
        with tempfile.TemporaryDirectory() as scratch:
            folder = pathlib.Path(scratch)
            write_library(folder, "ANIMALS", [stored for stored, _ in ANIMALS])
            for sample in pathlib.Path(SAMPLES).glob("DEMO.*"):
                shutil.copy(sample, folder)
            run = subprocess.run([CATALOG, "--quiet", str(folder), str(folder / "out")],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            page = (folder / "out" / "index.html").read_bytes()
        parser = html5lib.HTMLParser(strict=True)
        parser.parse(page)
        # The same parser does refuse a page that is wrong.
        with self.assertRaises(html5lib.html5parser.ParseError):
            html5lib.HTMLParser(strict=True).parse(page.replace(b"</figure>", b"</figur>", 1))


if __name__ == "__main__":
    CATALOG, SAMPLES = sys.argv[1], sys.argv[2]
    # A machine without the browser fails the test: it must never pass unseen.
    if not (webdriver.find_program("ARTWHEEL_CHROMIUM", ["chromium", "chromium-browser"])
            and webdriver.find_program("ARTWHEEL_CHROMEDRIVER", ["chromedriver"])):
        print("FAILED: the catalog's browser test needs chromium and chromedriver on PATH "
              "(Debian packages chromium and chromium-driver; tools/setup.sh installs them), "
              "or their paths in ARTWHEEL_CHROMIUM and ARTWHEEL_CHROMEDRIVER", file=sys.stderr)
        sys.exit(1)
    unittest.main(argv=sys.argv[:1], verbosity=2)
