/*
 * Drives CurrentLocation by hand through a fake provider and a fake clock, so nothing here waits
 * in real time. A request looks at the authorization, asks for permission if that is undecided,
 * then asks for a position; a delivery, a failure, a refusal or the time-out ends it with either a
 * position or a message. Once a request has ended, later answers are ignored until the next one,
 * and a request made while another is pending has no effect.
 */
#include "metadata/CurrentLocation.h"

#include "FakePositionProvider.h"
#include "support/FakeClock.h"
#include "support/TestNames.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace mirvak {
namespace {

using Authorization = PositionProvider::Authorization;
using test::FakePositionProvider;

class CurrentLocationTest : public testing::Test
{
protected:
    // The provider is handed over to the location object, so its address is taken before the move.
    // The raw pointer stays valid as long as that object lives.
    CurrentLocationTest()
    {
        auto owned = std::make_unique<FakePositionProvider>();
        provider = owned.get();
        location = std::make_unique<CurrentLocation>(std::move(owned), clock);
    }

    // Declared before location, so it is destroyed after the object that was given it.
    FakeClock clock;
    FakePositionProvider *provider;
    std::unique_ptr<CurrentLocation> location;
};

TEST_F(CurrentLocationTest, AnAuthorizedRequestEndsWithThePosition)
{
    // No status is set, so this relies on the fake starting out authorized: the position is asked
    // for at once, without a permission question.
    location->request();
    EXPECT_TRUE(location->isLoading());
    EXPECT_EQ(provider->locationRequests, 1);
    // The outer braces are the list of positions, the inner pair is the coordinate and 65 is its
    // accuracy.
    provider->deliver({{{22.1987, 113.5439}, 65}});
    EXPECT_FALSE(location->isLoading());
    ASSERT_TRUE(location->location());
    EXPECT_EQ(*location->location(), (GeoCoordinate{22.1987, 113.5439}));
    EXPECT_FALSE(location->errorMessage());
}

TEST_F(CurrentLocationTest, TheLastOfSeveralPositionsIsTaken)
{
    location->request();
    // The order of the list decides and not the accuracy: the second position wins although its 20
    // is the coarser value.
    provider->deliver({{{1, 2}, 10}, {{3, 4}, 20}});
    ASSERT_TRUE(location->location());
    EXPECT_EQ(*location->location(), (GeoCoordinate{3, 4}));
}

// One reported accuracy and whether a position carrying it is taken.
struct AccuracyCase {
    const char *label;
    double accuracy;
    bool accepted;
};

class CurrentLocationAccuracyTest : public CurrentLocationTest,
                                    public testing::WithParamInterface<AccuracyCase>
{
};

TEST_P(CurrentLocationAccuracyTest, OnlyANonNegativeAccuracyCounts)
{
    location->request();
    provider->deliver({{{10, 20}, GetParam().accuracy}});
    EXPECT_FALSE(location->isLoading());
    // The two checks together demand exactly one outcome: a position without a message, or a
    // message without a position.
    EXPECT_EQ(location->location().has_value(), GetParam().accepted);
    EXPECT_EQ(location->errorMessage().has_value(), !GetParam().accepted);
    if (!GetParam().accepted) {
        // The text is written out here; the comparisons with retryMessage() in other tests would
        // follow a changed wording without noticing.
        EXPECT_EQ(*location->errorMessage(), QStringLiteral("無法取得目前位置，請檢查定位服務後重試。"));
    }
}

// Zero is the lowest accepted value. NaN compares false with everything, so a check for accuracy <
// 0 would let it through; the rule has to be that accuracy >= 0 holds.
INSTANTIATE_TEST_SUITE_P(Cases, CurrentLocationAccuracyTest,
                         testing::Values(AccuracyCase{"zero", 0, true},
                                         AccuracyCase{"hundred metres", 100, true},
                                         AccuracyCase{"invalid", -1, false},
                                         AccuracyCase{"missing", std::nan(""), false}),
                         [](const auto &info) { return test::nameFromLabel(info.param.label); });

TEST_F(CurrentLocationTest, AnEmptyDeliveryAndAFailureGiveTheRetryMessage)
{
    // A delivery without positions ends the request just as a failure does, and the object can be
    // asked again afterwards.
    location->request();
    provider->deliver({});
    EXPECT_EQ(location->errorMessage(), CurrentLocation::retryMessage());
    location->request();
    EXPECT_FALSE(location->errorMessage()); // cleared by the new request
    provider->fail();
    EXPECT_FALSE(location->isLoading());
    EXPECT_EQ(location->errorMessage(), CurrentLocation::retryMessage());
    EXPECT_FALSE(location->location());
}

TEST_F(CurrentLocationTest, ADeniedPermissionEndsAtOnce)
{
    // Both states give the same message. The second round also shows that an ended refusal does
    // not block the next request.
    for (const Authorization status : {Authorization::denied, Authorization::restricted}) {
        provider->status = status;
        location->request();
        EXPECT_FALSE(location->isLoading());
        EXPECT_EQ(location->errorMessage(),
                  QStringLiteral("請在系統設定的「隱私權與安全性」中允許 MIRVAK.qx 使用定位服務。"));
    }
    // A refusal is settled before the provider is asked for any position.
    EXPECT_EQ(provider->locationRequests, 0);
}

TEST_F(CurrentLocationTest, AnUndecidedPermissionIsAskedAndItsAnswerFollowed)
{
    provider->status = Authorization::notDetermined;
    location->request();
    EXPECT_EQ(provider->permissionRequests, 1);
    EXPECT_TRUE(location->isLoading());
    provider->answerPermission(Authorization::notDetermined); // still open
    EXPECT_TRUE(location->isLoading());
    EXPECT_EQ(provider->locationRequests, 0);
    // The position is asked for when the answer arrives, still within the same request: loading
    // has stayed true since request().
    provider->answerPermission(Authorization::authorizedWhenInUse);
    EXPECT_EQ(provider->locationRequests, 1);
    provider->deliver({{{5, 6}, 50}});
    EXPECT_TRUE(location->location());

    // A position obtained earlier does not carry over: the status is looked at again, and this
    // time the answer is a refusal.
    provider->status = Authorization::notDetermined;
    location->request();
    provider->answerPermission(Authorization::denied);
    EXPECT_FALSE(location->isLoading());
    EXPECT_EQ(location->errorMessage(), CurrentLocation::permissionMessage());
}

TEST_F(CurrentLocationTest, ASecondRequestWhilePendingChangesNothing)
{
    location->request();
    // The spies are attached after the first request, so its own signals are not counted.
    QSignalSpy loading(location.get(), &CurrentLocation::isLoadingChanged);
    QSignalSpy positions(location.get(), &CurrentLocation::locationChanged);
    location->request();
    EXPECT_EQ(provider->locationRequests, 1);
    EXPECT_TRUE(loading.isEmpty());
    EXPECT_TRUE(positions.isEmpty());
}

TEST_F(CurrentLocationTest, AnswersWhileIdleAreIgnored)
{
    // No request has been made yet, so none of these three answers may leave a position or a
    // message behind.
    provider->deliver({{{1, 1}, 5}});
    provider->fail();
    provider->answerPermission(Authorization::denied);
    EXPECT_FALSE(location->location());
    EXPECT_FALSE(location->errorMessage());
    // Set explicitly so that the request below does not depend on the denied answer just given.
    provider->status = Authorization::authorizedWhenInUse;
    location->request();
    provider->deliver({{{7, 8}, 5}});
    provider->fail(); // after the end: ignored
    EXPECT_EQ(*location->location(), (GeoCoordinate{7, 8}));
    EXPECT_FALSE(location->errorMessage());
}

TEST_F(CurrentLocationTest, ANewRequestClearsThePreviousPositionFirst)
{
    location->request();
    provider->deliver({{{1, 2}, 5}});
    // Records, at each signal, whether a position was present. Connected after the first delivery,
    // it sees the clearing (false) and then the new position (true).
    QList<bool> hadLocation;
    QObject::connect(location.get(), &CurrentLocation::locationChanged, location.get(),
                     [&] { hadLocation.append(location->location().has_value()); });
    location->request();
    provider->deliver({{{3, 4}, 5}});
    EXPECT_EQ(hadLocation, (QList<bool>{false, true}));
}

TEST_F(CurrentLocationTest, ARequestNobodyAnswersEndsAfterThirtySeconds)
{
    provider->status = Authorization::notDetermined; // the question is never answered
    location->request();
    // The time-out runs from the request and covers the permission question as well. One
    // millisecond short of it the request is still loading; the next one ends it.
    clock.advance(CurrentLocation::kTimeout - std::chrono::milliseconds(1));
    EXPECT_TRUE(location->isLoading());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(location->isLoading());
    EXPECT_EQ(location->errorMessage(), CurrentLocation::retryMessage());
    // An answer after the time-out changes nothing, and no timer is left behind.
    provider->answerPermission(Authorization::authorizedWhenInUse);
    // A late permission must not start a position request that nobody is waiting for any more.
    EXPECT_EQ(provider->locationRequests, 0);
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST_F(CurrentLocationTest, AnAnsweredRequestLeavesNoTimer)
{
    location->request();
    provider->deliver({{{1, 2}, 5}});
    EXPECT_EQ(clock.pendingTimerCount(), 0);
    // Running past the full time-out would let a forgotten timer fire and put a message over the
    // good result.
    clock.advance(CurrentLocation::kTimeout);
    EXPECT_FALSE(location->errorMessage());
}

TEST(CurrentLocationWithoutProviderTest, GivesTheRetryMessage)
{
    FakeClock clock;
    // A null provider is allowed: the request then fails within the call itself, before the clock
    // has moved.
    CurrentLocation location(nullptr, clock);
    location.request();
    EXPECT_FALSE(location.isLoading());
    EXPECT_EQ(location.errorMessage(), CurrentLocation::retryMessage());
}

} // namespace
} // namespace mirvak
