#include "platform/RuntimeDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace mirvak {
namespace {

struct stat statusOf(mode_t mode, uid_t owner)
{
    struct stat status {
    };
    status.st_mode = mode;
    status.st_uid = owner;
    return status;
}

TEST(RuntimeDirectoryTest, OnlyAPrivateFolderOfTheUserPasses)
{
    const uid_t me = 1000;
    const struct {
        const char *name;
        struct stat status;
        std::optional<RuntimeDirectoryError> expected;
    } cases[] = {
        {"private folder", statusOf(S_IFDIR | 0700, me), std::nullopt},
        {"owner-only read and search", statusOf(S_IFDIR | 0500, me), std::nullopt},
        {"group may read", statusOf(S_IFDIR | 0740, me), RuntimeDirectoryError::openToOthers},
        {"others may search", statusOf(S_IFDIR | 0701, me), RuntimeDirectoryError::openToOthers},
        {"shared /tmp style", statusOf(S_IFDIR | 01777, me), RuntimeDirectoryError::openToOthers},
        {"another user's folder", statusOf(S_IFDIR | 0700, me + 1), RuntimeDirectoryError::wrongOwner},
        {"root's folder", statusOf(S_IFDIR | 0700, 0), RuntimeDirectoryError::wrongOwner},
        {"symbolic link", statusOf(S_IFLNK | 0777, me), RuntimeDirectoryError::notADirectory},
        {"plain file", statusOf(S_IFREG | 0600, me), RuntimeDirectoryError::notADirectory},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RuntimeDirectory::check(c.status, me), c.expected) << c.name;
}

class RuntimeDirectoryLocateTest : public ::testing::Test
{
protected:
    QString fallbackPath() const
    {
        return temporaryRoot.path() + QStringLiteral("/MIRVAK.qx-") + QString::number(::geteuid());
    }

    QTemporaryDir temporaryRoot;
};

TEST_F(RuntimeDirectoryLocateTest, APrivateXdgRuntimeDirIsUsedAsItStands)
{
    QTemporaryDir runtime; // QTemporaryDir creates its folder with mode 0700
    const auto located =
        RuntimeDirectory::locate(QFile::encodeName(runtime.path()), temporaryRoot.path(), ::geteuid());
    ASSERT_TRUE(located.ok());
    EXPECT_EQ(located.value(), runtime.path());
    EXPECT_FALSE(QFileInfo::exists(fallbackPath()));
}

TEST_F(RuntimeDirectoryLocateTest, WithoutAUsableXdgRuntimeDirAPrivateFolderIsCreated)
{
    const QString shared = temporaryRoot.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadOther | QFile::ExeOther));
    for (const QByteArray &xdg : {QByteArray(), QByteArray("relative/run"), QFile::encodeName(shared),
                                  QFile::encodeName(temporaryRoot.filePath(QStringLiteral("missing")))}) {
        const auto located = RuntimeDirectory::locate(xdg, temporaryRoot.path(), ::geteuid());
        ASSERT_TRUE(located.ok()) << xdg.constData();
        EXPECT_EQ(located.value(), fallbackPath()) << xdg.constData();
    }
    struct stat status {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(fallbackPath()).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(RuntimeDirectoryLocateTest, SomethingElseInTheFallbackPlaceIsRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), fallbackPath()));
    const auto throughLink = RuntimeDirectory::locate(QByteArray(), temporaryRoot.path(), ::geteuid());
    ASSERT_FALSE(throughLink.ok());
    EXPECT_EQ(throughLink.error(), RuntimeDirectoryError::notADirectory);

    ASSERT_TRUE(QFile::remove(fallbackPath()));
    QFile file(fallbackPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto overFile = RuntimeDirectory::locate(QByteArray(), temporaryRoot.path(), ::geteuid());
    ASSERT_FALSE(overFile.ok());
    EXPECT_EQ(overFile.error(), RuntimeDirectoryError::notADirectory);
}

TEST_F(RuntimeDirectoryLocateTest, AFallbackFolderOwnedBySomeoneElseIsRefused)
{
    // The folder exists and belongs to us; asking for another user stands in for a folder that
    // another user planted there.
    ASSERT_TRUE(RuntimeDirectory::locate(QByteArray(), temporaryRoot.path(), ::geteuid()).ok());
    const uid_t other = ::geteuid() + 1;
    const QString otherFallback =
        temporaryRoot.path() + QStringLiteral("/MIRVAK.qx-") + QString::number(other);
    ASSERT_TRUE(QFile::rename(fallbackPath(), otherFallback));
    const auto located = RuntimeDirectory::locate(QByteArray(), temporaryRoot.path(), other);
    ASSERT_FALSE(located.ok());
    EXPECT_EQ(located.error(), RuntimeDirectoryError::wrongOwner);
}

TEST_F(RuntimeDirectoryLocateTest, AMissingTemporaryRootCannotHoldTheFolder)
{
    const auto located = RuntimeDirectory::locate(
        QByteArray(), temporaryRoot.filePath(QStringLiteral("gone/deeper")), ::geteuid());
    ASSERT_FALSE(located.ok());
    EXPECT_EQ(located.error(), RuntimeDirectoryError::cannotCreate);
}

} // namespace
} // namespace mirvak
