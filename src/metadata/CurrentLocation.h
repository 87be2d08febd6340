#pragma once
// One request at a time for the computer's current position, owned by a location sheet.
//
// Two states: idle and pending (isLoading). request() clears the previous position and message
// and goes pending; a pending request ends with exactly one of: a position, the permission
// message, or the retry message. The permission is asked for only while undecided; a provider
// answer that arrives while idle changes nothing. A request nobody answers within kTimeout (no
// location service, no agent to ask the user) ends with the retry message; so does a request
// without any provider.
//
// Main thread; the timeout runs on the given clock. The owner may clear the position and the
// message (an alert dismissed).

#include "platform/Clock.h"
#include "platform/GeoCoordinate.h"
#include "platform/PositionProvider.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace mirvak {

class CurrentLocation : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kTimeout{30};
    // The two messages, translated.
    static QString permissionMessage();
    static QString retryMessage();

    // `provider` may be null (no location service at all).
    CurrentLocation(std::unique_ptr<PositionProvider> provider, Clock &clock, QObject *parent = nullptr);
    ~CurrentLocation() override;

    std::optional<GeoCoordinate> location() const { return m_location; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }

    void request();
    void failForMissingPermission();
    void setLocation(std::optional<GeoCoordinate> location);
    void setErrorMessage(std::optional<QString> message);

signals:
    void locationChanged();
    void isLoadingChanged(bool loading);
    void errorMessageChanged();

private:
    void setLoading(bool loading);
    void failForRetry();
    void onAuthorizationChanged();
    void onLocationsUpdated(const QList<PositionProvider::Fix> &fixes);
    void onFailed();

    std::unique_ptr<PositionProvider> m_provider;
    Clock &m_clock;
    std::unique_ptr<Clock::Timer> m_timeout;
    std::optional<GeoCoordinate> m_location;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
};

} // namespace mirvak
