#!/usr/bin/env python3
"""Opens the device's web screen in headless Chromium, waits for the screen, taps it at a device
point through the page's canvas and saves what the browser then shows of the canvas.

    web_tap.py URL X Y SHOT.png [PAGE.png]
"""
import os
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


def browser(profile):
    options = webdriver.ChromeOptions()
    binary = os.environ.get("CHROMIUM") or "/usr/bin/chromium"
    options.binary_location = binary
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=600,800", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    driver = os.environ.get("CHROMEDRIVER") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(executable_path=driver), options=options)


def main():
    url, x, y, shot = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    scale = int(os.environ.get("WEB_SCALE", "1"))  # 2: the page's double size
    if scale != 1:
        url += f"?scale={scale}"
        x, y = x * scale, y * scale
    with tempfile.TemporaryDirectory() as profile:
        page = browser(profile)
        try:
            page.get(url)
            if page.title != "Tarnwick":
                sys.exit(f"page title is {page.title!r}, not 'Tarnwick'")
            wait = WebDriverWait(page, 30)
            wait.until(lambda p: p.find_element(By.TAG_NAME, "body").get_attribute("data-state") == "connected")
            canvas = wait.until(lambda p: p.find_element(By.CSS_SELECTOR, "#screen canvas"))
            wait.until(lambda p: canvas.size["width"] == 240 * scale and canvas.size["height"] == 320 * scale)
            time.sleep(1.5)  # the first full frame
            # Offsets are taken from the element's centre.
            dx, dy = x - canvas.size["width"] // 2, y - canvas.size["height"] // 2
            ActionChains(page).move_to_element_with_offset(canvas, dx, dy).click().perform()
            # Move the pointer off the screen so no cursor shape covers what is compared.
            ActionChains(page).move_to_element_with_offset(canvas, 0, -canvas.size["height"] // 2 - 20).perform()
            time.sleep(2)
            canvas.screenshot(shot)
            if len(sys.argv) > 5:
                page.save_screenshot(sys.argv[5])
        finally:
            page.quit()


if __name__ == "__main__":
    main()
