// The story on the screen as the page's own text: the text the game writes,
// each piece in the colour the game gives it (a number: 0..7 the usual
// colours, 8..15 their bright forms, -1 the default), becomes lines the
// browser wraps at the screen's width, a colour a span; a clear starts a new
// screen at the top. The typed line's echo is shown at the end of the line,
// each rubout taking back one whole character.
//
// Screen readers hear the story from the log (log.js), so this box is hidden
// from them; the text can still be selected and copied.

// A finished line that is a save code: the seed, a space and 20 characters.
const SAVE_CODE = /^\d{1,10} [\x21-\x7e]{20}$/;

// Characters that show nothing on a line (line ends are lines).
const UNSHOWN = /[\r\x00-\x08\x0b-\x1f]/g;

export class Screen {
  // box: the element the lines go into; onCode(text) is told of a save code
  // shown on this screen, onCode(null) when it is gone.
  constructor(box, onCode) {
    this.box = box;
    this.onCode = onCode;
    this.colour = '';    // the class of the text that follows, '' default
    this.line = null;    // the line being written
    this.run = null;     // the text node being appended to
    this.echoNode = null;  // the typed line's echo, at the end of this.line
    this.code = null;
    this.scrollQueued = false;
    this.newLine();
  }

  // Text the game wrote, in a colour.
  write(text, colour) {
    const cls = colour >= 0 ? 'c' + colour : '';
    if (cls !== this.colour) {
      this.colour = cls;
      this.run = null;
    }
    this.put(text);
  }

  // The echo of a typed line: characters as they are typed.
  echo(text) {
    if (!text) return;
    if (!this.echoNode) {
      this.echoNode = document.createTextNode('');
      this.line.appendChild(this.echoNode);
      this.run = null;
    }
    this.echoNode.appendData(text.replace(UNSHOWN, ''));
    this.scroll();
  }

  // One whole character of the echo taken back.
  rubout() {
    if (this.echoNode) this.echoNode.data = Array.from(this.echoNode.data).slice(0, -1).join('');
    this.scroll();
  }

  // The typed line ended: what follows is on the next line.
  echoEnd() {
    this.echoNode = null;
    this.endLine();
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
    const lines = text.split('\n');
    for (let n = 0; n < lines.length; n++) {
      if (n > 0) this.endLine();
      this.append(lines[n].replace(UNSHOWN, ''));
    }
    this.scroll();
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
