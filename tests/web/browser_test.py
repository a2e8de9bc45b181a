#!/usr/bin/env python3
"""The web build in a real browser: Debian's chromium, headless, shaped as a phone (390 x 844 CSS
pixels at 3x, touch), driven over the DevTools protocol.

    browser_test.py SITE [--shots DIR]

SITE is the built page (build/web). Each check prints one line; any failure stops the test with
the reason and the console's last lines. The checks, in order:

  bad input, each in a browser context of its own (nothing kept from one to the next):
    no WebGL       the page says so in plain words, and starts nothing
    no storage     the page says progress will not be kept, and the game plays
    no download    a failed data download shows a retry button, which then loads the game
  a player's first visit, in one context:
    the logos show, a touch leads past them to the tutorial
    the tutorial is passed by touch (press, hold, release) and its next button opens a chapter
    after a reload the stored progress is there: the logos lead to the title, not the tutorial
    the title and the language panel (all ten languages, drawn with the bundled fonts)
    the time from navigation to the title (the page's own files kept by the service worker)
    the built-in player wins level 1 chapter 1 inside the page ("[autoplay] won"), with a
      screenshot of the chapter and the time the page's frames take
    with the server gone, a reload still starts the game (the service worker's copy)
    a new build (another page.js and sw.js) replaces the service worker's copy and its cache

The figures go to stdout as "figure: NAME VALUE" lines. The screenshots go to --shots.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import tempfile
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

DESIGN_W, DESIGN_H = 852.0, 1136.0


class Phone:
    """Design units to the page's CSS pixels, by the game's own rule: the whole design height shows
    and the width is cut, but never below 640 units (a taller screen gets bars above and below)."""

    NARROWEST = 640.0

    def __init__(self, width, height):
        self.scale = height / DESIGN_H
        if width / self.scale < self.NARROWEST:
            self.scale = width / self.NARROWEST
        self.x0 = (DESIGN_W - width / self.scale) / 2
        self.y0 = (DESIGN_H - height / self.scale) / 2
        self.height = height
        self.visible_width = width / self.scale

    def bottom(self, dx, dy):
        """The point (dx, dy) from the middle of the screen's bottom edge, as the game's anchors."""
        return self.at(self.x0 + self.visible_width / 2 + dx, self.y0 + dy)

    def at(self, x, y):
        return (x - self.x0) * self.scale, self.height - (y - self.y0) * self.scale


def check(name):
    print(f"browser: {name}", flush=True)


def start_server(site, port=0):
    server = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "serve.py"), "--port",
                               str(port), site], stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    if not line.startswith("serving "):
        raise AssertionError("the test server did not start")
    return server, int(line.split()[1])


def stop_server(server):
    if server.poll() is None:
        server.terminate()
        server.wait(timeout=10)


def visible(page, element_id):
    return page.evaluate(f"!document.getElementById('{element_id}').hidden")


def text_of(page, element_id):
    return page.evaluate(f"document.getElementById('{element_id}').textContent")


def bad_input(browser, base):
    def fresh_page(script=None):
        context = browser.send("Target.createBrowserContext", {"disposeOnDetach": True})["browserContextId"]
        page = cdp.Page(browser, context=context)
        if script:
            page.send("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        return page

    page = fresh_page("HTMLCanvasElement.prototype.getContext = function () { return null; };")
    page.navigate(base + "index.html?trace-scenes")
    page.wait_true("!document.getElementById('failure').hidden", 20)
    said = text_of(page, "failure-text")
    assert "WebGL" in said, said
    time.sleep(1)
    assert not any("[scene]" in t for _, t in page.console()), "the game started without WebGL"
    page.close()
    check("no WebGL: the page says so and starts nothing")

    page = fresh_page("Object.defineProperty(window, 'indexedDB', { value: undefined });")
    page.navigate(base + "index.html?trace-scenes")
    page.wait_console(r"^\[scene\] loading", 60)
    page.wait_true("!document.getElementById('notice').hidden", 10)
    said = text_of(page, "notice")
    assert "progress will not be kept" in said, said
    page.close()
    check("no storage: the game plays and the page says progress will not be kept")

    page = fresh_page()
    page.send("Network.enable")
    page.send("Network.setBlockedURLs", {"urls": ["*brindlewick.data*"]})
    page.navigate(base + "index.html?trace-scenes")
    page.wait_true("!document.getElementById('retry').hidden", 30)
    assert "download" in text_of(page, "failure-text"), text_of(page, "failure-text")
    page.send("Network.setBlockedURLs", {"urls": []})
    page.seen = len(page._my_events())
    page.evaluate("document.getElementById('retry').click()")
    page.wait_console(r"^\[scene\] loading", 60)
    page.close()
    check("no download: a retry button, and the retry loads the game")


def first_visit(browser, base, server, port, site, shots):
    page = cdp.Page(browser)
    phone = Phone(page.width, page.height)
    control = phone.bottom(215, 120)  # the tutorial's jump control, at the screen's real bottom
    settings_button = phone.at(426, 350)  # the title's settings button: the language panel

    page.navigate(base + "index.html?trace-scenes")
    page.wait_console(r"^\[scene\] loading", 60)
    time.sleep(6)  # the first logo has faded in by 5 s
    page.screenshot(os.path.join(shots, "logos.png"))
    page.tap(*phone.at(426, 568))
    _, line = page.wait_console(r"^\[scene\] tutorial", 15)
    shown = float(line.split("t=")[1])
    check("the logos show and a touch leads past them to the tutorial")

    # the control takes a press once it shows (8.5 s in); six seconds of holding reach the goal,
    # and the next button shows once the goal's lines are over. Touches go at game times, as an
    # input script's do: the page may draw fewer frames than the game steps.
    page.at_game_time(shown + 9.5)
    page.touch("touchStart", *control)
    page.at_game_time(shown + 15.5)
    page.touch("touchEnd", *control)
    # the next button stands beside the hero, wherever the climb left him: the game says where
    _, placed = page.wait_console(r"^tutorial: the next button stands at", 40)
    x, y = (float(v) for v in placed.rsplit("at", 1)[1].split(","))
    next_button = phone.at(x, y)
    for when in (35, 37, 40):
        page.at_game_time(shown + when)
        page.tap(*next_button)
        try:
            page.wait_console(r"^\[scene\] chapter", 3)
            break
        except AssertionError:
            pass
    else:
        page.wait_console(r"^\[scene\] chapter", 1)
    check("the tutorial is passed by touch and its next button opens the first chapter")

    time.sleep(1.5)  # the store is copied to IndexedDB after each write
    page.navigate(base + "index.html?trace-scenes")
    page.wait_console(r"^\[scene\] loading", 60)
    time.sleep(1)
    page.tap(*phone.at(426, 568))
    page.wait_console(r"^\[scene\] (title|tutorial)", 15)
    lines = [t for _, t in page.console()]
    assert not any(t.startswith("[scene] tutorial") for t in lines), "the reload lost the progress: the tutorial again"
    check("after a reload the stored progress is there: the logos lead to the title")
    time.sleep(1.5)
    page.screenshot(os.path.join(shots, "title.png"))
    page.tap(*settings_button)
    time.sleep(1.5)
    page.screenshot(os.path.join(shots, "languages.png"))
    check("title and language panel drawn (screenshots title.png, languages.png)")

    # the time to the title from navigation, the page's files served by the service worker
    times = []
    for _ in range(3):
        started = page.navigate(base + "index.html?trace-scenes&scene=title")
        at, _ = page.wait_console(r"^\[scene\] title", 30)
        times.append(at - started)
    print(f"figure: time-to-title-s {min(times):.2f} (best of 3; all {', '.join(f'{t:.2f}' for t in times)})")

    # a chapter as a player meets it: its opening bubble over the HUD; the page's frames timed
    chapter = "index.html?trace-scenes&scene=chapter&set=CurrentLevels=int:1&set=CurrentChapter=int:1"
    page.navigate(base + chapter)
    _, line = page.wait_console(r"^\[scene\] chapter", 60)
    begun = float(line.split("t=")[1])
    page.at_game_time(begun + 2)
    page.evaluate("brindlewickFrames(true)")
    wall, game = time.time(), page.game_time()
    time.sleep(4)
    frames = page.evaluate("brindlewickFrames()")
    wall, game = time.time() - wall, page.game_time() - game
    page.tap(*phone.at(180, 180))  # the old man on the start platform: his bubble opens
    page.at_game_time(page.game_time() + 1.5)
    page.screenshot(os.path.join(shots, "chapter.png"))
    check("a chapter drawn with its HUD and opening bubble (screenshot chapter.png)")
    print(f"figure: page-frame-interval-ms {1000 * wall / max(1, frames['count']):.1f} "
          f"({frames['count']} frames drawn in {wall:.1f} s while the game ran {game:.1f} s)")
    size = page.evaluate("[Module.canvas.width, Module.canvas.height].join('x')")
    print(f"figure: page-canvas {size}")
    print(f"figure: page-frame-callback-ms {frames['meanMs']:.2f} (the game's steps and draw calls per frame; "
          f"max {frames['maxMs']:.2f})")

    page.navigate(base + chapter + "&autoplay")
    page.wait_console(r"^\[autoplay\] won", 180)
    check("the built-in player wins level 1 chapter 1 in the page ([autoplay] won)")

    page.navigate(base + "index.html?trace-scenes")
    page.wait_console(r"^\[scene\] loading", 60)
    time.sleep(1)
    version = page.evaluate("navigator.serviceWorker.controller ? 'controlled' : 'none'")
    assert version == "controlled", "no service worker controls the page"
    stop_server(server)
    page.navigate(base + "index.html?trace-scenes")
    page.wait_console(r"^\[scene\] loading", 60)
    check("with the server gone, a reload starts the game from the service worker's copy")

    # a new build: another page.js, so another version in sw.js; the browser must take it and drop
    # the old copy
    with open(os.path.join(site, "page.js"), "a") as f:
        f.write("\nwindow.brindlewickNewBuild = true;\n")
    with open(os.path.join(site, "sw.js")) as f:
        worker = f.read()
    old_cache = re.search(r"'(brindlewick-[0-9a-f]+)'", worker).group(1)
    new_cache = old_cache[:-4] + ("beef" if not old_cache.endswith("beef") else "cafe")
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker.replace(old_cache, new_cache))
    server, _ = start_server(site, port)
    # the new worker fetches every file again before it takes over (about 28 MB): slow on a busy machine
    page.navigate(base + "index.html?trace-scenes")
    page.wait_console(r"^\[scene\] loading", 60)
    page.wait_true(f"caches.keys().then(k => k.length === 1 && k[0] === '{new_cache}')", 180)
    page.navigate(base + "index.html?trace-scenes")
    page.wait_console(r"^\[scene\] loading", 60)
    assert page.evaluate("window.brindlewickNewBuild === true"), "the reload did not get the new build's page"
    check("a new build replaces the service worker's copy (the old cache is gone)")
    page.close()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--shots", default=None)
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    shots = os.path.abspath(args.shots or os.path.join(site, "..", "web-shots"))
    os.makedirs(shots, exist_ok=True)
    for name in ("index.html", "brindlewick.wasm", "brindlewick.data", "sw.js"):
        if not os.path.exists(os.path.join(site, name)):
            print(f"browser: {site}/{name} is missing (scripts/web builds the page)", file=sys.stderr)
            return 1

    # the test serves a copy of the site: the update check changes it
    served = tempfile.mkdtemp(prefix="brindlewick-site-")
    shutil.copytree(site, served, dirs_exist_ok=True)
    server, port = start_server(served)
    base = f"http://127.0.0.1:{port}/"
    browser = cdp.Browser()
    started = time.time()
    try:
        bad_input(browser, base)
        server = first_visit(browser, base, server, port, served, shots)
    except (AssertionError, cdp.ProtocolError) as e:
        print(f"browser: FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        browser.close()
        stop_server(server)
        shutil.rmtree(served, ignore_errors=True)
    print(f"browser: every check passed in {time.time() - started:.0f} s; screenshots in {shots}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
