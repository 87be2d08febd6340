#include "platform/QtPositionProvider.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNmeaPositionInfoSource>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// An NMEA log with one sentence pair; `fix` false gives sentences without a position fix.
QByteArray nmeaLog(bool fix)
{
    if (fix) {
        return "$GPRMC,101530.00,A,2211.9220,N,11332.6340,E,0.0,0.0,171226,,,A*53\r\n"
               "$GPGGA,101530.00,2211.9220,N,11332.6340,E,1,08,0.9,10.0,M,0.0,M,,*60\r\n";
    }
    return "$GPRMC,101530.00,V,,,,,,,171226,,,N*7A\r\n"
           "$GPGGA,101530.00,,,,,0,00,99.99,,,,,,*60\r\n";
}

struct RequestOutcome {
    QList<QList<PositionProvider::Fix>> updates;
    int failures = 0;
};

// Drives one request of a provider over the log and waits for its answer.
RequestOutcome request(const QByteArray &log, double userEquivalentRangeError, int timeoutMs)
{
    auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
    auto *device = new QBuffer(source);
    device->setData(log);
    source->setDevice(device);
    if (userEquivalentRangeError > 0)
        source->setUserEquivalentRangeError(userEquivalentRangeError);
    QtPositionProvider provider(source, timeoutMs);
    EXPECT_TRUE(provider.hasSource());
    EXPECT_EQ(provider.authorizationStatus(), PositionProvider::Authorization::authorizedWhenInUse);
    QSignalSpy updated(&provider, &PositionProvider::locationsUpdated);
    QSignalSpy failed(&provider, &PositionProvider::failed);
    QEventLoop loop;
    QObject::connect(&provider, &PositionProvider::locationsUpdated, &loop, &QEventLoop::quit);
    QObject::connect(&provider, &PositionProvider::failed, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a guard against a hang, not a timing
    provider.requestLocation();
    if (updated.isEmpty() && failed.isEmpty())
        loop.exec();
    RequestOutcome run;
    for (const QList<QVariant> &arguments : updated)
        run.updates.append(arguments.at(0).value<QList<PositionProvider::Fix>>());
    run.failures = int(failed.size());
    return run;
}

TEST(QtPositionProviderTest, DeliversAFixWithItsAccuracy)
{
    const RequestOutcome run = request(nmeaLog(true), 5.0, 5000);
    ASSERT_EQ(run.updates.size(), 1);
    ASSERT_EQ(run.updates.first().size(), 1);
    const PositionProvider::Fix fix = run.updates.first().first();
    EXPECT_NEAR(fix.coordinate.latitude, 22.1987, 1e-6);
    EXPECT_NEAR(fix.coordinate.longitude, 113.5439, 1e-6);
    EXPECT_GE(fix.horizontalAccuracy, 0);
    EXPECT_EQ(run.failures, 0);
}

TEST(QtPositionProviderTest, AFixWithoutAccuracyCarriesANegativeOne)
{
    // Without a range error the NMEA source cannot tell an accuracy.
    const RequestOutcome run = request(nmeaLog(true), 0, 5000);
    ASSERT_EQ(run.updates.size(), 1);
    EXPECT_EQ(run.updates.first().first().horizontalAccuracy, -1);
}

TEST(QtPositionProviderTest, NoFixEndsInAFailure)
{
    // The source's own request time-out, kept short here: the log has nothing more to give.
    const RequestOutcome run = request(nmeaLog(false), 5.0, 200);
    EXPECT_TRUE(run.updates.isEmpty());
    EXPECT_EQ(run.failures, 1);
}

TEST(QtPositionProviderTest, WithoutASourceEveryRequestFails)
{
    QtPositionProvider provider(nullptr, 1000);
    EXPECT_FALSE(provider.hasSource());
    QSignalSpy failed(&provider, &PositionProvider::failed);
    provider.requestLocation();
    EXPECT_TRUE(failed.isEmpty()); // never from inside the call
    ASSERT_TRUE(failed.wait(5000));
}

} // namespace
} // namespace mirvak
