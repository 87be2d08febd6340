#pragma once
// Walks the marker segments of a JPEG file's header (ITU T.81, B.1.1), after its start-of-image
// marker, one segment at a time. Every read goes through a ByteCursor; every position and length
// is checked in 64 bits against the bytes before it is used.
//
// Readers of the header differ in how forgiving they are, so the walker takes their rules: whether
// fill bytes (FF FF ...) before a marker are skipped or make the header malformed, whether the
// markers without a length (RST0-7, TEM) are passed over, and whether a stray byte or a short tail
// where a marker must be is malformed or simply the end of the header. Whatever the rules, the walk
// ends at the start of scan (SOS) or the end of image (EOI) and never looks into the scan.
//
// A reader that has only the first part of a file (JpegHeadReader) learns from shortfall() when the
// walk ended for want of bytes, how many it needs, and where a walk over more of the same file takes
// up from.
//
// Byte-level, no shared state, any thread.

#include "platform/ByteCursor.h"

#include <cstdint>
#include <optional>
#include <span>

namespace mirvak {

class JpegSegmentWalker
{
public:
    static constexpr uint8_t kStartOfImage = 0xD8;
    static constexpr uint8_t kEndOfImage = 0xD9;
    static constexpr uint8_t kStartOfScan = 0xDA;
    static constexpr uint8_t kApp1 = 0xE1;

    struct Rules {
        enum class FillBytes {
            skip, // any number of FF before a marker's code
            fail, // FF FF is malformed
        };
        FillBytes fillBytes = FillBytes::skip;
        // FF 00 (a stuffed zero, never a marker) is malformed; otherwise it is read as a segment.
        bool zeroMarkerIsMalformed = false;
        // RST0-7 (D0-D7) and TEM (01) carry no length and are passed over; otherwise they are read
        // like any other segment.
        bool standaloneMarkers = false;
        // A byte other than FF where a marker must be, or fewer than four bytes left for a marker and
        // its length: the end of the header (true) or malformed (false; then a tail that holds a
        // whole SOS or EOI marker still ends the walk there).
        bool strayBytesEndHeader = false;
    };

    struct Segment {
        uint8_t marker = 0;
        int64_t start = 0;         // the FF just before the marker's code
        int64_t payload = 0;       // the first byte after the length field
        int64_t payloadLength = 0; // the length field minus its own two bytes
        int64_t end = 0;           // the first byte after the segment
    };

    enum class End {
        none,        // not at an end yet
        startOfScan, // SOS reached: the header is complete
        endOfImage,  // EOI reached
        endOfData,   // the bytes ended right after a segment
        endOfHeader, // a stray byte or short tail ended the header (when the rules say so)
        malformed,   // a marker or length that breaks the rules or does not fit
    };

    // Whether `bytes` starts with the start-of-image marker FF D8.
    static bool startsWithImageMarker(std::span<const uint8_t> bytes);

    // Where the walk ran out of bytes: it needs the first `bytesNeeded` bytes of the file to go on,
    // and a walk over them continues this one from `resumeAt` (a marker's FF).
    struct Shortfall {
        int64_t bytesNeeded = 0;
        int64_t resumeAt = 0;
    };

    // Walks `bytes` from offset `from`: 2 (just after FF D8, which the caller has checked), or the
    // resumeAt of an earlier walk's shortfall over the first part of the same bytes.
    JpegSegmentWalker(std::span<const uint8_t> bytes, Rules rules, int64_t from = 2);

    // The next segment with a length, or nothing once the walk has ended (see end()).
    std::optional<Segment> next();
    End end() const { return m_end; }
    // Present once the walk has ended because the bytes ran out where it needed more: at their end
    // (endOfData), or in a marker, length or segment cut off by it (malformed), or in a short tail
    // (endOfHeader). Nothing while the walk goes on or when it ended on the bytes it had.
    std::optional<Shortfall> shortfall() const { return m_shortfall; }

    // Whether the segment's payload starts with `prefix` (all of it inside the segment).
    bool payloadStartsWith(const Segment &segment, std::span<const uint8_t> prefix) const;
    std::span<const uint8_t> payloadOf(const Segment &segment) const;

private:
    std::optional<Segment> finish(End end);
    // Ends the walk for want of bytes: `needed` from the start, going on from the marker whose
    // code is at `code` (its FF just before).
    std::optional<Segment> runOut(End end, int64_t needed, int64_t code);

    ByteCursor m_cursor;
    Rules m_rules;
    int64_t m_position = 2;
    End m_end = End::none;
    std::optional<Shortfall> m_shortfall;
};

// The identifier that starts an Exif APP1 segment's payload.
inline constexpr uint8_t kExifIdentifier[6] = {'E', 'x', 'i', 'f', 0, 0};

} // namespace mirvak
