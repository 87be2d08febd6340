#pragma once
// A position provider whose answers the test gives: the authorization status, and deliveries,
// failures and permission answers sent when the test says so. Counts what it was asked.

#include "platform/PositionProvider.h"

namespace mirvak::test {

class FakePositionProvider : public PositionProvider
{
    Q_OBJECT
public:
    Authorization status = Authorization::authorizedWhenInUse;
    int locationRequests = 0;
    int permissionRequests = 0;

    Authorization authorizationStatus() const override { return status; }
    void requestWhenInUseAuthorization() override { ++permissionRequests; }
    void requestLocation() override { ++locationRequests; }

    void deliver(const QList<Fix> &fixes) { emit locationsUpdated(fixes); }
    void fail() { emit failed(); }
    void answerPermission(Authorization answer)
    {
        status = answer;
        emit authorizationChanged();
    }
};

} // namespace mirvak::test
