// What the tests and benchmarks that drive this page read (window.rulehorror).
// The page itself never reads it.

export function exposeHooks(p) {
  window.rulehorror = {
    state: p.state,
    // The game waits for a key without a time-out and none is queued.
    idle: () => p.state() === 'ended' || (p.state() === 'running' && p.keys.idle()),
    keysIn: () => p.keys.keysIn,
    transcript: () => p.written.join(''),
    moments: () => p.moments,
    writes: (from) => ({ text: p.written.slice(from || 0), at: p.writtenAt.slice(from || 0) }),
    media: (verb, file, repeat) => p.page.player.command(verb, file, !!repeat),
    // The typing loop's channel ('loop') or the other ('once').
    sound: (which) => {
      const ch = p.player[which];
      if (!ch) return null;
      return { name: ch.name, state: ch.state, position: ch.position(), starts: ch.starts, level: ch.level(),
        decoded: Object.keys(p.player.decoded).length };
    },
    audioContext: () => (p.player.ctx ? p.player.ctx.state : null),
    // What the buttons offer now: {kind, keys, deadline, serial, buttons}.
    controls: () => p.controls.state(),
    // When the controls last appeared (performance.now()).
    controlsShownAt: () => p.controls.shownAt,
    spokenLine: () => p.log.lastLine(),
    // The story's lines as the screen shows them.
    screenLines: () => p.screen.lines(),
    recordingText: () => p.recording.text(),
    notices: () => p.recording.notices.slice(),
    language: () => p.lang,
  };
}
