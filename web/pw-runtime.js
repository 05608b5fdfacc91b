// The page side of the browser back-end: canvas drawing of the frame buffer, input, Web Audio,
// IndexedDB persistence of the data folder, the game's font, the pre-decoded sprite images and
// the level packs downloaded on demand.
// Loaded before the Emscripten glue runs (--pre-js), so it shares the module's scope.
Module.pw = (function () {
  'use strict';
  const canvas = document.getElementById('game');
  const ctx = canvas.getContext('2d', { alpha: false });
  const layer = document.createElement('canvas');  // a masked run before its mask is applied
  const layerCtx = layer.getContext('2d');
  const maskCanvas = document.createElement('canvas');  // the union of one mask group
  const maskCtx = maskCanvas.getContext('2d');
  const measureCtx = document.createElement('canvas').getContext('2d');
  const FONT = 'PwFont, "DejaVu Sans", sans-serif';
  // A text with a Cyrillic letter is set in the Cyrillic font, as on the desktop (the game's own
  // font has Cyrillic letters that read as Latin ones).
  const CYRILLIC_FONT = 'PwCyrillic, ' + FONT;
  const CYRILLIC = /[\u0400-\u04FF]/;
  const LINE_HEIGHT = 1.115;  // Comfortaa's line spacing, em (ascent + descent)
  const DATA_DIR = '/data';
  const AUDIO_DIR = '/audio';
  const AUDIO_INDEX = '/audio/index.json';
  const PACK_INDEX = '/packs/index.json';
  // What a pack may hold: baked pictures inside the sprite folder.
  const PACK_PATH = /^\/build\/sprites\/[A-Za-z0-9_\-/]+(@[23]x)?\.png$/;

  // --- view: portrait, the camera's 9:16-or-taller area, letterboxed when wider -------------
  // The canvas draws at the screen's pixel ratio unless frames come too slowly: committing the
  // canvas costs in proportion to its pixels, so a slow phone steps down to 1.5 and then 1 pixel
  // per CSS pixel, and steps up again once frames have had room to spare for a while.
  let viewW = 1, viewH = 1, ratioStep = 0;
  function pixelRatios() {
    const dpr = window.devicePixelRatio || 1;
    return [dpr, 1.5, 1].filter((r, i) => i === 0 || r < dpr);
  }
  function pixelRatio() {
    const ratios = pixelRatios();
    return ratios[Math.min(ratioStep, ratios.length - 1)];
  }
  function fitView() {
    const dpr = pixelRatio();
    const cssW = Math.max(1, window.innerWidth), cssH = Math.max(1, window.innerHeight);
    const drawW = Math.max(1, Math.round(cssW * dpr)), drawH = Math.max(1, Math.round(cssH * dpr));
    let w = drawW, h = drawH;
    if (drawW * 16 > drawH * 9) w = Math.max(1, Math.round(drawH * 9 / 16));
    if (w !== viewW || h !== viewH) {
      viewW = w; viewH = h;
      canvas.width = layer.width = maskCanvas.width = w;
      canvas.height = layer.height = maskCanvas.height = h;
    }
    canvas.style.width = (w / dpr) + 'px';
    canvas.style.height = (h / dpr) + 'px';
  }
  fitView();

  // --- events: queued as [kind, x, y], read by the back-end each frame ----------------------
  const events = [];
  function push(kind, x, y) { events.push(kind, x || 0, y || 0); }
  let activePointer = null;
  function toView(e) {
    const r = canvas.getBoundingClientRect();
    const x = (e.clientX - r.left) * canvas.width / Math.max(r.width, 1);
    const y = canvas.height - (e.clientY - r.top) * canvas.height / Math.max(r.height, 1);
    return [x, y];
  }
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    resumeAudio();
    if (activePointer !== null) return;  // one finger is the mouse
    activePointer = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* released already */ }
    const p = toView(e);
    push(1, p[0], p[1]);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (activePointer !== null && e.pointerId !== activePointer) return;
    const p = toView(e);
    push(2, p[0], p[1]);
  });
  function release(e, kind) {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    const p = toView(e);
    push(kind, p[0], p[1]);
  }
  canvas.addEventListener('pointerup', (e) => { e.preventDefault(); release(e, 3); });
  canvas.addEventListener('pointercancel', (e) => release(e, 4));
  // No scrolling, zooming, selection or context menu while playing.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu', 'selectstart'])
    document.addEventListener(type, (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });
  window.addEventListener('resize', () => { fitView(); push(10); });
  window.addEventListener('blur', () => push(11));
  window.addEventListener('focus', () => push(12));
  window.addEventListener('keydown', resumeAudio);

  function pageEvent(kind) {
    if (Module._pw_web_page_event) Module._pw_web_page_event(kind);
  }
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      push(13);
      suspendAudio();
      pageEvent(1);
    } else {
      push(14);
      if (audioWanted) resumeAudio();
      pageEvent(2);
    }
  });
  window.addEventListener('pagehide', (e) => {
    // A page kept in the back-forward cache may come back: pause it, do not end the game.
    if (e.persisted) { push(13); suspendAudio(); pageEvent(1); } else { pageEvent(3); }
  });
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) { push(14); pageEvent(2); }
  });

  // --- frames ------------------------------------------------------------------------------
  let framesOn = false, lastFrameAt = 0;
  const gaps = [];
  let upAllowedAt = 0, upWait = 4000;
  // Judged every 30 frames from the 90th-percentile gap: over 25 ms steps the resolution down
  // (a display that cannot keep 60 frames a second falls to every other refresh, 33 ms, so
  // anything slower than 40 frames a second is already at 30 or below), under 20 ms steps it up once the wait after the last step down has
  // passed (the wait doubles each time, so a phone at its limit does not see-saw).
  function adaptResolution(now) {
    const gap = now - lastFrameAt;
    lastFrameAt = now;
    if (document.hidden || gap <= 0) return;
    // A long gap counts as a slow frame of 250 ms: a one-off stall moves the 90th percentile of
    // 30 frames nowhere, while a phone whose every frame is that slow needs the step down most.
    gaps.push(Math.min(gap, 250));
    if (gaps.length < 30) return;
    const p90 = gaps.slice().sort((a, b) => a - b)[26];
    gaps.length = 0;
    const steps = pixelRatios().length;
    if (p90 > 25 && ratioStep < steps - 1) {
      ++ratioStep;
      upAllowedAt = now + upWait;
      upWait = Math.min(upWait * 2, 120000);
    } else if (p90 < 20 && ratioStep > 0 && now >= upAllowedAt) {
      --ratioStep;
    } else {
      return;
    }
    fitView();
    push(10);
  }
  let framesDrawn = 0;
  function frame(now) {
    if (!framesOn) return;
    requestAnimationFrame(frame);
    adaptResolution(now);
    Module._pw_web_frame();
    // The page's splash gives way once the game has drawn its own (a few frames: the game's bar
    // starts with the player data, in its first frames).
    if (++framesDrawn === 3) {
      const splash = document.getElementById('splash');
      if (splash) splash.remove();
    }
  }

  // --- textures -----------------------------------------------------------------------------
  const textures = [];  // id -> {canvas, w, h, flat: [r,g,b,a] for one-pixel textures}
  const tinted = new Map();  // id|rgb -> tinted canvas
  function texture(id, ptr, w, h) {
    if (w <= 0 || h <= 0) { textures[id] = null; return; }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4).slice();
    const c = document.createElement('canvas');
    c.width = w; c.height = h;
    c.getContext('2d').putImageData(new ImageData(pixels, w, h), 0, 0);
    const t = { canvas: c, w: w, h: h, flat: null, id: id, gen: (textures[id] ? textures[id].gen + 1 : 0) };
    if (w === 1 && h === 1) t.flat = [pixels[0] / 255, pixels[1] / 255, pixels[2] / 255, pixels[3] / 255];
    textures[id] = t;
  }
  function tintedCanvas(t, r, g, b) {
    const key = t.id + '|' + t.gen + '|' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255);
    let c = tinted.get(key);
    if (c) return c;
    if (tinted.size > 256) tinted.clear();
    c = document.createElement('canvas');
    c.width = t.w; c.height = t.h;
    const x = c.getContext('2d');
    x.drawImage(t.canvas, 0, 0);
    x.globalCompositeOperation = 'multiply';
    x.fillStyle = rgba(r, g, b, 1);
    x.fillRect(0, 0, t.w, t.h);
    x.globalCompositeOperation = 'destination-in';
    x.drawImage(t.canvas, 0, 0);
    tinted.set(key, c);
    return c;
  }
  function rgba(r, g, b, a) {
    return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + Math.max(0, Math.min(1, a)) + ')';
  }

  // --- text layout shared by measuring and drawing -------------------------------------------
  const texts = [];
  let lastText = null;  // the pixels of the last rasterised text
  function fontOf(text) {
    if (!CYRILLIC.test(text)) return FONT;
    loadCyrillicFont();
    return CYRILLIC_FONT;
  }
  function layoutText(c, text, size, wrap) {
    c.font = size + 'px ' + fontOf(String(text));
    const lines = [];
    for (const para of String(text).split('\n')) {
      if (!(wrap > 0)) { lines.push(para); continue; }
      let line = '';
      for (const word of para.split(' ')) {
        const next = line ? line + ' ' + word : word;
        if (line && c.measureText(next).width > wrap) { lines.push(line); line = word; } else line = next;
      }
      lines.push(line);
    }
    let width = 0;
    const widths = lines.map((l) => { const w = c.measureText(l).width; width = Math.max(width, w); return w; });
    return { lines: lines, widths: widths, width: Math.ceil(width), height: Math.ceil(lines.length * size * LINE_HEIGHT), lh: size * LINE_HEIGHT };
  }

  // --- drawing -------------------------------------------------------------------------------
  function setUnitTransform(c, f, k, H) {
    // Unit square (u right, v up) in bottom-left screen pixels, drawn with image rows downwards.
    const a = f[k], b = f[k + 1], cc = f[k + 2], d = f[k + 3], tx = f[k + 4], ty = f[k + 5];
    c.setTransform(a, -b, -cc, d, cc + tx, H - d - ty);
  }
  function drawQuad(c, f, k, H) {
    const t = textures[f[k]];
    const r = f[k + 11], g = f[k + 12], b = f[k + 13], a = f[k + 14];
    if (!t || a <= 0) return;
    setUnitTransform(c, f, k + 1, H);
    if (t.flat) {
      c.fillStyle = rgba(r * t.flat[0], g * t.flat[1], b * t.flat[2], a * t.flat[3]);
      c.fillRect(0, 0, 1, 1);
      return;
    }
    c.globalAlpha = Math.min(1, a);
    const src = (r < 0.999 || g < 0.999 || b < 0.999) ? tintedCanvas(t, r, g, b) : t.canvas;
    c.drawImage(src, f[k + 7], f[k + 8], f[k + 9], f[k + 10], 0, 0, 1, 1);
    c.globalAlpha = 1;
  }
  function drawLine(c, f, k, H) {
    const n = f[k], loop = f[k + 1] > 0, w0 = f[k + 2], w1 = f[k + 3];
    const c0 = [f[k + 4], f[k + 5], f[k + 6], f[k + 7]], c1 = [f[k + 8], f[k + 9], f[k + 10], f[k + 11]];
    const p = k + 12;
    if (n < 2) return;
    const pts = [];
    for (let i = 0; i < n; ++i) pts.push([f[p + 2 * i], H - f[p + 2 * i + 1]]);
    if (loop) pts.push(pts[0]);
    let total = 0;
    const lens = [0];
    for (let i = 1; i < pts.length; ++i) { total += Math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]); lens.push(total); }
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.lineCap = 'round';
    c.lineJoin = 'round';
    for (let i = 1; i < pts.length; ++i) {
      const u = total > 0 ? (lens[i - 1] + lens[i]) / (2 * total) : 0;
      const mix = (x, y) => x + (y - x) * u;
      c.strokeStyle = rgba(mix(c0[0], c1[0]), mix(c0[1], c1[1]), mix(c0[2], c1[2]), mix(c0[3], c1[3]));
      c.lineWidth = Math.max(0.5, mix(w0, w1));
      c.beginPath();
      c.moveTo(pts[i - 1][0], pts[i - 1][1]);
      c.lineTo(pts[i][0], pts[i][1]);
      c.stroke();
    }
  }
  function drawText(c, f, k, H) {
    const text = texts[f[k]];
    const size = f[k + 1], align = f[k + 2], valign = f[k + 3], wrap = f[k + 4] > 0;
    const x0 = f[k + 5], y0 = f[k + 6], x1 = f[k + 7], y1 = f[k + 8];
    if (!text || !(size >= 1) || f[k + 12] <= 0) return;
    const lay = layoutText(c, text, size, wrap ? x1 - x0 : 0);
    let top = y1;  // bottom-left screen y of the block's top edge
    if (valign === 1) top = (y0 + y1 + lay.height) / 2;
    if (valign === 2) top = y0 + lay.height;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.fillStyle = rgba(f[k + 9], f[k + 10], f[k + 11], f[k + 12]);
    c.textBaseline = 'top';
    for (let i = 0; i < lay.lines.length; ++i) {
      let x = x0;
      if (align === 1) x = (x0 + x1 - lay.widths[i]) / 2;
      if (align === 2) x = x1 - lay.widths[i];
      c.fillText(lay.lines[i], x, H - top + i * lay.lh);
    }
  }
  const QUAD = 0, LINE = 1, TEXT = 2;
  function commandLength(f, k) {
    const kind = f[k];
    if (kind === QUAD) return 4 + 15;
    if (kind === LINE) return 4 + 12 + 2 * f[k + 4];
    return 4 + 13;
  }
  function draw(base, length, W, H) {
    const f = HEAPF32;
    let k = base;
    const end = base + length;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = rgba(f[k], f[k + 1], f[k + 2], 1);
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    const commands = f[k + 3], groupCount = f[k + 4], regionCount = f[k + 5], clipCount = f[k + 6];
    k += 7;
    const groups = [];
    for (let i = 0; i < groupCount; ++i, k += 2) groups.push([f[k], f[k + 1]]);
    const regions = k; k += 7 * regionCount;
    const clips = k; k += 4 * clipCount;
    let run = null;  // {group, mode}: the masked run being drawn into the layer
    const flush = () => {
      if (!run) return;
      maskCtx.setTransform(1, 0, 0, 1, 0, 0);
      maskCtx.clearRect(0, 0, maskCanvas.width, maskCanvas.height);
      maskCtx.fillStyle = '#fff';
      const g = groups[run.group];
      if (g) for (let i = g[0]; i < g[0] + g[1]; ++i) {
        const r = regions + 7 * i;
        const a = f[r + 1], b = f[r + 2], cc = f[r + 3], d = f[r + 4], tx = f[r + 5], ty = f[r + 6];
        maskCtx.setTransform(a, -b, cc, -d, tx, H - ty);
        maskCtx.beginPath();
        if (f[r] === 1) maskCtx.arc(0, 0, 1, 0, 2 * Math.PI); else maskCtx.rect(0, 0, 1, 1);
        maskCtx.fill();
      }
      layerCtx.setTransform(1, 0, 0, 1, 0, 0);
      layerCtx.globalCompositeOperation = run.mode === 1 ? 'destination-in' : 'destination-out';
      layerCtx.drawImage(maskCanvas, 0, 0);
      layerCtx.globalCompositeOperation = 'source-over';
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.drawImage(layer, 0, 0);
      run = null;
    };
    for (let n = 0; n < commands && k < end; ++n) {
      const kind = f[k], mask = f[k + 1], group = f[k + 2], clip = f[k + 3];
      const len = commandLength(f, k);
      let target = ctx;
      if (mask !== 0) {
        if (!run || run.group !== group || run.mode !== mask) {
          flush();
          run = { group: group, mode: mask };
          layerCtx.setTransform(1, 0, 0, 1, 0, 0);
          layerCtx.clearRect(0, 0, layer.width, layer.height);
        }
        target = layerCtx;
      } else {
        flush();
      }
      if (clip >= 0) {
        const c = clips + 4 * clip;
        target.save();
        target.setTransform(1, 0, 0, 1, 0, 0);
        target.beginPath();
        target.rect(f[c], H - f[c + 1] - f[c + 3], f[c + 2], f[c + 3]);
        target.clip();
      }
      if (kind === QUAD) drawQuad(target, f, k + 4, H);
      else if (kind === LINE) drawLine(target, f, k + 4, H);
      else drawText(target, f, k + 4, H);
      if (clip >= 0) target.restore();
      k += len;
    }
    flush();
    texts.length = 0;
  }

  // --- audio ---------------------------------------------------------------------------------
  let audio = null, nextTime = 0, audioWanted = false, audioFrames = 0;
  try { audio = new AudioContext({ latencyHint: 'interactive' }); } catch (e) { audio = null; }
  function resumeAudio() {
    if (!audio || document.hidden) return;
    audioWanted = true;
    if (audio.state !== 'running') audio.resume().catch(() => {});
  }
  function suspendAudio() {
    if (audio && audio.state === 'running') audio.suspend().catch(() => {});
  }

  // --- images, decoded as their pack arrives (the game asks for them synchronously) -----------
  const images = new Map();  // path -> {w, h, data}
  async function decodeImage(p, bytes) {
    if (bytes.length === 0) return;  // a sprite that could not be baked: the game warns
    try {
      const bmp = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      const c = document.createElement('canvas');
      c.width = bmp.width; c.height = bmp.height;
      const x = c.getContext('2d');
      x.drawImage(bmp, 0, 0);
      images.set(p, { w: bmp.width, h: bmp.height, data: x.getImageData(0, 0, bmp.width, bmp.height).data });
      bmp.close();
    } catch (e) {
      console.warn('[Web] cannot decode ' + p + ': ' + e);
    }
  }
  // The page declares the game's font (its splash uses it); the game measures text with it, so
  // it must be in before the first text is laid out.
  async function loadFont() {
    try {
      if (START && START.font) await START.font;
      const faces = await document.fonts.load('16px PwFont');
      if (faces.length === 0) throw new Error('the page has no PwFont');
    } catch (e) {
      console.warn('[Web] the game font did not load; using the browser\'s: ' + e);
    }
  }

  // The Cyrillic font comes with the start files for a player who reads Russian; anyone else
  // fetches it when a Cyrillic text first shows (the language list names Russian in Russian),
  // and the frames drawn meanwhile use the game's font.
  let cyrillicFont = null;
  function loadCyrillicFont() {
    if (cyrillicFont) return cyrillicFont;
    const url = (START && START.cyrillicFont) || 'fonts/cyrillic.ttf';
    const pending = START && START.downloads && START.downloads[url];
    const bytes = pending ? pending.bytes() : fetch(url).then((r) => {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer().then((b) => new Uint8Array(b));
    });
    cyrillicFont = bytes.then((b) => {
      for (const f of document.fonts) if (f.family === 'PwCyrillic' && f.status === 'loaded') return;  // the loader's
      const face = new FontFace('PwCyrillic', b.buffer);
      return face.load().then(() => { document.fonts.add(face); });
    }).then(() => {
      // (texts measured with the game's font meanwhile are measured again)
      if (Module._pw_web_fonts_changed && typeof calledRun !== 'undefined' && calledRun) Module._pw_web_fonts_changed();
      console.log('[Web] the Cyrillic font is in');
    }, (e) => {
      console.warn('[Web] the Cyrillic font did not load; Cyrillic stays in the game\'s font: ' + e);
      cyrillicFont = null;
    });
    return cyrillicFont;
  }

  // --- sounds: shipped as MP3, decoded back to the WAVs the game reads ------------------------
  function wavBytes(buffer, frames, skip) {
    const channels = buffer.numberOfChannels, rate = buffer.sampleRate;
    const out = new DataView(new ArrayBuffer(44 + frames * channels * 2));
    const text = (at, s) => { for (let i = 0; i < s.length; ++i) out.setUint8(at + i, s.charCodeAt(i)); };
    text(0, 'RIFF'); out.setUint32(4, 36 + frames * channels * 2, true); text(8, 'WAVE');
    text(12, 'fmt '); out.setUint32(16, 16, true); out.setUint16(20, 1, true); out.setUint16(22, channels, true);
    out.setUint32(24, rate, true); out.setUint32(28, rate * channels * 2, true);
    out.setUint16(32, channels * 2, true); out.setUint16(34, 16, true);
    text(36, 'data'); out.setUint32(40, frames * channels * 2, true);
    const data = [];
    for (let c = 0; c < channels; ++c) data.push(buffer.getChannelData(c));
    for (let i = 0; i < frames; ++i)
      for (let c = 0; c < channels; ++c) {
        const v = skip + i < data[c].length ? data[c][skip + i] : 0;
        out.setInt16(44 + (i * channels + c) * 2, Math.max(-1, Math.min(1, v)) * 32767, true);
      }
    return new Uint8Array(out.buffer);
  }
  // An MP3 decoder either drops the encoder's lead-in (1105 frames for LAME) or keeps it; the
  // clip's frame count from the build says which, and the lead-in is cut when it is there.
  const ENCODER_LEAD_IN = 1105;
  async function decodeSounds() {
    let index;
    try { index = JSON.parse(new TextDecoder().decode(FS.readFile(AUDIO_INDEX))); } catch (e) {
      console.warn('[Web] no sound index: the game plays without sound (' + e + ')');
      return;
    }
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    await Promise.all(Object.keys(index).map(async (name) => {
      const info = index[name];
      const mp3 = AUDIO_DIR + '/' + name + '.mp3';
      try {
        if (!/^[A-Za-z0-9_\-]+\/[A-Za-z0-9_\-]+$/.test(name)) throw new Error('not a clip name');
        const bytes = FS.readFile(mp3);
        const context = new Offline(info.channels, Math.max(1, info.frames), info.rate);
        const buffer = await new Promise((resolve, reject) =>
          context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length), resolve, reject));
        const skip = buffer.length >= info.frames + ENCODER_LEAD_IN ? ENCODER_LEAD_IN : 0;
        FS.mkdirTree('/content/' + name.substring(0, name.lastIndexOf('/')));
        FS.writeFile('/content/' + name + '.wav', wavBytes(buffer, info.frames, skip));
      } catch (e) {
        console.warn('[Web] cannot decode the sound ' + name + ': ' + e);
      }
      try { FS.unlink(mp3); } catch (e) { /* gone already */ }
    }));
  }

  // --- level packs: a level's pictures, downloaded the first time the level is wanted --------
  let packIndex = null;  // stage -> {file, bytes}, from the packed data
  function packInfo(name) {
    if (packIndex === null) {
      try {
        packIndex = JSON.parse(new TextDecoder().decode(FS.readFile(PACK_INDEX)));
      } catch (e) {
        console.warn('[Web] the level pack index is missing: ' + e);
        packIndex = {};
      }
    }
    return Object.prototype.hasOwnProperty.call(packIndex, name) ? packIndex[name] : null;
  }
  function packDone(ticket, ok, error) {
    const size = lengthBytesUTF8(error) + 1;
    const ptr = _malloc(size);
    stringToUTF8(error, ptr, size);
    try { Module._pw_web_pack_done(ticket, ok ? 1 : 0, ptr); } finally { _free(ptr); }
  }
  // A pack: "PWP1", the header's length (u32, little-endian), a JSON header [{path, size}...],
  // then the files in header order. It is read as it arrives and each file is handed on once its
  // bytes are in, so decoding overlaps the download; nothing is written to the file system
  // unless the whole pack checks out.
  class PackError extends Error {}
  function packEntries(bytes, headLength) {
    let entries;
    try { entries = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + headLength))); } catch (e) { entries = null; }
    if (!Array.isArray(entries)) throw new PackError('its header is not a list');
    for (const e of entries) {
      if (!e || typeof e.path !== 'string' || !PACK_PATH.test(e.path) || e.path.includes('..'))
        throw new PackError('it names a file outside the sprite folder');
      if (!Number.isInteger(e.size) || e.size < 0) throw new PackError('it has a file of no size');
    }
    return entries;
  }
  async function readPack(reader, expected, onFile) {
    let buf = new Uint8Array(64 * 1024), length = 0, entries = null, next = 0, at = 0, total = 0;
    const files = [];
    for (;;) {
      const chunk = await reader.read();  // (no destructuring: this toolchain's minifier mangles it)
      if (chunk.done) break;
      if (length + chunk.value.length > buf.length) {
        if (entries) throw new PackError('it has bytes after its files');
        const bigger = new Uint8Array(Math.max(length + chunk.value.length, 2 * buf.length));
        bigger.set(buf.subarray(0, length));
        buf = bigger;
      }
      buf.set(chunk.value, length);
      length += chunk.value.length;
      if (!entries && length >= 8) {
        if (String.fromCharCode(buf[0], buf[1], buf[2], buf[3]) !== 'PWP1') throw new PackError('not a pack');
        const headLength = new DataView(buf.buffer, 0, 8).getUint32(4, true);
        if (length < 8 + headLength) continue;
        entries = packEntries(buf, headLength);
        at = 8 + headLength;
        total = entries.reduce((sum, e) => sum + e.size, at);
        if (expected && total !== expected) throw new PackError(`${total} bytes instead of ${expected}`);
        if (length > total) throw new PackError('it has bytes after its files');
        // The whole pack in one buffer from here on, so the files handed on stay valid.
        const whole = new Uint8Array(total);
        whole.set(buf.subarray(0, length));
        buf = whole;
      }
      while (entries && next < entries.length && length >= at + entries[next].size) {
        const f = { path: entries[next].path, data: buf.subarray(at, at + entries[next].size) };
        files.push(f);
        onFile(f);
        at += entries[next].size;
        ++next;
      }
    }
    if (!entries || next < entries.length) throw new PackError('it is cut short');
    return files;
  }
  function writeFiles(files) {
    for (const f of files) {
      FS.mkdirTree(f.path.substring(0, f.path.lastIndexOf('/')));
      FS.writeFile(f.path, f.data);
    }
  }
  // Keeps a file this page downloaded in the build's offline cache, so the service worker
  // never fetches it a second time (it keeps what is already there). A page the worker serves
  // has nothing to add: the worker keeps what passes through it.
  const START = Module.pwStart || null;
  function keepOffline(url, bytes, type) {
    if (!START || !START.cache || typeof caches === 'undefined') return Promise.resolve();
    if (navigator.serviceWorker && navigator.serviceWorker.controller) return Promise.resolve();
    return caches.open(START.cache).then((cache) => cache.put(new URL(url, location.href).href,
      new Response(bytes, { headers: { 'Content-Type': type || 'application/octet-stream' } })))
      .catch(() => {});  // no room or no cache: the worker fetches it when it can
  }
  // Downloads and checks a pack, decoding its pictures as they arrive: resolves with its files.
  // A network failure is tried again (1 s, 2 s, 4 s... up to 16 s, and at once when the browser
  // says it is online again); a missing or damaged pack is a broken build and rejects with {fatal}.
  function download(file, expected, what) {
    return new Promise((resolve, reject) => {
      let wait = 1000;
      const attempt = () => {
        const decoding = [];
        fetch(file).then((response) => {
          if (!response.ok) throw new PackError('HTTP ' + response.status);
          return readPack(response.body.getReader(), expected, (f) => decoding.push(decodeImage(f.path, f.data)));
        }).then((files) => Promise.all(decoding).then(() => { keepPackOffline(file, files); resolve(files); }), (e) => {
          if (e instanceof PackError) { reject({ fatal: `${file}: ${e.message}` }); return; }
          console.warn(`[Web] ${what} did not arrive (${e}); trying again in ${wait / 1000} s`);
          const again = () => {
            window.removeEventListener('online', again);
            clearTimeout(timer);
            attempt();
          };
          const timer = setTimeout(again, wait);
          window.addEventListener('online', again);
          wait = Math.min(wait * 2, 16000);
        });
      };
      attempt();
    });
  }
  // The pack as it came (header and files), for the offline cache.
  function keepPackOffline(file, files) {
    const head = new TextEncoder().encode(JSON.stringify(files.map((f) => ({ path: f.path, size: f.data.length }))));
    const whole = new Uint8Array(8 + head.length + files.reduce((n, f) => n + f.data.length, 0));
    whole.set([0x50, 0x57, 0x50, 0x31]);
    new DataView(whole.buffer).setUint32(4, head.length, true);
    whole.set(head, 8);
    let at = 8 + head.length;
    for (const f of files) { whole.set(f.data, at); at += f.data.length; }
    keepOffline(file, whole);
  }
  // A level the game wants now whose pack is still on its way shows a sign in its frame until
  // the pack is in (a pack fetched ahead for the next level shows nothing).
  const packsOnTheirWay = new Set();
  let currentStage = '';
  function showPackWait() {
    const sign = document.getElementById('pack-wait');
    if (!sign) return;
    const on = packsOnTheirWay.has(currentStage);
    if (on) {
      const r = canvas.getBoundingClientRect();
      const p = Module.pw.worldToPage(0, 0) || [r.left + r.width / 2, r.top + r.height / 2];
      sign.style.left = p[0] + 'px';
      sign.style.top = p[1] + 'px';
    }
    sign.classList.toggle('on', on);
  }
  // Packs asked for ahead (the next level's) wait until the first level is playable, so they
  // take nothing from a first visit's start.
  const packsAhead = [];
  function fetchPack(name, ticket) {
    const info = packInfo(name);
    if (!info) { setTimeout(() => packDone(ticket, true, ''), 0); return; }
    if (!playable && name !== currentStage) { packsAhead.push([name, ticket]); return; }
    packsOnTheirWay.add(name);
    showPackWait();
    const settle = () => { packsOnTheirWay.delete(name); showPackWait(); };
    download(info.file, info.bytes, 'the pictures of ' + name).then((files) => {
      writeFiles(files);
      settle();
      packDone(ticket, true, '');
    }, (e) => { settle(); packDone(ticket, false, e.fatal); });
  }
  // The sprites of the screens (and of the first level) come in a pack of their own, fetched at
  // once beside the code and the data (by the page's loader) and decoded while those still
  // download.
  const startPack = (function () {
    const pending = START && START.downloads && START.downloads['packs/start.pack'];
    if (!pending) return download('packs/start.pack', 0, 'the start-up pictures');
    const decoding = [];
    return readPack(pending.reader(), 0, (f) => decoding.push(decodeImage(f.path, f.data)))
      .then((files) => Promise.all(decoding).then(() => files), (e) => {
        if (e instanceof PackError) throw { fatal: 'packs/start.pack: ' + e.message };
        throw { fatal: 'packs/start.pack did not arrive whole (' + e + '); reload the page' };
      });
  })();

  // --- storage: the data folder in IndexedDB ---------------------------------------------------
  // A write the browser refuses (a full quota aborts the transaction) is retried until it goes
  // through, and the player is told once that progress cannot be stored for now. Without
  // IndexedDB at all the data folder lives in memory: the game plays, and says it cannot save.
  const storage = { available: true, failing: false, told: false, retry: 1000 };
  function storageNotice(text) {
    if (storage.told) return;
    storage.told = true;
    const note = document.createElement('div');
    note.id = 'storage-notice';
    note.setAttribute('role', 'alert');
    note.textContent = text;
    note.style.cssText = 'position:fixed;left:8px;right:8px;top:8px;padding:10px 14px;z-index:10;' +
      'background:#fff8e1;color:#222;font:15px sans-serif;border-radius:8px;text-align:center;' +
      'box-shadow:0 2px 8px rgba(0,0,0,.5)';
    note.addEventListener('pointerdown', () => note.remove());
    document.body.appendChild(note);
    setTimeout(() => note.remove(), 12000);
  }
  // The library answers a write's error and completion but not its abort, which is what a full
  // quota brings: without this the answer never comes and no later write is ever tried.
  function watchAborts() {
    const reconcile = IDBFS.reconcile;
    IDBFS.reconcile = (src, dst, callback) => {
      let answered = false;
      const answer = (err) => { if (!answered) { answered = true; callback(err); } };
      const db = src.type === 'remote' ? src.db : dst.db;
      const open = db.transaction;
      db.transaction = function () {
        const t = open.apply(this, arguments);
        t.addEventListener('abort', () => answer(t.error || new Error('the browser aborted the write')));
        return t;
      };
      try {
        reconcile(src, dst, answer);
      } catch (e) {
        answer(e);
      } finally {
        delete db.transaction;
      }
    };
  }
  let syncing = false, syncAgain = false, retryTimer = 0;
  function syncFiles() {
    if (!storage.available) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        const why = (err && (err.name || err.message)) || String(err);
        console.error('[Web] saving the data folder to the browser failed (' + why + '); trying again');
        storage.failing = true;
        storageNotice(why === 'QuotaExceededError'
          ? 'The browser\'s storage is full: your progress cannot be saved right now. ' +
            'You can keep playing; the game keeps trying to save.'
          : 'Your progress cannot be saved in this browser right now. ' +
            'You can keep playing; the game keeps trying to save.');
        if (!retryTimer) {
          retryTimer = setTimeout(() => { retryTimer = 0; syncFiles(); }, storage.retry);
          storage.retry = Math.min(storage.retry * 2, 30000);
        }
      } else if (storage.failing) {
        storage.failing = false;
        storage.retry = 1000;
        console.log('[Web] the data folder is saved to the browser again');
      }
      if (syncAgain) { syncAgain = false; syncFiles(); }
    });
  }

  function hasIndexedDb() {
    try { return typeof indexedDB !== 'undefined' && !!indexedDB && typeof indexedDB.open === 'function'; } catch (e) { return false; }
  }

  // Start-up: mount the data folder and wait for it, the font and the start-up pictures.
  Module.preRun = (Module.preRun || []).concat([function () {
    FS.mkdir(DATA_DIR);
    addRunDependency('pw-startup');
    // The packed data may still be downloading: its files land together.
    const start = () => {
      if (!FS.analyzePath(AUDIO_INDEX).exists) { setTimeout(start, 20); return; }
      const language = startLanguage();
      translatePage();
      Promise.all([loadFont(), language === 'Russian' ? loadCyrillicFont() : null, decodeSounds(),
                   startPack.then(writeFiles)]).then(() => removeRunDependency('pw-startup'),
        (e) => { Module.onAbort('its pictures are damaged (' + (e.fatal || e) + ')'); });
    };
    if (!hasIndexedDb()) {
      storage.available = false;
      console.warn('[Web] this browser has no IndexedDB: playing without saving');
      storageNotice('This browser does not let the game store anything: you can play, ' +
                    'but your progress is lost when the page closes.');
      start();
      return;
    }
    FS.mount(IDBFS, {}, DATA_DIR);
    watchAborts();
    FS.syncfs(true, (err) => {
      if (err) console.warn('[Web] the stored data folder could not be read: ' + err);
      start();
    });
  }]);
  // --- the game's objects as the page shows them ---------------------------------------------
  function withString(text, use) {
    const size = lengthBytesUTF8(text) + 1, p = _malloc(size);
    try { stringToUTF8(text, p, size); return use(p); } finally { _free(p); }
  }
  function placeOnPage(find, text) {
    return withString(String(text), (p) => {
      const out = _malloc(12);
      try {
        if (!find(p, out)) return null;
        const at = Module.pw.viewToPage(HEAPF32[out >> 2], HEAPF32[(out >> 2) + 1]);
        return { x: at[0], y: at[1], pressable: HEAPF32[(out >> 2) + 2] > 0 };
      } finally { _free(out); }
    });
  }

  // --- the page's own texts in the player's language ----------------------------------------
  // The rotate hint and the loading sign come from the game's UI table, in the language the game
  // keeps in its preferences (read again whenever the data folder changes).
  let uiTable = null;
  function csvRows(text) {
    const rows = [];
    let row = [], field = '', quoted = false;
    for (let i = 0; i < text.length; ++i) {
      const ch = text[i];
      if (quoted) {
        if (ch === '"' && text[i + 1] === '"') { field += '"'; ++i; } else if (ch === '"') quoted = false; else field += ch;
      } else if (ch === '"') quoted = true;
      else if (ch === ',') { row.push(field); field = ''; } else if (ch === '\n' || ch === '\r') {
        if (ch === '\r' && text[i + 1] === '\n') ++i;
        row.push(field); rows.push(row); row = []; field = '';
      } else field += ch;
    }
    if (field || row.length) { row.push(field); rows.push(row); }
    return rows;
  }
  // The language the game keeps in its preferences, or null before it has stored one.
  function storedLanguage() {
    try {
      const prefs = JSON.parse(new TextDecoder().decode(FS.readFile(DATA_DIR + '/prefs.json')));
      const stored = prefs && prefs.string && prefs.string.CurrentLanguage;
      return typeof stored === 'string' ? stored : null;
    } catch (e) {
      return null;  // no preferences yet
    }
  }
  // The language the game starts in: the stored one; on a first start the one the page's splash
  // chose from the browser's languages, which the game then keeps as the player's.
  function startLanguage() {
    const stored = storedLanguage();
    if (stored) return stored;
    const splash = START && START.language;
    if (splash && splash.name && splash.name !== 'English') Module.arguments.push('--lang', splash.name);
    return (splash && splash.name) || 'English';
  }
  function translatePage() {
    try {
      if (!uiTable) uiTable = csvRows(new TextDecoder().decode(FS.readFile('/content/Localization/UI.csv')));
      const language = storedLanguage() || (START && START.language && START.language.name) || 'English';
      // The page's splash on the next visit speaks it from the first paint.
      try { localStorage.setItem('pw-language', language); } catch (e) { /* storage refused */ }
      const known = START && START.language && START.language.languages;
      const entry = known && known.find((l) => l[0] === language);
      if (entry && entry[1]) document.documentElement.lang = entry[1];
      const column = Math.max(1, uiTable[0].indexOf(language));
      const text = (key) => { const row = uiTable.find((r) => r[0] === key); return row && (row[column] || row[1]); };
      const rotate = document.getElementById('rotate-text'), wait = document.querySelector('#pack-wait span');
      if (rotate && text('RotatePhone')) rotate.textContent = text('RotatePhone');
      if (wait && text('Loading')) wait.textContent = text('Loading');
    } catch (e) {
      console.warn('[Web] the page\'s texts stay in English: ' + e);
    }
  }

  // --- once the first level is playable: the offline copy --------------------------------------
  // The service worker comes after the first level so that nothing competes with the first
  // visit's downloads; the files this page fetched go into its cache, and the remaining level
  // packs follow one by one, unless the browser asks to save data.
  let playable = false, playableAt = null;
  function firstLevelPlayable() {
    if (playable) return;
    playable = true;
    playableAt = performance.now();
    for (const ahead of packsAhead.splice(0)) fetchPack(ahead[0], ahead[1]);
    const kept = [];
    if (START && START.downloads)
      for (const url of Object.keys(START.downloads)) {
        const d = START.downloads[url];
        kept.push(d.bytes().then((b) => keepOffline(url, b, d.type), () => {}));
      }

    if (!('serviceWorker' in navigator)) return;
    // (after the copies are in, so that installing finds them)
    Promise.all(kept).then(() => navigator.serviceWorker.register('sw.js')).then((r) => {
      // A worker already there: look for a newer build (this one is busy no more).
      if (r.active) r.update().catch(() => {});
    }).catch((e) => console.warn('[Web] offline play is not available: ' + e));
    navigator.serviceWorker.ready.then((r) => {
      const saveData = navigator.connection && navigator.connection.saveData;
      if (saveData) { console.log('[Web] the browser asks to save data: level packs come as they are played'); return; }
      if (r.active) r.active.postMessage('keep-packs');
    }).catch(() => {});
  }
  // The game's log lines the page follows: which level is wanted now, and the splash's end.
  function followLog(line) {
    if (line.startsWith('INIT ')) {
      currentStage = line.slice(5).trim();
      // A level wanted now whose pack was put off as one ahead: it is wanted now.
      const i = packsAhead.findIndex((p) => p[0] === currentStage);
      if (i >= 0) { const ahead = packsAhead.splice(i, 1)[0]; fetchPack(ahead[0], ahead[1]); }
      showPackWait();
    }
    else if (line.indexOf('the splash is hidden') >= 0) firstLevelPlayable();
  }

  // The console is the page's log (the browser test follows the game's information lines in it).
  Module.arguments = ['--data-dir', DATA_DIR, '--verbose'];
  // The game's log goes to the console at its own level, so its errors show as errors.
  Module.print = (line) => { followLog(line); console.log(line); };
  Module.printErr = (line) => {
    followLog(line.replace(/^\[(info|warning|error)\] /, ''));
    if (line.startsWith('[error] ')) console.error(line);
    else if (line.startsWith('[warning] ')) console.warn(line);
    else console.log(line);
  };

  return {
    events: events,
    viewWidth: () => viewW,
    viewHeight: () => viewH,
    takeEvents: (index, count) => {
      HEAPF32.set(events.slice(0, count * 3), index);
      events.splice(0, count * 3);
    },
    draw: draw,
    texture: texture,
    setText: (i, s) => { texts[i] = s; },
    openUrl: (url) => {
      const a = document.createElement('a');
      a.href = url;
      a.target = '_blank';
      a.rel = 'noopener noreferrer';
      a.click();
      return true;
    },
    syncFiles: () => { syncFiles(); translatePage(); },
    // When the first level became playable (page time, ms), or null before.
    playableAt: () => playableAt,
    // Seconds since the page's splash was first painted (the game's bar counts from there).
    secondsOnScreen: () => (START ? Math.max(0, performance.now() - START.paintedAt()) / 1000 : 0),
    fetchPack: fetchPack,
    startFrames: () => { framesOn = true; requestAnimationFrame(frame); },
    stopFrames: () => { framesOn = false; },
    audioRate: () => (audio ? audio.sampleRate : 44100),
    audioRunning: () => !!audio && audio.state === 'running',
    // Frames handed to the speaker so far (the browser test checks that sound flows).
    audioFramesSubmitted: () => audioFrames,
    audioQueuedSeconds: () => (audio ? Math.max(0, nextTime - audio.currentTime) : 0),
    audioSubmit: (index, frames) => {
      if (!audio) return;
      const buf = audio.createBuffer(2, frames, audio.sampleRate);
      const l = buf.getChannelData(0), r = buf.getChannelData(1);
      for (let i = 0; i < frames; ++i) { l[i] = HEAPF32[index + 2 * i]; r[i] = HEAPF32[index + 2 * i + 1]; }
      const src = audio.createBufferSource();
      src.buffer = buf;
      src.connect(audio.destination);
      if (nextTime < audio.currentTime + 0.005) nextTime = audio.currentTime + 0.005;  // after a gap
      src.start(nextTime);
      nextTime += frames / audio.sampleRate;
      audioFrames += frames;
    },
    imageSize: (path, index) => {
      const img = images.get(path);
      if (!img) return false;
      HEAP32[index] = img.w; HEAP32[index + 1] = img.h;
      return true;
    },
    imagePixels: (path, ptr) => {
      const img = images.get(path);
      if (!img) return;
      HEAPU8.set(img.data, ptr);
      images.delete(path);  // the game keeps its own copy
    },
    measureText: (text, size, wrap, index) => {
      const lay = layoutText(measureCtx, text, size, wrap);
      HEAPF32[index] = lay.width; HEAPF32[index + 1] = lay.height;
    },
    rasterizeText: (text, size, wrap, align, index) => {
      const lay = layoutText(measureCtx, text, size, wrap);
      if (lay.width <= 0 || lay.height <= 0) return false;
      const c = document.createElement('canvas');
      c.width = lay.width; c.height = lay.height;
      const x = c.getContext('2d');
      x.font = size + 'px ' + fontOf(String(text));
      x.fillStyle = '#fff';
      x.textBaseline = 'top';
      for (let i = 0; i < lay.lines.length; ++i) {
        let left = 0;
        if (align === 1) left = (lay.width - lay.widths[i]) / 2;
        if (align === 2) left = lay.width - lay.widths[i];
        x.fillText(lay.lines[i], left, i * lay.lh);
      }
      lastText = x.getImageData(0, 0, c.width, c.height).data;
      HEAP32[index] = c.width; HEAP32[index + 1] = c.height;
      return true;
    },
    rasterizedPixels: (ptr) => { if (lastText) HEAPU8.set(lastText, ptr); },
    vibrate: (ms) => {
      if (!navigator.vibrate) return false;
      // Browsers refuse (and complain) before the player has touched the page.
      if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return false;
      return navigator.vibrate(ms);
    },
    upper: (text, lang) => {
      try { return text.toLocaleUpperCase(lang || undefined); } catch (e) { return text.toUpperCase(); }
    },
    // Page (CSS) coordinates of a point in view pixels (bottom-left origin).
    viewToPage: (x, y) => {
      const r = canvas.getBoundingClientRect();
      return [r.left + x * r.width / canvas.width, r.top + (canvas.height - y) * r.height / canvas.height];
    },
    // Page coordinates of a world point under the main camera, or null without a camera.
    worldToPage: (x, y) => {
      const out = _malloc(8);
      try {
        if (!Module._pw_web_world_to_view(x, y, out)) return null;
        return Module.pw.viewToPage(HEAPF32[out >> 2], HEAPF32[(out >> 2) + 1]);
      } finally { _free(out); }
    },
    // Where a shown object of the game (a path such as 'UI/Ingame/Top/Hint') or the first shown
    // label reading a text stands on the page: {x, y, pressable} in CSS pixels, or null when it
    // is not shown (pressable: a press there reaches it).
    objectOnPage: (path) => placeOnPage(Module._pw_web_object_place, path),
    labelOnPage: (text) => placeOnPage(Module._pw_web_label_place, text),
    // The text of a shown object's label ('' when it is hidden or has none).
    objectText: (path) => withString(path, (p) => UTF8ToString(Module._pw_web_object_text(p))),
    canvasPixels: (ptr, w, h) => {
      if (w !== canvas.width || h !== canvas.height) return false;
      HEAPU8.set(ctx.getImageData(0, 0, w, h).data, ptr);
      return true;
    },
  };
})();
