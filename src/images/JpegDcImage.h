#pragma once
// A JPEG at an eighth of its size made from the DC coefficients of its blocks alone (one pixel a
// block: the block's mean), read on several threads at once by JpegDcScan. libjpeg's own eighth
// decode gives the same luma; chroma subsampled in the file is brought up to the luma grid by a
// triangle filter, as libjpeg's fancy upsampling does.
//
// Handles the files a camera writes: sequential Huffman coding, 8-bit samples, one scan holding
// every component, greyscale or YCbCr with sampling factors of 1 or 2, with or without restart
// markers. Anything else (progressive, arithmetic coding, 12-bit, CMYK or RGB, several scans) and
// any data that does not add up gives a null image, for libjpeg to decode.

#include "images/JpegDcScan.h"

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

struct jpeg_decompress_struct;

namespace mirvak {

class JpegDcImage
{
public:
    struct Options {
        int maxHelpers = 0; // pool threads borrowed when free
        int chunks = 0;     // parts of a scan without restart markers; 0: one per thread
        JpegDcScan::Diagnostics *diagnostics = nullptr;
        uint64_t joinSearchBits = 0; // see JpegSpeculativeScan::Chunking
    };

    // The image, ceil(width / 8) × ceil(height / 8) as stored (no orientation applied), in
    // Format_RGB32, from a header libjpeg has read from memory (jpeg_read_header; its source holds
    // the scan's data). Never calls libjpeg.
    static QImage fromHeader(const jpeg_decompress_struct &info, const Options &options);
    // The same from a whole file, with a libjpeg instance of its own for the header.
    static QImage decode(const QByteArray &jpeg, const Options &options);

    // The quantised DC coefficients of the file's components in frame order, one per block (the
    // blocks of whole MCUs), and the first quantisation step of each; nothing when not handled.
    struct Coefficients {
        std::vector<JpegDcScan::Plane> planes;
        std::vector<int> quantisation;
    };
    static std::optional<Coefficients> coefficients(const QByteArray &jpeg, const Options &options);
};

} // namespace mirvak
