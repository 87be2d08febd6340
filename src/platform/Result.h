#pragma once
// The one value-or-error type of the program (GCC 12 has no std::expected).
// Code that can fail with one of the program's own failure enums returns Result<T, E>.

#include <utility>
#include <variant>

namespace mirvak {

template <class E>
struct Failed {
    E error;
};

template <class E>
Failed<E> fail(E error)
{
    return Failed<E>{std::move(error)};
}

template <class T, class E>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failed<E> failed) : m_state(std::in_place_index<1>, std::move(failed.error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }

    const E &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, E> m_state;
};

} // namespace mirvak
