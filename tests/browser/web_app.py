"""A game master's evening in the browser, driven through headless Chromium
(WebDriver): find 狼, open it, roll, show the explanation of a number, build
an encounter of two kinds, see it as cards and as a table, print it to PDF;
at a phone's and a desktop's width, by keyboard where a user would type.
Prints one JSON object of what it saw; exits 77 when the browser cannot
start. Every wait is bounded.

usage: web_app.py BASE_URL OUT_DIR [HOSTILE_URL]
"""
import base64
import json
import sys

try:
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except Exception as e:  # pragma: no cover - the machine lacks Selenium
    print(json.dumps({'skip': f'no Selenium: {e}'}))
    sys.exit(77)

from browser_session import overflows as page_overflows, read_api, start, wait  # noqa: E402

base, out = sys.argv[1], sys.argv[2]
hostile = sys.argv[3] if len(sys.argv) > 3 else None
d = start()


def overflows():
    return page_overflows(d)


def active():
    return d.switch_to.active_element


def api(path):
    return read_api(base, path)


def evening(width, height, mobile):
    seen = {'overflow': []}
    d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                      {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': mobile})
    d.get(base + '#/')
    d.execute_script('sessionStorage.clear()')
    d.refresh()
    seen['innerWidth'] = d.execute_script('return window.innerWidth')
    # The search field has the focus: type, Enter.
    wait('the search field', lambda: active().get_attribute('type') == 'search')
    active().send_keys('狼', Keys.ENTER)
    links = wait('the results', lambda: d.find_elements(By.CSS_SELECTOR, '.results a'))
    seen['found'] = [a.text for a in links]
    if overflows():
        seen['overflow'].append('find')
    # The first result has the focus; Tab along to 灰色狼 and open it.
    for _ in range(12):
        if '灰色狼' in active().text:
            break
        active().send_keys(Keys.TAB)
    active().send_keys(Keys.ENTER)
    wait('the creature', lambda: d.find_element(By.CSS_SELECTOR, 'main h2').text == '灰色狼')
    seen['charts'] = len(wait('the statistics', lambda: d.find_elements(By.CSS_SELECTOR, '.chart svg rect') and d.find_elements(By.CSS_SELECTOR, '.chart')))
    seed = d.find_element(By.CSS_SELECTOR, 'input.seed')
    seed.send_keys('2026', Keys.ENTER)
    wait('the card', lambda: d.find_elements(By.CSS_SELECTOR, '.card'))
    expected = json.loads(api('/api/roll?c=3:4&seed=2026'))
    first = d.find_element(By.CSS_SELECTOR, '.card .num')
    seen['str'] = [first.text, str(expected['characteristics']['STR'])]
    first.send_keys(Keys.ENTER)
    seen['explain'] = wait('the explanation', lambda: d.find_element(By.CSS_SELECTOR, '.explain').text)
    if overflows():
        seen['overflow'].append('creature')
    if width == 1280:
        d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                          {'width': 1280, 'height': 1500, 'deviceScaleFactor': 1, 'mobile': False})
    elif width == 390:
        d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                          {'width': 390, 'height': 1600, 'deviceScaleFactor': 1, 'mobile': True})
    d.execute_script('window.scrollTo(0, document.querySelector(".card").offsetTop - 160)')
    d.save_screenshot(f'{out}/creature-{width}.png')
    d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                      {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': mobile})
    # Again: a fresh seed from the server, shown in the field.
    d.find_element(By.XPATH, "//button[text()='もう一度振る']").click()
    seen['again'] = wait('a new seed', lambda: seed.get_attribute('value') != '2026' and seed.get_attribute('value'))

    # The encounter: this wolf twice, and a knight found from the builder.
    d.find_element(By.XPATH, "//button[text()='遭遇表に追加']").click()
    d.get(base + '#/encounter')
    search = wait('the builder', lambda: d.find_element(By.CSS_SELECTOR, 'input[type=search]'))
    search.send_keys('騎士', Keys.ENTER)
    add = wait('the knight', lambda: [b for b in d.find_elements(By.CSS_SELECTOR, '.results button')])
    add[0].click()
    count = wait('the counts', lambda: d.find_elements(By.CSS_SELECTOR, 'input.count'))[0]
    count.clear()
    count.send_keys('2', Keys.TAB)
    roll_seed = d.find_element(By.CSS_SELECTOR, 'input.seed')
    roll_seed.send_keys('7', Keys.ENTER)
    cards = wait('the roster', lambda: d.find_elements(By.CSS_SELECTOR, '.cards .card'))
    seen['roster'] = [c.find_element(By.CSS_SELECTOR, 'h3').text for c in cards]
    if overflows():
        seen['overflow'].append('roster cards')
    d.find_element(By.XPATH, "//button[text()='表で見る']").click()
    rows = wait('the table', lambda: d.find_elements(By.CSS_SELECTOR, '.roster-table tbody tr'))
    seen['table'] = len(rows)
    if overflows():
        seen['overflow'].append('roster table')
    seen['downloads'] = [a.get_attribute('href') for a in d.find_elements(By.CSS_SELECTOR, '.downloads a[download]')]
    seen['print'] = d.find_element(By.CSS_SELECTOR, 'a.print').get_attribute('href')
    return seen


result = {}
try:
    result['phone'] = evening(360, 740, True)
    result['phone390'] = evening(390, 844, True)
    result['desktop'] = evening(1280, 900, False)
    # The printable page of the encounter, printed as the browser prints.
    d.get(result['desktop']['print'])
    wait('the page', lambda: d.find_elements(By.CSS_SELECTOR, 'article.card'))
    pdf = d.execute_cdp_cmd('Page.printToPDF', {'preferCSSPageSize': True, 'displayHeaderFooter': False})
    with open(f'{out}/encounter.pdf', 'wb') as f:
        f.write(base64.b64decode(pdf['data']))
    if hostile:
        d.get(hostile + '#/creature/1:1')
        result['hostileName'] = wait('the hostile creature', lambda: d.find_element(By.CSS_SELECTOR, 'main h2').text)
        try:
            d.switch_to.alert
            result['alert'] = True
        except NoAlertPresentException:
            result['alert'] = False
    result['console'] = [e['message'] for e in d.get_log('browser') if e['level'] == 'SEVERE']
except Exception as e:
    result['error'] = f'{type(e).__name__}: {e}'
finally:
    d.quit()
print(json.dumps(result, ensure_ascii=False))
