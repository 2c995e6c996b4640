"""The classic screen in headless Chromium (WebDriver), keyboard only: the
page opened with a seed, the keys pressed on the focused screen one at a
time, the rows it shows read back after each; at a phone's width the same
screen fits its box with no page scrolling sideways, and its buttons work.
Prints one JSON object of what it saw; exits 77 when the browser cannot
start. Every wait is bounded.

usage: classic_screen.py BASE_URL OUT_DIR SEED KEY...
"""
import json
import sys
import urllib.error
import urllib.request

try:
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except Exception as e:  # pragma: no cover - the machine lacks Selenium
    print(json.dumps({'skip': f'no Selenium: {e}'}))
    sys.exit(77)

from browser_session import start, wait as wait_for  # noqa: E402

base, out, seed, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
KEYS = {'Enter': Keys.ENTER, 'Escape': Keys.ESCAPE, 'ArrowUp': Keys.ARROW_UP,
        'ArrowDown': Keys.ARROW_DOWN, 'PageUp': Keys.PAGE_UP, 'PageDown': Keys.PAGE_DOWN}

d = start()


def wait(what, check, timeout=15):
    return wait_for(what, check, timeout, step=0.02)


def state():
    return d.execute_script('''
        const s = document.getElementById('classic-screen');
        return {waits: Number(s.dataset.waits ?? 0), ended: s.dataset.ended === 'true',
                rows: Array.from(s.querySelectorAll('.classic-row'), (r) => r.textContent),
                colours: Array.from(s.querySelectorAll('.classic-row'), (r) =>
                  Array.from(r.children, (c) => c.className).join(' '))};''')


def fits():
    return d.execute_script('''
        const box = document.getElementById('classic-box').getBoundingClientRect();
        const s = document.getElementById('classic-screen').getBoundingClientRect();
        return {overflow: document.documentElement.scrollWidth > document.documentElement.clientWidth,
                inside: s.left >= box.left - 0.5 && s.right <= box.right + 0.5,
                innerWidth: window.innerWidth, screenWidth: s.width};''')


def open_page(width, height, mobile):
    d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                      {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': mobile})
    d.get(f'{base.rstrip("/")}/classic.html?seed={seed}')
    wait('the first screen', lambda: state()['waits'] >= 1)


seen = {}
try:
    open_page(1280, 900, False)
    seen['focused'] = d.switch_to.active_element.get_attribute('id')
    screens = [state()['rows']]
    for name in names:
        before = state()['waits']
        ActionChains(d).send_keys(KEYS[name]).perform()
        wait(f'the screen after {name}', lambda: state()['waits'] > before or state()['ended'])
        now = state()
        screens.append(now['rows'])
        if any('保存しました' in row for row in now['rows']):
            seen['files'] = d.execute_script(
                "return Array.from(document.querySelectorAll('#classic-files a[download]'),"
                " (a) => a.getAttribute('download'))")
            d.save_screenshot(f'{out}/classic-1280.png')
    seen['screens'] = screens
    seen['ended'] = state()['ended']
    seen['desktop'] = fits()

    # Leaving the page ends its session.
    left = d.execute_script("return document.getElementById('classic-screen').dataset.id")

    def status():
        try:
            with urllib.request.urlopen(f'{base.rstrip("/")}/api/classic/{left}', timeout=5) as r:
                return r.status
        except urllib.error.HTTPError as e:
            return e.code
    seen['beforeLeaving'] = status()
    d.get(base)
    seen['afterLeaving'] = wait('the session to end', lambda: status() == 404 and 404)

    for width in (390, 360):
        open_page(width, 844, True)
        # The buttons for touch: the walk's first two keys.
        for key in names[:2]:
            before = state()['waits']
            d.find_element(By.CSS_SELECTOR, f'.classic-keys button[data-key="{key}"]').click()
            wait('the screen after the button', lambda: state()['waits'] > before)
        seen[f'phone{width}'] = fits()
        seen[f'phone{width}']['rows'] = state()['rows']
        d.save_screenshot(f'{out}/classic-{width}.png')
        # Enlarged, the screen scrolls inside its box and the page still not.
        d.find_element(By.ID, 'classic-zoom').click()
        zoomed = fits()
        seen[f'phone{width}']['zoomedOverflow'] = zoomed['overflow']
        seen[f'phone{width}']['zoomedWidth'] = zoomed['screenWidth']
        d.save_screenshot(f'{out}/classic-{width}-zoomed.png')
    seen['console'] = [e['message'] for e in d.get_log('browser') if e['level'] == 'SEVERE']
except Exception as e:
    seen['error'] = f'{type(e).__name__}: {e}'
finally:
    d.quit()
print(json.dumps(seen, ensure_ascii=False))
