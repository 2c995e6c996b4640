"""What the browser tests share: headless Chromium driven through
WebDriver (Debian's chromium-driver and python3-selenium), which prints
why and exits 77 when it cannot start, so that the test that runs the
script skips; bounded waits; a page's sideways overflow; the server's API
read straight."""
import json
import sys
import time
import urllib.request

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except Exception as e:  # pragma: no cover - the machine lacks Selenium
    print(json.dumps({'skip': f'no Selenium: {e}'}))
    sys.exit(77)


def start():
    """A headless Chromium of 1280 × 900, keeping the page's console log."""
    o = webdriver.ChromeOptions()
    for a in ('--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=1280,900',
              '--no-first-run', '--disable-extensions', '--disable-background-networking'):
        o.add_argument(a)
    o.binary_location = '/usr/bin/chromium'
    o.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    try:
        return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=o)
    except Exception as e:
        print(json.dumps({'skip': f'Chromium did not start: {e}'}))
        sys.exit(77)


def wait(what, check, timeout=15, step=0.05):
    """check()'s first true value within `timeout` seconds; TimeoutError naming `what` else."""
    until = time.time() + timeout
    while time.time() < until:
        try:
            value = check()
            if value:
                return value
        except Exception:
            pass
        time.sleep(step)
    raise TimeoutError(f'waited in vain for {what}')


def overflows(d):
    """Whether the page scrolls sideways."""
    return d.execute_script(
        'return document.documentElement.scrollWidth > document.documentElement.clientWidth')


def read_api(base, path):
    with urllib.request.urlopen(base.rstrip('/') + path, timeout=10) as r:
        return r.read().decode('utf-8')
