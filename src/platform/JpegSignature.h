#pragma once
// The test every reader makes of whether a file is a JPEG: its first three bytes are FF D8 FF, the
// start-of-image marker and the FF of the marker after it. What follows is each reader's concern
// (the header walkers check only FF D8 before their walk: JpegSegmentWalker::startsWithImageMarker).
//
// Byte-level, no shared state, any thread.

#include <QByteArray>

#include <cstdint>
#include <span>

namespace mirvak {

class OpenedFile;

class JpegSignature
{
public:
    JpegSignature() = delete;

    static constexpr uint8_t kBytes[3] = {0xFF, 0xD8, 0xFF};

    // Whether the bytes start with the signature.
    static bool startsWith(std::span<const uint8_t> bytes);
    static bool startsWith(const QByteArray &bytes);
    // Whether the open file starts with it: reads its first three bytes (blocks on the disk).
    static bool startsFile(OpenedFile &file);
};

} // namespace mirvak
