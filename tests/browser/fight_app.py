"""The fight at the table in the browser, driven through headless Chromium
(WebDriver): build an encounter of two kinds (one without its chaos roll),
keep it, open its fight from the list of kept encounters, enter damage on a
location by keyboard, undo, add a PC whose label is markup, and see an action that `bestiaron track` makes
in another process appear; at a phone's and a desktop's width. Prints one
JSON object of what it saw; exits 77 when the browser cannot start. Every
wait is bounded.

usage: fight_app.py BASE_URL OUT_DIR BESTIARON STORE DATA_DIR
"""
import json
import traceback
import subprocess
import sys
import time
import urllib.parse
import urllib.request

try:
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except Exception as e:  # pragma: no cover - the machine lacks Selenium
    print(json.dumps({'skip': f'no Selenium: {e}'}))
    sys.exit(77)

from browser_session import overflows as page_overflows, read_api, start, wait  # noqa: E402

base, out, program, store, data = sys.argv[1:6]
HOSTILE = '<img src=x onerror=alert(1)>&"'
d = start()


def overflows():
    return page_overflows(d)


def active():
    return d.switch_to.active_element


def api(path):
    return read_api(base, path)


def fight_state(name):
    return json.loads(api('/api/fight?name=' + urllib.parse.quote(name)))


def first_wolf_head():
    card = d.find_element(By.CSS_SELECTOR, '.fighter[data-key="#1"]')
    return [b for b in card.find_elements(By.CSS_SELECTOR, 'button.location') if b.text.startswith('頭')][0]


