/*
 * Checks the JSON form of a session in both directions. Encoding has to give sorted, indented
 * text, leave out optionals that are not set and refuse numbers JSON cannot hold. Decoding goes
 * through stages: the text must parse to an object, then the version must match, and only then are
 * the windows examined, so the reported error depends on the first stage that fails. Builder
 * functions supply full and minimal windows, and the strict cases start from a small valid body
 * and spoil one thing.
 */
#include "app/session/SessionState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace mirvak {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Sets every optional, with values that are easy to damage: a negative fractional coordinate, a
// path with a dash and curly quotes outside ASCII, and a centre with fifteen decimals. stickyZoom
// is false on purpose, since a stored false must not turn into an absent value.
SessionWindowState fullWindow()
{
    SessionWindowState window;
    window.frame = SessionRect{-1280.5, 24, 1200, 820.25};
    window.imagePath = QStringLiteral("/home/ana/Pictures/P1010001 – ‘copy’.jpg");
    window.viewport = ViewportSessionState{ViewportZoomMode::manual, 2.5, 0.123456789012345, 0.9};
    window.isMiniaturized = true;
    window.stickyZoom = false;
    window.browseMode = 7;
    return window;
}

// Only the frame is set. The optionals stay empty, which makes this the smallest window that can
// be written.
SessionWindowState emptyWindow()
{
    SessionWindowState window;
    window.frame = SessionRect{10, 20, 850, 600};
    return window;
}

TEST(SessionStateTest, RoundTripsEveryField)
{
    // The first state stays without windows, the second has a minimal one and the third mixes full
    // and minimal ones, so optionals from one window must not leak into the next.
    std::vector<SessionState> states(3);
    states[1].windows = {emptyWindow()};
    states[2].windows = {fullWindow(), emptyWindow(), fullWindow()};
    states[2].windows[2].viewport->zoomMode = ViewportZoomMode::fill;
    states[2].windows[2].stickyZoom = true;
    // Zero is a real browse mode here and has to come back as 0, not as an absent value.
    states[2].windows[2].browseMode = 0;
    for (const SessionState &state : states) {
        const auto bytes = state.toJson();
        ASSERT_TRUE(bytes.ok());
        const auto decoded = SessionState::fromJson(*bytes);
        ASSERT_TRUE(decoded.ok()) << bytes->toStdString();
        EXPECT_EQ(*decoded, state) << bytes->toStdString();
    }
}

TEST(SessionStateTest, WrittenFormIsPrettyWithSortedKeysAndOnlyPresentOptionals)
{
    SessionState state;
    state.formatVersion = 5; // always written as the current version
    state.windows = {fullWindow(), emptyWindow()};
    const auto bytes = state.toJson();
    ASSERT_TRUE(bytes.ok());
    const QString text = QString::fromUtf8(*bytes);
    // Four spaces is the indentation of Qt's indented JSON output, and the leading line break
    // shows that the key starts its own line.
    EXPECT_TRUE(text.contains(QStringLiteral("\n    \"formatVersion\": 2,\n"))) << text.toStdString();

    // Key order in the text: top level, window, frame, viewport.
    const auto expectOrder = [&](const std::vector<const char *> &keys) {
        // Starts at -1, the value indexOf returns for a missing key, so even the first key fails
        // the check if it is absent. Searching with the quotes included keeps "x" from matching
        // inside a longer key.
        qsizetype last = -1;
        for (const char *key : keys) {
            // Finds the first occurrence in the whole text. This works because the full window is
            // written first, so each key appears there before it can appear in the second window.
            const qsizetype at = text.indexOf(QStringLiteral("\"%1\"").arg(QLatin1String(key)));
            ASSERT_GT(at, last) << key;
            last = at;
        }
    };
    expectOrder({"formatVersion", "windows", "browseMode", "frame", "height", "width", "x", "y", "imagePath",
                 "isMiniaturized", "stickyZoom", "viewport", "centerX", "centerY", "magnification",
                 "zoomMode"});

    const QJsonObject minimal =
        QJsonDocument::fromJson(*bytes).object().value(QStringLiteral("windows")).toArray().at(1).toObject();
    // Exactly two keys: an unset optional is left out altogether and not written as null.
    EXPECT_EQ(minimal.keys(), (QStringList{QStringLiteral("frame"), QStringLiteral("isMiniaturized")}));
    EXPECT_TRUE(text.contains(QStringLiteral("\"zoomMode\": \"manual\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"browseMode\": 7")));
}

