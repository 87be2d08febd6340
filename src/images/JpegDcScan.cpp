#include "images/JpegDcScan.h"

#include "images/DecodingThreadTeam.h"
#include "images/JpegBlockSkipper.h"
#include "images/JpegEntropyData.h"

#include <atomic>
#include <functional>

namespace mirvak {
namespace {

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
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const std::function<void(int)> member = [&](int) {
        for (size_t i = next.fetch_add(1); i < intervals && !failed; i = next.fetch_add(1)) {
            const uint64_t firstMcu = uint64_t(i) * uint64_t(layout.restartInterval);
            const uint64_t blocks = std::min<uint64_t>(layout.restartInterval, mcus - firstMcu) * perMcu;
            const JpegBlockSkipper skipper(data.bytes() + data.intervalStart(i),
                                           uint64_t(data.intervalStart(i + 1) - data.intervalStart(i)) * 8,
                                           mcuTables);
            int16_t *out = differences.data() + firstMcu * perMcu;
            uint64_t position = 0;
            int slot = 0;
            for (uint64_t b = 0; b < blocks; ++b) {
                int difference = 0;
                if (skipper.step(position, slot, difference) != JpegBlockSkipper::Step::block) {
                    failed = true;
                    break;
                }
                out[b] = int16_t(difference);
            }
        }
    };
    if (team && team->size() > 1 && intervals > 1)
        team->run(member);
    else
        member(0);
    return !failed;
}

} // namespace

std::optional<std::vector<JpegDcScan::Plane>> JpegDcScan::read(const Layout &layout,
                                                               const JpegEntropyData &data, int chunks,
                                                               DecodingThreadTeam *team,
                                                               Diagnostics *diagnostics)
{
    if (layout.components.empty() || layout.mcusAcross <= 0 || layout.mcusDown <= 0 ||
        layout.restartInterval < 0)
        return std::nullopt;
    std::vector<JpegBlockSkipper::Tables> mcuTables;
    std::vector<SlotPlace> places;
    std::vector<Plane> planes;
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
        Plane plane;
        plane.width = layout.mcusAcross * component.horizontalBlocks;
        plane.height = layout.mcusDown * component.verticalBlocks;
        plane.dc.resize(size_t(plane.width) * size_t(plane.height));
        planes.push_back(std::move(plane));
    }
    if (mcuTables.size() > 10)
        return std::nullopt;
    const uint64_t mcus = uint64_t(layout.mcusAcross) * uint64_t(layout.mcusDown);
    const uint64_t blocks = mcus * mcuTables.size();
    const uint64_t intervals = layout.restartInterval > 0 ? (mcus + uint64_t(layout.restartInterval) - 1) /
                                                                uint64_t(layout.restartInterval)
                                                          : 1;
    if (data.intervalCount() != intervals)
        return std::nullopt;
    if (diagnostics)
        diagnostics->intervals = int(intervals);

    std::vector<int16_t> differences;
    if (intervals == 1) {
        const JpegBlockSkipper skipper(data.bytes(), uint64_t(data.size()) * 8, mcuTables);
        std::optional<std::vector<int16_t>> read = JpegSpeculativeScan::read(
            skipper, blocks, chunks, team, diagnostics ? &diagnostics->speculation : nullptr);
        if (!read)
            return std::nullopt;
        differences = std::move(*read);
    } else {
        differences.resize(size_t(blocks));
        if (!readIntervals(layout, data, mcuTables, mcus, differences, team))
            return std::nullopt;
    }

    // Each component's DC coefficients are the running sums of its differences, which start again
    // from 0 at every restart interval.
    std::vector<int32_t> predictors(planes.size(), 0);
    const int16_t *difference = differences.data();
    for (uint64_t mcu = 0; mcu < mcus; ++mcu) {
        if (layout.restartInterval > 0 && mcu % uint64_t(layout.restartInterval) == 0)
            std::fill(predictors.begin(), predictors.end(), 0);
        const int mcuX = int(mcu % uint64_t(layout.mcusAcross));
        const int mcuY = int(mcu / uint64_t(layout.mcusAcross));
        for (const SlotPlace &place : places) {
            const Component &component = layout.components[size_t(place.component)];
            Plane &plane = planes[size_t(place.component)];
            int32_t &predictor = predictors[size_t(place.component)];
            predictor = int32_t(uint32_t(predictor) + uint32_t(int32_t(*difference++)));
            const int x = mcuX * component.horizontalBlocks + place.dx;
            const int y = mcuY * component.verticalBlocks + place.dy;
            plane.dc[size_t(y) * size_t(plane.width) + size_t(x)] = predictor;
        }
    }
    return planes;
}

} // namespace mirvak
