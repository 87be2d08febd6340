#pragma once
// Explicit cancellation for background work.
//
// Whoever starts an operation keeps a CancellationSource; the work receives the matching
// CancellationToken by value and checks it at its own safe points (before each item of a listing,
// before writing a copy). Cancelling never stops a task from the outside: a cancelled task still
// runs to its end and returns, and the code that awaits it drops the result by its own identity
// check (a request identifier, a generation counter, the current URL). Nothing is ever killed
// halfway, so no temporary file or half-built state is left behind.
//
// Tokens are thread-safe and cheap to copy; a default-constructed token can never be cancelled.

#include <stop_token>

namespace mirvak {

using CancellationSource = std::stop_source;
using CancellationToken = std::stop_token;

inline bool isCancelled(const CancellationToken &token)
{
    return token.stop_requested();
}

} // namespace mirvak
