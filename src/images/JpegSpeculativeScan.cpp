#include "images/JpegSpeculativeScan.h"

#include "images/DecodingThreadTeam.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>

namespace mirvak {
namespace {

using Step = JpegBlockSkipper::Step;

// Where a block starts.
struct State {
    uint32_t position;
    uint16_t slot;
};

// The states kept of the first blocks of each chunk's walk, which are all a walk from an earlier
// chunk can join (the walks fall in step within a few hundred bits).
constexpr size_t kKeptStates = 2048;

// How a walk past a chunk's end stopped.
struct Follow {
    enum class Outcome { joined, endOfData, bound, invalid };
    Outcome outcome = Outcome::invalid;
    std::vector<int16_t> differences; // of the blocks it read
    int chunk = 0;                    // joined: the chunk whose block it reached ...
    size_t block = 0;                 // ... and which one
    uint64_t position = 0;            // bound: the state it stopped in
    int slot = 0;
};

struct Chunk {
    uint64_t begin = 0;
    uint64_t end = 0;
    std::vector<State> states;        // of its walk's first blocks
    std::vector<int16_t> differences; // of all its walk's blocks
    // Where the walk stopped: the first block state at or past the end.
    uint64_t position = 0;
    int slot = 0;
    bool endOfData = false; // the walk reached the end of the data
    bool invalid = false;   // the first chunk met invalid data
    Follow follow;
};

class Speculation
{
public:
    Speculation(const JpegBlockSkipper &skipper, int chunkCount, uint64_t joinSearchBits)
        : m_skipper(skipper), m_chunks(size_t(chunkCount))
    {
        const uint64_t bits = skipper.bits();
        for (int c = 0; c < chunkCount; ++c) {
            m_chunks[size_t(c)].begin = bits * uint64_t(c) / uint64_t(chunkCount);
            m_chunks[size_t(c)].end = bits * uint64_t(c + 1) / uint64_t(chunkCount);
        }
        m_bound = joinSearchBits > 0 ? joinSearchBits
                                     : std::max<uint64_t>(2 * (bits / uint64_t(chunkCount)), 1 << 16);
    }

    // Walks chunk c from its start to its end.
    void walk(int c, std::atomic<int> &droppedGuesses)
    {
        Chunk &chunk = m_chunks[size_t(c)];
        uint64_t position = chunk.begin;
        int slot = 0;
        chunk.differences.reserve(size_t((chunk.end - chunk.begin) / 40 + 16));
        while (position < chunk.end) {
            int difference = 0;
            const uint64_t start = position;
            const int startSlot = slot;
            const Step step = m_skipper.step(position, slot, difference);
            if (step == Step::block) {
                if (chunk.states.size() < kKeptStates && chunk.states.size() == chunk.differences.size())
                    chunk.states.push_back({uint32_t(start), uint16_t(startSlot)});
                chunk.differences.push_back(int16_t(difference));
                continue;
            }
            if (step == Step::endOfData) {
                chunk.endOfData = true;
                break;
            }
            if (c == 0) { // the one walk that starts where a block certainly does
                chunk.invalid = true;
                break;
            }
            // A wrong guess: none of its blocks can be one of the right walk's.
            ++droppedGuesses;
            chunk.states.clear();
            chunk.differences.clear();
            position = start + 1;
            slot = 0;
        }
        if (position >= m_skipper.bits())
            chunk.endOfData = true;
        chunk.position = position;
        chunk.slot = slot;
    }

    // Walks on from where chunk c stopped until it joins a later chunk's walk.
    void followChunk(int c)
    {
        Chunk &chunk = m_chunks[size_t(c)];
        if (chunk.endOfData || chunk.invalid)
            return;
        chunk.follow = follow(chunk.position, chunk.slot, c + 1, chunk.position + m_bound);
    }

    Follow follow(uint64_t position, int slot, int nextChunk, uint64_t bound) const
    {
        Follow result;
        size_t chunkIndex = size_t(nextChunk);
        size_t block = 0;
        for (;;) {
            // The first later chunk whose kept states reach this far, and its first state not before it.
            while (chunkIndex < m_chunks.size() && (m_chunks[chunkIndex].states.empty() ||
                                                    m_chunks[chunkIndex].states.back().position < position)) {
                ++chunkIndex;
                block = 0;
            }
            if (chunkIndex < m_chunks.size()) {
                const std::vector<State> &states = m_chunks[chunkIndex].states;
                while (states[block].position < position)
                    ++block;
                if (states[block].position == position && states[block].slot == slot) {
                    result.outcome = Follow::Outcome::joined;
                    result.chunk = int(chunkIndex);
                    result.block = block;
                    return result;
                }
            }
            if (position >= bound) {
                result.outcome = Follow::Outcome::bound;
                result.position = position;
                result.slot = slot;
                return result;
            }
            int difference = 0;
            const Step step = m_skipper.step(position, slot, difference);
            if (step != Step::block) {
                result.outcome =
                    step == Step::endOfData ? Follow::Outcome::endOfData : Follow::Outcome::invalid;
                return result;
            }
            result.differences.push_back(int16_t(difference));
        }
    }

