#pragma once
// The whole of Session.json: the format version and the remembered windows in the order in which
// they are recreated. Its JSON form is strict: every object is pretty-printed with sorted keys;
// reading fails as a whole on a missing required key, a value of the wrong JSON type, a number that
// is not finite or a zoom mode other than "manual", "fit" and "fill"; unknown keys are ignored.
// The version is read on its own first, so a file of another version is rejected before the rest is
// looked at. A plain value: any thread.

#include "app/session/SessionWindowState.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace mirvak {

struct SessionState {
    static constexpr int64_t kFormatVersion = 2;

    enum class DecodeError {
        invalidJson,        // not a JSON object
        unsupportedVersion, // formatVersion missing, not an integer, or not 2
        invalidContent,     // a required key missing, a wrong type, a bad zoom mode
    };
    enum class EncodeError {
        nonFiniteNumber, // JSON has no infinity or NaN; Qt would write null
    };

    int64_t formatVersion = kFormatVersion;
    QList<SessionWindowState> windows;

    friend bool operator==(const SessionState &, const SessionState &) = default;

    // The file's bytes: pretty-printed, keys sorted, formatVersion always 2. Fails when any frame,
    // magnification or centre is not a finite number.
    Result<QByteArray, EncodeError> toJson() const;
    static Result<SessionState, DecodeError> fromJson(const QByteArray &bytes);
};

} // namespace mirvak
