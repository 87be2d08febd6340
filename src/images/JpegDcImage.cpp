/*
 * Turns a header libjpeg has parsed into a Prepared, has the scan's DC coefficients read into
 * planes, and converts these to RGB pixels or hands them out raw. The compressed bytes are only
 * viewed, so the source buffer must stay alive until the planes are read. decode() and
 * coefficients() run a libjpeg instance of their own for the header, fromHeader() uses the
 * caller's; readPlanes() then serves all three. Planes and per-component vectors stay in scan
 * order until frameIndex maps them to frame order at the end. A failure at any stage gives a null
 * image or nothing.
 */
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
    // A deque, because push_back leaves the addresses of earlier elements valid; a growing vector
    // would move them and break the layout's pointers.
    std::deque<JpegHuffmanTable> tables; // the layout points into it (a Prepared is moved, never copied)
    // The JHUFF_TBL pointers serve only as keys while prepare() runs. They belong to libjpeg and
    // dangle once prepareFile() has destroyed its instance.
    std::vector<std::pair<const JHUFF_TBL *, const JpegHuffmanTable *>> built; // each table once
    JpegDcScan::Layout layout;
    // Per component of the scan.
    std::vector<int> frameIndex;
    std::vector<int> quantisation; // the DC step
    std::vector<int> h;
    std::vector<int> v;
    std::span<const uint8_t> scan; // the rest of the file, from the scan's data on
};

// Rounds up, for a value of at least 0 and a positive divisor: 4001 pixels in blocks of 8 give
// 4008 / 8 = 501.
int divideUp(qint64 value, qint64 divisor)
{
    return int((value + divisor - 1) / divisor);
}

// Builds a table on first use and returns the same one when another component shares it. Null
// means that the file never defined the table or that it could not be built, and prepare() then
// gives up.
const JpegHuffmanTable *tableOf(Prepared &prepared, const JHUFF_TBL *table, JpegHuffmanTable::Kind kind)
{
    if (!table)
        return nullptr;
    for (const auto &[from, made] : prepared.built) {
        if (from == table) // DC and AC tables are apart in libjpeg: one pointer is one kind
            return made;
    }
    std::optional<JpegHuffmanTable> built = JpegHuffmanTable::build(table->bits, table->huffval, kind);
    if (!built)
        return nullptr;
    prepared.tables.push_back(*built);
    prepared.built.emplace_back(table, &prepared.tables.back());
    return &prepared.tables.back();
}

// Needs jpeg_read_header to have succeeded, since cur_comp_info and comps_in_scan describe the
// scan whose header was read last. It changes nothing in `info`.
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
    // With factors of 1 and 2 alone, maxH / h and maxV / v are exactly 1 or 2, which the
    // upsampling in ComponentSamples relies on.
    for (int k = 0; k < count; ++k) {
        const jpeg_component_info *component = info.cur_comp_info[k];
        if (!component || component->h_samp_factor < 1 || component->h_samp_factor > 2 ||
            component->v_samp_factor < 1 || component->v_samp_factor > 2)
            return std::nullopt;
        prepared.maxH = std::max(prepared.maxH, component->h_samp_factor);
        prepared.maxV = std::max(prepared.maxV, component->v_samp_factor);
    }
    // Indices below `count` that do not repeat make frameIndex a permutation, so each frame
    // component is found once when the planes are reordered.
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
        // A scan of one component has one block per MCU whatever its sampling factors say, so they
        // must not reach the layout.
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
    // With luma sampled 2 × 2 an MCU covers 16 × 16 pixels, so an image 4001 wide has 251 MCUs
    // across, the last one mostly filler.
    const int mcuHeight = count > 1 ? 8 * prepared.maxV : 8;
    prepared.layout.mcusAcross = divideUp(prepared.width, mcuWidth);
    prepared.layout.mcusDown = divideUp(prepared.height, mcuHeight);
    prepared.layout.restartInterval = int(info.restart_interval);
    // After the header, the source's next byte is the first one of the entropy-coded data. The
    // span does not own it.
    prepared.scan = std::span<const uint8_t>(info.src->next_input_byte, info.src->bytes_in_buffer);
    return prepared;
}

std::optional<std::vector<JpegDcScan::Plane>> readPlanes(const Prepared &prepared, DecodingThreadTeam &team,
                                                         const JpegDcImage::Options &options)
{
    // Made once the team is, so that its threads start meanwhile.
    const std::optional<JpegEntropyData> data =
        JpegEntropyData::read(prepared.scan, prepared.layout.restartInterval > 0, &team);
    if (!data)
        return std::nullopt;
    // Several chunks a thread: a thread that another process holds up then delays only a small one.
    const int chunks = options.chunks > 0 ? options.chunks : 4 * team.size();
    return JpegDcScan::read(prepared.layout, *data, {chunks, options.joinSearchBits}, &team,
                            options.diagnostics);
}