    // The chain of walks from the first chunk's: every block's DC difference in order.
    std::optional<std::vector<int16_t>> chain(uint64_t blocks, DecodingThreadTeam *team,
                                              JpegSpeculativeScan::Diagnostics *diagnostics) const
    {
        // The runs of differences that make the chain; `follows` keeps those read on by this thread.
        struct Run {
            const int16_t *first;
            size_t count;
        };
        std::vector<Run> runs;
        std::vector<std::unique_ptr<Follow>> follows;
        uint64_t total = 0;
        const auto take = [&](const std::vector<int16_t> &differences, size_t from) {
            total += differences.size() - from;
            if (from < differences.size())
                runs.push_back({differences.data() + from, differences.size() - from});
            return total <= blocks; // otherwise more blocks than the image has
        };
        size_t c = 0;
        size_t from = 0;
        for (;;) {
            const Chunk &chunk = m_chunks[c];
            if (chunk.invalid || !take(chunk.differences, from))
                return std::nullopt;
            if (chunk.endOfData)
                break;
            const Follow *follow = &chunk.follow;
            while (follow->outcome == Follow::Outcome::bound) {
                if (!take(follow->differences, 0))
                    return std::nullopt;
                if (diagnostics)
                    ++diagnostics->unboundedRuns;
                follows.push_back(std::make_unique<Follow>(this->follow(
                    follow->position, follow->slot, int(c + 1), std::numeric_limits<uint64_t>::max())));
                follow = follows.back().get();
            }
            if (follow->outcome == Follow::Outcome::invalid || !take(follow->differences, 0))
                return std::nullopt;
            if (follow->outcome == Follow::Outcome::endOfData)
                break;
            c = size_t(follow->chunk);
            from = follow->block;
            if (diagnostics)
                diagnostics->joinBits.push_back(
                    uint32_t(m_chunks[c].states[from].position - m_chunks[c].begin));
        }
        if (total != blocks)
            return std::nullopt;
        std::vector<size_t> offsets(runs.size());
        for (size_t r = 1; r < runs.size(); ++r)
            offsets[r] = offsets[r - 1] + runs[r - 1].count;
        std::vector<int16_t> differences(static_cast<size_t>(blocks));
        DecodingThreadTeam::forEach(team, int(runs.size()), [&](int r) {
            const Run &run = runs[size_t(r)];
            std::memcpy(differences.data() + offsets[size_t(r)], run.first, run.count * sizeof(int16_t));
        });
        return differences;
    }

private:
    const JpegBlockSkipper &m_skipper;
    std::vector<Chunk> m_chunks;
    uint64_t m_bound = 0; // how far a walk goes past its chunk's end looking for a join
};

} // namespace

std::optional<std::vector<int16_t>> JpegSpeculativeScan::read(const JpegBlockSkipper &skipper,
                                                              uint64_t blocks, const Chunking &chunking,
                                                              DecodingThreadTeam *team,
                                                              Diagnostics *diagnostics)
{
    // Positions are kept in 32 bits; slots in 16.
    if (skipper.bits() >= (uint64_t(1) << 32) || skipper.blocksPerMcu() > 0xFFFF || blocks == 0)
        return std::nullopt;
    // No chunk shorter than a few bytes.
    const int chunkCount =
        int(std::clamp<uint64_t>(skipper.bits() / 64, 1, uint64_t(std::max(1, chunking.chunks))));
    Speculation speculation(skipper, chunkCount, chunking.joinSearchBits);
    std::atomic<int> droppedGuesses{0};
    DecodingThreadTeam::forEach(team, chunkCount, [&](int c) { speculation.walk(c, droppedGuesses); });
    DecodingThreadTeam::forEach(team, chunkCount - 1, [&](int c) { speculation.followChunk(c); });
    if (diagnostics) {
        diagnostics->chunks = chunkCount;
        diagnostics->droppedGuesses += droppedGuesses;
    }
    return speculation.chain(blocks, team, diagnostics);
}

} // namespace mirvak
