#pragma once
// A self-contained TIFF-structured buffer for building test files: optional leading bytes, a
// byte-order mark, a 16-bit version, and a tree of directories whose positions count from the
// buffer's first byte.
//
// Two forms: a TIFF header (TIFF 6.0, section 2: "II"/"MM", 42, the position of IFD0), as in an Exif
// APP1 segment; and a maker note whose own header is followed by a byte-order mark, a version and the
// first directory directly after them (no pointer).
//
// Layout: each directory's table, then its out-of-line values (on even positions; before the table
// when the directory asks for it), then its child directories, depth first, in entry order. Every raw
// header field can be overridden to break the block.

#include "TiffIfd.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace mirvak::test {

enum class MakerNoteHeader {
    omSystem, // "OM SYSTEM" and three zero bytes, mark at 12, directory at 16
    olympus,  // "OLYMPUS" and a zero byte, mark at 8, directory at 12
};

class TiffBlock
{
public:
    QByteArray leader;                     // bytes before the byte-order mark
    ByteOrder order = ByteOrder::little;   // of every value in the block
    std::optional<QByteArray> orderMark;   // written instead of "II" / "MM"
    uint16_t version = 42;                 // the 16 bits after the mark, in the block's order
    bool firstIfdPointer = true;           // TIFF: a 32-bit position of IFD0 follows the version
    std::optional<uint32_t> firstIfdField; // written instead of IFD0's position
    TiffIfd ifd;                           // the first directory and, through its entries, the rest

    // A TIFF header with IFD0 at position 8.
    static TiffBlock tiff(ByteOrder order, TiffIfd ifd0);
    // A maker note with one of the two headers.
    static TiffBlock makerNote(MakerNoteHeader header, ByteOrder order, TiffIfd ifd);
    // Switches a maker note's leading bytes and version to the other header.
    void setMakerNoteHeader(MakerNoteHeader header);

    QByteArray serialise() const;
};

} // namespace mirvak::test