// A component's samples on the image's eighth grid: each block's DC coefficient dequantised, as
// libjpeg's 1 × 1 inverse DCT rounds it; where the component is subsampled, brought up to the grid
// by a triangle filter (3/4 of the nearer sample, 1/4 of the other), as libjpeg's fancy upsampling.
class ComponentSamples
{
public:
    // `k` is the component's place in the scan, not in the frame. The plane is kept by pointer and
    // must outlive this object.
    ComponentSamples(const Prepared &prepared, const JpegDcScan::Plane &plane, int k)
        : m_plane(&plane), m_step(prepared.quantisation[size_t(k)])
    {
        const int fx = prepared.maxH / prepared.h[size_t(k)];
        const int fy = prepared.maxV / prepared.v[size_t(k)];
        // The blocks that hold image (the plane also has those that only fill out MCUs).
        const int blocksAcross =
            std::min(plane.width,
                     divideUp(divideUp(qint64(prepared.width) * prepared.h[size_t(k)], prepared.maxH), 8));
        // For example, 1000 rows with 16-row MCUs give luma 63 × 2 = 126 block rows, of which 125
        // hold image. Filler blocks must not be blended into the edge.
        const int blocksDown =
            std::min(plane.height,
                     divideUp(divideUp(qint64(prepared.height) * prepared.v[size_t(k)], prepared.maxV), 8));
        m_across = taps(divideUp(prepared.width, 8), fx, blocksAcross);
        m_down = taps(divideUp(prepared.height, 8), fy, blocksDown);
        m_subsampled = fx > 1 || fy > 1;
    }

    // Writes one sample per output column. Rows are found by the plane's full width, filler
    // included, not by the number of blocks that hold image.
    void row(int y, uint8_t *out) const
    {
        const Tap &down = m_down[size_t(y)];
        const int16_t *nearRow = m_plane->dc.data() + size_t(down.nearer) * size_t(m_plane->width);
        if (!m_subsampled) {
            for (size_t x = 0; x < m_across.size(); ++x)
                out[x] = sample(nearRow[m_across[x].nearer]);
            return;
        }
        const int16_t *farRow = m_plane->dc.data() + size_t(down.farther) * size_t(m_plane->width);
        for (size_t x = 0; x < m_across.size(); ++x) {
            const Tap &across = m_across[x];
            const int nearSum = down.weight * sample(nearRow[across.nearer]) +
                                (4 - down.weight) * sample(farRow[across.nearer]);
            const int farSum = down.weight * sample(nearRow[across.farther]) +
                               (4 - down.weight) * sample(farRow[across.farther]);
            // Both sums are in quarters, so the total is in sixteenths and 8 rounds it. With near
            // row 100 and 80, far row 60 and 40, and weights of 3, the sums are 360 and 280,
            // giving (1080 + 280 + 8) >> 4 = 85.
            out[x] = uint8_t((across.weight * nearSum + (4 - across.weight) * farSum + 8) >> 4);
        }
    }

private:
    // An output coordinate's nearer and farther source samples and the nearer one's weight in
    // quarters.
    struct Tap {
        int nearer;
        int farther;
        int weight;
    };
    // With factor 2, source s covers outputs 2s and 2s + 1, so an even output leans towards the
    // source before and an odd one towards the source after: output 4 blends 2 with 1, output 5
    // blends 2 with 3. At the edges the clamp makes both the same source. `sources` must be at
    // least 1.
    static std::vector<Tap> taps(int count, int factor, int sources)
    {
        std::vector<Tap> result(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const int nearer = std::clamp(i / factor, 0, sources - 1);
            // The full weight of 4 cancels the farther sample, so a component subsampled in one
            // direction only can go through the same blend.
            if (factor == 1) {
                result[size_t(i)] = {nearer, nearer, 4};
                continue;
            }
            const int farther = std::clamp((i & 1) ? nearer + 1 : nearer - 1, 0, sources - 1);
            result[size_t(i)] = {nearer, farther, 3};
        }
        return result;
    }
    // A DC coefficient is 8 times the block's mean, less the level shift of 128. A dc of 50 with
    // step 3 gives (150 + 4) >> 3 = 19, so 147. The clamp catches values that quantisation pushed
    // out of range.
    int sample(int16_t dc) const
    {
        return int(std::clamp<qint64>(((qint64(dc) * m_step + 4) >> 3) + 128, 0, 255));
    }

    const JpegDcScan::Plane *m_plane;
    qint64 m_step;
    std::vector<Tap> m_across;
    std::vector<Tap> m_down;
    bool m_subsampled = false;
};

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
            // The green parts stay in 16-bit fixed point because they are added before the shift.
            // Rounding must happen once for the sum, so only the Cb table includes `half`.
            crToG[size_t(i)] = -fix(0.71414) * x;
            cbToG[size_t(i)] = -fix(0.34414) * x + half;
        }
    }
};

