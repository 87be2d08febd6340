#include "images/JpegDecoder.h"

#include "images/JpegDcImage.h"
#include "platform/JpegSignature.h"
#include "platform/TaskPools.h"
#include "platform/TiffReader.h"

#include <QColorSpace>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include <jpeglib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#include <sys/mman.h>

namespace mirvak {
namespace {

constexpr int kOrientationTag = 0x0112;
// Rows decoded before a rotated band is written out: 16 rows of 4-byte pixels fill one cache line
// of each destination row.
constexpr int kBandRows = 16;
// Rows of a band written out as packed pixels: longer runs of three-byte pixels per displayed row.
constexpr int kPackedBandRows = 32;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kWordSpace = JCS_EXT_BGRA; // 0xAARRGGBB words, as Format_RGB32 stores them
#else
constexpr J_COLOR_SPACE kWordSpace = JCS_EXT_ARGB;
#endif
// Bytes R, G, B, as Format_RGB888 stores them on every byte order.
constexpr J_COLOR_SPACE kPackedSpace = JCS_EXT_RGB;

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// decode's setjmp. Warnings (a truncated file, extra bytes) are not printed.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void silence(j_common_ptr)
{
}

// Everything the decode touches lives here, on the heap, so that a longjmp back to the decode
// leaves no automatic C++ object half-updated.
struct DecodeState {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    // The decoded image; for a band of a banded decode, an image over the pixels of the one being
    // decoded that owns none of them (so that writing through it never copies them).
    QImage image;
    std::vector<uchar> band;
    std::vector<JSAMPROW> rows;
    QByteArray iccProfile;
    QImage stored; // an eighth made from the DC coefficients, as stored (not turned)
    int orientation = 1;
    QSize fullSize; // upright, before scaling
};

// Exif 2.3, Orientation: 1 as stored, 2 mirrored, 3 turned 180°, 4 flipped, 5 transposed, 6 turned
// 90° clockwise, 7 transverse, 8 turned 90° anticlockwise. 5 to 8 swap width and height.
bool swapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// Writes stored rows [firstRow, firstRow + count), held one after another in `band` as 32-bit
// words, to their displayed places in a Format_RGB32 image. Orientations 1 and 4 never come here:
// they decode straight into place.
void writeWordBand(DecodeState &state, int firstRow, int count)
{
    const int width = int(state.info.output_width);
    const int height = int(state.info.output_height);
    QImage &image = state.image;
    const auto bandRow = [&](int k) {
        return reinterpret_cast<const quint32 *>(state.band.data()) + qsizetype(k) * width;
    };

    switch (state.orientation) {
    case 2:
    case 3:
        for (int k = 0; k < count; ++k) {
            const int y = firstRow + k;
            auto *out =
                reinterpret_cast<quint32 *>(image.scanLine(state.orientation == 2 ? y : height - 1 - y));
            const quint32 *in = bandRow(k);
            for (int x = 0; x < width; ++x)
                out[width - 1 - x] = in[x];
        }
        return;
    case 5:
    case 6:
    case 7:
    case 8: {
        // Stored column x becomes displayed row x (5, 6) or width-1-x (7, 8); stored row y becomes
        // displayed column y (5, 8) or height-1-y (6, 7), so each band lands as `count` adjacent
        // pixels in every displayed row.
        const bool reverseRows = state.orientation == 7 || state.orientation == 8;
        const bool reverseColumns = state.orientation == 6 || state.orientation == 7;
        const quint32 *in[kBandRows];
        for (int k = 0; k < count; ++k)
            in[k] = bandRow(k);
        uchar *const bits = image.bits();
        const qsizetype bytesPerLine = image.bytesPerLine();
        // The `count` adjacent pixels that this band gives the displayed row of stored column x,
        // lowest address first.
        const auto runOf = [&](int x) {
            auto *out = reinterpret_cast<quint32 *>(bits + bytesPerLine * (reverseRows ? width - 1 - x : x));
            return out + (reverseColumns ? height - firstRow - count : firstRow);
        };
        int x = 0;
#if defined(__SSE2__)
        // Four columns at a time: 4 × 4 blocks transposed in registers, and each destination row's
        // 64 bytes stored past the caches, so that the lines are not first read from memory only to
        // be overwritten.
        if (count == kBandRows) {
            for (; x + 4 <= width; x += 4) {
                quint32 *runs[4];
                bool aligned = true;
                for (int j = 0; j < 4; ++j) {
                    runs[j] = runOf(x + j);
                    aligned = aligned && (reinterpret_cast<quintptr>(runs[j]) & 15) == 0;
                }
                if (!aligned)
                    break; // the rest goes pixel by pixel
                for (int group = 0; group < kBandRows / 4; ++group) {
                    __m128 r0 = _mm_castsi128_ps(
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(in[4 * group] + x)));
                    __m128 r1 = _mm_castsi128_ps(
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(in[4 * group + 1] + x)));
                    __m128 r2 = _mm_castsi128_ps(
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(in[4 * group + 2] + x)));
                    __m128 r3 = _mm_castsi128_ps(
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(in[4 * group + 3] + x)));
                    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                    const __m128 columns[4] = {r0, r1, r2, r3};
                    const int part = reverseColumns ? kBandRows / 4 - 1 - group : group;
                    for (int j = 0; j < 4; ++j) {
                        __m128i pixels = _mm_castps_si128(columns[j]);
                        if (reverseColumns)
                            pixels = _mm_shuffle_epi32(pixels, _MM_SHUFFLE(0, 1, 2, 3));
                        _mm_stream_si128(reinterpret_cast<__m128i *>(runs[j]) + part, pixels);
                    }
                }
            }
            _mm_sfence(); // the streamed stores are complete before the image is handed on
        }
#endif
        for (; x < width; ++x) {
            quint32 *run = runOf(x);
            for (int k = 0; k < count; ++k)
                run[reverseColumns ? count - 1 - k : k] = in[k][x];
        }
        return;
    }
    default:
        return; // 1 and 4 are decoded straight into place
    }
}

