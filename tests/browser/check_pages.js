// Opens a board's web pages in headless chromium and checks them as a visitor
// meets them: every tag and attribute in the DOM is one of an allow-list (so
// no caller's text became markup), no request leaves the pages' folder, the
// accessibility check finds no fault of WCAG level A or AA (the bulletins'
// pages without its colour-contrast rule: they keep the VGA colours), each
// chart bar's drawn height is in proportion to its count, and the front page
// fits 360 pixels without sideways scrolling. Screenshots of the front page at
// 1280 and 360 pixels go to OUT.
// Usage: node check_pages.js CHROMIUM FOLDER OUT NAME
'use strict';
const fs = require('fs');
const path = require('path');
const os = require('os');
const puppeteer = require('puppeteer-core');
const axeSource = require('axe-core').source;

const [browserPath, folder, out, name] = process.argv.slice(2);
const faults = [];
const fault = (page, text) => faults.push(`${path.basename(page)}: ${text}`);

const kTags = new Set([
  'html', 'head', 'meta', 'title', 'style', 'body', 'header', 'main', 'footer', 'nav', 'section',
  'div', 'p', 'span', 'a', 'ul', 'ol', 'li', 'h1', 'h2', 'h3', 'dl', 'dt', 'dd', 'time', 'pre',
  'svg', 'rect', 'text', 'line',
]);
const kAttributes = new Set([
  'lang', 'charset', 'name', 'content', 'class', 'id', 'href', 'role', 'tabindex', 'datetime',
  'aria-label', 'aria-labelledby', 'aria-current', 'width', 'height', 'viewBox', 'x', 'y', 'x1',
  'x2', 'y1', 'y2', 'text-anchor', 'fill-opacity', 'data-count',
]);

// Every element and attribute, with each link's target.
function domOf() {
  return Array.from(document.querySelectorAll('*')).map((e) => ({
    tag: e.localName,
    attributes: Array.from(e.attributes).map((a) => [a.name, a.value]),
  }));
}

function checkDom(page, dom) {
  for (const element of dom) {
    if (!kTags.has(element.tag)) fault(page, `tag <${element.tag}> is not allowed`);
    for (const [attribute, value] of element.attributes) {
      if (!kAttributes.has(attribute)) {
        fault(page, `attribute ${attribute} on <${element.tag}> is not allowed`);
      }
      // Links stay in the folder: relative, with no scheme of their own.
      if (attribute === 'href' && (/^[a-z][a-z0-9+.-]*:/i.test(value) || value.startsWith('/'))) {
        fault(page, `link ${value} leads off the folder`);
      }
    }
  }
}

// For each chart, its bars' drawn heights against their counts.
function barsOf() {
  return Array.from(document.querySelectorAll('svg')).map((svg) => ({
    title: svg.querySelector('title') ? svg.querySelector('title').textContent : '',
    bars: Array.from(svg.querySelectorAll('rect.bar')).map((r) => ({
      count: Number(r.getAttribute('data-count')),
      height: r.getBoundingClientRect().height,
    })),
  }));
}

function checkBars(page, charts) {
  for (const chart of charts) {
    const busiest = Math.max(0, ...chart.bars.map((b) => b.count));
    const tallest = Math.max(0, ...chart.bars.map((b) => b.height));
    for (const bar of chart.bars) {
      const expected = busiest > 0 ? (bar.count / busiest) * tallest : 0;
      if (Math.abs(bar.height - expected) > 0.5) {
        fault(page, `${chart.title}: a bar of ${bar.count} is ${bar.height}px, not ${expected}px`);
      }
    }
    if (chart.bars.length && busiest > 0 && tallest < 50) {
      fault(page, `${chart.title}: the busiest bar is only ${tallest}px`);
    }
  }
}

async function checkAxe(page, tab, front, label) {
  const result = await tab.evaluate(async (front) => {
    const options = {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}};
    if (!front) options.rules = {'color-contrast': {enabled: false}};
    const r = await window.axe.run(document, options);
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, front);
  for (const v of result) fault(page, `axe (${label}): ${v}`);
}

async function main() {
  const root = path.resolve(folder);
  const pages = fs.readdirSync(root).filter((f) => /\.html?$/i.test(f)).sort();
  const front = pages.find((f) => f === 'index.html');
  if (!front) throw new Error(`no index.html in ${root}`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kst3x-chromium-'));
  const args = ['--disable-gpu', '--font-render-hinting=none'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: browserPath, headless: true, args,
                                          userDataDir: profile});
  try {
    for (const file of pages) {
      const isFront = file === front;
      const tab = await browser.newPage();
      await tab.setRequestInterception(true);
      tab.on('request', (request) => {
        const url = request.url();
        const inside = url.startsWith('file://') &&
                       path.resolve(decodeURIComponent(new URL(url).pathname)).startsWith(root + path.sep);
        if (!inside) {
          fault(file, `a request left the folder: ${url}`);
          request.abort();
        } else {
          request.continue();
        }
      });
      const widths = isFront ? [1280, 360] : [1280];
      for (const width of widths) {
        await tab.setViewport({width, height: 900});
        await tab.goto('file://' + path.join(root, file), {waitUntil: 'load'});
        if (width === 1280) {
          checkDom(file, await tab.evaluate(domOf));
          checkBars(file, await tab.evaluate(barsOf));
        }
        if (isFront) {
          const scroll = await tab.evaluate(() => document.documentElement.scrollWidth);
          if (scroll > width + 1) fault(file, `at ${width}px the page is ${scroll}px wide`);
          await tab.screenshot({path: path.join(out, `${name}-${width}.png`), fullPage: true});
        }
        // The check is a script of its own, added once the DOM has been checked.
        await tab.addScriptTag({content: axeSource});
        await checkAxe(file, tab, isFront, `${width}px`);
        if (isFront && width === 1280) {
          await tab.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
          await checkAxe(file, tab, true, 'dark');
          await tab.screenshot({path: path.join(out, `${name}-dark.png`), fullPage: true});
          await tab.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'light'}]);
        }
      }
      await tab.close();
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`${name}: ${pages.length} pages checked`);
}

main().then(() => {
  for (const f of faults) console.log('FAULT ' + f);
  process.exit(faults.length ? 1 : 0);
}, (error) => {
  console.log('ERROR ' + (error.stack || error));
  process.exit(2);
});
