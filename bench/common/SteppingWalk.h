#pragma once
// The walk of the stepping benchmarks: opens images through an ImageDocument and an ImageNavigator
// over a source as a window does — the first in the navigator's order, then `next` to the last —
// preloading the neighbours after each image is shown when the preference says so, and pausing as
// a viewer would. Gives the wait of each step in milliseconds.

#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "images/ImageNavigationCommand.h"
#include "images/ImageNavigator.h"
#include "images/ImageSource.h"

#include <QElapsedTimer>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace mirvak::bench {

inline QCoro::Task<std::vector<double>> stepThrough(std::shared_ptr<ImageSource> source,
                                                    AppPreferences *preferences, ImageReference any,
                                                    ImageDecodeMode mode, std::chrono::milliseconds pause)
{
    ImageNavigator navigator(source, preferences);
    ImageDocument document;
    source->setPreloadingEnabled(preferences->preloadAdjacentImages());
    source->setDecodeMode(mode);

    const auto openImage = [&](ImageReference reference) -> QCoro::Task<bool> {
        navigator.setCurrentImage(reference);
        const ImageDocument::Resolver resolver = [reference]() -> QCoro::Task<std::optional<ImageReference>> {
            co_return reference;
        };
        const ImageDocument::Loader loader =
            [source](ImageReference image, ImageDecodeMode decodeMode) -> QCoro::Task<ImageResult> {
            co_return co_await source->image(image, decodeMode, {});
        };
        const ImageDocument::LoadWillBegin noHook;
        const ImageDocument::OpenResult result =
            co_await document.open(false, mode, resolver, noHook, loader);
        navigator.select(reference);
        co_return result.kind == ImageDocument::OpenResult::Kind::opened;
    };
    const auto afterPresentation = [&](const ImageReference &shown) {
        if (preferences->preloadAdjacentImages())
            source->preload(shown, navigator.adjacentEntries(shown), mode);
    };

    std::vector<double> waits;
    ImageReference current = any;
    if (!co_await openImage(current))
        co_return waits;
    const int jump = preferences->navigationJumpDistance();
    // Nothing when the photo opened is the first already.
    const std::optional<ImageReference> start =
        co_await navigator.target(navigationStep(ImageNavigationCommand::first, jump), current);
    if (start) {
        if (!co_await openImage(*start))
            co_return waits;
        current = *start;
    }
    afterPresentation(current);
    co_await QCoro::sleepFor(pause);
    const ImageNavigationStep next = navigationStep(ImageNavigationCommand::next, jump);
    for (;;) {
        QElapsedTimer clock;
        clock.start();
        const std::optional<ImageReference> target = co_await navigator.target(next, current);
        if (!target)
            break;
        if (!co_await openImage(*target))
            break;
        waits.push_back(clock.nsecsElapsed() / 1e6);
        current = *target;
        afterPresentation(current);
        co_await QCoro::sleepFor(pause);
    }
    navigator.close();
    co_return waits;
}

} // namespace mirvak::bench
