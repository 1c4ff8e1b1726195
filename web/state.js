// Where the page is: 'loading' (the game is fetched), 'ready' (the start
// prompt shows), 'starting' (the player's first key or click came),
// 'running', 'ended' or 'failed' (the game could not be loaded).

export class PageState {
  constructor() {
    this.now = 'loading';
  }

  is(...names) {
    return names.includes(this.now);
  }

  set(name) {
    this.now = name;
  }

  // Whether a game has started (and may have ended).
  started() {
    return this.is('starting', 'running', 'ended');
  }
}
