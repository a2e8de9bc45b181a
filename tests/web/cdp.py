"""A small client of the browser's DevTools protocol: chromium started headless, one WebSocket to
it (written here on the standard library: Debian's python3 has no WebSocket module), commands sent
and answered by id, events kept in order for the test to wait on.

Only for the browser test: it talks to a chromium it started itself, on the loopback address.
"""
import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time


class ProtocolError(Exception):
    pass


class WebSocket:
    """The client side of RFC 6455, text frames only, enough for the DevTools protocol."""

    def __init__(self, url):
        m = re.match(r"ws://([^/:]+):(\d+)(/.*)", url)
        if not m:
            raise ProtocolError(f"not a ws:// address: {url}")
        host, port, path = m.group(1), int(m.group(2)), m.group(3)
        self.sock = socket.create_connection((host, port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ProtocolError("the browser closed the DevTools connection during the handshake")
            head += chunk
        status = head.split(b"\r\n", 1)[0]
        if b" 101 " not in status:
            raise ProtocolError(f"DevTools handshake refused: {status!r}")
        self.buffer = head.split(b"\r\n\r\n", 1)[1]
        self.sock.settimeout(None)
        self.lock = threading.Lock()

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise EOFError("the browser closed the DevTools connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def send(self, text, opcode=1):
        payload = text.encode() if isinstance(text, str) else text
        header = bytes([0x80 | opcode])
        n = len(payload)
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        with self.lock:
            self.sock.sendall(header + mask + masked)

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            opcode, n = b0 & 0x0F, b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if b1 & 0x80 else None
            payload = self._read(n)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 8:
                raise EOFError("the browser closed the DevTools connection")
            if opcode == 9:
                self.send(payload, opcode=10)
                continue
            if opcode in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Browser:
    """Debian's chromium, headless, with a fresh profile, driven over one DevTools connection."""

    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="brindlewick-chromium-")
        exe = shutil.which("chromium") or "/usr/bin/chromium"
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--user-data-dir={self.profile}", "--remote-debugging-port=0",
                 # WebGL without a GPU: the browser's own software renderer
                 "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 *extra_flags, "about:blank"]
        if os.getuid() == 0:
            flags.insert(0, "--no-sandbox")  # chromium refuses root otherwise
        self.process = subprocess.Popen([exe, *flags], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        url = None
        deadline = time.time() + 60
        self.stderr_lines = []
        while time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            self.stderr_lines.append(line)
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            if m:
                url = m.group(1)
                break
        if not url:
            self.close()
            raise ProtocolError("chromium did not start its DevTools server:\n" + "".join(self.stderr_lines[-20:]))
        threading.Thread(target=self._drain_stderr, daemon=True).start()
        self.ws = WebSocket(url)
        self.next_id = 0
        self.pending = {}
        self.events = []
        self.cond = threading.Condition()
        threading.Thread(target=self._reader, daemon=True).start()

    def _drain_stderr(self):
        for line in self.process.stderr:
            pass

    def _reader(self):
        try:
            while True:
                msg = json.loads(self.ws.receive())
                with self.cond:
                    if "id" in msg:
                        self.pending[msg["id"]] = msg
                    else:
                        msg["received"] = time.time()
                        self.events.append(msg)
                    self.cond.notify_all()
        except (EOFError, OSError, ValueError):
            with self.cond:
                self.closed = True
                self.cond.notify_all()

    def send(self, method, params=None, session=None, timeout=60):
        with self.cond:
            self.next_id += 1
            mid = self.next_id
        msg = {"id": mid, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self.ws.send(json.dumps(msg))
        deadline = time.time() + timeout
        with self.cond:
            while mid not in self.pending:
                if getattr(self, "closed", False) or not self.cond.wait(timeout=max(0.0, deadline - time.time())):
                    if time.time() >= deadline or getattr(self, "closed", False):
                        raise ProtocolError(f"{method}: no answer from the browser")
            reply = self.pending.pop(mid)
        if "error" in reply:
            raise ProtocolError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def close(self):
        try:
            if hasattr(self, "ws"):
                self.ws.close()
        finally:
            if self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """One tab, shaped as a phone, with its console kept as lines."""

    def __init__(self, browser, width=390, height=844, scale=3, context=None):
        self.browser = browser
        params = {"url": "about:blank"}
        if context:
            params["browserContextId"] = context
        self.target = browser.send("Target.createTarget", params)["targetId"]
        self.session = browser.send("Target.attachToTarget", {"targetId": self.target, "flatten": True})["sessionId"]
        self.width, self.height = width, height
        for method in ("Runtime.enable", "Page.enable", "Log.enable"):
            self.send(method)
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True,
                   "screenOrientation": {"type": "portraitPrimary", "angle": 0}})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.seen = 0  # events before this index belong to earlier loads

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, session=self.session, timeout=timeout)

    def _my_events(self):
        return [e for e in self.browser.events if e.get("sessionId") == self.session]

    def console(self):
        """The console's lines since the latest navigation, as (time received, text)."""
        lines = []
        with self.browser.cond:
            events = self._my_events()[self.seen:]
        for e in events:
            if e["method"] == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"])
                lines.append((e["received"], text))
            elif e["method"] == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                lines.append((e["received"], "exception: " + str(d.get("exception", {}).get("description", d.get("text")))))
        return lines

    def navigate(self, url):
        with self.browser.cond:
            self.seen = len(self._my_events())
        started = time.time()
        self.send("Page.navigate", {"url": url})
        return started

    def wait_console(self, pattern, timeout):
        """The first console line since the navigation that matches `pattern`: (time, text)."""
        regex = re.compile(pattern)
        deadline = time.time() + timeout
        while True:
            for when, text in self.console():
                if regex.search(text):
                    return when, text
            if time.time() >= deadline:
                tail = "\n".join(t for _, t in self.console()[-25:])
                raise AssertionError(f"no console line matching {pattern!r} within {timeout} s; the last lines:\n{tail}")
            with self.browser.cond:
                self.browser.cond.wait(timeout=0.2)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in result:
            raise AssertionError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait_true(self, expression, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                if self.evaluate(expression):
                    return
            except AssertionError:
                pass  # the page is not there yet
            time.sleep(0.2)
        raise AssertionError(f"not true within {timeout} s: {expression}")

    def game_time(self):
        return self.evaluate("Module.ccall('brindlewick_time', 'number', [], [])")

    def at_game_time(self, t, timeout=120):
        """Waits until the game's clock reads `t` seconds."""
        deadline = time.time() + timeout
        while self.game_time() < t:
            if time.time() > deadline:
                raise AssertionError(f"the game's clock did not reach {t} s within {timeout} s")
            time.sleep(0.01)

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        time.sleep(0.1)
        self.touch("touchEnd", x, y)

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.browser.send("Target.closeTarget", {"targetId": self.target})
        except ProtocolError:
            pass