// The same for a Format_RGB888 image: each word of the band becomes the three bytes R, G, B. A
// stored column's `count` pixels land next to each other in their displayed row, so they are
// packed in a small buffer first and written as one run.
void writePackedBand(DecodeState &state, int firstRow, int count)
{
    const int width = int(state.info.output_width);
    const int height = int(state.info.output_height);
    QImage &image = state.image;
    const auto bandRow = [&](int k) {
        return reinterpret_cast<const quint32 *>(state.band.data()) + qsizetype(k) * width;
    };
    const auto pack = [](quint32 word, uchar *out) {
        out[0] = uchar(word >> 16);
        out[1] = uchar(word >> 8);
        out[2] = uchar(word);
    };
    uchar *const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();

    switch (state.orientation) {
    case 2:
    case 3:
        for (int k = 0; k < count; ++k) {
            const int y = firstRow + k;
            uchar *out = bits + bytesPerLine * (state.orientation == 2 ? y : height - 1 - y);
            const quint32 *in = bandRow(k);
            for (int x = 0; x < width; ++x)
                pack(in[x], out + 3 * qsizetype(width - 1 - x));
        }
        return;
    case 5:
    case 6:
    case 7:
    case 8: {
        // As for words: stored column x becomes displayed row x (5, 6) or width-1-x (7, 8), stored
        // row y displayed column y (5, 8) or height-1-y (6, 7).
        const bool reverseRows = state.orientation == 7 || state.orientation == 8;
        const bool reverseColumns = state.orientation == 6 || state.orientation == 7;
        const quint32 *in[kPackedBandRows];
        for (int k = 0; k < count; ++k)
            in[k] = bandRow(k);
        const int firstColumn = reverseColumns ? height - firstRow - count : firstRow;
        const auto runAt = [&](int x) {
            return bits + bytesPerLine * (reverseRows ? width - 1 - x : x) + 3 * qsizetype(firstColumn);
        };
        // Four stored columns at a time, so that each word of the band rows is read once per line.
        // Each run lands in a displayed row of its own, far from the last one: the rows a few runs
        // ahead are asked for early, so that their lines are on their way when the run is written.
        constexpr int kColumns = 4;
        constexpr int kAhead = 16;
        const size_t runBytes = size_t(count) * 3;
        uchar runs[kColumns][kPackedBandRows * 3];
        for (int x = 0; x < width; x += kColumns) {
            const int columns = std::min(kColumns, width - x);
            for (int j = 0; j < kColumns && x + kAhead + j < width; ++j) {
                const uchar *ahead = runAt(x + kAhead + j);
                __builtin_prefetch(ahead, 1);
                __builtin_prefetch(ahead + runBytes / 2, 1);
                __builtin_prefetch(ahead + runBytes - 1, 1);
            }
            for (int k = 0; k < count; ++k) {
                const int slot = 3 * (reverseColumns ? count - 1 - k : k);
                const quint32 *words = in[k] + x;
                for (int j = 0; j < columns; ++j)
                    pack(words[j], runs[j] + slot);
            }
            for (int j = 0; j < columns; ++j) {
                if (count == kPackedBandRows)
                    std::memcpy(runAt(x + j), runs[j], sizeof(runs[j])); // a fixed size: plain stores
                else
                    std::memcpy(runAt(x + j), runs[j], runBytes);
            }
        }
        return;
    }
    default:
        return; // 1 and 4 are decoded straight into place
    }
}

