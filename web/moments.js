// When things happened, for the benchmarks (bench/web_bench.py reads them
// through hooks.js): the start prompt, the start, each key queued, each
// finger lifted, each deadline the game gave, on the performance.now()
// clock. The page itself never reads them.

export function watchMoments() {
  const moments = { ready: null, started: null, keys: [], taps: [], deadlines: [] };
  // When each finger left the screen: a button acts from there.
  window.addEventListener('pointerup', function (ev) {
    if (ev.pointerType !== 'mouse') moments.taps.push(ev.timeStamp);
  }, true);
  return moments;
}