def metrics(width, height, mobile):
    d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                      {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': mobile})


def evening(width, height, mobile):
    seen = {'overflow': []}
    name = f'森の狼 {width}'
    metrics(width, height, mobile)
    d.get(base + '#/encounter')
    d.execute_script('sessionStorage.clear()')
    d.refresh()
    seen['innerWidth'] = d.execute_script('return window.innerWidth')
    # Two kinds: grey wolves twice, and a farmer without his chaos roll.
    search = wait('the builder', lambda: d.find_element(By.CSS_SELECTOR, 'input[type=search]'))
    for text, count in (('灰色狼', '2'), ('農夫', None)):
        search.clear()
        search.send_keys(text, Keys.ENTER)
        wait(text, lambda: any(text in li.text for li in d.find_elements(By.CSS_SELECTOR, '.results li')))
        [li for li in d.find_elements(By.CSS_SELECTOR, '.results li') if text in li.text][0] \
            .find_element(By.TAG_NAME, 'button').click()
        if count:
            field = wait('the count', lambda: d.find_elements(By.CSS_SELECTOR, 'input.count'))[-1]
            field.clear()
            field.send_keys(count, Keys.TAB)
    chaos = wait('the chaos boxes', lambda: len(d.find_elements(By.CSS_SELECTOR, '.groups input[type=checkbox]')) == 2
                 and d.find_elements(By.CSS_SELECTOR, '.groups input[type=checkbox]'))
    chaos[1].send_keys(Keys.SPACE)
    d.find_element(By.CSS_SELECTOR, 'input.seed').send_keys('11', Keys.ENTER)
    wait('the roster', lambda: d.find_elements(By.CSS_SELECTOR, '.cards .card'))
    keep_name = wait('the keep form', lambda: d.find_element(By.CSS_SELECTOR, 'form.keep input'))
    keep_name.send_keys(name, Keys.TAB, '待ち伏せ', Keys.ENTER)
    wait('kept', lambda: '保存しました' in d.find_element(By.CSS_SELECTOR, 'form.keep').text)
    if overflows():
        seen['overflow'].append('builder')
    # What was kept is what the command line rolls for the same words.
    kept = api('/api/encounter?name=' + urllib.parse.quote(name))
    rolled = subprocess.run([program, 'roll', '3:4x2', '1:1:nochaos', '--seed', '11', '--format', 'json',
                             '--data-dir', data], capture_output=True, text=True, timeout=30).stdout
    seen['keptAsRolled'] = kept == rolled

    # The list of kept encounters, and the fight from it.
    d.get(base + '#/kept')
    link = wait('the list', lambda: [li for li in d.find_elements(By.CSS_SELECTOR, '.kept li') if name in li.text])
    link[0].find_element(By.TAG_NAME, 'a').send_keys(Keys.ENTER)
    wait('the fight', lambda: d.find_elements(By.CSS_SELECTOR, '.fighter'))
    seen['order'] = [f.get_attribute('data-key') for f in d.find_elements(By.CSS_SELECTOR, '.fighter')]
    seen['orderAsServer'] = [('#' + str(p['number'])) for p in fight_state(name)['participants']]
    if overflows():
        seen['overflow'].append('fight')
    # Damage by keyboard: the location's button, the number, Enter.
    first_wolf_head().send_keys(Keys.ENTER)
    amount = wait('the amount', lambda: active().get_attribute('class') == 'amount' and active())
    amount.send_keys('5', Keys.ENTER)
    state = wait('the damage', lambda: fight_state(name)['actions'] == 1 and fight_state(name))
    wolf = [p for p in state['participants'] if p.get('number') == 1][0]
    head = [l for l in wolf['hitLocations'] if l['name'].startswith('頭')][0]
    seen['headAfterHit'] = [head['hitPoints'], head['rolledHitPoints'], head['rolledArmour']]
    seen['headShown'] = wait('the shown damage', lambda: first_wolf_head().text.split('\n')[1]
                              if f"hp {int(head['hitPoints'])}/" in first_wolf_head().text else None)
    seen['focusBack'] = active().text.startswith('頭')
    if overflows():
        seen['overflow'].append('fight panel')
    if width in (390, 1280):
        metrics(width, 1400 if width == 1280 else 1700, mobile)
        first_wolf_head().click()
        time.sleep(0.3)
        d.save_screenshot(f'{out}/fight-{width}.png')
        active().send_keys(Keys.ESCAPE)
        seen['escapeBack'] = not d.find_elements(By.CSS_SELECTOR, 'form.actions') and active().text.startswith('頭')
        metrics(width, height, mobile)
    d.find_element(By.XPATH, "//button[text()='取り消し']").click()
    wait('the undo', lambda: fight_state(name)['actions'] == 0)
    seen['headAfterUndo'] = wait('the undone damage', lambda: first_wolf_head().text.split('\n')[1]
                                  if first_wolf_head().text.split('\n')[1].startswith(f"hp {int(head['rolledHitPoints'])}/") else None)

    # Another process: a terminal's `bestiaron track` on the same store.
    seen['beforeElsewhere'] = d.find_element(By.CSS_SELECTOR, '.fighter[data-key="#2"] button.location').text
    started = time.time()
    done = subprocess.run([program, 'track', name, 'hit', '2', '1', '3', '--through-armour', '--store', store],
                          capture_output=True, text=True, timeout=30)
    seen['track'] = done.returncode
    tail = lambda: d.find_element(By.CSS_SELECTOR, '.fighter[data-key="#2"] button.location')
    rolled = [p for p in fight_state(name)['participants'] if p.get('number') == 2][0]['hitLocations'][0]['rolledHitPoints']
    shown = f"hp {int(rolled) - 3}/{int(rolled)}"
    seen['elsewhere'] = wait('the change from elsewhere', lambda: shown in tail().text and tail().text, timeout=5)
    seen['elsewhereSeconds'] = time.time() - started
    seen['status'] = d.find_element(By.CSS_SELECTOR, '.status').text

    # A PC by keyboard, its label hostile markup that must stay text.
    label = d.find_element(By.CSS_SELECTOR, 'input.pc-label')
    label.send_keys(HOSTILE, Keys.TAB, '5', Keys.ENTER)
    pc = wait('the PC', lambda: [f for f in d.find_elements(By.CSS_SELECTOR, '.fighter') if f.get_attribute('data-key') == 'pc:' + HOSTILE])
    seen['pc'] = pc[0].find_element(By.TAG_NAME, 'h3').text
    try:
        d.switch_to.alert
        seen['alert'] = True
    except NoAlertPresentException:
        seen['alert'] = False
    if overflows():
        seen['overflow'].append('fight with a PC')
    return seen


result = {}
try:
    result['phone'] = evening(360, 740, True)
    result['phone390'] = evening(390, 844, True)
    result['desktop'] = evening(1280, 900, False)
    result['console'] = [e['message'] for e in d.get_log('browser') if e['level'] == 'SEVERE']
except Exception as e:
    result['error'] = f'{type(e).__name__}: {e}: {traceback.format_exc(limit=-1)}'
    d.save_screenshot(f'{out}/failed.png')
finally:
    d.quit()
print(json.dumps(result, ensure_ascii=False))
