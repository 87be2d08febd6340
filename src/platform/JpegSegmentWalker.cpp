#include "platform/JpegSegmentWalker.h"

#include <algorithm>

namespace mirvak {

bool JpegSegmentWalker::startsWithImageMarker(std::span<const uint8_t> bytes)
{
    const ByteCursor cursor(bytes);
    return cursor.u8(0) == 0xFF && cursor.u8(1) == kStartOfImage;
}

JpegSegmentWalker::JpegSegmentWalker(std::span<const uint8_t> bytes, Rules rules, int64_t from)
    : m_cursor(bytes), m_rules(rules), m_position(std::max<int64_t>(from, 2))
{
}

std::optional<JpegSegmentWalker::Segment> JpegSegmentWalker::finish(End end)
{
    m_end = end;
    return std::nullopt;
}

std::optional<JpegSegmentWalker::Segment> JpegSegmentWalker::runOut(End end, int64_t needed, int64_t code)
{
    // Fill bytes before the marker's FF change nothing of what follows: a walk over more bytes can
    // start at that FF (the segment's start is that FF either way).
    m_shortfall = Shortfall{needed, code - 1};
    return finish(end);
}

std::optional<JpegSegmentWalker::Segment> JpegSegmentWalker::next()
{
    while (m_end == End::none) {
        const int64_t size = m_cursor.size();
        if (m_position >= size)
            return runOut(End::endOfData, m_position + 1, m_position + 1);
        if (m_rules.strayBytesEndHeader && !m_cursor.fits(m_position, 4))
            return runOut(End::endOfHeader, m_position + 4, m_position + 1);
        if (m_cursor.u8(m_position) != 0xFF)
            return finish(m_rules.strayBytesEndHeader ? End::endOfHeader : End::malformed);

        // The marker's code, after any fill bytes the rules allow.
        int64_t code = m_position + 1;
        if (m_rules.fillBytes == Rules::FillBytes::skip) {
            while (m_cursor.u8(code) == 0xFF)
                ++code;
        }
        const std::optional<uint8_t> marker = m_cursor.u8(code);
        if (!marker)
            return runOut(End::malformed, code + 1, code);
        if (*marker == kEndOfImage)
            return finish(End::endOfImage);
        if (*marker == kStartOfScan)
            return finish(End::startOfScan);
        if (*marker == 0xFF || (*marker == 0x00 && m_rules.zeroMarkerIsMalformed))
            return finish(End::malformed); // fill bytes the rules do not skip, or a stuffed zero
        if (m_rules.standaloneMarkers && (*marker == 0x01 || (*marker >= 0xD0 && *marker <= 0xD7))) {
            m_position = code + 1;
            continue;
        }

        const std::optional<uint16_t> length = m_cursor.u16(code + 1, false); // big-endian
        if (!length)
            return runOut(End::malformed, code + 3, code); // the length field cut off
        if (*length < 2)
            return finish(End::malformed); // shorter than its own length field
        if (!m_cursor.fits(code + 1, *length))
            return runOut(End::malformed, code + 1 + *length, code); // the segment cut off
        Segment segment;
        segment.marker = *marker;
        segment.start = code - 1;
        segment.payload = code + 3;
        segment.payloadLength = int64_t(*length) - 2;
        segment.end = code + 1 + *length;
        m_position = segment.end;
        return segment;
    }
    return std::nullopt;
}

bool JpegSegmentWalker::payloadStartsWith(const Segment &segment, std::span<const uint8_t> prefix) const
{
    return int64_t(prefix.size()) <= segment.payloadLength && m_cursor.matches(segment.payload, prefix);
}

std::span<const uint8_t> JpegSegmentWalker::payloadOf(const Segment &segment) const
{
    return m_cursor.slice(segment.payload, segment.payloadLength);
}

} // namespace mirvak