TEST(SessionStateTest, NonFiniteNumbersCannotBeWritten)
{
    // Each function spoils one number. They capture nothing, which lets them convert to plain
    // function pointers.
    const std::vector<void (*)(SessionWindowState &)> breakers{
        [](SessionWindowState &w) { w.frame.x = kNaN; },
        [](SessionWindowState &w) { w.frame.height = kInfinity; },
        [](SessionWindowState &w) { w.viewport->magnification = kInfinity; },
        [](SessionWindowState &w) { w.viewport->centerX = kNaN; },
        [](SessionWindowState &w) { w.viewport->centerY = -kInfinity; },
    };
    for (size_t index = 0; index < breakers.size(); ++index) {
        SessionState state;
        // The damaged window is the second one, so an encoder that checked only the first would
        // let it through. The state is rebuilt on each round, which keeps earlier damage out of
        // later cases.
        state.windows = {emptyWindow(), fullWindow()};
        breakers[index](state.windows[1]);
        const auto bytes = state.toJson();
        ASSERT_FALSE(bytes.ok()) << index;
        EXPECT_EQ(bytes.error(), SessionState::EncodeError::nonFiniteNumber);
    }
}

// A valid file with one window of every key; cases below break one piece of it.
QByteArray validFile(const QString &windowBody)
{
    // The body is a comma-separated list of members without the surrounding braces, which the
    // template adds.
    return QStringLiteral(R"({"formatVersion": 2, "windows": [ { %1 } ]})").arg(windowBody).toUtf8();
}

// These fragments have no leading or trailing comma, so a case that joins them has to add the
// separator itself.
const QString kFrame = QStringLiteral(R"("frame": {"x": 1, "y": 2, "width": 3, "height": 4})");
const QString kViewport =
    QStringLiteral(R"("viewport": {"zoomMode": "fit", "magnification": 1, "centerX": 0.5, "centerY": 0.5})");

// The label is printed when a case fails, since the raw bytes alone would not show which rule was
// being tested.
struct DecodeCase {
    const char *label;
    QByteArray bytes;
    SessionState::DecodeError error;
};

