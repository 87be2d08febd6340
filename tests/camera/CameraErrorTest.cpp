#include "camera/CameraError.h"

#include "images/ImageDocument.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace mirvak::test;

const struct {
    CameraError error;
    const char *description;
} cameraErrors[] = {
    {CameraError::disconnected, "The camera is disconnected or its session is closed."},
    {CameraError::missingFile, "This image is no longer available on the camera."},
    {CameraError::invalidData, "The camera returned incomplete or invalid image data."},
};

TEST(CameraErrorTest, EachErrorHasItsOwnDescriptionAndCode)
{
    QSet<int> codes;
    for (const auto &test : cameraErrors) {
        EXPECT_EQ(localizedDescription(test.error), QString::fromUtf8(test.description));
        const ImageSourceError reported = toImageSourceError(test.error);
        EXPECT_EQ(reported.kind, ImageSourceError::Kind::source);
        EXPECT_FALSE(reported.isCancelled());
        EXPECT_EQ(reported.message, QString::fromUtf8(test.description));
        codes.insert(reported.code);
    }
    EXPECT_EQ(codes.size(), 3);
}

TEST(CameraErrorTest, TheDocumentShowsACameraFailureAsItsErrorText)
{
    for (const auto &test : cameraErrors) {
        ImageDocument document;
        const ImageReference item =
            ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("P1.ORF"),
                                    QStringLiteral("/DCIM/P1.ORF")});
        const ImageDocument::Resolver resolver = [item]() -> QCoro::Task<std::optional<ImageReference>> {
            co_return item;
        };
        const CameraError error = test.error;
        const ImageDocument::Loader loader = [error](ImageReference,
                                                     ImageDecodeMode) -> QCoro::Task<ImageResult> {
            co_return fail(toImageSourceError(error));
        };
        const ImageDocument::OpenResult result =
            awaitTask(document.open(true, ImageDecodeMode::standard, resolver, {}, loader));
        EXPECT_EQ(result, ImageDocument::OpenResult::failed(item));
        EXPECT_TRUE(document.hasDecodeError());
        EXPECT_EQ(document.errorMessage(), QString::fromUtf8(test.description));
    }
}

} // namespace
} // namespace mirvak
