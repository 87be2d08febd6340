#include "images/RawImageDecoder.h"

#include <libraw.h>

#include <cstring>
#include <memory>

namespace mirvak {
namespace {

// LibRaw reports damaged data through this callback; its default writes to stderr. A damaged file
// is reported to our caller as nothing decoded, so the message is dropped.
void ignoreDataError(void *, const char *, const int)
{
}

struct MemImageDeleter {
    void operator()(libraw_processed_image_t *image) const { LibRaw::dcraw_clear_mem(image); }
};

} // namespace

std::optional<QImage> RawImageDecoder::decode(const QByteArray &bytes, qint64 maxPixels)
{
    if (bytes.isEmpty())
        return std::nullopt;
    // LibRaw's state is several hundred kilobytes: keep it off the stack of pool threads.
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    raw->set_dataerror_handler(ignoreDataError, nullptr);

    // LibRaw only reads the buffer; its interface predates const. `bytes` outlives `raw`'s use of it.
    if (raw->open_buffer(const_cast<char *>(bytes.constData()), size_t(bytes.size())) != LIBRAW_SUCCESS)
        return std::nullopt;

    const libraw_image_sizes_t &sizes = raw->imgdata.sizes;
    if (sizes.raw_width == 0 || sizes.raw_height == 0 ||
        qint64(sizes.raw_width) * qint64(sizes.raw_height) > maxPixels ||
        qint64(sizes.width) * qint64(sizes.height) > maxPixels)
        return std::nullopt;

    libraw_output_params_t &params = raw->imgdata.params;
    params.use_camera_wb = 1; // the white balance the camera recorded
    params.output_color = 1;  // sRGB
    params.output_bps = 8;
    params.half_size = 0;  // full resolution
    params.user_flip = -1; // the orientation the camera recorded

    if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS)
        return std::nullopt;

    int error = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, MemImageDeleter> developed(
        raw->dcraw_make_mem_image(&error));
    if (!developed || error != LIBRAW_SUCCESS || developed->type != LIBRAW_IMAGE_BITMAP ||
        developed->colors != 3 || developed->bits != 8)
        return std::nullopt;

    const int width = developed->width;
    const int height = developed->height;
    const qint64 rowBytes = qint64(width) * 3;
    if (width <= 0 || height <= 0 || qint64(developed->data_size) < rowBytes * height)
        return std::nullopt;

    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull()) // allocation refused
        return std::nullopt;
    for (int row = 0; row < height; ++row)
        std::memcpy(image.scanLine(row), developed->data + rowBytes * row, size_t(rowBytes));
    return image;
}

} // namespace mirvak
