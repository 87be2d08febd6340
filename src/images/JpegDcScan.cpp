/*
 * Reads the DC difference of every block, then sums the differences into one plane of coefficients
 * per component. The differences lie in scan order, at MCU number times blocks per MCU plus slot,
 * and both halves depend on that order. With several restart intervals each is read by itself; a
 * single one goes to JpegSpeculativeScan. The summing is also split into parts, which can run side
 * by side because the starting sums of each are known beforehand. Threads write to separate places
 * in shared vectors.
 */
#include "images/JpegDcScan.h"

#include "images/DecodingThreadTeam.h"
#include "images/JpegBlockSkipper.h"
#include "images/JpegEntropyData.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace mirvak {
namespace {

// What one slot of the MCU stands for; `places` runs parallel to `mcuTables`. With luma sampled 2
// × 2 and two chroma components there are six: four of luma, row by row, then one of each chroma.
struct SlotPlace {
    int component = 0;
    int dx = 0; // the block's place in the component's part of the MCU
    int dy = 0;
};

// Reads the `blocks` blocks of each restart interval by itself, side by side on the team; each
// interval's differences go to its place in `differences`.
bool readIntervals(const JpegDcScan::Layout &layout, const JpegEntropyData &data,
                   const std::vector<JpegBlockSkipper::Tables> &mcuTables, uint64_t mcus,
                   std::vector<int16_t> &differences, DecodingThreadTeam *team)
{
    const size_t intervals = data.intervalCount();
    const uint64_t perMcu = mcuTables.size();
    // Once one interval fails, those not yet begun return at once. The differences are then
    // incomplete and read() drops them.
    std::atomic<bool> failed{false};
    DecodingThreadTeam::forEach(team, int(intervals), [&](int i) {
        if (failed)
            return;
        const uint64_t firstMcu = uint64_t(i) * uint64_t(layout.restartInterval);
        // The last interval may be short: 1000 MCUs in intervals of 300 leave it 100. The
        // subtraction cannot wrap, because read() has checked that the number of intervals fits
        // the MCUs.
        const uint64_t blocks = std::min<uint64_t>(layout.restartInterval, mcus - firstMcu) * perMcu;
        // Decoding may look at bits beyond this interval, but step() rejects a block that ends
        // past the bit count given here.
        const JpegBlockSkipper skipper(
            data.bytes() + data.intervalStart(size_t(i)),
            uint64_t(data.intervalStart(size_t(i) + 1) - data.intervalStart(size_t(i))) * 8, mcuTables);
        int16_t *out = differences.data() + firstMcu * perMcu;
        uint64_t position = 0;
        int slot = 0;
        for (uint64_t b = 0; b < blocks; ++b) {
            int difference = 0;
            if (skipper.step(position, slot, difference) != JpegBlockSkipper::Step::block) {
                failed = true;
                return;
            }
            out[b] = int16_t(difference);
        }
    });
    return !failed;
}

} // namespace

