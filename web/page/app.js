// The page of filtercalc-web. The form is built from GET /api/options, the
// companion's table of options: every control has the name of its option.
// Each edit, after a short pause, sends the requirement to POST /api/design
// as the companion's options (values as typed, so that the server reads
// exactly what was typed) and draws what comes back: the response plot,
// the check, the parts and the schematic. A refused value is marked at its
// field with the server's message, whose "--name" says which field.
//
// A request with trials (--tolerance, --yield) names its run (the header
// X-Filtercalc-Run) and the page polls GET /api/progress for it; an edit
// while it runs aborts its fetch and cancels it (POST /api/cancel), so the
// server stops its work. The link holds the requirement in its query
// string; nothing is stored anywhere else.
'use strict';

(() => {
  const PAUSE_MS = 300;
  const POLL_MS = 250;
  // Options the page sets itself, or that the server does not take.
  const NOT_ON_FORM = new Set(['help', 'version', 'options', 'output', 'table', 'jobs', 'format',
    'plot', 'schematic', 'synthesise', 'meet-edges']);
  // The sweep belongs to the netlist and the Touchstone file only.
  const SWEEP = new Set(['from', 'to', 'points']);
  const TRIAL_OPTIONS = new Set(['tolerance', 'trials', 'seed', 'distribution', 'tuned']);
  const METHODS = [
    ['table', 'The calculator\'s table', 'table'],
    ['meet-edges', 'The table, meeting all four edges', 'table'],
    ['synthesise', 'Synthesised for the edges', 'synthesis'],
    ['yield', 'Designed for a yield', 'yield'],
  ];
  const GROUPS = [
    ['requirement', 'Requirement'],
    ['method', 'Method'],
    ['synthesis', 'Synthesis'],
    ['parts', 'Parts'],
    ['tolerance', 'Tolerance'],
    ['output', 'Sweep of the netlist and the Touchstone file'],
  ];
  const START = {
    kind: 'lpf', method: 'synthesise', impedance: '50', ripple: '0.1', attenuation: '60',
    pass: '10', stop: '11',
  };
  const EXTENSIONS = {
    text: '.txt', csv: '.csv', json: '.json', spice: '.cir', touchstone: '.s2p',
    plot: '-response.svg', schematic: '-schematic.svg',
  };
  const TYPES = {
    text: 'text/plain', csv: 'text/csv', json: 'application/json', spice: 'text/plain',
    touchstone: 'text/plain', plot: 'image/svg+xml', schematic: 'image/svg+xml',
  };

  const form = document.getElementById('requirement');
  const result = document.getElementById('result');
  const status = document.getElementById('status');
  const progress = document.getElementById('progress');
  let options = [];
  let timer = 0;
  let current = null;  // {controller, run, poll}
  let shown = null;    // {body, design, plot, schematic}

  const el = (tag, attributes = {}, ...children) => {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
    for (const c of children) e.append(c);
    return e;
  };

  // ------------------------------------------------------------------
  // The form.

  function control(option) {
    const id = 'field-' + option.name;
    const wrap = el('div', {class: 'field', 'data-option': option.name});
    const label = el('label', {for: id}, option.label);
    let input;
    if (option.type === 'flag') {
      input = el('input', {type: 'checkbox', id, name: option.name});
      wrap.classList.add('flag');
      wrap.append(input, ' ', label);
    } else {
      if (option.type === 'kind' || option.type === 'choice') {
        input = el('select', {id, name: option.name});
        if (option.type === 'choice') input.append(el('option', {value: ''}, '(default)'));
        for (const c of option.choices) input.append(el('option', {value: c}, c));
      } else {
        input = el('input', {type: 'text', id, name: option.name, spellcheck: 'false'});
        input.setAttribute('inputmode', option.type === 'edges' ? 'text' : 'decimal');
        if (option.type === 'edges') input.setAttribute('placeholder', 'MHz, or MHz,MHz for a band');
      }
      wrap.append(label, input);
    }
    if (option.help) label.title = option.help.replace(/\s*\n\s*/g, ' ');
    const error = el('p', {class: 'error', id: option.name + '-error', hidden: ''});
    input.setAttribute('aria-describedby', error.id);
    wrap.append(error);
    return wrap;
  }

  function methodControl() {
    const wrap = el('div', {class: 'field', 'data-option': 'method'});
    const select = el('select', {id: 'field-method', name: 'method'});
    for (const [value, text] of METHODS) select.append(el('option', {value}, text));
    const error = el('p', {class: 'error', id: 'method-error', hidden: ''});
    select.setAttribute('aria-describedby', error.id);
    wrap.append(el('label', {for: 'field-method'}, 'How it is designed'), select, error);
    return wrap;
  }

  function buildForm(table) {
    // No option that names a file (the server takes none), nor one that
    // needs such an option beside it.
    const byFile = new Set(table.options.filter((o) => o.type === 'file').map((o) => o.name));
    options = table.options.filter((o) => !NOT_ON_FORM.has(o.name) && o.type !== 'file' &&
      !(o.needsOneOf && o.needsOneOf.every((n) => byFile.has(n))));
    form.replaceChildren();
    for (const [group, title] of GROUPS) {
      const set = el('fieldset', {'data-group': group}, el('legend', {}, title));
      if (group === 'method') set.append(methodControl());
      for (const o of options) if (o.group === group) set.append(control(o));
      form.append(set);
    }
  }

  const method = () => form.elements.method.value;
  const methodKeyword = () => METHODS.find((m) => m[0] === method())[2];

  function applies(option) {
    if (option.name === 'yield') return method() === 'yield';
    if (SWEEP.has(option.name)) return true;
    return option.methods.includes(methodKeyword());
  }

  // Shows the controls of the chosen method only.
  function showApplicable() {
    for (const o of options) {
      const wrap = form.querySelector(`[data-option="${o.name}"]`);
      wrap.hidden = !applies(o);
      form.elements[o.name].disabled = wrap.hidden;
    }
    for (const set of form.querySelectorAll('fieldset')) {
      set.hidden = ![...set.querySelectorAll('.field')].some((f) => !f.hidden);
    }
  }

  // What the form holds, as the link keeps it: every filled control.
  function formValues() {
    const values = {method: method()};
    for (const o of options) {
      const input = form.elements[o.name];
      if (input.disabled) continue;
      if (o.type === 'flag') {
        if (input.checked) values[o.name] = 'true';
      } else if (input.value.trim() !== '') {
        values[o.name] = input.value.trim();
      }
    }
    return values;
  }

  function fillForm(values) {
    if (METHODS.some((m) => m[0] === values.method)) form.elements.method.value = values.method;
    for (const o of options) {
      const input = form.elements[o.name];
      const v = values[o.name];
      if (o.type === 'flag') input.checked = v === 'true';
      else input.value = v === undefined ? (o.type === 'kind' ? 'lpf' : '') : v;
    }
  }

  // The request's body for these values; `format` one of the companion's.
  function bodyOf(values, format, extra = {}) {
    const body = {};
    if (values.method === 'meet-edges') body['meet-edges'] = true;
    if (values.method === 'synthesise') body.synthesise = true;
    const netlist = format === 'spice' || format === 'touchstone';
    for (const o of options) {
      const v = values[o.name];
      if (v === undefined) continue;
      if (SWEEP.has(o.name) && !netlist) continue;
      // The netlist holds no yield: the trials go with a design for yield only.
      if (netlist && TRIAL_OPTIONS.has(o.name) && values.method !== 'yield') continue;
      if (o.type === 'flag') body[o.name] = true;
      else if (o.type === 'edges') body[o.name] = v.split(',').map((x) => x.trim());
      else body[o.name] = v;
    }
    body.format = format;
    return Object.assign(body, extra);
  }

  const heavy = (body) => 'tolerance' in body || 'yield' in body;

  // ------------------------------------------------------------------
  // Messages at their fields.

  function clearErrors() {
    for (const e of form.querySelectorAll('.error')) {
      e.hidden = true;
      e.textContent = '';
    }
    for (const e of form.querySelectorAll('[aria-invalid]')) e.removeAttribute('aria-invalid');
  }

  // The field a message of the companion's is about: "--ripple 7: ...",
  // "--from, --to and --points: ...", "kind 'x': ...", "no filter kind".
  function fieldOf(message) {
    let name = null;
    const option = /^--([a-z][a-z0-9-]*)/.exec(message);
    if (option) name = option[1];
    else if (/^(kind\b|no filter kind)/.test(message)) name = 'kind';
    if (name === 'synthesise' || name === 'synthesize' || name === 'meet-edges') name = 'method';
    if (name === null || !form.elements[name] || form.elements[name].disabled) return null;
    return name;
  }

  function markError(message) {
    const name = fieldOf(message);
    if (name === null) return false;
    const input = form.elements[name];
    input.setAttribute('aria-invalid', 'true');
    const error = document.getElementById(name + '-error');
    error.textContent = message;
    error.hidden = false;
    return true;
  }

  function say(text, failed = false) {
    status.textContent = text;
    status.classList.toggle('failed', failed);
  }

  // ------------------------------------------------------------------
  // Drawing a design.

  const PREFIXES = ['f', 'p', 'n', 'u', 'm', '', 'k', 'M', 'G'];
  function engineering(value, unit, digits = 4) {
    if (!Number.isFinite(value) || value === 0) return `${value} ${unit}`;
    let e = Math.floor(Math.log10(Math.abs(value)) / 3);
    e = Math.max(-5, Math.min(3, e));
    let m = value / 10 ** (3 * e);
    let text = Number(m.toPrecision(digits));
    if (Math.abs(text) >= 1000 && e < 3) {
      e += 1;
      text = Number((value / 10 ** (3 * e)).toPrecision(digits));
    }
    return `${text} ${PREFIXES[e + 5]}${unit}`;
  }

  const db = (x) => (x === null ? 'infinite' : `${x.toFixed(4)} dB`);

  function svgOf(text, id) {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    const svg = document.importNode(doc.documentElement, true);
    svg.setAttribute('id', id);
    svg.setAttribute('role', 'img');
    return svg;
  }

  function verdict(met) {
    return el('span', {class: met ? 'met' : 'missed'}, met ? 'met' : 'missed');
  }

  function drawCheck(design) {
    const check = document.getElementById('check');
    const exact = design.check.exact;
    check.dataset.passLossDb = String(exact.passLossDb);
    check.dataset.stopLossDb = String(exact.stopLossDb);
    const columns = [['Full precision', exact]];
    if (design.check.printed) columns.push(['As printed', design.check.printed]);
    if (design.check.standard) columns.push([`${design.series} values`, design.check.standard]);
    const head = el('tr', {}, el('th', {scope: 'col'}, ''));
    for (const [title] of columns) head.append(el('th', {scope: 'col'}, title));
    const pass = el('tr', {}, el('th', {scope: 'row'},
      exact.passFlatnessDb !== undefined ? 'Pass-band flatness (ripple)' : 'Largest pass-band loss (ripple)'));
    const stop = el('tr', {}, el('th', {scope: 'row'}, 'Smallest stop-band loss (guarantee)'));
    for (const [, c] of columns) {
      const passDb = c.passFlatnessDb !== undefined ? c.passFlatnessDb : c.passLossDb;
      pass.append(el('td', {}, db(passDb), ' ', verdict(c.passMet)));
      stop.append(el('td', {}, db(c.stopLossDb), ' ', verdict(c.stopMet)));
    }
    const body = document.getElementById('check-body');
    const parts = [el('div', {class: 'scroll'}, el('table', {}, el('thead', {}, head), el('tbody', {}, pass, stop))),
      el('p', {}, `Ripple ${+design.check.rippleDb.toPrecision(6)} dB, ` +
        `${+design.check.guaranteeDb.toPrecision(6)} dB guaranteed.`)];
    if (design.yield) {
      const y = design.yield;
      let text = `Yield ${y.yieldPercent.toFixed(1)} % of ${y.trials} trials (95 %: ` +
        `${y.interval95Percent[0].toFixed(2)} to ${y.interval95Percent[1].toFixed(2)} %), seed ${y.seed}.`;
      if (y.tuned) text += ` Tuned: ${y.tuned.yieldPercent.toFixed(1)} %.`;
      parts.push(el('p', {id: 'yield'}, text));
    }
    body.replaceChildren(...parts);
  }

  function drawParts(design) {
    const rows = design.components.map((c) => {
      const value = el('td', {'data-value': String(c.value)}, engineering(c.value, c.unit, 6));
      const standard = el('td', {}, c.standard !== undefined ? engineering(c.standard, c.unit, 3) : '');
      return el('tr', {'data-part': c.name}, el('th', {scope: 'row'}, c.name),
        el('td', {}, `${c.placement} ${c.from}-${c.to}`), value, standard);
    });
    document.querySelector('#components tbody').replaceChildren(...rows);
  }

  function drawSummary(design) {
    const parts = [`${design.kind}, order ${design.order}, ${design.impedance} ohm`];
    if (design.synthesised) parts.push(`${design.approximation}${design.topology === 'dual' ? ', dual' : ''}, synthesised`);
    else parts.push(design.meetEdges ? 'the table, meeting every edge' : 'the calculator\'s table');
    if (design.attenuationDb !== undefined) parts.push(`attenuation ${design.attenuationDb.toFixed(2)} dB`);
    const met = design.check.exact.passMet && design.check.exact.stopMet;
    document.getElementById('summary').replaceChildren(parts.join('; ') + '. ',
      el('span', {class: met ? 'met' : 'missed'}, met ? 'The exact values meet the requirement.' : 'The exact values miss the requirement.'));
  }

  function draw(body, envelope) {
    const design = JSON.parse(envelope.output);
    shown = {body, design, plot: envelope.plot, schematic: envelope.schematic};
    document.getElementById('plot').replaceChildren(svgOf(envelope.plot, 'response'));
    document.getElementById('schematic').replaceChildren(svgOf(envelope.schematic, 'schematic-drawing'));
    drawSummary(design);
    drawCheck(design);
    drawParts(design);
    for (const b of document.querySelectorAll('#downloads button')) b.disabled = false;
    result.classList.remove('stale');
  }

  // ------------------------------------------------------------------
  // Asking the server.

  function runName() {
    const bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
  }

  // Ends the request that runs, if any: its fetch aborted and its run
  // cancelled, so that the server stops its work.
  function abandon() {
    if (!current) return;
    current.controller.abort();
    clearInterval(current.poll);
    if (current.run) {
      fetch(`/api/cancel?run=${current.run}`, {method: 'POST'}).catch(() => {});
    }
    current = null;
    progress.hidden = true;
  }

  function follow(run) {
    progress.dataset.run = run;
    progress.removeAttribute('value');
    progress.hidden = false;
    return setInterval(async () => {
      try {
        const answer = await fetch(`/api/progress?run=${run}`);
        if (!answer.ok) return;
        const p = await answer.json();
        if (!current || current.run !== run) return;
        if (p.state === 'queued') {
          say(`Waiting for the trials' threads: ${p.ahead} ahead.`);
        } else if (p.state === 'running') {
          progress.max = p.total;
          progress.value = p.done;
          say(p.stage === 'search'
            ? `Searching order ${p.order}: ${p.done} of ${p.total} margins.`
            : `Trials: ${p.done} of ${p.total}.`);
        }
      } catch (e) { /* the next poll asks again */ }
    }, POLL_MS);
  }

  async function post(body, run, signal) {
    const headers = {'Content-Type': 'application/json'};
    if (run) headers['X-Filtercalc-Run'] = run;
    return fetch('/api/design', {method: 'POST', headers, body: JSON.stringify(body), signal});
  }

  async function redraw() {
    abandon();
    clearErrors();
    const values = formValues();
    history.replaceState(null, '', '?' + new URLSearchParams(values).toString());
    const body = bodyOf(values, 'json', {plot: true, schematic: true});
    const run = heavy(body) ? runName() : null;
    const mine = {controller: new AbortController(), run, poll: 0};
    current = mine;
    if (run) mine.poll = follow(run);
    result.classList.add('stale');
    say(run ? 'Designing, with trials…' : 'Designing…');
    try {
      const answer = await post(body, run, mine.controller.signal);
      const text = await answer.text();
      if (current !== mine) return;
      clearInterval(mine.poll);
      progress.hidden = true;
      current = null;
      if (answer.ok) {
        draw(body, JSON.parse(text));
        say('');
        return;
      }
      const message = JSON.parse(text).error;
      if (answer.status === 400 && markError(message)) say('A value is refused: see its field.', true);
      else say(message, true);
    } catch (e) {
      if (e.name !== 'AbortError' && current === mine) say(`No answer from the server: ${e.message}`, true);
    }
  }

  function schedule() {
    clearTimeout(timer);
    showApplicable();
    timer = setTimeout(redraw, PAUSE_MS);
  }

  // ------------------------------------------------------------------
  // Downloads, named after the design: lpf-n10-50ohm.cir.

  function save(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const a = el('a', {href: url, download: name});
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  async function download(format) {
    const note = document.getElementById('download-status');
    if (!shown) return;
    const d = shown.design;
    const name = `${d.kind.toLowerCase()}-n${d.order}-${d.impedance}ohm${EXTENSIONS[format]}`;
    if (format === 'plot' || format === 'schematic') {
      save(name, shown[format], TYPES[format]);
      note.textContent = `Saved ${name}.`;
      return;
    }
    const values = Object.fromEntries(new URLSearchParams(location.search));
    // The same trials as shown: the seed the server chose, unless one was given.
    const extra = {};
    const body = bodyOf(values, format);
    if (d.yield && !('seed' in body) && ('tolerance' in body)) extra.seed = d.yield.seed;
    note.textContent = `Making ${name}…`;
    try {
      const answer = await post(Object.assign(body, extra), null, undefined);
      const text = await answer.text();
      if (!answer.ok) {
        const message = JSON.parse(text).error;
        markError(message);
        note.textContent = message;
        return;
      }
      save(name, text, TYPES[format]);
      note.textContent = `Saved ${name}.`;
    } catch (e) {
      note.textContent = `No answer from the server: ${e.message}`;
    }
  }

  // ------------------------------------------------------------------

  async function start() {
    try {
      const answer = await fetch('/api/options');
      buildForm(await answer.json());
    } catch (e) {
      form.replaceChildren(el('p', {class: 'error'}, `Cannot read the options: ${e.message}`));
      return;
    }
    const query = new URLSearchParams(location.search);
    fillForm(query.has('kind') ? Object.fromEntries(query) : START);
    showApplicable();
    form.addEventListener('input', schedule);
    form.addEventListener('change', schedule);
    form.addEventListener('submit', (e) => { e.preventDefault(); schedule(); });
    for (const b of document.querySelectorAll('#downloads button')) {
      b.addEventListener('click', () => download(b.dataset.format));
    }
    redraw();
  }

  start();
})();
