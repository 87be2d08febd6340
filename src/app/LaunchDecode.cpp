#include "app/LaunchDecode.h"

#include "app/window/ViewerWindow.h"
#include "images/AppPreferences.h"
#include "images/ImageDecoder.h"
#include "images/ImageFileTypes.h"
#include "images/ImagePreloadCache.h"
#include "platform/TaskPools.h"
#include "viewer/ImageStage.h"
#include "viewer/InspectorColumnWidth.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QtConcurrent>

#include <cmath>

#include <utility>

namespace mirvak {

namespace {

// Waits for the launch request on the main thread and hands its image on.
QCoro::Task<> reportWhenDecoded(QCoro::Task<std::optional<DecodedImage>> request,
                                std::function<void(const DecodedImage &)> decoded)
{
    const std::optional<DecodedImage> image = co_await std::move(request);
    decoded(image.value_or(DecodedImage()));
}

DecodedImage standInOf(std::optional<ReducedDecode> reduced)
{
    return reduced ? DecodedImage::standIn(std::move(reduced->picture), reduced->fullSize) : DecodedImage();
}

// The same with a stand-in under way: the stand-in was told on its own thread when one was made
// (the window asks for the full decode once it has shown it); without one, the full decode starts
// now and is told.
QCoro::Task<> decodeAfterStandIn(QFuture<DecodedImage> standIn, std::shared_ptr<ImagePreloadCache> cache,
                                 QString path, ImageDecodeMode mode,
                                 std::function<void(const DecodedImage &)> decoded)
{
    const DecodedImage first = co_await standIn;
    if (!first.isNull())
        co_return;
    QCoro::Task<std::optional<DecodedImage>> request = cache->image(path, mode);
    if (!decoded)
        co_return;
    const std::optional<DecodedImage> image = co_await std::move(request);
    decoded(image.value_or(DecodedImage()));
}

} // namespace

LaunchDecode::EarlyStandIn LaunchDecode::startEarly(const QString &path, int longSide)
{
    if (path.isEmpty() || longSide <= 0)
        return {};
    return {path, longSide, QtConcurrent::run(TaskPools::decoding(), [path, longSide] {
                return decodeReducedJpegIgnoringName(path, longSide);
            })};
}

LaunchDecode::LaunchDecode(const AppPreferences &preferences, QString path, ImageDecodeMode mode,
                           std::shared_ptr<ImagePreloadCache> cache,
                           std::function<void(const DecodedImage &)> decoded, int standInLongSide,
                           EarlyStandIn early)
{
    if (!cache || !wouldDecode(preferences, path))
        return;
    m_path = std::move(path);
    m_cache = std::move(cache);
    m_isDecoding = true;
    if (standInLongSide > 0) {
        const bool earlyFits =
            early.decode.isValid() && early.path == m_path && early.longSide >= standInLongSide;
        // The name test of a decode begun early is asked now that the application object exists.
        QFuture<DecodedImage> standIn =
            earlyFits ? early.decode.then(TaskPools::decoding(),
                                          [path = m_path](std::optional<ReducedDecode> reduced) {
                                              return isRawImageFile(path) ? DecodedImage()
                                                                          : standInOf(std::move(reduced));
                                          })
                      : QtConcurrent::run(TaskPools::decoding(), [path = m_path, standInLongSide] {
                            return standInOf(decodeReducedJpeg(path, standInLongSide));
                        });
        // Told at once, on the thread that made it: the thumbnail made from it can then be stored
        // before the window is built, rather than after its first frame.
        if (decoded) {
            standIn = standIn.then(QtFuture::Launch::Sync, [decoded](DecodedImage first) {
                if (!first.isNull())
                    decoded(first);
                return first;
            });
        }
        m_cache->offerStandIn(m_path, standIn);
        (void)decodeAfterStandIn(standIn, m_cache, m_path, mode, std::move(decoded));
        return;
    }
    // The request runs on by itself (its task is not awaited); while it runs, and afterwards as the
    // cache's current file, the load stays in the cache for the window's own request.
    QCoro::Task<std::optional<DecodedImage>> request = m_cache->image(m_path, mode);
    if (decoded)
        (void)reportWhenDecoded(std::move(request), std::move(decoded));
}

bool LaunchDecode::wouldDecode(const AppPreferences &preferences, const QString &path)
{
    return !path.isEmpty() && preferences.preloadAdjacentImages();
}

int LaunchDecode::newWindowStandInLongSide()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return newWindowStandInLongSide(screen ? screen->devicePixelRatio() : 1.0);
}

int LaunchDecode::newWindowStandInLongSide(double ratio)
{
    // A fitted photo is no wider than the stage beside the caption column and the inspector
    // column at its least width; the stage, below the header and above the filmstrip, is less
    // tall than that.
    const double stageWidth =
        ViewerWindow::contentSize.width() - InspectorColumnWidth::minimum - ImageStage::kCaptionColumnWidth;
    return int(std::ceil(stageWidth * ratio * kStandInShare));
}

std::shared_ptr<ImagePreloadCache> LaunchDecode::takeCache(const QUrl &url)
{
    if (!m_cache || !url.isLocalFile() || QDir::cleanPath(url.toLocalFile()) != m_path)
        return nullptr;
    return std::exchange(m_cache, nullptr);
}

} // namespace mirvak
