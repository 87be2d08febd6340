#pragma once
// The position provider over Qt Positioning's default source (on Linux the geoclue2 plugin),
// which identifies the program to geoclue by its desktop entry's id.
//
// geoclue has no permission question of its own before a request: its agent asks the user while
// the request runs, so the status is "authorized when in use" until geoclue refuses access, and
// then "denied" (announced with authorizationChanged()). A source that cannot be made, or that
// reports an error as soon as it is made (Qt's geoclue2 source does so when there is no system
// bus or no geoclue service), cannot deliver: every request then fails. A delivered position
// without a horizontal accuracy carries -1. Main thread.

#include "platform/PositionProvider.h"

#include <QString>

class QGeoPositionInfoSource;

namespace mirvak {

class QtPositionProvider : public PositionProvider
{
    Q_OBJECT
public:
    // The id of packaging/qx.mirvak.Mirvak.desktop.
    static constexpr const char *kDesktopId = "qx.mirvak.Mirvak";
    static constexpr int kRequestTimeoutMs = 30'000;

    // Qt's default source, made with the parameter "desktopId".
    explicit QtPositionProvider(const QString &desktopId = QString::fromLatin1(kDesktopId),
                                QObject *parent = nullptr);
    // A source of the caller's (tests: an NMEA log), which the provider takes over; null means none.
    QtPositionProvider(QGeoPositionInfoSource *source, int requestTimeoutMs, QObject *parent = nullptr);
    ~QtPositionProvider() override;

    // Whether a working source was found at creation.
    bool hasSource() const { return m_usable; }

    Authorization authorizationStatus() const override;
    void requestWhenInUseAuthorization() override;
    void requestLocation() override;

private:
    void adopt(QGeoPositionInfoSource *source);

    QGeoPositionInfoSource *m_source = nullptr;
    bool m_usable = false;
    bool m_denied = false;
    int m_requestTimeoutMs = kRequestTimeoutMs;
};

} // namespace mirvak
