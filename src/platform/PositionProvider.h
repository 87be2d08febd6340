#pragma once
// The computer's current position, asked for once at a time: what the location sheet's
// "current position" request talks to. QtPositionProvider is the real one (Qt Positioning, on
// Linux geoclue2); tests use a fake.
//
// The interface follows a permission-based location service: an authorization status, a request
// for permission that answers later through authorizationChanged(), and a one-shot position
// request that ends with locationsUpdated() or failed(). Every signal arrives on the thread the
// provider lives on (the main thread), never from inside the call that caused it.

#include "platform/GeoCoordinate.h"

#include <QList>
#include <QMetaType>
#include <QObject>

namespace mirvak {

class PositionProvider : public QObject
{
    Q_OBJECT
public:
    enum class Authorization { notDetermined, restricted, denied, authorizedAlways, authorizedWhenInUse };

    // One delivered position. A negative horizontal accuracy (metres) marks a position without a
    // usable accuracy, which callers treat as no position.
    struct Fix {
        GeoCoordinate coordinate;
        double horizontalAccuracy = -1;
    };

    using QObject::QObject;
    ~PositionProvider() override = default;

    virtual Authorization authorizationStatus() const = 0;
    // Asks the user for permission; the answer comes with authorizationChanged().
    virtual void requestWhenInUseAuthorization() = 0;
    // Asks once for the current position at about hundred-metre accuracy.
    virtual void requestLocation() = 0;

signals:
    void authorizationChanged();
    void locationsUpdated(const QList<mirvak::PositionProvider::Fix> &fixes);
    void failed();
};

} // namespace mirvak

Q_DECLARE_METATYPE(mirvak::PositionProvider::Fix)
