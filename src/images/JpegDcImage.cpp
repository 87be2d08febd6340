#include "images/JpegDcImage.h"

#include "images/DecodingThreadTeam.h"
#include "images/JpegEntropyData.h"
#include "images/JpegHuffmanTable.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <deque>
#include <memory>

#include <jpeglib.h>

namespace mirvak {
namespace {

// What the DC scan needs from libjpeg's header, checked.
struct Prepared {
    int width = 0;
    int height = 0;
    int maxH = 1;
    int maxV = 1;
    std::deque<JpegHuffmanTable> tables; // the layout points into it
    JpegDcScan::Layout layout;
    // Per component of the scan.
    std::vector<int> frameIndex;
    std::vector<int> quantisation; // the DC step
    std::vector<int> h;
    std::vector<int> v;
    std::optional<JpegEntropyData> data;
};

int divideUp(qint64 value, qint64 divisor)
{
    return int((value + divisor - 1) / divisor);
}

const JpegHuffmanTable *tableOf(Prepared &prepared, const JHUFF_TBL *table, JpegHuffmanTable::Kind kind)
{
    if (!table)
        return nullptr;
    std::optional<JpegHuffmanTable> built = JpegHuffmanTable::build(table->bits, table->huffval, kind);
    if (!built)
        return nullptr;
    prepared.tables.push_back(*built);
    return &prepared.tables.back();
}

std::optional<Prepared> prepare(const jpeg_decompress_struct &info)
{
    const int count = info.num_components;
    const bool grey = count == 1 && info.jpeg_color_space == JCS_GRAYSCALE;
    const bool ycc = count == 3 && info.jpeg_color_space == JCS_YCbCr;
    if (info.progressive_mode || info.arith_code || info.data_precision != 8 || info.comps_in_scan != count ||
        (!grey && !ycc))
        return std::nullopt;
    if (info.image_width == 0 || info.image_height == 0 || !info.src || !info.src->next_input_byte)
        return std::nullopt;
    Prepared prepared;
    prepared.width = int(info.image_width);
    prepared.height = int(info.image_height);
    for (int k = 0; k < count; ++k) {
        const jpeg_component_info *component = info.cur_comp_info[k];
        if (!component || component->h_samp_factor < 1 || component->h_samp_factor > 2 ||
            component->v_samp_factor < 1 || component->v_samp_factor > 2)
            return std::nullopt;
        prepared.maxH = std::max(prepared.maxH, component->h_samp_factor);
        prepared.maxV = std::max(prepared.maxV, component->v_samp_factor);
    }
    std::array<bool, 4> seen{};
    for (int k = 0; k < count; ++k) {
        const jpeg_component_info *component = info.cur_comp_info[k];
        const int index = component->component_index;
        if (index < 0 || index >= count || seen[size_t(index)] || component->dc_tbl_no < 0 ||
            component->dc_tbl_no >= NUM_HUFF_TBLS || component->ac_tbl_no < 0 ||
            component->ac_tbl_no >= NUM_HUFF_TBLS || component->quant_tbl_no < 0 ||
            component->quant_tbl_no >= NUM_QUANT_TBLS || !info.quant_tbl_ptrs[component->quant_tbl_no])
            return std::nullopt;
        seen[size_t(index)] = true;
        JpegDcScan::Component scanComponent;
        if (count > 1) {
            scanComponent.horizontalBlocks = component->h_samp_factor;
            scanComponent.verticalBlocks = component->v_samp_factor;
        }
        scanComponent.dcTable =
            tableOf(prepared, info.dc_huff_tbl_ptrs[component->dc_tbl_no], JpegHuffmanTable::Kind::dc);
        scanComponent.acTable =
            tableOf(prepared, info.ac_huff_tbl_ptrs[component->ac_tbl_no], JpegHuffmanTable::Kind::ac);
        if (!scanComponent.dcTable || !scanComponent.acTable)
            return std::nullopt;
        prepared.layout.components.push_back(scanComponent);
        prepared.frameIndex.push_back(index);
        prepared.quantisation.push_back(info.quant_tbl_ptrs[component->quant_tbl_no]->quantval[0]);
        prepared.h.push_back(component->h_samp_factor);
        prepared.v.push_back(component->v_samp_factor);
    }
    // One component: its blocks one after another, row by row; several: MCUs of each one's blocks.
    const int mcuWidth = count > 1 ? 8 * prepared.maxH : 8;
    const int mcuHeight = count > 1 ? 8 * prepared.maxV : 8;
    prepared.layout.mcusAcross = divideUp(prepared.width, mcuWidth);
    prepared.layout.mcusDown = divideUp(prepared.height, mcuHeight);
    prepared.layout.restartInterval = int(info.restart_interval);
    prepared.data =
        JpegEntropyData::read(std::span<const uint8_t>(info.src->next_input_byte, info.src->bytes_in_buffer),
                              info.restart_interval > 0);
    if (!prepared.data)
        return std::nullopt;
    return prepared;
}

std::optional<std::vector<JpegDcScan::Plane>> readPlanes(const Prepared &prepared,
                                                         const JpegDcImage::Options &options)
{
    DecodingThreadTeam team(options.maxHelpers);
    const int chunks = options.chunks > 0 ? options.chunks : team.size();
    return JpegDcScan::read(prepared.layout, *prepared.data, chunks, &team, options.diagnostics);
}

// A component's samples at an eighth: each block's DC coefficient dequantised, as libjpeg's 1 × 1
// inverse DCT rounds it, on the grid of the full-resolution component (its blocks that hold
// image), then brought up to the image's eighth grid: a triangle filter (3/4 of the nearer sample,
// 1/4 of the other) where the component is subsampled, as libjpeg's fancy upsampling.
std::vector<uint8_t> samplesOf(const Prepared &prepared, const JpegDcScan::Plane &plane, int k)
{
    const int width = divideUp(prepared.width, 8);
    const int height = divideUp(prepared.height, 8);
    const int fx = prepared.maxH / prepared.h[size_t(k)];
    const int fy = prepared.maxV / prepared.v[size_t(k)];
    const int blocksAcross = std::min(
        plane.width, divideUp(divideUp(qint64(prepared.width) * prepared.h[size_t(k)], prepared.maxH), 8));
    const int blocksDown = std::min(
        plane.height, divideUp(divideUp(qint64(prepared.height) * prepared.v[size_t(k)], prepared.maxV), 8));
    const qint64 step = prepared.quantisation[size_t(k)];
    std::vector<uint8_t> small(size_t(blocksAcross) * size_t(blocksDown));
    for (int y = 0; y < blocksDown; ++y) {
        for (int x = 0; x < blocksAcross; ++x) {
            const qint64 value =
                ((qint64(plane.dc[size_t(y) * size_t(plane.width) + size_t(x)]) * step + 4) >> 3) + 128;
            small[size_t(y) * size_t(blocksAcross) + size_t(x)] = uint8_t(std::clamp<qint64>(value, 0, 255));
        }
    }
    if (fx == 1 && fy == 1 && blocksAcross == width && blocksDown == height)
        return small;
    // For each output coordinate, its nearer and farther source sample and the nearer one's weight
    // in quarters.
    struct Tap {
        int nearer;
        int farther;
        int weight;
    };
    const auto taps = [](int count, int factor, int sources) {
        std::vector<Tap> result(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const int nearer = std::min(i / factor, sources - 1);
            if (factor == 1) {
                result[size_t(i)] = {nearer, nearer, 4};
                continue;
            }
            const int farther = std::clamp((i & 1) ? nearer + 1 : nearer - 1, 0, sources - 1);
            result[size_t(i)] = {nearer, farther, 3};
        }
        return result;
    };
    const std::vector<Tap> across = taps(width, fx, blocksAcross);
    const std::vector<Tap> down = taps(height, fy, blocksDown);
    std::vector<uint8_t> samples(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const Tap &row = down[size_t(y)];
        const uint8_t *nearRow = small.data() + size_t(row.nearer) * size_t(blocksAcross);
        const uint8_t *farRow = small.data() + size_t(row.farther) * size_t(blocksAcross);
        uint8_t *out = samples.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const Tap &column = across[size_t(x)];
            const int nearSum =
                row.weight * nearRow[column.nearer] + (4 - row.weight) * farRow[column.nearer];
            const int farSum =
                row.weight * nearRow[column.farther] + (4 - row.weight) * farRow[column.farther];
            out[x] = uint8_t((column.weight * nearSum + (4 - column.weight) * farSum + 8) >> 4);
        }
    }
    return samples;
}

// libjpeg's YCbCr to RGB conversion (JFIF), in its fixed point, so that equal samples give equal
// pixels.
struct YccTables {
    std::array<int, 256> crToR{};
    std::array<int, 256> cbToB{};
    std::array<qint64, 256> crToG{};
    std::array<qint64, 256> cbToG{};
    YccTables()
    {
        constexpr int scaleBits = 16;
        constexpr qint64 half = qint64(1) << (scaleBits - 1);
        const auto fix = [](double x) { return qint64(x * double(qint64(1) << scaleBits) + 0.5); };
        for (int i = 0; i < 256; ++i) {
            const qint64 x = i - 128;
            crToR[size_t(i)] = int((fix(1.40200) * x + half) >> scaleBits);
            cbToB[size_t(i)] = int((fix(1.77200) * x + half) >> scaleBits);
            crToG[size_t(i)] = -fix(0.71414) * x;
            cbToG[size_t(i)] = -fix(0.34414) * x + half;
        }
    }
};

QImage toImage(const Prepared &prepared, const std::vector<JpegDcScan::Plane> &planes)
{
    const int width = divideUp(prepared.width, 8);
    const int height = divideUp(prepared.height, 8);
    std::vector<std::vector<uint8_t>> samples(planes.size());
    for (size_t k = 0; k < planes.size(); ++k)
        samples[size_t(prepared.frameIndex[k])] = samplesOf(prepared, planes[k], int(k));
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    static const YccTables tables;
    const auto clamp = [](qint64 value) { return quint32(std::clamp<qint64>(value, 0, 255)); };
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<quint32 *>(image.scanLine(y));
        const size_t row = size_t(y) * size_t(width);
        if (samples.size() == 1) {
            for (int x = 0; x < width; ++x) {
                const quint32 grey = samples[0][row + size_t(x)];
                out[x] = 0xFF000000u | grey << 16 | grey << 8 | grey;
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int luma = samples[0][row + size_t(x)];
            const size_t cb = samples[1][row + size_t(x)];
            const size_t cr = samples[2][row + size_t(x)];
            const quint32 r = clamp(luma + tables.crToR[cr]);
            const quint32 g = clamp(luma + ((tables.cbToG[cb] + tables.crToG[cr]) >> 16));
            const quint32 b = clamp(luma + tables.cbToB[cb]);
            out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return image;
}

// A libjpeg instance that reads a header from memory; its fatal errors jump back to the setjmp.
struct HeaderReader {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump;
    std::optional<Prepared> prepared;
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    std::longjmp(*static_cast<std::jmp_buf *>(info->client_data), 1);
}

void silence(j_common_ptr)
{
}

// Reads the header of `jpeg` and prepares its scan; nothing when libjpeg refuses it.
std::optional<Prepared> prepareFile(const QByteArray &jpeg)
{
    if (jpeg.isEmpty())
        return std::nullopt;
    const auto reader = std::make_unique<HeaderReader>();
    jpeg_decompress_struct &info = reader->info;
    info.err = jpeg_std_error(&reader->errors);
    reader->errors.error_exit = errorExit;
    reader->errors.output_message = silence;
    info.client_data = &reader->jump;
    if (setjmp(reader->jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
        reader->prepared = prepare(info);
    jpeg_destroy_decompress(&info);
    return std::move(reader->prepared);
}

} // namespace

QImage JpegDcImage::fromHeader(const jpeg_decompress_struct &info, const Options &options)
{
    const std::optional<Prepared> prepared = prepare(info);
    if (!prepared)
        return QImage();
    const std::optional<std::vector<JpegDcScan::Plane>> planes = readPlanes(*prepared, options);
    return planes ? toImage(*prepared, *planes) : QImage();
}

QImage JpegDcImage::decode(const QByteArray &jpeg, const Options &options)
{
    const std::optional<Prepared> prepared = prepareFile(jpeg);
    if (!prepared)
        return QImage();
    const std::optional<std::vector<JpegDcScan::Plane>> planes = readPlanes(*prepared, options);
    return planes ? toImage(*prepared, *planes) : QImage();
}

std::optional<JpegDcImage::Coefficients> JpegDcImage::coefficients(const QByteArray &jpeg,
                                                                   const Options &options)
{
    const std::optional<Prepared> prepared = prepareFile(jpeg);
    if (!prepared)
        return std::nullopt;
    std::optional<std::vector<JpegDcScan::Plane>> planes = readPlanes(*prepared, options);
    if (!planes)
        return std::nullopt;
    Coefficients result;
    result.planes.resize(planes->size());
    result.quantisation.resize(planes->size());
    for (size_t k = 0; k < planes->size(); ++k) {
        result.planes[size_t(prepared->frameIndex[k])] = std::move((*planes)[k]);
        result.quantisation[size_t(prepared->frameIndex[k])] = prepared->quantisation[k];
    }
    return result;
}

} // namespace mirvak
