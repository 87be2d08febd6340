/*
 * Keeps the current task in a state block shared with its Completion. begin() stops the old task
 * and fills in a new entry; when the last holder drops the Completion, its destructor finishes the
 * future and empties the entry. The Completion refers to the state weakly, so it can end after the
 * slot is gone.
 */
#include "app/window/OpenTaskSlot.h"

#include <QPromise>

namespace mirvak {

class OpenTaskSlot::Completion
{
public:
    Completion(std::weak_ptr<State> state, quint64 id) : m_state(std::move(state)), m_id(id)
    {
        m_promise.start();
    }
    ~Completion()
    {
        m_promise.finish();
        const std::shared_ptr<State> state = m_state.lock();
        // Only the task's own entry is emptied: when task 1 ends after begin() made task 2
        // current, the ids differ and entry 2 stays.
        if (state && state->current && state->current->id == m_id)
            state->current.reset();
    }
    QFuture<void> future() { return m_promise.future(); }

private:
    std::weak_ptr<State> m_state;
    quint64 m_id;
    QPromise<void> m_promise;
};

OpenTaskSlot::OpenTaskSlot() : m_state(std::make_shared<State>())
{
}

OpenTaskSlot::~OpenTaskSlot()
{
    cancel();
}

OpenTaskSlot::Started OpenTaskSlot::begin()
{
    cancel();
    const quint64 id = ++m_state->lastID;
    auto completion = std::make_shared<Completion>(m_state, id);
    m_state->current.emplace();
    m_state->current->id = id;
    m_state->current->finished = completion->future();
    return Started{m_state->current->cancellation.get_token(), std::move(completion)};
}

void OpenTaskSlot::cancel()
{
    if (m_state->current)
        m_state->current->cancellation.request_stop();
}

bool OpenTaskSlot::hasTask() const
{
    return m_state->current.has_value();
}

QCoro::Task<> OpenTaskSlot::waitUntilFinished() const
{
    if (!m_state->current)
        co_return;
    QFuture<void> finished = m_state->current->finished;
    co_await finished;
}

} // namespace mirvak