void writeBand(DecodeState &state, int firstRow, int count)
{
    if (state.image.format() == QImage::Format_RGB888)
        writePackedBand(state, firstRow, count);
    else
        writeWordBand(state, firstRow, count);
}

void freeImageBuffer(void *buffer)
{
    std::free(buffer);
}

// A Format_RGB32 or Format_RGB888 image. A large one gets memory of its own, aligned to 2 MiB and
// marked for transparent huge pages: a 24-megapixel image then spans ~50 pages instead of ~24000,
// which saves the page faults of first touch and, for the rotated orientations, the TLB misses of
// writing down its columns. Small images would waste most of a huge page and take the ordinary
// allocation.
QImage allocateImage(int width, int height, QImage::Format format)
{
    constexpr size_t hugePage = size_t(2) * 1024 * 1024;
    // Rows start on 4-byte boundaries, as QImage makes them itself.
    const size_t bytesPerLine =
        (size_t(width) * size_t(QImage::toPixelFormat(format).bitsPerPixel() / 8) + 3) & ~size_t(3);
    const size_t bytes = bytesPerLine * size_t(height);
    if (bytes < 4 * hugePage)
        return QImage(width, height, format);
    const size_t size = (bytes + hugePage - 1) / hugePage * hugePage;
    void *buffer = std::aligned_alloc(hugePage, size);
    if (!buffer)
        return QImage();
    ::madvise(buffer, size, MADV_HUGEPAGE); // a hint; without it the pages are just smaller
    return QImage(static_cast<uchar *>(buffer), width, height, qsizetype(bytesPerLine), format,
                  freeImageBuffer, buffer);
}

// Makes the row pointers (and for a turned or mirrored image, the band of words) that readRows()
// decodes into.
void prepareRows(DecodeState &state, bool direct)
{
    const int bandRows = state.image.format() == QImage::Format_RGB888 ? kPackedBandRows : kBandRows;
    if (!direct)
        state.band.resize(size_t(bandRows) * size_t(state.info.output_width) * 4);
    state.rows.resize(size_t(bandRows));
}

// Decodes output rows [first, end) into the state's image after jpeg_start_decompress; the rows
// above `first` are skipped (their data is read, not turned into pixels). A fatal libjpeg error
// jumps back to the state's setjmp.
void readRows(DecodeState &state, bool direct, int first, int end)
{
    jpeg_decompress_struct &info = state.info;
    while (int(info.output_scanline) < first) {
        if (jpeg_skip_scanlines(&info, JDIMENSION(first - int(info.output_scanline))) == 0)
            return; // cannot happen with an in-memory source; guards against a loop
    }
    const int width = int(info.output_width);
    const int height = int(info.output_height);
    const int bandRows = int(state.rows.size());
    while (int(info.output_scanline) < end) {
        const int row = int(info.output_scanline);
        const int count = qMin(bandRows, end - row);
        for (int k = 0; k < count; ++k) {
            if (direct) {
                const int y = row + k;
                state.rows[size_t(k)] = state.image.scanLine(state.orientation == 4 ? height - 1 - y : y);
            } else {
                state.rows[size_t(k)] = state.band.data() + size_t(k) * size_t(width) * 4;
            }
        }
        int read = 0;
        while (read < count) {
            const JDIMENSION lines =
                jpeg_read_scanlines(&info, state.rows.data() + read, JDIMENSION(count - read));
            if (lines == 0)
                break; // cannot happen with an in-memory source; guards against a loop
            read += int(lines);
        }
        if (read == 0)
            break;
        if (!direct)
            writeBand(state, row, read);
    }
}

