#pragma once

#include <QSignalSpy>

namespace mirvak::test {

// Waits until `spy` has recorded a signal. A signal emitted before the wait starts counts too:
// work whose pool task finished early resumes without the event loop, so the awaited signal
// can come while the call that started the work is still on the stack.
inline bool waitForSignal(QSignalSpy &spy, int timeoutMs = 10000)
{
    return !spy.isEmpty() || spy.wait(timeoutMs);
}

} // namespace mirvak::test