TEST(SessionStateTest, ReadingIsStrict)
{
    using E = SessionState::DecodeError;
    // Frame and isMiniaturized are the required keys, so this body is valid as it stands. Whatever
    // a case appends to it is then the only reason for the rejection.
    const QString base = kFrame + QStringLiteral(R"(, "isMiniaturized": false)");
    // The expected errors also fix the order of the checks. Version 3 with windows set to 7 gives
    // unsupportedVersion, because the windows are not looked at once the version fails. The number
    // 1e999 overflows a double and makes the text invalid JSON, although its key is unknown and
    // would otherwise be ignored. Versions are not converted either: 2.5 is not cut to 2, and the
    // text "2" is not read as a number. The viewport cases copy kViewport first because replace()
    // edits the string in place.
    const std::vector<DecodeCase> cases{
        {"not JSON", "{\"formatVersion\": 2,", E::invalidJson},
        {"an array", "[1, 2]", E::invalidJson},
        {"out-of-range number", "{\"formatVersion\": 2, \"windows\": [], \"x\": 1e999}", E::invalidJson},
        {"version 1", "{\"formatVersion\": 1, \"windows\": []}", E::unsupportedVersion},
        {"version 3 with unreadable windows", "{\"formatVersion\": 3, \"windows\": 7}",
         E::unsupportedVersion},
        {"version as text", "{\"formatVersion\": \"2\", \"windows\": []}", E::unsupportedVersion},
        {"version fraction", "{\"formatVersion\": 2.5, \"windows\": []}", E::unsupportedVersion},
        {"no version", "{\"windows\": []}", E::unsupportedVersion},
        {"no windows", "{\"formatVersion\": 2}", E::invalidContent},
        {"windows not an array", "{\"formatVersion\": 2, \"windows\": {}}", E::invalidContent},
        {"window not an object", "{\"formatVersion\": 2, \"windows\": [3]}", E::invalidContent},
        {"no frame", validFile(QStringLiteral(R"("isMiniaturized": false)")), E::invalidContent},
        {"frame without height",
         validFile(QStringLiteral(R"("frame": {"x": 1, "y": 2, "width": 3}, "isMiniaturized": false)")),
         E::invalidContent},
        {"frame x as text",
         validFile(QStringLiteral(
             R"("frame": {"x": "1", "y": 2, "width": 3, "height": 4}, "isMiniaturized": false)")),
         E::invalidContent},
        {"frame null", validFile(QStringLiteral(R"("frame": null, "isMiniaturized": false)")),
         E::invalidContent},
        {"no isMiniaturized", validFile(kFrame), E::invalidContent},
        {"isMiniaturized as number", validFile(kFrame + QStringLiteral(R"(, "isMiniaturized": 0)")),
         E::invalidContent},
        {"imagePath as number", validFile(base + QStringLiteral(R"(, "imagePath": 5)")), E::invalidContent},
        {"stickyZoom as text", validFile(base + QStringLiteral(R"(, "stickyZoom": "true")")),
         E::invalidContent},
        {"browseMode fraction", validFile(base + QStringLiteral(R"(, "browseMode": 1.5)")),
         E::invalidContent},
        {"browseMode as text", validFile(base + QStringLiteral(R"(, "browseMode": "2")")), E::invalidContent},
        {"zoomMode capitalised",
         validFile(base + QStringLiteral(", ") + QString(kViewport).replace("fit", "Fit")),
         E::invalidContent},
        {"zoomMode unknown",
         validFile(base + QStringLiteral(", ") + QString(kViewport).replace("fit", "zoom")),
         E::invalidContent},
        {"magnification as text",
         validFile(base + QStringLiteral(", ") +
                   QString(kViewport).replace("\"magnification\": 1", "\"magnification\": \"1\"")),
         E::invalidContent},
        {"viewport without centerY",
         validFile(base + QStringLiteral(
                              R"(, "viewport": {"zoomMode": "fit", "magnification": 1, "centerX": 0.5})")),
         E::invalidContent},
        {"viewport as array", validFile(base + QStringLiteral(R"(, "viewport": [])")), E::invalidContent},
    };
    for (const DecodeCase &c : cases) {
        const auto decoded = SessionState::fromJson(c.bytes);
        ASSERT_FALSE(decoded.ok()) << c.label;
        EXPECT_EQ(decoded.error(), c.error) << c.label;
    }
}

TEST(SessionStateTest, ReadingToleratesWhatTheFormAllows)
{
    // Unknown keys anywhere, null optionals, any whitespace and key order, whole-number browse
    // modes written with a fraction part, an empty window list.
    const QByteArray bytes = R"({
        "windows": [
          {"isMiniaturized": true, "extra": [1, 2], "imagePath": null, "stickyZoom": null,
           "frame": {"height": 4, "width": 3, "y": 2, "x": 1, "z": 9}, "browseMode": 1.0,
           "viewport": {"zoomMode": "fill", "centerY": 0, "centerX": 1, "magnification": 64, "note": "x"}}
        ],
        "formatVersion": 2,
        "comment": "ignored"
    })";
    // Unlike the strict cases, a null optional is accepted here and treated as absent, whereas a
    // null frame is an error because the frame is required.
    const auto decoded = SessionState::fromJson(bytes);
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded->windows.size(), 1);
    const SessionWindowState &window = decoded->windows[0];
    EXPECT_EQ(window.frame, (SessionRect{1, 2, 3, 4}));
    EXPECT_TRUE(window.isMiniaturized);
    EXPECT_FALSE(window.imagePath.has_value());
    EXPECT_FALSE(window.stickyZoom.has_value());
    // The file says 1.0, which is a whole number and becomes 1. The strict cases reject 1.5 for
    // the same key.
    EXPECT_EQ(window.browseMode, 1);
    // The values here follow the struct's order, not the file's: magnification 64, then centerX 1,
    // then centerY 0, although the text lists centerY first.
    EXPECT_EQ(window.viewport, (ViewportSessionState{ViewportZoomMode::fill, 64, 1, 0}));

    // An empty list is a valid session with no windows, while a file that lacks the windows key is
    // rejected as invalid content.
    const auto empty = SessionState::fromJson(R"({"formatVersion": 2, "windows": []})");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->windows.isEmpty());
}

} // namespace
} // namespace mirvak
