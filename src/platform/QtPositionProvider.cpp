#include "platform/QtPositionProvider.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QTimer>
#include <QVariantMap>

#include <cmath>

namespace mirvak {

QtPositionProvider::QtPositionProvider(const QString &desktopId, QObject *parent) : PositionProvider(parent)
{
    QVariantMap parameters;
    parameters.insert(QStringLiteral("desktopId"), desktopId);
    adopt(QGeoPositionInfoSource::createDefaultSource(parameters, this));
}

QtPositionProvider::QtPositionProvider(QGeoPositionInfoSource *source, int requestTimeoutMs, QObject *parent)
    : PositionProvider(parent), m_requestTimeoutMs(requestTimeoutMs)
{
    if (source)
        source->setParent(this);
    adopt(source);
}

QtPositionProvider::~QtPositionProvider() = default;

void QtPositionProvider::adopt(QGeoPositionInfoSource *source)
{
    qRegisterMetaType<Fix>();
    m_source = source;
    // Read at once: Qt's geoclue2 source reports a missing system bus or service from its
    // constructor, as an access error, before any request. (Other sources may report an unknown
    // error until they have been started; that is not a failure.)
    m_usable = m_source && m_source->error() != QGeoPositionInfoSource::AccessError &&
               m_source->error() != QGeoPositionInfoSource::ClosedError;
    if (!m_source)
        return;
    // Street level: geoclue's nearest level to a hundred metres, without waking satellite hardware.
    m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo &info) {
        Fix fix;
        fix.coordinate = {info.coordinate().latitude(), info.coordinate().longitude()};
        if (info.coordinate().isValid() && info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
            const double accuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
            fix.horizontalAccuracy = std::isfinite(accuracy) ? accuracy : -1;
        }
        emit locationsUpdated({fix});
    });
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) {
                if (error == QGeoPositionInfoSource::NoError)
                    return;
                if (error == QGeoPositionInfoSource::AccessError) {
                    // geoclue answered and refused this program.
                    m_denied = true;
                    emit authorizationChanged();
                    return;
                }
                emit failed();
            });
}

PositionProvider::Authorization QtPositionProvider::authorizationStatus() const
{
    return m_denied ? Authorization::denied : Authorization::authorizedWhenInUse;
}

void QtPositionProvider::requestWhenInUseAuthorization()
{
    // Nothing to ask ahead: the answer comes with the request.
    QTimer::singleShot(0, this, &PositionProvider::authorizationChanged);
}

void QtPositionProvider::requestLocation()
{
    if (!m_usable) {
        QTimer::singleShot(0, this, &PositionProvider::failed);
        return;
    }
    m_source->requestUpdate(m_requestTimeoutMs);
}

} // namespace mirvak
