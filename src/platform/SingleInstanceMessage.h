#pragma once
// The one message a second launch sends to the running instance: a bounded list of absolute paths
// (an empty list asks the running instance to reopen). Anything else is refused.
//
// Layout, all integers unsigned 32-bit big-endian:
//   "MVKOPEN1"                   8 bytes
//   count                        number of paths
//   count × (length, bytes)      each path in UTF-8, 1..maxPathBytes bytes, no NUL, starting with '/'
// The message ends exactly after the last path; extra bytes make it invalid. The receiver answers
// an accepted message with acknowledgement() and closes the connection.
//
// Pure functions over bytes, no Qt objects: safe on any thread and driven directly by a fuzzer.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace mirvak {

class SingleInstanceMessage
{
public:
    struct Limits {
        qsizetype maxPaths = 1024;
        qsizetype maxPathBytes = 4096;
        qsizetype maxMessageBytes = 1024 * 1024;
    };

    enum class Status { complete, incomplete, invalid };

    struct Decoded {
        Status status = Status::invalid;
        QStringList paths; // only for complete
    };

    static QByteArrayView magic() { return "MVKOPEN1"; }
    static QByteArrayView acknowledgement() { return "OK"; }

    // The message for `paths`, or nothing when a path is not acceptable or a limit is passed.
    static std::optional<QByteArray> encode(const QStringList &paths, const Limits &limits);

    // Reads the bytes received so far: complete (exactly one whole message), incomplete (a valid
    // beginning; wait for more) or invalid (never becomes valid; drop the connection).
    static Decoded decode(QByteArrayView bytes, const Limits &limits);

    // Non-empty, absolute, without NUL.
    static bool isAcceptablePath(const QString &path);
};

} // namespace mirvak
