#pragma once
// A stand-in for the image decoder whose decodes can be held at a gate, so that a test decides
// when each one finishes and can change a file while it is being decoded.
//
// A decode reads the file's bytes first, then waits at the gate, then answers a one-line image whose
// width is the number of bytes it read (nothing for a missing or empty file) and whose height is 1
// for the standard mode and 2 for hdr: the answer tells which content and which mode were decoded.
// The decode function may run on any number of threads at once; the rest is called by the test.

#include "images/PreferenceEnums.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mirvak::test {

class GatedDecoder
{
public:
    using Function = std::function<std::optional<QImage>(const QString &path, ImageDecodeMode mode)>;

    GatedDecoder(); // the gate starts open

    // The decode function to hand to the code under test; it keeps the decoder's state alive.
    Function function() const;

    // Decodes from now on wait at the gate until it opens (or until `release()` lets one through).
    void closeGate();
    // Lets every waiting and every later decode through.
    void openGate();
    // Lets one waiting (or the next) decode through while the gate stays closed.
    void release();

    // Runs on the decoding thread at the start of every decode, before the file is read; `call` is
    // the decode's number, from 1.
    void setBeforeRead(std::function<void(const QString &path, int call)> hook);

    // A decode has started once it has read the file and reached the gate.
    int started() const;
    int started(const QString &path) const;
    int finished() const;
    // Blocks until `count` decodes have started (or finished); false after `timeout`.
    bool waitForStarted(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool waitForStarted(const QString &path, int count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool waitForFinished(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // The image a decode of `bytes` bytes in `mode` answers.
    static QImage imageFor(qint64 bytes, ImageDecodeMode mode);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace mirvak::test
