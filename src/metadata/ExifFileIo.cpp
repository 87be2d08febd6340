/*
 * Answers exiv2's reads from the caller's open file at m_position, which reads and a successful
 * seek() move. Small reads and getb() share one block through loadBlock(); it is keyed by file
 * offset, so seeking needs no flush. Read and seek failures show in return values, eof() and
 * error(), while mmap() and transfer() throw.
 */
#include "metadata/ExifFileIo.h"

#include <exiv2/error.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mirvak {

// Keeps a reference, so the OpenedFile must outlive this object.
ExifFileIo::ExifFileIo(OpenedFile &file, std::string path, qint64 copyLimit)
    : m_file(file), m_path(std::move(path)), m_copyLimit(copyLimit)
{
}

ExifFileIo::~ExifFileIo() = default;

int ExifFileIo::open()
{
    m_position = 0;
    m_eof = false;
    m_error = 0;
    m_open = true;
    return 0;
}

int ExifFileIo::close()
{
    // The descriptor is the caller's: closing only forgets the position and any copy.
    munmap();
    m_open = false;
    return 0;
}

long ExifFileIo::write(const Exiv2::byte *, long)
{
    return 0;
}

long ExifFileIo::write(Exiv2::BasicIo &)
{
    return 0;
}

int ExifFileIo::putb(Exiv2::byte)
{
    return EOF;
}

void ExifFileIo::transfer(Exiv2::BasicIo &)
{
    throw Exiv2::Error(Exiv2::kerImageWriteFailed);
}

bool ExifFileIo::loadBlock(qint64 position)
{
    if (!m_block.empty() && position >= m_blockStart && position < m_blockStart + qint64(m_block.size()))
        return true;
    if (position >= m_file.size())
        return false;
    // The block starts at the requested byte, not at a multiple of its size: filled at 1000 it
    // covers up to 9191, and a step back to 999 reads again.
    m_block.resize(size_t(kBlockBytes));
    const qint64 got = m_file.readAt(position, reinterpret_cast<char *>(m_block.data()), kBlockBytes);
    if (got < 0) {
        m_error = int(-got);
        // m_blockStart is still the old one, so the buffer must not count as a hit later.
        m_block.clear();
        return false;
    }
    // Cut to what was read, since the range tests take the size as the valid length.
    m_block.resize(size_t(got));
    m_blockStart = position;
    return got > 0;
}

long ExifFileIo::read(Exiv2::byte *into, long count)
{
    if (count <= 0)
        return 0;
    long done = 0;
    while (done < count) {
        const qint64 position = m_position;
        const bool inBlock =
            !m_block.empty() && position >= m_blockStart && position < m_blockStart + qint64(m_block.size());
        const long wanted = count - done;
        if (!inBlock && wanted >= kBlockBytes) {
            // A large read goes straight into the caller's buffer.
            const qint64 got = m_file.readAt(position, reinterpret_cast<char *>(into + done), wanted);
            if (got < 0) {
                m_error = int(-got);
                break;
            }
            done += long(got);
            m_position += got;
            if (got < wanted)
                break; // the end
            continue;
        }
        if (!loadBlock(position))
            break;
        const qint64 offset = position - m_blockStart;
        // With a block of 0 to 8191 and 500 bytes wanted at 8000, the first round copies 192 and
        // the next loads a block at 8192 for the other 308.
        const long take = long(std::min<qint64>(count - done, qint64(m_block.size()) - offset));
        std::memcpy(into + done, m_block.data() + offset, size_t(take));
        done += take;
        m_position += take;
    }
    // Set after a failed read as well as at the end; a failure also sets m_error.
    if (done < count)
        m_eof = true;
    return done;
}

Exiv2::DataBuf ExifFileIo::read(long count)
{
    // Never more than the file can still give: a corrupt length does not become a huge allocation.
    const qint64 left = std::max<qint64>(m_file.size() - m_position, 0);
    Exiv2::DataBuf buffer(long(std::clamp<qint64>(count, 0, left)));
    const long got = read(buffer.pData_, buffer.size_);
    // The inner read() sees only the reduced count and may fill it without meeting the end: 1000
    // bytes asked with 100 left returns 100, and the flag is set here.
    if (count > left)
        m_eof = true;
    buffer.size_ = got;
    return buffer;
}

int ExifFileIo::getb()
{
    if (!loadBlock(m_position)) {
        m_eof = true;
        return EOF;
    }
    // A byte gives 0 to 255, so 0xFF is not mistaken for EOF.
    const int byte = m_block[size_t(m_position - m_blockStart)];
    ++m_position;
    return byte;
}

int ExifFileIo::seek(long offset, Position from)
{
    qint64 target = offset;
    if (from == cur)
        target += m_position;
    else if (from == end)
        target += m_file.size();
    if (target < 0)
        return 1;
    // The size itself is a valid target, one byte past it is not. A refused seek leaves the
    // position as it was.
    if (target > m_file.size()) {
        m_eof = true;
        return 1;
    }
    m_position = target;
    m_eof = false;
    return 0;
}

Exiv2::byte *ExifFileIo::mmap(bool writeable)
{
    if (writeable)
        throw Exiv2::Error(Exiv2::kerCallFailed, m_path, "read-only", "ExifFileIo::mmap");
    if (m_file.size() > m_copyLimit)
        throw Exiv2::Error(Exiv2::kerCallFailed, m_path, "too large", "ExifFileIo::mmap");
    // The size the file had when opened (the size checked above), zero-filled where it shrank
    // since: exiv2 sizes its walk by size(). Read straight into the copy, which is the only one.
    m_copy.assign(size_t(m_file.size()) + 1, 0);
    if (m_file.readAt(0, reinterpret_cast<char *>(m_copy.data()), m_file.size()) < 0)
        throw Exiv2::Error(Exiv2::kerCallFailed, m_path, "read failed", "ExifFileIo::mmap");
    // Not null even for an empty file, because the copy is one byte longer than the file.
    return m_copy.data();
}

int ExifFileIo::munmap()
{
    // Swapping frees the memory, which clear() would keep; the pointer from mmap() is invalid from
    // here on.
    std::vector<Exiv2::byte>().swap(m_copy);
    return 0;
}

long ExifFileIo::tell() const
{
    return long(m_position);
}

size_t ExifFileIo::size() const
{
    return size_t(m_file.size());
}

bool ExifFileIo::isopen() const
{
    return m_open;
}

int ExifFileIo::error() const
{
    return m_error;
}

bool ExifFileIo::eof() const
{
    return m_eof;
}

std::string ExifFileIo::path() const
{
    return m_path;
}

} // namespace mirvak
