#!/usr/bin/env python3
"""Opens the device's web screen in headless Chromium, waits for the screen, taps it at a device
point through the page's canvas and saves what the browser then shows of the canvas.

    web_tap.py URL X Y SHOT.png [PAGE.png]

Chromium is driven over its DevTools pipe (file descriptors 3 and 4), so nothing but the page
itself goes over the network and no name (not even "localhost") needs resolving.
WEB_SCALE=2 opens the page at its double size; CHROMIUM names the browser.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


class Browser:
    def __init__(self, profile):
        binary = os.environ.get("CHROMIUM") or shutil.which("chromium") or "/usr/bin/chromium"
        flags = ["--headless=new", "--remote-debugging-pipe", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=600,800", "--user-data-dir=" + profile]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to start as root without it
        to_browser, self.commands = os.pipe()
        self.replies, from_browser = os.pipe()

        def descriptors():
            # The browser reads commands on 3 and writes replies on 4.
            high_in, high_out = os.dup(to_browser), os.dup(from_browser)
            os.dup2(high_in, 3)
            os.dup2(high_out, 4)

        self.process = subprocess.Popen([binary] + flags + ["about:blank"], preexec_fn=descriptors, pass_fds=(3, 4),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_browser)
        self.next_id = 0
        self.buffer = b""
        self.session = None

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                chunk = os.read(self.replies, 1 << 16)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def open(self, url):
        page = next(t for t in self.call("Target.getTargets", session=False)["targetInfos"] if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Page.navigate", {"url": url})

    def value(self, expression):
        return self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})["result"].get("value")

    def wait(self, expression, what, seconds=30):
        deadline = time.time() + seconds
        while time.time() < deadline:
            result = self.value(expression)
            if result:
                return result
            time.sleep(0.2)
        sys.exit(f"timed out waiting for {what}")

    def mouse(self, kind, x, y):
        params = {"type": kind, "x": x, "y": y, "button": "left" if kind != "mouseMoved" else "none",
                  "clickCount": 1 if kind != "mouseMoved" else 0}
        self.call("Input.dispatchMouseEvent", params)

    def screenshot(self, path, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = dict(clip, scale=1)
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("Page.captureScreenshot", params)["data"]))

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def main():
    url, x, y, shot = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    scale = int(os.environ.get("WEB_SCALE", "1"))
    if scale != 1:
        url += f"?scale={scale}"
    with tempfile.TemporaryDirectory() as profile:
        browser = Browser(profile)
        try:
            browser.open(url)
            browser.wait("document.readyState === 'complete'", "the page")
            title = browser.value("document.title")
            if title != "Tarnwick":
                sys.exit(f"page title is {title!r}, not 'Tarnwick'")
            browser.wait("document.body.dataset.state === 'connected'", "the connection to the screen")
            box = browser.wait(
                f"(() => {{ const c = document.querySelector('#screen canvas'); if (!c) return null;"
                f" const r = c.getBoundingClientRect();"
                f" return r.width === {240 * scale} && r.height === {320 * scale}"
                f" ? {{x: r.x, y: r.y, width: r.width, height: r.height}} : null; }})()",
                "the screen at its size")
            time.sleep(1.5)  # the first full frame
            px, py = box["x"] + x * scale + scale / 2, box["y"] + y * scale + scale / 2
            browser.mouse("mouseMoved", px, py)
            browser.mouse("mousePressed", px, py)
            browser.mouse("mouseReleased", px, py)
            # The pointer leaves the screen so that no cursor shape covers what is compared.
            browser.mouse("mouseMoved", box["x"] + box["width"] + 20, box["y"])
            time.sleep(2)
            browser.screenshot(shot, box)
            if len(sys.argv) > 5:
                browser.screenshot(sys.argv[5])
        finally:
            browser.close()


if __name__ == "__main__":
    main()
