/*
 * Converts a SessionState to JSON bytes and back through one small encoder and decoder per nested
 * object. Both directions pass failure upwards as an empty optional: a bad number or value in a
 * rectangle or viewport fails its window, and a failed window fails the whole call, so no partial
 * list is returned. toJson() and fromJson() turn that empty optional into an error code. The key
 * names are written out separately on the two sides and must stay the same in both.
 */
#include "app/session/SessionState.h"

#include "platform/StrictJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace mirvak {

namespace {

using EncodeError = SessionState::EncodeError;
using DecodeError = SessionState::DecodeError;

// --- Writing -----------------------------------------------------------------------------------

bool allFinite(std::initializer_list<double> values)
{
    // Tested before a QJsonObject is built, because Qt would turn infinity or NaN into null
    // without reporting it, and decoding would then refuse the file.
    for (double value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

std::optional<QJsonObject> encodeRect(const SessionRect &rect)
{
    if (!allFinite({rect.x, rect.y, rect.width, rect.height}))
        return std::nullopt;
    return QJsonObject{{QStringLiteral("x"), rect.x},
                       {QStringLiteral("y"), rect.y},
                       {QStringLiteral("width"), rect.width},
                       {QStringLiteral("height"), rect.height}};
}

std::optional<QJsonObject> encodeViewport(const ViewportSessionState &viewport)
{
    // The zoom mode is stored by name and needs no such test; the three numbers do.
    if (!allFinite({viewport.magnification, viewport.centerX, viewport.centerY}))
        return std::nullopt;
    return QJsonObject{{QStringLiteral("zoomMode"), viewportZoomModeName(viewport.zoomMode)},
                       {QStringLiteral("magnification"), viewport.magnification},
                       {QStringLiteral("centerX"), viewport.centerX},
                       {QStringLiteral("centerY"), viewport.centerY}};
}

std::optional<QJsonObject> encodeWindow(const SessionWindowState &window)
{
    const std::optional<QJsonObject> frame = encodeRect(window.frame);
    if (!frame)
        return std::nullopt;
    QJsonObject object{{QStringLiteral("frame"), *frame},
                       {QStringLiteral("isMiniaturized"), window.isMiniaturized}};
    // An absent optional adds no key, which isAbsent() recognises on reading, so absent stays
    // distinct from a stored false or 0.
    if (window.imagePath)
        object.insert(QStringLiteral("imagePath"), *window.imagePath);
    if (window.viewport) {
        const std::optional<QJsonObject> viewport = encodeViewport(*window.viewport);
        // A viewport that cannot be encoded fails the window instead of being dropped, so the
        // saved record is never silently poorer than the state.
        if (!viewport)
            return std::nullopt;
        object.insert(QStringLiteral("viewport"), *viewport);
    }
    if (window.stickyZoom)
        object.insert(QStringLiteral("stickyZoom"), *window.stickyZoom);
    // The cast picks the integer constructor of QJsonValue. Where int64_t is a different type from
    // qint64, the call would otherwise be ambiguous between the numeric overloads.
    if (window.browseMode)
        object.insert(QStringLiteral("browseMode"), qint64(*window.browseMode));
    return object;
}

// --- Reading -----------------------------------------------------------------------------------

// An optional key: absent or null is absent; anything else must have the right type.
bool isAbsent(const QJsonValue &value)
{
    // QJsonObject::value() returns an undefined value for a missing key, while a key written as
    // null gives a null value, so both have to be tested.
    return value.isUndefined() || value.isNull();
}

std::optional<SessionRect> decodeRect(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto x = finiteJsonNumber(object.value(QStringLiteral("x")));
    const auto y = finiteJsonNumber(object.value(QStringLiteral("y")));
    const auto width = finiteJsonNumber(object.value(QStringLiteral("width")));
    const auto height = finiteJsonNumber(object.value(QStringLiteral("height")));
    // The four numbers are required together; there is no default for a missing one. A negative or
    // zero size passes here, since SessionLayout::restoredFrame() deals with it when the frame is
    // used.
    if (!x || !y || !width || !height)
        return std::nullopt;
    return SessionRect{*x, *y, *width, *height};
}

std::optional<ViewportSessionState> decodeViewport(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue modeValue = object.value(QStringLiteral("zoomMode"));
    // The type is tested first because toString() gives an empty string for a value that is not a
    // string, which would hide the wrong type. A missing key takes the same path to nullopt.
    const auto mode = modeValue.isString() ? viewportZoomModeFromName(modeValue.toString()) : std::nullopt;
    const auto magnification = finiteJsonNumber(object.value(QStringLiteral("magnification")));
    const auto centerX = finiteJsonNumber(object.value(QStringLiteral("centerX")));
    const auto centerY = finiteJsonNumber(object.value(QStringLiteral("centerY")));
    if (!mode || !magnification || !centerX || !centerY)
        return std::nullopt;
    return ViewportSessionState{*mode, *magnification, *centerX, *centerY};
}

std::optional<SessionWindowState> decodeWindow(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    SessionWindowState window;

    const auto frame = decodeRect(object.value(QStringLiteral("frame")));
    const QJsonValue miniaturized = object.value(QStringLiteral("isMiniaturized"));
    // toBool() would return false for a missing key or a number, so isBool() is what makes this
    // key required.
    if (!frame || !miniaturized.isBool())
        return std::nullopt;
    window.frame = *frame;
    window.isMiniaturized = miniaturized.toBool();

    const QJsonValue imagePath = object.value(QStringLiteral("imagePath"));
    if (!isAbsent(imagePath)) {
        if (!imagePath.isString())
            return std::nullopt;
        window.imagePath = imagePath.toString();
    }
    const QJsonValue viewport = object.value(QStringLiteral("viewport"));
    if (!isAbsent(viewport)) {
        window.viewport = decodeViewport(viewport);
        // decodeViewport() returns nullopt for malformed content, which in this field would look
        // like an absent viewport. The check keeps the two apart: absent is accepted, malformed
        // fails the window.
        if (!window.viewport)
            return std::nullopt;
    }
    const QJsonValue stickyZoom = object.value(QStringLiteral("stickyZoom"));
    if (!isAbsent(stickyZoom)) {
        if (!stickyZoom.isBool())
            return std::nullopt;
        window.stickyZoom = stickyZoom.toBool();
    }
    const QJsonValue browseMode = object.value(QStringLiteral("browseMode"));
    if (!isAbsent(browseMode)) {
        window.browseMode = strictJsonInteger(browseMode);
        // Only the type is checked. An integer outside 0 to 2 is kept as it stands, so it survives
        // a load followed by a save.
        if (!window.browseMode)
            return std::nullopt;
    }
    return window;
}

} // namespace

Result<QByteArray, EncodeError> SessionState::toJson() const
{
    QJsonArray windowArray;
    for (const SessionWindowState &window : windows) {
        const std::optional<QJsonObject> object = encodeWindow(window);
        // The first window that cannot be encoded ends the call, and the objects already built are
        // discarded.
        if (!object)
            return fail(EncodeError::nonFiniteNumber);
        windowArray.append(*object);
    }
    // Always the current version, whatever a decoded record carried.
    const QJsonObject root{{QStringLiteral("formatVersion"), qint64(kFormatVersion)},
                           {QStringLiteral("windows"), windowArray}};
    // QJsonObject keeps its keys sorted, so the indented form has sorted keys at every level.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Result<SessionState, DecodeError> SessionState::fromJson(const QByteArray &bytes)
{
    const auto document = parseStrictJson(bytes);
    if (!document || !document->isObject())
        return fail(DecodeError::invalidJson);
    const QJsonObject root = document->object();

    // The header alone first: another version is rejected without reading its windows.
    const std::optional<int64_t> version = strictJsonInteger(root.value(QStringLiteral("formatVersion")));
    // A missing or non-integer version gives the same error as a different number. A file with
    // version 3 and malformed windows therefore reports unsupportedVersion, not invalidContent.
    if (!version || *version != kFormatVersion)
        return fail(DecodeError::unsupportedVersion);

    const QJsonValue windowsValue = root.value(QStringLiteral("windows"));
    // The array is required even when there are no windows; toJson() writes an empty one in that
    // case, so an empty state can be read back.
    if (!windowsValue.isArray())
        return fail(DecodeError::invalidContent);
    SessionState state;
    state.formatVersion = *version;
    for (const QJsonValue &entry : windowsValue.toArray()) {
        std::optional<SessionWindowState> window = decodeWindow(entry);
        // One bad entry rejects the file, so the caller gets the complete list or an error.
        if (!window)
            return fail(DecodeError::invalidContent);
        state.windows.append(std::move(*window));
    }
    return state;
}

} // namespace mirvak
