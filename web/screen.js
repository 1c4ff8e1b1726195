// The story on the screen as the page's own text: the bytes the game writes
// (UTF-8, colour sequences "ESC[0;91m", line ends) become lines of text the
// browser wraps at the screen's width, a colour a span; a clear starts a new
// screen at the top. The typed line's echo is shown at the end of the line,
// its rubouts taking back one whole character each.
//
// Screen readers hear the story from the log (log.js), so this box is hidden
// from them; the text can still be selected and copied.

// A finished line that is a save code: the seed, a space and 20 characters.
const SAVE_CODE = /^\d{1,10} [\x21-\x7e]{20}$/;

// A control sequence; the game writes only colours ("m": 30-37 and 90-97
// after a reset), any other is dropped.
const CSI = /\x1b\[([0-9;?]*)([@-~])/y;

export class Screen {
  // box: the element the lines go into; onCode(text) is told of a save code
  // shown on this screen, onCode(null) when it is gone.
  constructor(box, onCode) {
    this.box = box;
    this.onCode = onCode;
    this.decoder = new TextDecoder('utf-8');
    this.echoDecoder = new TextDecoder('utf-8');
    this.pending = '';   // an escape sequence cut between two writes
    this.colour = '';    // the class of the text that follows, '' default
    this.line = null;    // the line being written
    this.run = null;     // the text node being appended to
    this.echoNode = null;  // the typed line's echo, at the end of this.line
    this.code = null;
    this.scrollQueued = false;
    this.newLine();
  }

  // Text the game wrote, as UTF-8 bytes.
  write(bytes) {
    this.put(this.decoder.decode(bytes, { stream: true }));
  }

  // The echo of a typed line: characters, a rubout ("\b \b" or "\b\b  \b\b",
  // one whole character), or the line end.
  echo(bytes) {
    const text = this.echoDecoder.decode(bytes, { stream: true });
    if (!text) return;
    if (text.includes('\b')) {
      if (this.echoNode) this.echoNode.data = Array.from(this.echoNode.data).slice(0, -1).join('');
    } else if (text.includes('\n')) {
      this.echoNode = null;
      this.endLine();
    } else {
      if (!this.echoNode) {
        this.echoNode = document.createTextNode('');
        this.line.appendChild(this.echoNode);
        this.run = null;
      }
      this.echoNode.appendData(text.replace(/[\r\x00-\x1f]/g, ''));
    }
    this.scroll();
  }

  // A new screen: the old one goes, the next line is at the top.
  clear() {
    this.box.textContent = '';
    this.echoNode = null;
    if (this.code !== null) {
      this.code = null;
      this.onCode(null);
    }
    this.newLine();
    this.box.scrollTop = 0;
  }

  // A line of the page's own (the start prompt), not the game's.
  say(text) {
    this.put(text);
  }

  put(text) {
    text = this.pending + text;
    this.pending = '';
    let i = 0;
    while (i < text.length) {
      const esc = text.indexOf('\x1b', i);
      const nl = text.indexOf('\n', i);
      const stop = Math.min(esc < 0 ? text.length : esc, nl < 0 ? text.length : nl);
      if (stop > i) this.append(text.slice(i, stop).replace(/[\r\x00-\x08\x0b-\x1f]/g, ''));
      if (stop === text.length) break;
      if (stop === nl) {
        this.endLine();
        i = nl + 1;
        continue;
      }
      CSI.lastIndex = esc;
      const m = CSI.exec(text);
      if (m) {
        if (m[2] === 'm') this.setColour(m[1]);
        i = CSI.lastIndex;
      } else if (/^\x1b(\[[0-9;?]*)?$/.test(text.slice(esc))) {
        this.pending = text.slice(esc);  // the rest comes with the next write
        break;
      } else {
        i = esc + 1;  // no sequence the page knows: the escape is dropped
      }
    }
    this.scroll();
  }

  setColour(params) {
    let colour = '';
    for (const p of params.split(';')) {
      const n = Number(p || 0);
      if (n === 0) colour = '';
      else if (n >= 30 && n <= 37) colour = 'c' + (n - 30);
      else if (n >= 90 && n <= 97) colour = 'c' + (n - 82);
    }
    if (colour !== this.colour) {
      this.colour = colour;
      this.run = null;
    }
  }

  append(text) {
    if (!text) return;
    if (!this.run) {
      this.run = document.createTextNode('');
      if (this.colour) {
        const span = document.createElement('span');
        span.className = this.colour;
        span.appendChild(this.run);
        this.line.appendChild(span);
      } else {
        this.line.appendChild(this.run);
      }
    }
    this.run.appendData(text);
  }

  endLine() {
    this.settle();
    this.newLine();
  }

  // The line written so far is as finished as it gets (the game waits, or
  // has ended): a save code on it is shown as one.
  settle() {
    const text = this.line.textContent;
    if (text !== this.code && SAVE_CODE.test(text)) {
      this.line.classList.add('code');
      this.code = text;
      this.onCode(text);
    }
  }

  newLine() {
    this.line = document.createElement('div');
    this.line.className = 'l';
    this.box.appendChild(this.line);
    this.run = null;
  }

  // The newest text in sight, once a frame.
  scroll() {
    if (this.scrollQueued) return;
    this.scrollQueued = true;
    requestAnimationFrame(() => {
      this.scrollQueued = false;
      this.box.scrollTop = this.box.scrollHeight;
    });
  }

  // The screen's lines as shown (for the checks).
  lines() {
    return Array.from(this.box.children, (l) => l.textContent);
  }
}
