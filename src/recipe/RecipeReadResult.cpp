#include "recipe/RecipeReadResult.h"

#include "platform/Localization.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvak {
namespace {

// The system's description of an errno value (thread-safe, unlike strerror).
QString errorDescription(int error)
{
    return qt_error_string(error);
}

QString readFailureMessage(const QString &description)
{
    return localizedFormat("讀取失敗：%@", {description});
}

// Reads at most `limit` bytes with plain reads: a memory mapping would turn a file that shrinks
// while mapped into a fatal signal. Opened non-blocking so that a FIFO cannot stall the reader.
// Returns the bytes, or sets `error` to an errno value.
QByteArray readFile(const QString &path, int64_t sizeLimit, int64_t readLimit, bool &tooLarge, int &error)
{
    tooLarge = false;
    error = 0;
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return {};
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = errno;
        ::close(fd);
        return {};
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        error = EISDIR;
        return {};
    }
    if (S_ISREG(status.st_mode) && int64_t(status.st_size) > sizeLimit) {
        ::close(fd);
        tooLarge = true;
        return {};
    }

    QByteArray bytes;
    bytes.reserve(qsizetype(std::min<int64_t>(S_ISREG(status.st_mode) ? status.st_size : 0, readLimit)));
    char buffer[1 << 16];
    while (int64_t(bytes.size()) < readLimit) {
        const int64_t want = std::min<int64_t>(sizeof buffer, readLimit - bytes.size());
        const ssize_t got = ::read(fd, buffer, size_t(want));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            ::close(fd);
            return {};
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    ::close(fd);
    return bytes;
}

} // namespace

QString RecipeReadResult::messageFor(OMRecipeJPEG::Failure failure)
{
    switch (failure) {
    case OMRecipeJPEG::Failure::notJPEG:
        return localized("此版本僅從 JPEG 讀取配方；其他格式仍可瀏覽。");
    case OMRecipeJPEG::Failure::missingRecipe:
        return localized("相片未包含可支援的 OM SYSTEM／Olympus 配方資料，或輸出時已移除 MakerNote。");
    case OMRecipeJPEG::Failure::invalidMetadata:
        return localized("配方資料不完整或格式尚未支援，無法可靠解析。");
    case OMRecipeJPEG::Failure::unsupportedTransfer:
        break;
    }
    // Not a reader failure: the generic read failure with the case's name.
    return readFailureMessage(QString::fromLatin1(failureName(failure)));
}

RecipeReadResult RecipeReadResult::fromFile(const QUrl &url)
{
    RecipeReadResult result;
    result.url = url;

    bool tooLarge = false;
    int error = 0;
    // One byte past the bound, so that a file that grew after its size was taken is still
    // refused by the reader's own bound rather than silently cut.
    const QByteArray bytes =
        readFile(url.toLocalFile(), OMRecipeJPEG::kMaximumDataSize, OMRecipeJPEG::kMaximumDataSize + 1, tooLarge, error);
    if (tooLarge) {
        result.message = localized("此版本支援 30 MB 以內的 JPEG 配方讀取。相片仍可正常瀏覽。");
        return result;
    }
    if (error != 0) {
        result.message = readFailureMessage(errorDescription(error));
        return result;
    }

    const auto recipe = OMRecipeJPEG::fromData(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())));
    if (!recipe) {
        result.message = messageFor(recipe.error());
        return result;
    }
    result.settings = ColorRecipeSettings::fromRecipe(recipe.value());
    return result;
}

} // namespace mirvak
