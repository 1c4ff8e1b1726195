// The collection in the browser's localStorage: WebPlatform's
// loadCollection, setAsideCollection and saveCollection live in storage.cpp,
// with what other tabs write to the same key.
#pragma once
