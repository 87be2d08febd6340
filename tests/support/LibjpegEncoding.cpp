/*
 * Drives libjpeg directly, once to compress a QImage with chosen coding options and once to read
 * the quantised DC coefficients of a file. Both functions follow the same pattern: a
 * heap-allocated state object holds the libjpeg struct, the error handlers and the results, and a
 * libjpeg error jumps back to the setjmp() point, which cleans up and returns an empty result. The
 * handlers must be installed before the libjpeg object is created, and setjmp() must have run
 * before a call that can fail.
 */
#include "LibjpegEncoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace mirvak::test {
namespace {

// `base` must stay the first member: libjpeg hands back a pointer to it, and errorExit() casts
// that pointer to Errors.
struct Errors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    // libjpeg's default handler ends the process, and an error_exit handler must not return, so
    // this jumps back into the calling function.
    std::longjmp(reinterpret_cast<Errors *>(info->err)->jump, 1);
}

void silence(j_common_ptr)
{
}

// Kept on the heap because local variables changed after setjmp() have indeterminate values after
// longjmp(). The pointer to this object is set beforehand and does not change, so the cleanup can
// rely on it.
struct Compression {
    jpeg_compress_struct info{};
    Errors errors{};
    unsigned char *out = nullptr;
    unsigned long size = 0;
    QImage rgb;
};

struct Decompression {
    jpeg_decompress_struct info{};
    Errors errors{};
    std::vector<LibjpegDcPlane> planes;
};

} // namespace

QByteArray encodeWithLibjpeg(const QImage &image, const LibjpegEncoding &encoding)
{
    const auto state = std::make_unique<Compression>();
    state->rgb = image.convertToFormat(encoding.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    jpeg_compress_struct &info = state->info;
    info.err = jpeg_std_error(&state->errors.base);
    state->errors.base.error_exit = errorExit;
    state->errors.base.output_message = silence;
    // Zero on the direct call; an error returns here a second time with 1. `info` starts zeroed
    // and `out` null, so the cleanup also works when the error came early.
    if (setjmp(state->errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(state->out);
        return QByteArray();
    }
    jpeg_create_compress(&info);
    // With a null `out` libjpeg allocates the buffer itself and enlarges it as needed; the caller
    // releases it with free().
    jpeg_mem_dest(&info, &state->out, &state->size);
    info.image_width = JDIMENSION(state->rgb.width());
    info.image_height = JDIMENSION(state->rgb.height());
    info.input_components = encoding.grey ? 1 : 3;
    info.in_color_space = encoding.grey ? JCS_GRAYSCALE : JCS_RGB;
    // Needs in_color_space to be set, and overwrites the coding parameters, so the quality,
    // sampling and other options have to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, encoding.quality, TRUE);
    if (!encoding.grey) {
        // Component 0 is luma, since RGB input is stored as YCbCr by default.
        info.comp_info[0].h_samp_factor = encoding.lumaH;
        info.comp_info[0].v_samp_factor = encoding.lumaV;
        for (int c = 1; c < 3; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    info.restart_interval = unsigned(encoding.restartInterval);
    info.optimize_coding = encoding.optimiseTables ? TRUE : FALSE;
    if (encoding.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // QImage pads its rows to four bytes, so the address is taken row by row. libjpeg merely
        // reads the row, which is why the const can be cast away.
        JSAMPROW row = const_cast<uchar *>(state->rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // `out` and `size` are final only after this call, so the bytes are copied afterwards.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(state->out), qsizetype(state->size));
    std::free(state->out);
    return bytes;
}

std::optional<std::vector<LibjpegDcPlane>> libjpegDcCoefficients(const QByteArray &jpeg)
{
    const auto state = std::make_unique<Decompression>();
    jpeg_decompress_struct &info = state->info;
    info.err = jpeg_std_error(&state->errors.base);
    state->errors.base.error_exit = errorExit;
    state->errors.base.output_message = silence;
    if (setjmp(state->errors.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // Stops after entropy decoding: the values are still quantised and no pixels are computed.
    jvirt_barray_ptr *arrays = jpeg_read_coefficients(&info);
    state->planes.resize(size_t(info.num_components));
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info &component = info.comp_info[c];
        // Whole MCUs: libjpeg's arrays are padded to them.
        const int across = int(component.width_in_blocks + JDIMENSION(component.h_samp_factor) - 1) /
                           component.h_samp_factor * component.h_samp_factor;
        // Rounds up to a multiple of the sampling factor: 3 blocks with factor 2 become (3 + 2 -
        // 1) / 2 * 2 = 4.
        const int down = int(component.height_in_blocks + JDIMENSION(component.v_samp_factor) - 1) /
                         component.v_samp_factor * component.v_samp_factor;
        LibjpegDcPlane &plane = state->planes[size_t(c)];
        // With a single component the MCU is one block whatever its sampling factors, so there is
        // no padding to include.
        plane.width = info.num_components == 1 ? int(component.width_in_blocks) : across;
        plane.height = info.num_components == 1 ? int(component.height_in_blocks) : down;
        plane.dc.resize(size_t(plane.width) * size_t(plane.height));
        for (int y = 0; y < plane.height; ++y) {
            // Maps one block row for reading. The pointer is valid just until the next access, so
            // the values are copied out at once.
            JBLOCKARRAY rows = info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c],
                                                            JDIMENSION(y), 1, FALSE);
            // Coefficient 0 of a block is its DC value.
            for (int x = 0; x < plane.width; ++x)
                plane.dc[size_t(y) * size_t(plane.width) + size_t(x)] = rows[0][x][0];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return std::move(state->planes);
}

} // namespace mirvak::test
