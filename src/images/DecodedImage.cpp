#include "images/DecodedImage.h"

namespace mirvak {

DecodedImage DecodedImage::prepare(QImage image, ImagePyramid::Levels levels)
{
    if (image.isNull())
        return {};
    // One image pixel per device-independent pixel, whatever a reader guessed from the file name.
    // Done here, on the pool: on a shared image it copies the pixels.
    image.setDevicePixelRatio(1.0);
    auto pyramid = std::make_shared<const ImagePyramid>(image, levels);
    if (pyramid->isEmpty())
        return {};
    return DecodedImage(std::move(pyramid));
}

DecodedImage DecodedImage::standIn(QImage picture, QSize fullSize)
{
    if (picture.isNull() || fullSize.isEmpty())
        return {};
    picture.setDevicePixelRatio(1.0);
    auto pyramid = std::make_shared<const ImagePyramid>(picture, fullSize);
    if (pyramid->isEmpty())
        return {};
    return DecodedImage(std::move(pyramid));
}

std::optional<DecodedImage> DecodedImage::prepare(std::optional<QImage> decoded, ImagePyramid::Levels levels)
{
    if (!decoded)
        return std::nullopt;
    DecodedImage prepared = prepare(std::move(*decoded), levels);
    if (prepared.isNull())
        return std::nullopt;
    return prepared;
}

const QImage &DecodedImage::image() const
{
    static const QImage none;
    return m_pyramid ? m_pyramid->base() : none;
}

const ImagePyramid &DecodedImage::pyramid() const
{
    static const ImagePyramid none;
    return m_pyramid ? *m_pyramid : none;
}

} // namespace mirvak
