#pragma once
// exiv2's view of a JPEG: an Exiv2::BasicIo that reads on demand from a file the caller opened
// (OpenedFile), so that parsing a photo's metadata reads its header segments and not its
// compressed image. Reads go through a small block buffer (exiv2 reads markers byte by byte) and
// are counted by the OpenedFile.
//
// Never maps the file: a file cut short while mapped would kill the process. mmap() hands out a
// heap copy of the file instead, read through the same descriptor and refused (an exiv2 error)
// past `copyLimit` bytes; exiv2's JPEG reader does not ask for it. The Io is read-only: writes
// write nothing, transfer() throws. A file that shrinks after the open reads short and reports the
// end, which exiv2 turns into an error its caller catches.
//
// Only ExifPropertyReader uses it (the one door to exiv2), on the thread that owns the OpenedFile.

#include "platform/OpenedFile.h"

// exiv2 0.27's headers use std::auto_ptr, which warns under C++20; they are system headers here.
#include <exiv2/basicio.hpp>

#include <string>
#include <vector>

namespace mirvak {

class ExifFileIo : public Exiv2::BasicIo
{
public:
    static constexpr long kBlockBytes = 8 * 1024;

    ExifFileIo(OpenedFile &file, std::string path, qint64 copyLimit);
    ~ExifFileIo() override;

    int open() override;
    int close() override;
    long write(const Exiv2::byte *data, long count) override;
    long write(Exiv2::BasicIo &source) override;
    int putb(Exiv2::byte data) override;
    Exiv2::DataBuf read(long count) override;
    long read(Exiv2::byte *into, long count) override;
    int getb() override;
    void transfer(Exiv2::BasicIo &source) override;
    int seek(long offset, Position from) override;
    Exiv2::byte *mmap(bool writeable = false) override;
    int munmap() override;
    long tell() const override;
    size_t size() const override;
    bool isopen() const override;
    int error() const override;
    bool eof() const override;
    std::string path() const override;

private:
    // Makes the block hold the byte at `position`; false at the end or on a read failure.
    bool loadBlock(qint64 position);

    OpenedFile &m_file;
    std::string m_path;
    qint64 m_copyLimit;
    qint64 m_position = 0;
    bool m_open = false;
    bool m_eof = false;
    int m_error = 0;
    std::vector<Exiv2::byte> m_block;
    qint64 m_blockStart = 0;
    std::vector<Exiv2::byte> m_copy;
};

} // namespace mirvak
