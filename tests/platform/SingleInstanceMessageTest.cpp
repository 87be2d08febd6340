/*
 * Checks the byte format that encode() writes and decode() reads: an eight-byte magic, a
 * big-endian path count, then each path as a big-endian length and its bytes. Well-formed messages
 * come from encode(), malformed ones from rawMessage(), which checks nothing. The tests keep
 * decode()'s three answers apart: complete, incomplete while further bytes could still finish a
 * valid message, and invalid once they could not.
 */
#include "platform/SingleInstanceMessage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace mirvak {
namespace {

using Status = SingleInstanceMessage::Status;

// Puts the most significant byte first whatever the host's byte order: 258 becomes 00 00 01 02.
QByteArray uint32Bytes(uint32_t value)
{
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
    return out;
}

// A message assembled by hand, so that malformed ones can be built too.
QByteArray rawMessage(uint32_t count, const QList<QByteArray> &paths)
{
    QByteArray out = QByteArray(SingleInstanceMessage::magic().data(), SingleInstanceMessage::magic().size());
    // The count is written as given, not taken from the list, so a message can claim 0xffffffff
    // paths and carry none.
    out += uint32Bytes(count);
    for (const QByteArray &path : paths)
        out += uint32Bytes(uint32_t(path.size())) + path;
    return out;
}

TEST(SingleInstanceMessageTest, EncodedListsDecodeToTheSamePaths)
{
    // The empty list is a valid message of 12 bytes. The newline inside a name survives because
    // paths are framed by their length, not by a separator.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("/")},
        {QStringLiteral("/home/user/Pictures/P1010003.JPG"), QStringLiteral("/home/user/Pictures")},
        {QStringLiteral("/相片/京都 2024/P1.ORF"), QStringLiteral("/tmp/name with\nnew line.jpg")},
    };
    const SingleInstanceMessage::Limits limits;
    for (const QStringList &paths : cases) {
        const std::optional<QByteArray> message = SingleInstanceMessage::encode(paths, limits);
        ASSERT_TRUE(message.has_value()) << paths.join(u'|').toStdString();
        const SingleInstanceMessage::Decoded decoded = SingleInstanceMessage::decode(*message, limits);
        EXPECT_EQ(decoded.status, Status::complete);
        EXPECT_EQ(decoded.paths, paths);
    }
}

TEST(SingleInstanceMessageTest, EveryPrefixOfAValidMessageIsIncomplete)
{
    const SingleInstanceMessage::Limits limits;
    const QByteArray message =
        *SingleInstanceMessage::encode({QStringLiteral("/a/b.jpg"), QStringLiteral("/c")}, limits);
    // The whole message has 12 + (4 + 8) + (4 + 2) = 30 bytes, so the prefixes run from 0 to 29
    // bytes; at 30 the answer would be complete.
    for (qsizetype length = 0; length < message.size(); ++length)
        EXPECT_EQ(SingleInstanceMessage::decode(message.first(length), limits).status, Status::incomplete)
            << "prefix of " << length << " bytes";
}

TEST(SingleInstanceMessageTest, MalformedOrOversizedMessagesAreInvalid)
{
    SingleInstanceMessage::Limits limits;
    limits.maxPaths = 3;
    limits.maxPathBytes = 16;
    limits.maxMessageBytes = 80;
    // The four-path row has only 36 bytes and the overlong path 17 against 16, so the count and
    // path limits refuse them, not the 80-byte limit. The NUL row gives its length of 4 because
    // QByteArray would otherwise stop at the NUL and build the valid path /a.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"other magic", QByteArray("MVKOPEN2") + uint32Bytes(0)},
        {"text instead of a message", QByteArray("/home/user/a.jpg\n")},
        {"more paths than allowed", rawMessage(4, {"/a", "/b", "/c", "/d"})},
        {"count above the limit, nothing after it", rawMessage(0xffffffffu, {})},
        {"empty path", rawMessage(1, {""})},
        {"relative path", rawMessage(1, {"a/b.jpg"})},
        {"path with NUL", rawMessage(1, {QByteArray("/a\0b", 4)})},
        {"invalid UTF-8", rawMessage(1, {QByteArray("/a\xff\xfe")})},
        {"path longer than allowed", rawMessage(1, {QByteArray("/") + QByteArray(16, 'x')})},
        {"declared length far past the end",
         QByteArray("MVKOPEN1") + uint32Bytes(1) + uint32Bytes(0x7fffffffu)},
        {"extra bytes after the last path", rawMessage(1, {"/a"}) + "z"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SingleInstanceMessage::decode(c.bytes, limits).status, Status::invalid) << c.name;
}

TEST(SingleInstanceMessageTest, AMessageThatWillPassTheSizeLimitIsInvalidBeforeItEnds)
{
    SingleInstanceMessage::Limits limits;
    limits.maxPathBytes = 16;
    limits.maxMessageBytes = 80;
    const QByteArray path = QByteArray("/") + QByteArray(15, 'x');
    const QByteArray message = rawMessage(3, {path, path, path}); // 12 + 3 × 20 = 72 bytes
    ASSERT_EQ(SingleInstanceMessage::decode(message, limits).status, Status::complete);

    // One byte under the message's 72 with nothing else changed, so the total size alone turns the
    // answer.
    limits.maxMessageBytes = 71;
    EXPECT_EQ(SingleInstanceMessage::decode(message, limits).status, Status::invalid);
    // The third path's declared length already passes the limit: no need to wait for its bytes.
    EXPECT_EQ(SingleInstanceMessage::decode(message.first(56), limits).status, Status::invalid);
    // 52 bytes end after the second path (12 + 2 × 20), before the third length is known. Four
    // bytes later that length gives 56 + 16 = 72, which is over 71.
    EXPECT_EQ(SingleInstanceMessage::decode(message.first(52), limits).status, Status::incomplete);
}

TEST(SingleInstanceMessageTest, EncodingRefusesWhatTheReceiverWouldRefuse)
{
    SingleInstanceMessage::Limits limits;
    limits.maxPaths = 2;
    limits.maxPathBytes = 8;
    limits.maxMessageBytes = 36; // 12 header bytes + 2 × (4 + 8)
    const QStringList fullSize = {QStringLiteral("/abcdefg"), QStringLiteral("/1234567")};
    ASSERT_TRUE(SingleInstanceMessage::encode(fullSize, limits).has_value());

    SingleInstanceMessage::Limits tighter = limits;
    // One byte below the 36 that fullSize needs and that the assertion above shows to be still
    // allowed.
    tighter.maxMessageBytes = 35;
    const struct {
        const char *name;
        QStringList paths;
        SingleInstanceMessage::Limits limits;
    } cases[] = {
        {"relative path", {QStringLiteral("a.jpg")}, limits},
        {"empty path", {QString()}, limits},
        {"too many paths", {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}, limits},
        {"path too long", {QStringLiteral("/abcdefgh")}, limits},
        {"message too long", fullSize, tighter},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(SingleInstanceMessage::encode(c.paths, c.limits).has_value()) << c.name;
}

} // namespace
} // namespace mirvak
