#include "recipe/JpegHeadReader.h"

#include "platform/JpegSegmentWalker.h"
#include "recipe/OMRecipeJPEG.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace mirvak {
namespace {

// The bytes read so far, extended on demand in blocks.
class GrowingHead
{
public:
    GrowingHead(OpenedFile &file, qint64 limit) : m_file(file), m_limit(limit) {}

    // Makes the first `count` bytes present; false at the end of the file or the limit (the head
    // then holds all there is up to the limit), or on a read failure (error() tells).
    bool ensure(qint64 count)
    {
        while (qint64(m_bytes.size()) < count) {
            if (m_atEnd || m_error)
                return false;
            const qint64 have = m_bytes.size();
            const qint64 want = std::min(std::max(count - have, JpegHeadReader::kBlockBytes), m_limit - have);
            if (want <= 0) {
                m_atEnd = true;
                return false;
            }
            m_bytes.resize(qsizetype(have + want));
            const qint64 got = m_file.readAt(have, m_bytes.data() + have, want);
            if (got < 0) {
                m_error = int(-got);
                m_bytes.resize(qsizetype(have));
                return false;
            }
            m_bytes.resize(qsizetype(have + got));
            if (got < want)
                m_atEnd = true;
        }
        return true;
    }

    std::span<const uint8_t> bytes() const
    {
        return {reinterpret_cast<const uint8_t *>(m_bytes.constData()), size_t(m_bytes.size())};
    }
    int error() const { return m_error; }
    QByteArray take() { return std::move(m_bytes); }

private:
    OpenedFile &m_file;
    qint64 m_limit;
    QByteArray m_bytes;
    bool m_atEnd = false;
    int m_error = 0;
};

} // namespace

Result<QByteArray, OpenedFile::Error> JpegHeadReader::read(OpenedFile &file, qint64 limit)
{
    GrowingHead head(file, std::max<qint64>(limit, 0));
    const auto finish = [&]() -> Result<QByteArray, OpenedFile::Error> {
        if (head.error())
            return fail(OpenedFile::Error{OpenedFile::Error::Kind::system, head.error()});
        return head.take();
    };
    head.ensure(kBlockBytes);
    if (!head.ensure(2) || !JpegSegmentWalker::startsWithImageMarker(head.bytes()))
        return finish();

    // The recipe reader's own walk over the bytes present; where it runs out of them, the head
    // grows by what it needs (at least a block) and the walk goes on from where it stopped. Wherever
    // it ends on the bytes present (the scan, the end of the image, a malformed header), the recipe
    // reader ends there too.
    int64_t from = 2;
    for (;;) {
        JpegSegmentWalker walker(head.bytes(), OMRecipeJPEG::kHeaderRules, from);
        while (walker.next()) {
        }
        const std::optional<JpegSegmentWalker::Shortfall> shortfall = walker.shortfall();
        if (!shortfall || !head.ensure(shortfall->bytesNeeded))
            return finish();
        from = shortfall->resumeAt;
    }
}

} // namespace mirvak
