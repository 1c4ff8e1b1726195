// The service worker keeps the site for play without a network and for the
// home screen; a page opened from a file has none.

export function keepOffline() {
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function () { /* plays online only */ });
  }
}
