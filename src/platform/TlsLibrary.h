#pragma once
// The TLS backend and the system's TLS library are loaded and set up by the first secure
// configuration a request asks for: plugin files read, two libraries loaded and relocated, the
// cipher list built, which holds the thread that asks for 10-15 ms. prepare() does it once per
// process on a background thread, so that the GUI thread's first request finds it done.
//
// Any thread.

#include <QFuture>

namespace mirvak::TlsLibrary {

// Starts loading once per process; every call returns the same future, finished when the library
// is ready or could not be loaded (a secure request then fails as it would have anyway).
QFuture<void> prepare();

} // namespace mirvak::TlsLibrary
