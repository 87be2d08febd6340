#include "recipe/RecipeReadResult.h"

#include "platform/BoundedFileReader.h"
#include "platform/Localization.h"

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
    RecipeReadResult result;
    result.url = url;

    // Regular files only, opened non-blocking: a FIFO or device named like a photo gives the read
    // failure at once. A file past the reader's bound, or one that grew past it after its size was
    // taken, gives the size message.
    const Result<QByteArray, BoundedFileReader::Error> read =
        BoundedFileReader::readWholeFile(url.toLocalFile(), OMRecipeJPEG::kMaximumDataSize);
    if (!read) {
        if (read.error().kind == BoundedFileReader::Error::Kind::tooLarge)
            result.message = localized("此版本支援 30 MB 以內的 JPEG 配方讀取。相片仍可正常瀏覽。");
        else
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
