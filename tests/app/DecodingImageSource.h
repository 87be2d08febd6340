#pragma once
// A folder-like image source for the window controller's tests: lists like FakeImageSource, and
// decodes from a table of images by path text, at once or, while decodes are held, when the test
// answers them. Records the decode modes, the cancellations and the preloading switches it is told.

#include "support/Deferred.h"
#include "support/FakeImageSource.h"

#include <QFuture>
#include <QHash>
#include <QImage>

namespace mirvak::test {

class DecodingImageSource : public FakeImageSource
{
public:
    struct Decode {
        ImageReference reference;
        ImageDecodeMode mode;
        CancellationToken cancellation; // the caller's, as it was handed over
    };

    // By ImageReference::pathText(): what a decode gives. Missing: nothing (cannot be decoded).
    QHash<QString, QImage> images;
    // By path text: the source's own failure instead.
    QHash<QString, QString> failures;
    // By path text: a stand-in handed over once (takeStandIn()).
    QHash<QString, QFuture<DecodedImage>> standIns;
    bool holdsDecodes = false;
    bool available = true;

    QList<Decode> decodes;
    QList<ImageDecodeMode> modeSwitches;
    QList<bool> preloadingSwitches;

    // Lets the oldest held decode answer; false when none waits.
    bool answerDecode()
    {
        if (m_heldDecodes.isEmpty())
            return false;
        m_heldDecodes.takeFirst().resolve(true);
        return true;
    }
    qsizetype heldDecodes() const { return m_heldDecodes.size(); }

    bool isAvailable() const override { return available; }

    QCoro::Task<ImageResult> image(ImageReference reference, ImageDecodeMode mode,
                                   CancellationToken cancellation) override
    {
        decodes.append(Decode{reference, mode, cancellation});
        // The answer is made now, so that nothing of the source is touched after the wait.
        std::optional<ImageResult> answer;
        if (failures.contains(reference.pathText())) {
            ImageSourceError error;
            error.kind = ImageSourceError::Kind::source;
            error.message = failures.value(reference.pathText());
            answer.emplace(fail(error));
        } else if (images.contains(reference.pathText())) {
            // A fresh image object per decode, prepared for painting as a real source does.
            answer.emplace(DecodedImage::prepare(images.value(reference.pathText()).copy()));
        } else {
            answer.emplace(std::optional<DecodedImage>());
        }
        Deferred<bool> gate;
        if (holdsDecodes)
            m_heldDecodes.append(gate);
        else
            gate.resolve(true);
        co_await gate.wait();
        co_return std::move(*answer);
    }

    std::optional<QFuture<DecodedImage>> takeStandIn(const ImageReference &reference) override
    {
        if (!standIns.contains(reference.pathText()))
            return std::nullopt;
        return standIns.take(reference.pathText());
    }

    void setPreloadingEnabled(bool enabled) override { preloadingSwitches.append(enabled); }
    void setDecodeMode(ImageDecodeMode mode) override { modeSwitches.append(mode); }

private:
    QList<Deferred<bool>> m_heldDecodes;
};

} // namespace mirvak::test
