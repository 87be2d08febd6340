#pragma once
// A folder-like image source for Save a Copy tests: decodes like DecodingImageSource and copies
// real files with the folder source's own copy, on the I/O pool. A copy can be held until the test
// lets it go on, or fail with an injected error instead of copying.

#include "DecodingImageSource.h"
#include "images/FileImageSource.h"
#include "platform/TaskPools.h"

#include <optional>

namespace mirvak::test {

class CopyingImageSource : public DecodingImageSource
{
public:
    struct Copy {
        ImageReference reference;
        QString destination;
    };

    bool holdsCopies = false;
    // Returned by every copy instead of copying.
    std::optional<ImageSourceError> failure;

    QList<Copy> copies;

    // Lets the oldest held copy go on; false when none waits.
    bool answerCopy()
    {
        if (m_heldCopies.isEmpty())
            return false;
        m_heldCopies.takeFirst().resolve(true);
        return true;
    }
    qsizetype heldCopies() const { return m_heldCopies.size(); }

    QCoro::Task<ImageSourceResult> saveCopy(ImageReference reference, QString destination,
                                            CancellationToken cancellation) override
    {
        copies.append(Copy{reference, destination});
        const std::optional<ImageSourceError> injected = failure;
        Deferred<bool> gate;
        if (holdsCopies)
            m_heldCopies.append(gate);
        else
            gate.resolve(true);
        co_await gate.wait();
        if (injected)
            co_return fail(*injected);
        const QString from = reference.filePath();
        // Two statements: see runInBackground().
        auto copying = runInBackground(TaskPools::io(), [from, destination, cancellation] {
            return FileImageSource::copyFile(from, destination, cancellation);
        });
        co_return co_await copying;
    }

private:
    QList<Deferred<bool>> m_heldCopies;
};

} // namespace mirvak::test
