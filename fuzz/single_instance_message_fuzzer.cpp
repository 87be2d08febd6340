// Drives the single-instance message reader with arbitrary bytes, under small limits so that every
// bound is reached. Besides crashes and sanitizer reports it checks that an accepted message
// re-encodes to exactly the bytes read, and that every path it yields is acceptable.
#include "FuzzRequire.h"
#include "platform/SingleInstanceMessage.h"

#include <cstdlib>

using mirvak::fuzz::require;

using namespace mirvak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SingleInstanceMessage::Limits limits;
    limits.maxPaths = 8;
    limits.maxPathBytes = 64;
    limits.maxMessageBytes = 512;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SingleInstanceMessage::Decoded decoded = SingleInstanceMessage::decode(bytes, limits);
    if (decoded.status != SingleInstanceMessage::Status::complete)
        return 0;
    require(decoded.paths.size() <= limits.maxPaths);
    for (const QString &path : decoded.paths)
        require(SingleInstanceMessage::isAcceptablePath(path));
    const std::optional<QByteArray> again = SingleInstanceMessage::encode(decoded.paths, limits);
    require(again.has_value() && *again == bytes);
    return 0;
}
