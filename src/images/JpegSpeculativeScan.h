#pragma once
// The DC differences of every block of one restart interval of a JPEG scan (the whole scan when
// it has no restart markers), read by several threads at once although the data cannot be split
// where a block starts.
//
// The data is cut into chunks. The first chunk's walk starts where the data does, in MCU slot 0;
// every other chunk's walk starts at its first bit, guessing that a block in slot 0 starts there,
// and records the DC difference of each block it reads up to its end, and the state (position,
// slot) of its first blocks.
// A guess that meets data no block can be read from is dropped and tried again a bit further on.
// Huffman-coded data synchronises itself: a walk that started in the wrong place soon reaches a
// state the right walk also reaches, and from then on both read the same blocks. So each walk then
// goes on past its chunk's end until it reaches a state recorded by a later chunk's walk; from that
// block on, the later walk is the right one when this one is. Starting from the first chunk, the
// joins make a chain of walks that reads every block once. Where no join is found within a bound,
// the chain goes on reading by itself until one is.

#include "images/JpegBlockSkipper.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirvak {

class DecodingThreadTeam;

class JpegSpeculativeScan
{
public:
    struct Diagnostics {
        int chunks = 0; // the data's length allowing: no chunk is shorter than 64 bits
        // For every join the chain made: how many bits the later walk had read by then.
        std::vector<uint32_t> joinBits;
        int unboundedRuns = 0; // times the chain read on by itself past a walk's bound
        int droppedGuesses = 0;
    };

    struct Chunking {
        int chunks = 1;
        // How far a walk looks past its chunk's end for a join before the chain reads on by itself;
        // 0: twice a chunk's length, and at least 65536 bits.
        uint64_t joinSearchBits = 0;
    };

    // The `blocks` DC differences read from bit 0 of the skipper's data in chunks, by the team's
    // members (by this thread alone without a team). Nothing when the data does not hold exactly
    // `blocks` valid blocks.
    static std::optional<std::vector<int16_t>> read(const JpegBlockSkipper &skipper, uint64_t blocks,
                                                    const Chunking &chunking, DecodingThreadTeam *team,
                                                    Diagnostics *diagnostics = nullptr);
};

} // namespace mirvak
