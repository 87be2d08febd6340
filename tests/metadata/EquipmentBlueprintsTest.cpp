#include "metadata/EquipmentBlueprints.h"

#include "support/AwaitTask.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

TEST(EquipmentBlueprintsTest, StartsFromTheEmptyBuiltInCatalogue)
{
    const EquipmentBlueprints catalogue;
    EXPECT_EQ(catalogue.revision(), 0);
    EXPECT_FALSE(catalogue.isRefreshing());
    EXPECT_FALSE(catalogue.attempted());
    EXPECT_EQ(catalogue.catalogue().schemaVersion, 1);
    EXPECT_TRUE(catalogue.catalogue().cameras.isEmpty());
    EXPECT_TRUE(catalogue.catalogue().lenses.isEmpty());
}

TEST(EquipmentBlueprintsTest, RefreshMarksTheAttemptAndKeepsTheCatalogueAndRevision)
{
    EquipmentBlueprints catalogue;
    const EquipmentBlueprints::Catalogue before = catalogue.catalogue();
    QSignalSpy revisions(&catalogue, &EquipmentBlueprints::revisionChanged);
    QSignalSpy refreshing(&catalogue, &EquipmentBlueprints::isRefreshingChanged);

    test::awaitTask(catalogue.refresh());

    EXPECT_TRUE(catalogue.attempted());
    EXPECT_FALSE(catalogue.isRefreshing());
    EXPECT_EQ(catalogue.revision(), 0); // nothing was installed
    EXPECT_EQ(catalogue.catalogue(), before);
    EXPECT_EQ(revisions.count(), 0);
    EXPECT_EQ(refreshing.count(), 0);
}

TEST(EquipmentBlueprintsTest, OnlyTheFirstRefreshOfAnInstanceCounts)
{
    EquipmentBlueprints first;
    EquipmentBlueprints second;
    test::awaitTask(first.refresh());
    test::awaitTask(first.refresh());
    EXPECT_TRUE(first.attempted());
    EXPECT_EQ(first.revision(), 0);
    // The flag belongs to the instance: another catalogue has not been attempted.
    EXPECT_FALSE(second.attempted());
}

} // namespace
} // namespace mirvak
