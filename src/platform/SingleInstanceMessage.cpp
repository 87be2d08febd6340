/*
 * Turns a list of paths into the message's bytes and reads such bytes back, both directions
 * sharing the integer helpers, isAcceptablePath() and the caller's Limits. Nothing is kept between
 * calls: decode() starts again at the first byte, so it needs everything received so far, not just
 * the newest piece. It judges each field as soon as that field is whole, so a bad beginning is
 * refused rather than waited on.
 */
#include "platform/SingleInstanceMessage.h"

#include <QStringDecoder>

#include <cstdint>

namespace mirvak {
namespace {

// The magic's size plus the count; it must change together with magic(), whose size decode() uses
// as the count's offset.
constexpr qint64 kHeaderBytes = 8 + 4;

void appendUInt32(QByteArray &out, uint32_t value)
{
    out.append(char(value >> 24));
    out.append(char((value >> 16) & 0xff));
    out.append(char((value >> 8) & 0xff));
    out.append(char(value & 0xff));
}

// The caller checks that four bytes follow `offset`. The uint8_t step stops a byte such as 0xff
// from being sign-extended into the higher ones.
uint32_t readUInt32(QByteArrayView bytes, qint64 offset)
{
    const auto byte = [&](qint64 i) { return uint32_t(uint8_t(bytes[qsizetype(offset + i)])); };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

// A path's bytes as text, or nothing when they are not valid UTF-8 or the text is not acceptable.
std::optional<QString> decodePath(QByteArrayView bytes)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error instead of holding it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString path = decoder.decode(bytes);
    if (decoder.hasError() || !SingleInstanceMessage::isAcceptablePath(path))
        return std::nullopt;
    return path;
}

} // namespace

bool SingleInstanceMessage::isAcceptablePath(const QString &path)
{
    return path.startsWith(u'/') && !path.contains(QChar(u'\0'));
}

std::optional<QByteArray> SingleInstanceMessage::encode(const QStringList &paths, const Limits &limits)
{
    if (paths.size() > limits.maxPaths)
        return std::nullopt;
    QByteArray out(magic().data(), magic().size());
    appendUInt32(out, uint32_t(paths.size()));
    for (const QString &path : paths) {
        if (!isAcceptablePath(path))
            return std::nullopt;
        const QByteArray bytes = path.toUtf8();
        if (bytes.size() > limits.maxPathBytes)
            return std::nullopt;
        appendUInt32(out, uint32_t(bytes.size()));
        out.append(bytes);
        if (out.size() > limits.maxMessageBytes)
            return std::nullopt;
    }
    return out;
}

SingleInstanceMessage::Decoded SingleInstanceMessage::decode(QByteArrayView bytes, const Limits &limits)
{
    const qint64 size = bytes.size();
    // A bare {} is Status::invalid, the default.
    if (size > limits.maxMessageBytes)
        return {};
    const qint64 magicSize = magic().size();
    // Compares only what has arrived: "MVK" goes on to incomplete, "MVX" is refused at once.
    if (bytes.first(qsizetype(std::min(size, magicSize))) !=
        magic().first(qsizetype(std::min(size, magicSize))))
        return {};
    if (size < kHeaderBytes)
        return {Status::incomplete, {}};

    const qint64 count = readUInt32(bytes, magicSize);
    if (count > limits.maxPaths)
        return {};
    QStringList paths;
    qint64 offset = kHeaderBytes;
    for (qint64 index = 0; index < count; ++index) {
        if (size - offset < 4)
            return {Status::incomplete, {}};
        const qint64 length = readUInt32(bytes, offset);
        offset += 4;
        // Checked before the path's bytes arrive: under the default limits a length of 4097 is
        // refused immediately. The 64-bit sum cannot wrap.
        if (length == 0 || length > limits.maxPathBytes || offset + length > limits.maxMessageBytes)
            return {};
        if (size - offset < length)
            return {Status::incomplete, {}};
        std::optional<QString> path = decodePath(bytes.sliced(qsizetype(offset), qsizetype(length)));
        if (!path)
            return {};
        paths.append(*path);
        offset += length;
    }
    // For the single path "/a", offset ends at 12 + 4 + 2 = 18, so a 19th byte is refused.
    if (offset != size)
        return {};
    return {Status::complete, paths};
}

} // namespace mirvak