// Returns the planes in the order of the layout's components, or nothing when the layout is out of
// range or the data does not match it.
std::optional<std::vector<JpegDcScan::Plane>> JpegDcScan::read(const Layout &layout,
                                                               const JpegEntropyData &data,
                                                               const JpegSpeculativeScan::Chunking &chunking,
                                                               DecodingThreadTeam *team,
                                                               Diagnostics *diagnostics)
{
    if (layout.components.empty() || layout.mcusAcross <= 0 || layout.mcusDown <= 0 ||
        layout.restartInterval < 0)
        return std::nullopt;
    std::vector<JpegBlockSkipper::Tables> mcuTables;
    std::vector<SlotPlace> places;
    for (size_t c = 0; c < layout.components.size(); ++c) {
        const Component &component = layout.components[c];
        if (!component.dcTable || !component.acTable || component.horizontalBlocks < 1 ||
            component.verticalBlocks < 1 || component.horizontalBlocks * component.verticalBlocks > 10)
            return std::nullopt;
        for (int dy = 0; dy < component.verticalBlocks; ++dy) {
            for (int dx = 0; dx < component.horizontalBlocks; ++dx) {
                mcuTables.push_back({component.dcTable, component.acTable});
                places.push_back({int(c), dx, dy});
            }
        }
    }
    // These limits also size the fixed arrays below: ten slots in slotComponent, four components
    // in `sums` and `predictors`. Raise them together.
    if (mcuTables.size() > 10 || layout.components.size() > 4)
        return std::nullopt;
    const uint64_t mcus = uint64_t(layout.mcusAcross) * uint64_t(layout.mcusDown);
    const uint64_t blocks = mcus * mcuTables.size();
    // A block takes at least two bits (a DC code and an AC code): a header that promises more
    // blocks than the data can hold is refused before anything is allocated for them.
    if (blocks > uint64_t(data.size()) * 4)
        return std::nullopt;
    const uint64_t intervals = layout.restartInterval > 0 ? (mcus + uint64_t(layout.restartInterval) - 1) /
                                                                uint64_t(layout.restartInterval)
                                                          : 1;
    // A lost or surplus interval would put all later blocks in the wrong place, and
    // readIntervals() relies on this match for its arithmetic.
    if (data.intervalCount() != intervals)
        return std::nullopt;
    if (diagnostics)
        diagnostics->intervals = int(intervals);

    std::vector<Plane> planes;
    for (const Component &component : layout.components) {
        Plane plane;
        // Planes cover whole MCUs, filler blocks included: 251 MCUs with two luma blocks across
        // make 502 columns.
        plane.width = layout.mcusAcross * component.horizontalBlocks;
        plane.height = layout.mcusDown * component.verticalBlocks;
        plane.dc.resize(size_t(plane.width) * size_t(plane.height));
        planes.push_back(std::move(plane));
    }
    std::vector<int16_t> differences;
    // Also taken when restart markers are in use but the interval is at least as long as the
    // image.
    if (intervals == 1) {
        const JpegBlockSkipper skipper(data.bytes(), uint64_t(data.size()) * 8, mcuTables);
        std::optional<std::vector<int16_t>> read = JpegSpeculativeScan::read(
            skipper, blocks, chunking, team, diagnostics ? &diagnostics->speculation : nullptr);
        if (!read)
            return std::nullopt;
        differences = std::move(*read);
    } else {
        differences.resize(size_t(blocks));
        if (!readIntervals(layout, data, mcuTables, mcus, differences, team))
            return std::nullopt;
    }

    // Each component's DC coefficients are the running sums of its differences, which start again
    // from 0 at every restart interval. The MCUs are placed in parts side by side: restart intervals,
    // or else rows of MCUs, each starting from the sums of the rows before it.
    const int restartInterval = intervals > 1 ? layout.restartInterval : 0;
    const uint64_t partMcus = restartInterval > 0 ? uint64_t(restartInterval) : uint64_t(layout.mcusAcross);
    const uint64_t parts = (mcus + partMcus - 1) / partMcus;
    const size_t componentCount = planes.size();
    const size_t perMcu = places.size();
    std::array<uint8_t, 10> slotComponent{};
    for (size_t slot = 0; slot < perMcu; ++slot)
        slotComponent[slot] = uint8_t(places[slot].component);
    // One row per part, one column per component. For restart intervals it stays zero, which is
    // exactly the predictor they begin with.
    std::vector<int32_t> starts(size_t(parts) * componentCount, 0);
    // Parts are handed out in batches, a few hundred in all.
    const uint64_t batch = std::max<uint64_t>(1, parts / 256);
    // For 1000 parts a batch holds 1000 / 256 = 3, which makes 334 batches; below 512 parts each
    // is a batch of its own.
    const int batches = int((parts + batch - 1) / batch);
    const auto partsOf = [&](int b, const auto &work) {
        for (uint64_t part = uint64_t(b) * batch; part < std::min(parts, uint64_t(b + 1) * batch); ++part)
            work(part, part * partMcus, std::min(mcus, (part + 1) * partMcus));
    };
    if (restartInterval == 0) {
        DecodingThreadTeam::forEach(team, batches, [&](int b) {
            partsOf(b, [&](uint64_t part, uint64_t first, uint64_t end) {
                // Unsigned, so that extreme differences in damaged data wrap around instead of
                // overflowing a signed integer, which is undefined.
                std::array<uint32_t, 4> sums{};
                const int16_t *difference = differences.data() + first * perMcu;
                for (uint64_t mcu = first; mcu < end; ++mcu, difference += perMcu)
                    for (size_t slot = 0; slot < perMcu; ++slot)
                        sums[slotComponent[slot]] += uint32_t(int32_t(difference[slot]));
                for (size_t c = 0; c < componentCount; ++c)
                    starts[part * componentCount + c] = int32_t(sums[c]);
            });
        });
        // Replaces each row's own sum by the total of the rows before it: sums of 5, -2 and 4
        // become starts of 0, 5 and 3. `sum` must be read before its entry is overwritten.
        std::vector<int32_t> running(componentCount, 0);
        for (uint64_t part = 0; part < parts; ++part) {
            for (size_t c = 0; c < componentCount; ++c) {
                const int32_t sum = starts[part * componentCount + c];
                starts[part * componentCount + c] = running[c];
                running[c] = int32_t(uint32_t(running[c]) + uint32_t(sum));
            }
        }
    }
    // Runs after all starts are final. No two parts share an MCU, so no two threads write the same
    // coefficient.
    DecodingThreadTeam::forEach(team, batches, [&](int b) {
        partsOf(b, [&](uint64_t part, uint64_t first, uint64_t end) {
            std::array<int32_t, 4> predictors{};
            std::copy_n(starts.data() + part * componentCount, componentCount, predictors.begin());
            const int16_t *difference = differences.data() + first * places.size();
            for (uint64_t mcu = first; mcu < end; ++mcu) {
                const int mcuX = int(mcu % uint64_t(layout.mcusAcross));
                const int mcuY = int(mcu / uint64_t(layout.mcusAcross));
                for (const SlotPlace &place : places) {
                    const Component &component = layout.components[size_t(place.component)];
                    Plane &plane = planes[size_t(place.component)];
                    int32_t &predictor = predictors[size_t(place.component)];
                    predictor = int32_t(uint32_t(predictor) + uint32_t(int32_t(*difference++)));
                    // Scan order becomes plane order here: with 2 × 2 blocks, the block at dx 1,
                    // dy 0 of the MCU in column 3, row 2 lands at x = 7, y = 4.
                    const int x = mcuX * component.horizontalBlocks + place.dx;
                    const int y = mcuY * component.verticalBlocks + place.dy;
                    plane.dc[size_t(y) * size_t(plane.width) + size_t(x)] =
                        int16_t(predictor); // as libjpeg stores it
                }
            }
        });
    });
    return planes;
}

} // namespace mirvak
