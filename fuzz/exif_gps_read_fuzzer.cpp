// libFuzzer entry point: the GPS read through the exiv2 adapter on arbitrary bytes. exiv2 itself is
// not instrumented; the adapter and the position read are. It aborts when a position comes back
// invalid or a second read of the same bytes answers differently.
#include "FuzzRequire.h"
#include "metadata/ExifGpsCoordinate.h"
#include "metadata/ExifPropertyReader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using mirvak::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto properties = mirvak::ExifPropertyReader::readBytes(bytes);
    if (!properties)
        return 0;
    const auto position = mirvak::ExifGpsCoordinate::fromProperties(*properties);
    if (!position)
        return 0;
    require(position->isValid());
    const auto again = mirvak::ExifPropertyReader::readBytes(bytes);
    require(again && mirvak::ExifGpsCoordinate::fromProperties(*again) == position);
    return 0;
}
