/*
 * Runs one location request at a time and publishes its progress, result or error through change
 * signals. request() clears the old outcome, starts a timeout and asks the provider for a position
 * or, if undecided, for permission; the provider's signals carry it on from there. m_isLoading is
 * the gate for everything: handlers ignore signals while it is false, so a late answer can't alter
 * a finished request.
 */
#include "metadata/CurrentLocation.h"

#include "platform/Localization.h"

namespace mirvak {

CurrentLocation::CurrentLocation(std::unique_ptr<PositionProvider> provider, Clock &clock, QObject *parent)
    : QObject(parent), m_provider(std::move(provider)), m_clock(clock)
{
    // An object without a provider is still usable: request() then ends at once with the retry
    // message.
    if (!m_provider)
        return;
    connect(m_provider.get(), &PositionProvider::authorizationChanged, this,
            &CurrentLocation::onAuthorizationChanged);
    connect(m_provider.get(), &PositionProvider::locationsUpdated, this,
            &CurrentLocation::onLocationsUpdated);
    connect(m_provider.get(), &PositionProvider::failed, this, &CurrentLocation::onFailed);
}

CurrentLocation::~CurrentLocation() = default;

QString CurrentLocation::permissionMessage()
{
    return localized("請在系統設定的「隱私權與安全性」中允許 MIRVAK.qx 使用定位服務。");
}

QString CurrentLocation::retryMessage()
{
    return localized("無法取得目前位置，請檢查定位服務後重試。");
}

void CurrentLocation::request()
{
    // A second call while one is running leaves that request and its timeout alone.
    if (m_isLoading)
        return;
    setLocation(std::nullopt);
    setErrorMessage(std::nullopt);
    // Has to precede the provider calls, or an answer arriving during the call would be ignored by
    // the handlers.
    setLoading(true);
    if (!m_provider) {
        failForRetry();
        return;
    }
    // Started before the authorization check, so the time the user takes to answer the permission
    // prompt counts towards it too.
    m_timeout = m_clock.startTimer(kTimeout, [this] {
        if (m_isLoading)
            failForRetry();
    });
    switch (m_provider->authorizationStatus()) {
    case PositionProvider::Authorization::authorizedAlways:
    case PositionProvider::Authorization::authorizedWhenInUse:
        m_provider->requestLocation();
        break;
    case PositionProvider::Authorization::notDetermined:
        // No position is asked for yet; onAuthorizationChanged does that once permission is given.
        m_provider->requestWhenInUseAuthorization();
        break;
    case PositionProvider::Authorization::restricted:
    case PositionProvider::Authorization::denied:
    default:
        failForMissingPermission();
        break;
    }
}

void CurrentLocation::failForMissingPermission()
{
    setLoading(false);
    setErrorMessage(permissionMessage());
}

void CurrentLocation::failForRetry()
{
    setLoading(false);
    setErrorMessage(retryMessage());
}

void CurrentLocation::setLocation(std::optional<GeoCoordinate> location)
{
    if (location == m_location)
        return;
    m_location = location;
    emit locationChanged();
}

void CurrentLocation::setErrorMessage(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void CurrentLocation::setLoading(bool loading)
{
    // Every way a request ends passes through here, which is what stops the timeout from outliving
    // it.
    if (!loading)
        m_timeout.reset();
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

void CurrentLocation::onAuthorizationChanged()
{
    if (!m_isLoading)
        return;
    switch (m_provider->authorizationStatus()) {
    case PositionProvider::Authorization::restricted:
    case PositionProvider::Authorization::denied:
        failForMissingPermission();
        break;
    case PositionProvider::Authorization::authorizedAlways:
    case PositionProvider::Authorization::authorizedWhenInUse:
        m_provider->requestLocation();
        break;
    case PositionProvider::Authorization::notDetermined:
        break; // still waiting for the user's answer
    }
}

void CurrentLocation::onLocationsUpdated(const QList<PositionProvider::Fix> &fixes)
{
    if (!m_isLoading)
        return;
    // Loading ends before the outcome is set, so a listener to isLoadingChanged(false) still finds
    // neither location nor error.
    setLoading(false);
    // Only the last fix counts: an earlier valid one doesn't rescue a list whose last has negative
    // accuracy or an invalid coordinate. An empty list also gives the retry message.
    if (!fixes.isEmpty() && fixes.last().horizontalAccuracy >= 0 && fixes.last().coordinate.isValid())
        setLocation(fixes.last().coordinate);
    else
        setErrorMessage(retryMessage());
}

void CurrentLocation::onFailed()
{
    if (!m_isLoading)
        return;
    failForRetry();
}

} // namespace mirvak
