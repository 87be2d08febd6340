/*
 * Names the temporary copies of location writes and clears away abandoned ones. newName() and
 * isCopyName() must agree on prefix, UUID form and suffix, since removeStale() deletes only what
 * isCopyName() accepts. A change to one without the other would leave copies behind or endanger
 * unrelated files.
 */
#include "metadata/PhotoLocationLeftovers.h"

#include "metadata/PhotoLocation.h"

#include <QFile>
#include <QUuid>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvak {
namespace {

constexpr std::string_view kSuffix = ".jpg";
// 8-4-4-4-12 hexadecimal digits.
constexpr std::string_view kUuidForm = "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX";

bool isUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

std::chrono::system_clock::time_point modified(const struct stat &status)
{
    // The explicit cast is needed because a system clock coarser than nanoseconds does not convert
    // implicitly.
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

} // namespace

QString PhotoLocationLeftovers::newName()
{
    return QLatin1String(PhotoLocation::kTemporaryPrefix) +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1String(kSuffix.data());
}

bool PhotoLocationLeftovers::isCopyName(const QByteArray &name)
{
    const std::string_view prefix = PhotoLocation::kTemporaryPrefix;
    const std::string_view text(name.constData(), size_t(name.size()));
    // The exact length, 17 + 36 + 4 = 57 bytes, is tested first, so prefix and suffix cannot
    // overlap and the UUID indexes stay in range.
    if (text.size() != prefix.size() + kUuidForm.size() + kSuffix.size() || !text.starts_with(prefix) ||
        !text.ends_with(kSuffix))
        return false;
    const std::string_view uuid = text.substr(prefix.size(), kUuidForm.size());
    for (size_t i = 0; i < kUuidForm.size(); ++i) {
        // Lower-case hex digits fail here, which is why newName() converts the UUID to upper case.
        if (kUuidForm[i] == '-' ? uuid[i] != '-' : !isUpperHexDigit(uuid[i]))
            return false;
    }
    return true;
}

int PhotoLocationLeftovers::removeStale(const QString &folder, std::chrono::system_clock::time_point now)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    DIR *listing = ::fdopendir(descriptor);
    // fdopendir() takes over the descriptor only on success, so a failure must close it here.
    if (!listing) {
        ::close(descriptor);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (!isCopyName(name))
            continue;
        struct stat status {
        };
        // Looking up names relative to the open descriptor keeps the check and the removal in the
        // listed folder even if its path is renamed meanwhile.
        if (::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        // A copy aged exactly 60 seconds stays, as does one dated in the future, whose age is
        // negative.
        if (now - modified(status) <= kMinimumAge)
            continue;
        if (::unlinkat(descriptor, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing); // closes the descriptor too
    return removed;
}

} // namespace mirvak
