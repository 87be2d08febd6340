#pragma once
// JPEGs encoded by libjpeg with the choices Qt's writer does not offer: chroma sampling, restart
// markers, greyscale, progressive coding, optimised Huffman tables. And libjpeg's own reading of a
// file's DC coefficients, to check other readers against.

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

namespace mirvak::test {

struct LibjpegEncoding {
    int quality = 90;
    // Luma sampling factors (chroma is 1 × 1): 2 × 2 is 4:2:0, 2 × 1 4:2:2, 1 × 1 4:4:4.
    int lumaH = 2;
    int lumaV = 2;
    bool grey = false;
    int restartInterval = 0; // MCUs; 0: no restart markers
    bool progressive = false;
    bool optimiseTables = false;
};

// `image` (any format) encoded as `encoding` says; empty on failure.
QByteArray encodeWithLibjpeg(const QImage &image, const LibjpegEncoding &encoding);

// The quantised DC coefficient of every block of each component (frame order), row by row over the
// blocks of whole MCUs, as libjpeg reads them; nothing when it cannot.
struct LibjpegDcPlane {
    int width = 0;
    int height = 0;
    std::vector<int> dc;
};
std::optional<std::vector<LibjpegDcPlane>> libjpegDcCoefficients(const QByteArray &jpeg);

} // namespace mirvak::test
