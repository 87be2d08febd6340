#pragma once
// Why an image source could not do what was asked: the caller cancelled, the file system refused
// (its own error passed on unchanged), or the source itself failed (a camera that went away).

#include "platform/Result.h"

#include <QString>

#include <variant>

namespace mirvak {

struct ImageSourceError {
    enum class Kind { cancelled, fileSystem, source };

    Kind kind = Kind::fileSystem;
    int code = 0;    // the POSIX error number for fileSystem (0 when the system gave none); the
                     // source's own error code for source
    QString message; // ready to show: the system's text, or the source's own description

    static ImageSourceError cancelled();
    // The file system's error `errorNumber`, with the system's text for it.
    static ImageSourceError fromErrno(int errorNumber);
    // A file-system failure that Qt reported only as text.
    static ImageSourceError fileSystem(const QString &message);

    bool isCancelled() const { return kind == Kind::cancelled; }
};

// The outcome of an operation without a value.
using ImageSourceResult = Result<std::monostate, ImageSourceError>;

inline ImageSourceResult succeeded()
{
    return std::monostate{};
}

} // namespace mirvak
