# A small WebDriver client for headless Chromium through chromedriver, on the standard library
# alone (urllib and json), for the catalog's browser test and its timing script.
import base64
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

# The WebDriver names of the keys the page answers.
KEYS = {
    "Enter": "\ue007",
    "Escape": "\ue00c",
    "Tab": "\ue004",
    "ArrowLeft": "\ue012",
    "ArrowUp": "\ue013",
    "ArrowRight": "\ue014",
    "ArrowDown": "\ue015",
}


class BrowserMissing(Exception):
    pass


def find_program(setting, names):
    """The program a setting names, or the first of names found on PATH; None if neither."""
    chosen = os.environ.get(setting)
    if chosen:
        return chosen if os.access(chosen, os.X_OK) else None
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


def chromium_arguments(profile, width=1024, height=768):
    arguments = [
        "--headless",
        "--disable-gpu",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-dev-shm-usage",
        "--user-data-dir=" + profile,
        "--window-size=%d,%d" % (width, height),
    ]
    # Chromium's sandbox cannot start as root; as any other user it stays on.
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")
    return arguments


class Browser:
    """One Chromium session; close() ends it and the driver."""

    def __init__(self, width=1024, height=768):
        chromium = find_program("ARTWHEEL_CHROMIUM", ["chromium", "chromium-browser"])
        driver = find_program("ARTWHEEL_CHROMEDRIVER", ["chromedriver"])
        if not chromium or not driver:
            raise BrowserMissing(
                "the browser test needs chromium and chromedriver on PATH (Debian packages "
                "chromium and chromium-driver; tools/setup.sh installs them), or their paths "
                "in ARTWHEEL_CHROMIUM and ARTWHEEL_CHROMEDRIVER")
        self.profile = tempfile.TemporaryDirectory(prefix="artwheel-chromium-")
        self.driver = subprocess.Popen([driver, "--port=0"], stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, text=True)
        self.base = "http://127.0.0.1:%d" % self._driver_port()
        self.session = None
        capabilities = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": chromium,
                                   "args": chromium_arguments(self.profile.name, width,
                                                              height)},
        }}}
        self.session = self._call("POST", "/session", capabilities)["sessionId"]

    def _driver_port(self):
        found = {}

        def read():
            for line in self.driver.stdout:
                marker = "started successfully on port "
                if marker in line:
                    found["port"] = int(line.split(marker)[1].split(".")[0])
                    break
            found["done"] = True

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        reader.join(30)
        if "port" not in found:
            self.driver.kill()
            raise BrowserMissing("chromedriver did not say which port it listens on")
        # Later output would fill the pipe: drained by a thread of its own.
        threading.Thread(target=lambda: [None for _ in self.driver.stdout], daemon=True).start()
        return found["port"]

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as error:
            raise RuntimeError("WebDriver %s %s: %s" % (method, path, error.read().decode()))

    def _session(self, method, path, body=None):
        return self._call(method, "/session/%s%s" % (self.session, path), body)

    def open(self, url):
        self._session("POST", "/url", {"url": url})

    def run(self, script, *arguments):
        """The value of script, a function body that may return a value."""
        return self._session("POST", "/execute/sync", {"script": script, "args": list(arguments)})

    def element(self, css):
        found = self._session("POST", "/element", {"using": "css selector", "value": css})
        return found[ELEMENT]

    def type_into(self, element, text):
        self._session("POST", "/element/%s/value" % element, {"text": text})

    def click(self, element):
        self._session("POST", "/element/%s/click" % element, {})

    def press(self, *keys):
        """Each key pressed and let go in turn, sent to whatever has the focus."""
        strokes = []
        for key in keys:
            value = KEYS.get(key, key)
            strokes += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        self._session("POST", "/actions",
                      {"actions": [{"type": "key", "id": "keyboard", "actions": strokes}]})
        self._session("DELETE", "/actions")

    def screenshot(self):
        """The window's picture as PNG bytes."""
        return base64.b64decode(self._session("GET", "/screenshot"))

    def wait_for(self, script, *arguments, timeout=20):
        """Polls script until it returns a true value, which is returned; fails at timeout."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.run(script, *arguments)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("the page never reached: " + script)
            time.sleep(0.02)

    def close(self):
        try:
            if self.session:
                self._call("DELETE", "/session/" + self.session)
        finally:
            self.driver.terminate()
            try:
                self.driver.wait(10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
                self.driver.wait()
            self.profile.cleanup()
