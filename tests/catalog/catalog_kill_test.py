#!/usr/bin/env python3
# artwheel-catalog killed (SIGKILL) at each of its file calls in the catalog's folder while it
# replaces a catalog with --force, then run again as a user would retry: after every kill the
# page in place is the old one with every file it shows as the old run wrote it, or the new
# one with every file as an undisturbed run writes it; the retry always gives the new one.
#
#   catalog_kill_test.py ARTWHEEL_CATALOG KILL_PRELOAD SAMPLES_DIR
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def linked_files(page):
    """The files the page's images and links name, relative to it."""
    return {urllib.parse.unquote(found)
            for found in re.findall(r'(?:src|href)="\./([^"]+)"', page.decode())}


def snapshot(catalog):
    """The page and the bytes of every file it shows."""
    page = (catalog / "index.html").read_bytes()
    files = {}
    for name in linked_files(page):
        path = catalog / name
        files[name] = path.read_bytes() if path.is_file() else None
    return page, files


def within_folder(files):
    """The files by their paths inside the picture folder."""
    return {name.split("/", 1)[1]: data for name, data in files.items()}


def main():
    program, preload_built, samples = (pathlib.Path(p).resolve() for p in sys.argv[1:4])
    with tempfile.TemporaryDirectory(prefix="artwheel-catalog-kill-") as scratch:
        work = pathlib.Path(scratch)
        # LD_PRELOAD is split at spaces and colons: the library goes where no path has them.
        preload_folder = pathlib.Path(tempfile.mkdtemp(prefix="artwheel-preload-", dir="/tmp"))
        try:
            preload = preload_folder / "kill_at_file_call.so"
            shutil.copy(preload_built, preload)
            sweep(program, preload, samples, work)
        finally:
            shutil.rmtree(preload_folder)


def sweep(program, preload, samples, work):
    library = work / "library"
    library.mkdir()
    for name in ["DEMO.POG", "DEMO.PNM"]:
        shutil.copy(samples / name, library)
    old_catalog = work / "old"
    command = [str(program), "--quiet", "--jobs", "1"]
    if subprocess.run(command + [str(library), str(old_catalog)]).returncode != 0:
        fail("the old catalog was not written")
    old = snapshot(old_catalog)
    # The new catalog holds one more library.
    for name in ["DEMO.GPH"]:
        shutil.copy(samples / name, library)
    catalog = work / "catalog"
    environment = dict(os.environ)
    # The preload must not be told apart from the program's own libraries by the sanitizers.
    environment["ASAN_OPTIONS"] = ":".join(
        filter(None, [environment.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))

    def run(kill_at=None, log=None):
        shutil.rmtree(catalog, ignore_errors=True)
        shutil.copytree(old_catalog, catalog, symlinks=True)
        # The catalog's files are written by names relative to its folders' descriptors.
        extra = {"ARTWHEEL_KILL_DIR": str(catalog), "ARTWHEEL_KILL_RELATIVE": "1",
                 "LD_PRELOAD": str(preload)}
        if kill_at is not None:
            extra["ARTWHEEL_KILL_AT"] = str(kill_at)
        if log is not None:
            extra["ARTWHEEL_CALL_LOG"] = str(log)
        return subprocess.run(command + ["--force", str(library), str(catalog)],
                              env={**environment, **extra}, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode

    calls_log = work / "calls"
    if run(log=calls_log) != 0:
        fail("the counted run failed")
    new = snapshot(catalog)
    if new[0] == old[0] or None in new[1].values() or None in old[1].values():
        fail("the undisturbed runs did not give two whole, different catalogs")
    calls = len(calls_log.read_text().splitlines())
    if calls == 0:
        fail("no file call was counted")

    kept_old = kept_new = 0
    for at in range(1, calls + 1):
        status = run(kill_at=at)
        if status != -9:
            fail("call %d: the run was not killed (status %d)" % (at, status))
        page = (catalog / "index.html").read_bytes()
        if page == old[0]:
            expected, kept_old = old, kept_old + 1
        elif page == new[0]:
            expected, kept_new = new, kept_new + 1
        else:
            fail("call %d: index.html is neither the old page nor the new one" % at)
        if snapshot(catalog) != expected:
            fail("call %d: a file the page shows is missing or changed" % at)
        retry = subprocess.run(command + ["--force", str(library), str(catalog)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        # The retry may write into the other picture folder: the files are compared within.
        if retry.returncode != 0 or within_folder(snapshot(catalog)[1]) != within_folder(new[1]):
            fail("call %d: the retry did not write the new catalog: %s" % (at, retry.stderr))
    if kept_old == 0 or kept_new == 0:
        fail("the kills never left the old page (%d) or the new one (%d)" % (kept_old, kept_new))
    print("PASSED: artwheel-catalog killed at each of its %d file calls: the old catalog "
          "stood whole %d times, the new one %d times, and every retry wrote the new one"
          % (calls, kept_old, kept_new))


if __name__ == "__main__":
    main()
