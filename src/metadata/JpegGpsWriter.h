#pragma once
// Records a position in a JPEG file's Exif block: the only code of the program that produces JPEG
// bytes. A pure function over bytes: no files, no Qt objects, no state; any thread, and a fuzzer
// drives it directly.
//
// The writer changes as little as possible. A file with an Exif APP1 segment gets that one segment
// replaced by a rebuilt one; a file without gets a new minimal Exif segment right after its
// start-of-image marker. Every other byte is copied unchanged. Inside the rebuilt segment the old
// TIFF block (TIFF 6.0, section 2) stays byte for byte except the four bytes that point to IFD0; a
// new IFD0 (the old entries without any GPS pointer, plus a pointer to the new GPS IFD, by tag) and
// the GPS IFD (Exif 2.3, section 4.6.6: version, latitude and longitude with their references) are
// appended behind it. Nothing that existed in the block moves, so every offset it holds (Exif IFD,
// maker note, thumbnail) stays valid and the recipe reads back the same.
//
// Every read of the input goes through one bounds-checked cursor; sizes and offsets are computed
// in 64 bits and checked before use.

#include "metadata/LocationError.h"
#include "platform/Result.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <span>

namespace mirvak {

class JpegGpsWriter
{
public:
    static constexpr uint16_t kGpsIfdPointerTag = 0x8825;
    // The largest APP1 segment length a JPEG can hold (the length field is 16 bits).
    static constexpr int64_t kMaximumSegmentLength = 0xFFFF;

    // The file with the position recorded; LocationError::metadata when the file's header segments
    // or its TIFF header cannot be reworked, the rebuilt segment would not fit in 65535 bytes, or
    // the coordinate is not finite and within ±90 / ±180 (the caller validates it first).
    // Deterministic.
    static Result<QByteArray, LocationError> insertingGPS(std::span<const uint8_t> file, double latitude,
                                                          double longitude);
    static Result<QByteArray, LocationError> insertingGPS(const QByteArray &file, double latitude,
                                                          double longitude);

    // The three RATIONALs of one coordinate: degrees/1, minutes/1, seconds×10⁶/10⁶, from the absolute
    // value, with the seconds rounded half away from zero and no carry into the minutes (60000000
    // stays). The sign is the reference letter's business.
    static std::array<uint32_t, 6> gpsRationals(double value);

    // Integers in a TIFF block's byte order.
    static void appendTiff16(QByteArray &out, uint16_t value, bool littleEndian);
    static void appendTiff32(QByteArray &out, uint32_t value, bool littleEndian);
};

} // namespace mirvak
