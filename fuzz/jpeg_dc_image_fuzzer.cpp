// libFuzzer entry point: the DC eighth of a JPEG (JpegDcImage) on arbitrary bytes. The first byte
// chooses how many chunks a scan without restart markers is cut into (1 to 32, its low five bits)
// and whether their walks look for a join only one bit past their ends (its high bit); the rest is
// the file. Besides memory errors and undefined behaviour (caught by the sanitizers), it aborts when the
// image read in chunks on several threads differs from the one read in one piece on one thread:
// whatever the data, the chunks must join into the same blocks, or both must give nothing.
#include "FuzzRequire.h"
#include "images/JpegDcImage.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdlib>

using mirvak::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int chunks = 1 + data[0] % 32;
    const uint64_t joinSearchBits = (data[0] & 0x80) != 0 ? 1 : 0;
    const QByteArray jpeg =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QImage whole = mirvak::JpegDcImage::decode(jpeg, {0, 1, nullptr});
    const QImage inChunks = mirvak::JpegDcImage::decode(jpeg, {2, chunks, nullptr, joinSearchBits});
    require(whole == inChunks);
    if (!whole.isNull()) {
        require(whole.format() == QImage::Format_RGB32);
        for (int y = 0; y < whole.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(whole.constScanLine(y));
            for (int x = 0; x < whole.width(); ++x)
                require(qAlpha(line[x]) == 255);
        }
    }
    return 0;
}
