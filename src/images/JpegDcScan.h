#pragma once
// The DC coefficient of every block of a sequential Huffman-coded JPEG scan that holds all of the
// image's components, read on several threads at once. The AC coefficients are skipped, not
// decoded: the DC coefficients alone make the image at an eighth of its size (one pixel a block).
//
// Restart intervals are independent and are read side by side; a scan without restart markers is
// read in chunks (JpegSpeculativeScan).

#include "images/JpegHuffmanTable.h"
#include "images/JpegSpeculativeScan.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirvak {

class DecodingThreadTeam;
class JpegEntropyData;

class JpegDcScan
{
public:
    struct Component {
        // Blocks of the component in each MCU (its sampling factors; 1 × 1 when the scan has one
        // component).
        int horizontalBlocks = 1;
        int verticalBlocks = 1;
        const JpegHuffmanTable *dcTable = nullptr;
        const JpegHuffmanTable *acTable = nullptr;
    };
    struct Layout {
        std::vector<Component> components; // in scan order
        int mcusAcross = 0;                // a scan of one component: its blocks across and down
        int mcusDown = 0;
        int restartInterval = 0; // MCUs; 0: none
    };
    struct Plane {
        int width = 0; // blocks: mcusAcross × horizontalBlocks
        int height = 0;
        std::vector<int16_t> dc; // the quantised DC coefficients, row by row
    };
    struct Diagnostics {
        int intervals = 0;
        JpegSpeculativeScan::Diagnostics speculation;
    };

    // The planes of the scan's components, in scan order. `chunking`: how a scan without restart
    // markers is cut into parts (usually a few for each member of the team). Nothing when the data
    // does not match the layout: too few or too many blocks, invalid codes, intervals of the wrong
    // length.
    static std::optional<std::vector<Plane>> read(const Layout &layout, const JpegEntropyData &data,
                                                  const JpegSpeculativeScan::Chunking &chunking,
                                                  DecodingThreadTeam *team,
                                                  Diagnostics *diagnostics = nullptr);
};

} // namespace mirvak
