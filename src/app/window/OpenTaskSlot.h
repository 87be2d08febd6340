#pragma once
// The one current task of a window controller that opens images (an open, a re-decode, a restore,
// a duplication). Beginning a task cancels the current one; a cancelled task still runs to its end
// (it only stops acting), and the slot forgets a task when it ends while it is still the current
// one. The end of the current task can be awaited.
//
// The coroutine that runs a task holds the task's Completion; the task ends when that coroutine
// ends, whichever way. A Completion may outlive the slot.
//
// Main thread only.

#include "platform/CancellationToken.h"

#include <QFuture>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace mirvak {

class OpenTaskSlot
{
public:
    class Completion;

    struct Started {
        CancellationToken cancellation;
        std::shared_ptr<Completion> completion; // for the coroutine that runs the task
    };

    OpenTaskSlot();
    ~OpenTaskSlot();
    OpenTaskSlot(const OpenTaskSlot &) = delete;
    OpenTaskSlot &operator=(const OpenTaskSlot &) = delete;

    // Cancels the current task and makes a new one current.
    Started begin();
    // Cancels the current task, which stays current until it ends.
    void cancel();
    bool hasTask() const;
    // Resumes once the task current now has ended (at once when there is none).
    QCoro::Task<> waitUntilFinished() const;

private:
    struct Current {
        quint64 id = 0;
        CancellationSource cancellation;
        QFuture<void> finished;
    };
    struct State {
        std::optional<Current> current;
        quint64 lastID = 0;
    };

    std::shared_ptr<State> m_state;
};

} // namespace mirvak
