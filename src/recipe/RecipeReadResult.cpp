#include "recipe/RecipeReadResult.h"

#include "platform/Localization.h"
#include "recipe/JpegHeadReader.h"

#include <QByteArray>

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
    // Regular files only, opened non-blocking: a FIFO or device named like a photo gives the read
    // failure at once.
    Result<OpenedFile, OpenedFile::Error> file = OpenedFile::open(url.toLocalFile());
    if (!file)
        return fromOpenFailure(url, file.error().code);
    return fromOpenFile(url, file.value());
}

RecipeReadResult RecipeReadResult::fromOpenFailure(const QUrl &url, int error)
{
    RecipeReadResult result;
    result.url = url;
    result.message = readFailureMessage(errorDescription(error));
    return result;
}

RecipeReadResult RecipeReadResult::fromOpenFile(const QUrl &url, OpenedFile &file)
{
    RecipeReadResult result;
    result.url = url;
    if (file.size() > OMRecipeJPEG::kMaximumDataSize) {
        result.message = localized("此版本支援 30 MB 以內的 JPEG 配方讀取。相片仍可正常瀏覽。");
        return result;
    }
    // The recipe lies before the compressed image: only the head up to the start of scan is read.
    const Result<QByteArray, OpenedFile::Error> read =
        JpegHeadReader::read(file, OMRecipeJPEG::kMaximumDataSize);
    if (!read) {
        result.message = readFailureMessage(errorDescription(read.error().code));
        return result;
    }
    const QByteArray &bytes = read.value();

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
