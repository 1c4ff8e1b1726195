// The run's recording in the page: every line the game records is kept
// here as it is written and can be downloaded at any time ("下载录像"); a
// recording the player opens (the button, or dropped on the page) is
// replayed, with or without delays ("快放").
//
// page.js hands its object for the game (Module.rh) to attach(); the game
// calls rh.recordLine for each line, reads rh.replay when it starts and
// tells rh.notice a line about the replay (its end, or why it cannot be
// played). A recording opened after the game has started is replayed by
// loading the page again: it waits in sessionStorage meanwhile.
(function () {
  'use strict';

  const PENDING = 'rulehorror.replay';
  const chunks = [];        // the lines of this run, as the game wrote them
  const notices = [];
  let replay = null;        // {bytes, name, fast}: what the game replays
  let rh = null;

  function toBase64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function fromBase64(text) {
    const s = atob(text);
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // A recording waiting from before the page was loaded again.
  try {
    const kept = window.sessionStorage.getItem(PENDING);
    if (kept) {
      window.sessionStorage.removeItem(PENDING);
      const r = JSON.parse(kept);
      replay = { bytes: fromBase64(r.data), name: r.name, fast: !!r.fast };
    }
  } catch (e) { /* no session storage: nothing waits */ }

  // ------------------------------------------------------------ the bar

  const bar = document.createElement('div');
  bar.id = 'recording';
  const download = document.createElement('button');
  download.type = 'button';
  download.textContent = '下载录像';
  download.title = 'Download the recording of this run';
  const open = document.createElement('button');
  open.type = 'button';
  open.textContent = '回放录像…';
  open.title = 'Replay a recording (or drop one on the page)';
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.hidden = true;
  const fastLabel = document.createElement('label');
  const fast = document.createElement('input');
  fast.type = 'checkbox';
  fastLabel.append(fast, ' 快放');
  const status = document.createElement('span');
  status.className = 'recording-status';
  status.setAttribute('role', 'status');
  bar.append(download, open, fastLabel, status, picker);
  // Fingers need room: every control at least 44 px each way, wrapping on
  // a narrow screen.
  bar.style.cssText = 'display:flex;flex-wrap:wrap;align-items:center;gap:4px 8px;padding:4px 8px;' +
    'font:13px/1.4 sans-serif;color:#888';
  for (const el of [download, open, fastLabel]) {
    el.style.minHeight = '44px';
    el.style.minWidth = '44px';
  }
  fastLabel.style.display = 'inline-flex';
  fastLabel.style.alignItems = 'center';

  function say(text) {
    status.textContent = text;
  }

  function place() {
    const about = document.getElementById('about');
    if (about && about.parentNode) about.parentNode.insertBefore(bar, about);
    else document.body.appendChild(bar);
    if (replay) say('已载入录像 ' + replay.name + '：按任意键或点击开始回放。');
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', place);
  else place();

  download.addEventListener('click', function () {
    const blob = new Blob(chunks, { type: 'text/plain' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'rulehorror-last-run.txt';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  });

  function gameStarted() {
    const s = window.rulehorror && window.rulehorror.state ? window.rulehorror.state() : 'loading';
    return s !== 'loading' && s !== 'ready' && s !== 'failed';
  }

  // Replays a file: at once if the game has not started, else after
  // loading the page again.
  function replayFile(file) {
    if (!file) return;
    if (file.size > 64 * 1024 * 1024) {
      say('录像太大，不是本游戏录的。');
      return;
    }
    file.arrayBuffer().then(function (buf) {
      const next = { bytes: new Uint8Array(buf), name: file.name, fast: fast.checked };
      if (!gameStarted()) {
        replay = next;
        if (rh) rh.replay = replay;
        say('已载入录像 ' + file.name + '：按任意键或点击开始回放。');
        return;
      }
      try {
        window.sessionStorage.setItem(PENDING, JSON.stringify({ data: toBase64(next.bytes), name: next.name,
          fast: next.fast }));
        window.location.reload();
      } catch (e) {
        say('录像无法交给页面：请重新载入页面后再打开它。');
      }
    }, function () { say('无法读取这个文件。'); });
  }

  open.addEventListener('click', function () { picker.click(); });
  picker.addEventListener('change', function () {
    replayFile(picker.files[0]);
    picker.value = '';
  });
  // A file dropped anywhere on the page.
  window.addEventListener('dragover', function (ev) { ev.preventDefault(); });
  window.addEventListener('drop', function (ev) {
    ev.preventDefault();
    if (ev.dataTransfer && ev.dataTransfer.files.length) replayFile(ev.dataTransfer.files[0]);
  });

  window.rulehorrorRecording = {
    // Called by page.js with the game's object before the game is loaded.
    attach: function (gameSide) {
      rh = gameSide;
      rh.recordLine = function (bytes) { chunks.push(bytes); };
      rh.replay = replay;
      rh.notice = function (text) {
        notices.push(text);
        say(text.replace(/^rulehorror: /, '').trim());
      };
    },
    // For the tests: the recording so far, as text, and the notices.
    text: function () { return new TextDecoder('utf-8').decode(concat()); },
    notices: function () { return notices.slice(); },
    replaying: function () { return replay !== null; },
  };

  function concat() {
    let n = 0;
    for (const c of chunks) n += c.length;
    const all = new Uint8Array(n);
    let at = 0;
    for (const c of chunks) {
      all.set(c, at);
      at += c.length;
    }
    return all;
  }
})();