QImage toImage(const Prepared &prepared, const std::vector<JpegDcScan::Plane> &planes,
               DecodingThreadTeam &team)
{
    const int width = divideUp(prepared.width, 8);
    const int height = divideUp(prepared.height, 8);
    std::vector<ComponentSamples> components;
    for (size_t f = 0; f < planes.size(); ++f) {
        // `f` counts in frame order, so that the components come out as Y, Cb, Cr even if the scan
        // lists them otherwise.
        const int k = int(std::find(prepared.frameIndex.begin(), prepared.frameIndex.end(), int(f)) -
                          prepared.frameIndex.begin());
        components.emplace_back(prepared, planes[size_t(k)], k);
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    static const YccTables tables;
    const auto clamp = [](qint64 value) { return quint32(std::clamp<qint64>(value, 0, 255)); };
    constexpr int bandRows = 16;
    // A height of 501 makes 32 bands, the last with 5 rows. Bands write separate rows and have
    // their own sample buffers, so they need no lock.
    DecodingThreadTeam::forEach(&team, divideUp(height, bandRows), [&](int band) {
        std::vector<uint8_t> samples(size_t(width) * components.size());
        uint8_t *const luma = samples.data();
        uint8_t *const cb = luma + width;
        uint8_t *const cr = cb + width;
        for (int y = band * bandRows; y < std::min(height, (band + 1) * bandRows); ++y) {
            for (size_t c = 0; c < components.size(); ++c)
                components[c].row(y, samples.data() + c * size_t(width));
            // scanLine() detaches an image whose data is shared. This one has a single owner while
            // the bands run, so they all write to the same pixels.
            auto *out = reinterpret_cast<quint32 *>(image.scanLine(y));
            if (components.size() == 1) {
                for (int x = 0; x < width; ++x)
                    out[x] = 0xFF000000u | quint32(luma[x]) * 0x010101u;
                continue;
            }
            for (int x = 0; x < width; ++x) {
                const quint32 r = clamp(luma[x] + tables.crToR[cr[x]]);
                const quint32 g = clamp(luma[x] + ((tables.cbToG[cb[x]] + tables.crToG[cr[x]]) >> 16));
                const quint32 b = clamp(luma[x] + tables.cbToB[cb[x]]);
                out[x] = 0xFF000000u | r << 16 | g << 8 | b;
            }
        }
    });
    return image;
}

// A libjpeg instance that reads a header from memory; its fatal errors jump back to the setjmp.
struct HeaderReader {
    // Zeroed, so that jpeg_destroy_decompress is harmless even when jpeg_create_decompress fails
    // before it has set up anything.
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump;
    std::optional<Prepared> prepared;
};

// libjpeg requires that error_exit does not return. client_data must already point to a jmp_buf
// whose setjmp frame is still active.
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
    // On the heap, since locals changed between setjmp and longjmp have indeterminate values after
    // the jump; the pointer itself does not change.
    const auto reader = std::make_unique<HeaderReader>();
    jpeg_decompress_struct &info = reader->info;
    info.err = jpeg_std_error(&reader->errors);
    reader->errors.error_exit = errorExit;
    reader->errors.output_message = silence;
    info.client_data = &reader->jump;
    // Set before the first call that can fail. The jump must not skip C++ destructors, so keep
    // libjpeg calls directly in this function, with no such objects made between here and them.
    if (setjmp(reader->jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
        reader->prepared = prepare(info);
    // Only possible after prepare(), which reads tables that libjpeg owns. What remains in use is
    // its own copies and the view into `jpeg`.
    jpeg_destroy_decompress(&info);
    // The move is essential: a copy's layout would still point to the tables of the original,
    // which are freed with `reader`.
    return std::move(reader->prepared);
}

// The image of a prepared scan, or a null one when its data does not read.
QImage imageOf(const std::optional<Prepared> &prepared, const JpegDcImage::Options &options)
{
    if (!prepared)
        return QImage();
    DecodingThreadTeam team(options.maxHelpers);
    const std::optional<std::vector<JpegDcScan::Plane>> planes = readPlanes(*prepared, team, options);
    return planes ? toImage(*prepared, *planes, team) : QImage();
}

} // namespace

// The source's read position stays where it was, so after a null image the caller can go on
// decoding with the same libjpeg instance.
QImage JpegDcImage::fromHeader(const jpeg_decompress_struct &info, const Options &options)
{
    return imageOf(prepare(info), options);
}

QImage JpegDcImage::decode(const QByteArray &jpeg, const Options &options)
{
    return imageOf(prepareFile(jpeg), options);
}

std::optional<JpegDcImage::Coefficients> JpegDcImage::coefficients(const QByteArray &jpeg,
                                                                   const Options &options)
{
    const std::optional<Prepared> prepared = prepareFile(jpeg);
    if (!prepared)
        return std::nullopt;
    DecodingThreadTeam team(options.maxHelpers);
    std::optional<std::vector<JpegDcScan::Plane>> planes = readPlanes(*prepared, team, options);
    if (!planes)
        return std::nullopt;
    Coefficients result;
    result.planes.resize(planes->size());
    result.quantisation.resize(planes->size());
    for (size_t k = 0; k < planes->size(); ++k) {
        // A plane read second in the scan but third in the frame goes to index 2, and its
        // quantisation step must move with it.
        result.planes[size_t(prepared->frameIndex[k])] = std::move((*planes)[k]);
        result.quantisation[size_t(prepared->frameIndex[k])] = prepared->quantisation[k];
    }
    return result;
}

} // namespace mirvak
