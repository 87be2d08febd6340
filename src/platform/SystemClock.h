#pragma once
// The real Clock: a monotonic elapsed timer and precise Qt single-shot timers on the calling
// thread's event loop.

#include "platform/Clock.h"

#include <QElapsedTimer>

namespace mirvak {

class SystemClock final : public Clock
{
public:
    SystemClock();

    Duration now() const override;
    std::unique_ptr<Timer> startTimer(Duration delay, std::function<void()> callback) override;

private:
    QElapsedTimer m_elapsed;
};

} // namespace mirvak