// Writes the stored image (the size of libjpeg's output) to its displayed places, as readRows()
// writes libjpeg's rows.
void placeStored(DecodeState &state, bool direct)
{
    const int width = state.stored.width();
    const int height = state.stored.height();
    prepareRows(state, direct);
    for (int row = 0; row < height; row += kBandRows) {
        const int count = qMin(kBandRows, height - row);
        for (int k = 0; k < count; ++k) {
            const int y = row + k;
            uchar *to = direct ? state.image.scanLine(state.orientation == 4 ? height - 1 - y : y)
                               : state.band.data() + size_t(k) * size_t(width) * 4;
            std::memcpy(to, state.stored.constScanLine(y), size_t(width) * 4);
        }
        if (!direct)
            writeBand(state, row, count);
    }
}

// What every band of one banded decode shares: the file's set-up and where its rows go.
struct Banding {
    int rows = 0;    // the output height; 0: not banded
    int rowStep = 0; // bands start at multiples of this: whole iMCU rows and whole written bands
    J_COLOR_SPACE space = JCS_UNKNOWN;
    int orientation = 1;
    uchar *bits = nullptr;
    int width = 0; // of the image, as displayed
    int height = 0;
    qsizetype bytesPerLine = 0;
    QImage::Format format = QImage::Format_Invalid;
};

