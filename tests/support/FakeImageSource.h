#pragma once
// An image source for tests of the code that owns one: it lists what the test puts in `listing`,
// at once (on a later turn of the event loop, as a real source does) or, while listings are held,
// only when the test answers them; it records every call. Header-only: it builds on the image
// model library, which the support library does not link.

#include "images/ImageSource.h"
#include "support/Deferred.h"

#include <QList>

#include <cerrno>

namespace mirvak::test {

class FakeImageSource : public ImageSource
{
public:
    explicit FakeImageSource(bool refreshesOnActivation = true) : m_refreshes(refreshesOnActivation) {}

    // What the next listings give.
    QList<ImageEntry> listing;
    // While true, entries() waits for answerListing().
    bool holdsListings = false;

    // Calls seen.
    QList<ImageReference> listedFor;
    QList<ImageReference> preloadedFor;
    int closeCalls = 0;

    // Answers the oldest held listing with the current `listing`; false when none is waiting.
    bool answerListing()
    {
        if (m_held.isEmpty())
            return false;
        m_held.takeFirst().resolve(listing);
        return true;
    }
    qsizetype heldListings() const { return m_held.size(); }

    void emitChanges() { emit changes(); }

    bool isAvailable() const override { return true; }
    bool refreshesOnActivation() const override { return m_refreshes; }

    QCoro::Task<QList<ImageEntry>> entries(ImageReference reference) override
    {
        listedFor.append(reference);
        Deferred<QList<ImageEntry>> answer;
        if (holdsListings)
            m_held.append(answer);
        else
            answer.resolve(listing);
        co_return co_await answer.wait();
    }

    QCoro::Task<ImageResult> image(ImageReference, ImageDecodeMode, CancellationToken) override
    {
        co_return std::optional<DecodedImage>();
    }

    QCoro::Task<ImageSourceResult> saveCopy(ImageReference, QString, CancellationToken) override
    {
        co_return fail(ImageSourceError::fromErrno(ENOTSUP));
    }

    void preload(ImageReference current, QList<ImageEntry>, ImageDecodeMode) override
    {
        preloadedFor.append(current);
    }
    void setPreloadingEnabled(bool) override {}
    void setDecodeMode(ImageDecodeMode) override {}
    void close() override { ++closeCalls; }

private:
    bool m_refreshes;
    QList<Deferred<QList<ImageEntry>>> m_held;
};

} // namespace mirvak::test
