#include "recipe/JpegHeadReader.h"

#include <algorithm>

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

    uchar at(qint64 index) const { return uchar(m_bytes.at(qsizetype(index))); }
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
    if (!head.ensure(2) || head.at(0) != 0xFF || head.at(1) != 0xD8)
        return finish();

    // The same walk as the recipe reader's segment walk; wherever that walk would stop, fail or
    // need bytes past what is present, the head is completed first.
    qint64 i = 2;
    for (;;) {
        if (!head.ensure(i + 2) || head.at(i) != 0xFF)
            return finish();
        while (head.at(i + 1) == 0xFF) { // fill bytes
            ++i;
            if (!head.ensure(i + 2))
                return finish();
        }
        const uchar marker = head.at(i + 1);
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan
            return finish();
        if (!head.ensure(i + 4))
            return finish();
        const qint64 length = (qint64(head.at(i + 2)) << 8) | head.at(i + 3);
        if (length < 2)
            return finish();
        if (!head.ensure(i + 2 + length))
            return finish();
        i += 2 + length;
    }
}

} // namespace mirvak