// Decodes output rows [first, end) of `bytes` into the banding's image with a libjpeg instance of
// its own. `last`: the band that ends the image, which also reads what follows its last row. False
// on a fatal libjpeg error.
bool decodeBand(const QByteArray &bytes, const Banding &banding, int first, int end, bool last)
{
    const auto state = std::make_unique<DecodeState>();
    jpeg_decompress_struct &info = state->info;
    info.err = jpeg_std_error(&state->errors.base);
    state->errors.base.error_exit = errorExit;
    state->errors.base.output_message = silence;
    state->orientation = banding.orientation;
    state->image = QImage(banding.bits, banding.width, banding.height, banding.bytesPerLine, banding.format);
    const bool direct = banding.orientation == 1 || banding.orientation == 4;
    if (setjmp(state->errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = banding.space;
    jpeg_start_decompress(&info);
    prepareRows(*state, direct);
    readRows(*state, direct, first, end);
    if (last)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

enum class BandOutcome { decoded, failed, noHelper };

// The image in bands, one per thread: this one and the pool threads that are free at this moment
// (up to three). Each band skips the rows above it, which costs only their entropy
// decoding, about half of a row's work; the last band, the dearest, is taken first. noHelper when
// no pool thread was free: nothing has been decoded then.
BandOutcome decodeInBands(const QByteArray &bytes, const Banding &banding)
{
    constexpr int maxHelpers = 3;
    struct Shared {
        QSemaphore go;
        QSemaphore done;
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        int bandCount = 1;
    } shared;
    const auto takeBands = [&shared, &bytes, &banding] {
        const int bandRows =
            (banding.rows / shared.bandCount + banding.rowStep - 1) / banding.rowStep * banding.rowStep;
        for (int taken = shared.next.fetch_add(1); taken < shared.bandCount;
             taken = shared.next.fetch_add(1)) {
            const int band = shared.bandCount - 1 - taken;
            const int first = band * bandRows;
            const int end =
                band == shared.bandCount - 1 ? banding.rows : qMin(banding.rows, first + bandRows);
            if (first < end && !decodeBand(bytes, banding, first, end, band == shared.bandCount - 1))
                shared.failed = true;
        }
    };
    // The helpers are taken first and wait for the number of bands, which is theirs plus one.
    // A lowered thread (a preload) takes lowered helpers: see TaskPools::tryStartHelper().
    int helpers = 0;
    while (helpers < maxHelpers && TaskPools::tryStartHelper([&shared, &takeBands] {
               shared.go.acquire();
               takeBands();
               shared.done.release();
           }))
        ++helpers;
    if (helpers == 0)
        return BandOutcome::noHelper;
    shared.bandCount = helpers + 1;
    shared.go.release(helpers);
    takeBands();
    shared.done.acquire(helpers);
    return shared.failed ? BandOutcome::failed : BandOutcome::decoded;
}

int orientationOf(const jpeg_decompress_struct &info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        const QByteArray payload(reinterpret_cast<const char *>(marker->data),
                                 qsizetype(marker->data_length));
        if (payload.startsWith(QByteArray("Exif\0\0", 6)))
            return JpegDecoder::exifOrientation(payload); // the first Exif segment decides
    }
    return 1;
}

} // namespace

bool JpegDecoder::looksLikeJpeg(const QByteArray &bytes)
{
    return JpegSignature::startsWith(bytes);
}

int JpegDecoder::exifOrientation(const QByteArray &app1Payload)
{
    constexpr qsizetype header = 6; // "Exif\0\0"
    if (app1Payload.size() <= header)
        return 1;
    const std::span<const uint8_t> tiff(reinterpret_cast<const uint8_t *>(app1Payload.constData()) + header,
                                        size_t(app1Payload.size() - header));
    try {
        const TiffReader reader(tiff, 0);
        const std::vector<TiffReader::Entry> ifd0 = reader.entries(reader.u32(4));
        const std::vector<int64_t> values = reader.shorts(kOrientationTag, ifd0);
        if (values.size() == 1 && values[0] >= 1 && values[0] <= 8)
            return int(values[0]);
    } catch (const TiffReader::Malformed &) {
    }
    return 1;
}

JpegDecoder::Decoded JpegDecoder::decode(const QByteArray &bytes, qint64 maxPixels, Threads threads)
{
    return decodeInto(bytes, maxPixels, 0, Scaling::none, QImage::Format_RGB888, threads);
}

JpegDecoder::Decoded JpegDecoder::decodeScaled(const QByteArray &bytes, qint64 maxPixels, int minimumLongSide)
{
    return decodeInto(bytes, maxPixels, minimumLongSide, Scaling::eighths, QImage::Format_RGB32,
                      Threads::one);
}

JpegDecoder::Decoded JpegDecoder::decodeEighth(const QByteArray &bytes, qint64 maxPixels, int minimumLongSide)
{
    return decodeInto(bytes, maxPixels, minimumLongSide, Scaling::eighthOnly, QImage::Format_RGB32,
                      Threads::one);
}

int JpegDecoder::dcHelpers()
{
    return std::clamp(QThread::idealThreadCount() - 3, 1, 7);
}

int JpegDecoder::scaleEighths(qint64 longSide, int minimumLongSide)
{
    // Output sides are the stored sides times num/8, rounded up.
    int eighths = 1;
    while (eighths < 8 && (longSide * eighths + 7) / 8 < qMin<qint64>(minimumLongSide, longSide))
        ++eighths;
    return eighths;
}

JpegDecoder::Decoded JpegDecoder::decodeInto(const QByteArray &bytes, qint64 maxPixels, int minimumLongSide,
                                             Scaling scaling, QImage::Format format, Threads threads)
{
    if (!looksLikeJpeg(bytes))
        return {};
    const auto state = std::make_unique<DecodeState>();
    jpeg_decompress_struct &info = state->info;
    info.err = jpeg_std_error(&state->errors.base);
    state->errors.base.error_exit = errorExit;
    state->errors.base.output_message = silence;
    Banding banding;

    // Nothing below may create an automatic object with a destructor between here and the last
    // libjpeg call: a longjmp would skip it.
    if (setjmp(state->errors.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF); // Exif
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF); // ICC profile
    jpeg_read_header(&info, TRUE);

    if (qint64(info.image_width) * qint64(info.image_height) > maxPixels) {
        jpeg_destroy_decompress(&info);
        return {Outcome::refused, QImage(), QSize()};
    }
    state->orientation = orientationOf(info);
    state->fullSize = swapsSides(state->orientation) ? QSize(int(info.image_height), int(info.image_width))
                                                     : QSize(int(info.image_width), int(info.image_height));
    JOCTET *icc = nullptr;
    unsigned int iccLength = 0;
    if (jpeg_read_icc_profile(&info, &icc, &iccLength)) {
        state->iccProfile = QByteArray(reinterpret_cast<const char *>(icc), qsizetype(iccLength));
        std::free(icc);
    }
    // An image decoded straight into place takes libjpeg's output as it is; a turned or mirrored
    // one goes through a band of words, packed (when packed) as it is written out.
    const bool direct = state->orientation == 1 || state->orientation == 4;
    info.out_color_space = direct && format == QImage::Format_RGB888 ? kPackedSpace : kWordSpace;
    if (scaling == Scaling::eighthOnly || (scaling == Scaling::eighths && minimumLongSide > 0)) {
        info.scale_num = unsigned(scaleEighths(qMax(info.image_width, info.image_height), minimumLongSide));
        info.scale_denom = 8;
        if (scaling == Scaling::eighthOnly && info.scale_num != 1) {
            jpeg_destroy_decompress(&info);
            return {};
        }
    }
    jpeg_calc_output_dimensions(&info);

    const int width = int(info.output_width);
    const int height = int(info.output_height);
    // A large photo's eighth is one pixel a block: it is made from the blocks' DC coefficients
    // alone, their data read on the decoding threads that are free too. What that does not handle
    // libjpeg decodes below.
    if (scaling == Scaling::eighthOnly &&
        qint64(info.image_width) * info.image_height >= parallelDecodePixels)
        state->stored = JpegDcImage::fromHeader(info, {dcHelpers(), 0, nullptr});
    if (state->stored.size() != QSize(width, height))
        state->stored = QImage();
    state->image = swapsSides(state->orientation) ? allocateImage(height, width, format)
                                                  : allocateImage(width, height, format);
    if (state->image.isNull()) { // the allocation was refused
        jpeg_destroy_decompress(&info);
        return {Outcome::refused, QImage(), QSize()};
    }
    // A file of one scan is read row by row, so bands of it can be decoded side by side; a
    // progressive file is read whole before its first row.
    if (state->stored.isNull() && threads == Threads::idleDecodingThreads &&
        qint64(width) * height >= parallelDecodePixels && !info.progressive_mode &&
        !jpeg_has_multiple_scans(&info)) {
        banding.rows = height;
        banding.rowStep =
            std::lcm(std::lcm(kBandRows, kPackedBandRows), info.max_v_samp_factor * info.min_DCT_scaled_size);
        banding.space = info.out_color_space;
        banding.orientation = state->orientation;
        banding.bits = state->image.bits();
        banding.width = state->image.width();
        banding.height = state->image.height();
        banding.bytesPerLine = state->image.bytesPerLine();
        banding.format = format;
    }
    if (!state->stored.isNull()) {
        jpeg_destroy_decompress(&info);
        placeStored(*state, direct);
    } else if (banding.rows > 0) {
        jpeg_destroy_decompress(&info);
        const BandOutcome outcome = decodeInBands(bytes, banding);
        if (outcome == BandOutcome::failed ||
            (outcome == BandOutcome::noHelper && !decodeBand(bytes, banding, 0, banding.rows, true)))
            return {};
    } else {
        jpeg_start_decompress(&info);
        prepareRows(*state, direct);
        readRows(*state, direct, 0, height);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }
    // The colour space travels with the pixels, as Qt's reader attaches it.
    if (!state->iccProfile.isEmpty())
        state->image.setColorSpace(QColorSpace::fromIccProfile(state->iccProfile));
    return {Outcome::decoded, std::move(state->image), state->fullSize};
}

} // namespace mirvak
