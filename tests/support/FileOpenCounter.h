#pragma once
// Counts how often a file is opened, through inotify (IN_OPEN is queued when the open happens, so
// after the call under test returns every open of it has been counted). Used to prove that a
// decode reads its file once, whichever decoders it tries. Opens that overlap in time (a second
// open before the first one's close) may be counted as one.

#include <QString>

namespace mirvak::test {

class FileOpenCounter
{
public:
    // Watches `path`, which must exist; isValid() tells whether the watch was set.
    explicit FileOpenCounter(const QString &path);
    ~FileOpenCounter();
    FileOpenCounter(const FileOpenCounter &) = delete;
    FileOpenCounter &operator=(const FileOpenCounter &) = delete;

    bool isValid() const { return m_watch >= 0; }

    // The opens since the last call (or since the watch was set).
    int takeOpens();

private:
    int m_fd = -1;
    int m_watch = -1;
};

} // namespace mirvak::test
