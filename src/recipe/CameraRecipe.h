#pragma once
// A colour or monochrome recipe in the camera's own property vocabulary: the value names with which
// OM SYSTEM / Olympus cameras describe their colour creator and monochrome creator settings
// (MODE_STEP_M3, MODE_SHARP_P1, MODE_MONOTONEFILTER_RED, ...).
//
// The creating functions validate every value against the set the camera accepts at its position and
// return a complete recipe or one RecipeError. Fields changed afterwards through the setters are not
// validated again; writing the settings text validates once more before it produces any byte.
// A plain value type: no shared state, any thread may use it.

#include "platform/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace mirvak {

class CameraRecipe
{
public:
    enum class RecipeError {
        invalidRecipe,    // bad name, revision, count of values or file structure
        unsupportedValue, // a value outside the set allowed at its position
    };

    static constexpr int kColorValueCount = 18;
    static constexpr int kMonochromeValueCount = 10;
    static constexpr int kMaximumNameLength = 80; // user-perceived characters

    // A colour recipe (colour validation).
    static Result<CameraRecipe, RecipeError> create(const QUuid &id, const QString &name, int64_t revision,
                                                    const QStringList &values);
    // A monochrome recipe with revision 1 and the neutral colour values (monochrome validation).
    static Result<CameraRecipe, RecipeError> createMonochrome(const QUuid &id, const QString &name,
                                                              const QStringList &monochromeValues);

    // The one colour recipe of a 20-line settings file, with a new random id and revision 1.
    static Result<CameraRecipe, RecipeError> fromSettingsFile(std::span<const uint8_t> data,
                                                              const QString &name);
    // Every colour (or monochrome) set 1 to 4 of one slot of a full settings file, in set order.
    static Result<std::vector<std::pair<int, CameraRecipe>>, RecipeError>
    recipes(std::span<const uint8_t> data, int slot, const QString &baseName, bool monochrome);
    // The settings file for this recipe in a slot (0 to 2) and set (1 to 4); validates first.
    Result<QByteArray, RecipeError> settingsFile(int slot, int set) const;
    // Slot 1 ("Myset1"), set 2.
    Result<QByteArray, RecipeError> settingsFile() const { return settingsFile(1, 2); }

    // The values allowed at a colour position, in ascending order; empty outside 0 to 17.
    static QStringList allowedValues(int position);
    // The values allowed at a monochrome position; empty outside 0 to 9.
    static QStringList allowedMonochromeValues(int position);
    // The camera property keys of a set; the number is written into the keys unchecked.
    static QStringList colorKeys(int set);
    static QStringList monochromeKeys(int set);
    // The camera's colour filter names and toning-colour names, in the camera's order.
    static QStringList filterNames();
    static QStringList toningNames();
    // The 18 neutral colour values that a monochrome recipe carries.
    static QStringList neutralValues();

    // The short form of a value: MODE_STEP_M3 shows as "−3", MODE_SHARP_P2 as "+2",
    // MODE_MONOTONEFILTER_YELLOW_GREEN as "YELLOW_GREEN".
    static QString displayValue(const QString &value);
    // The localized labels of the 18 colour positions; looked up at first use and kept.
    static const QStringList &valueLabels();

    // A step value: prefix then "0", "M" and the magnitude, or "P" and the value.
    static QString stepValue(const char *prefix, int64_t step);

    // The name rule: not blank after trimming, at most 80 user-perceived characters as passed in.
    static bool isValidName(const QString &name);
    // The user-perceived characters (grapheme clusters) of a text.
    static qsizetype characterCount(const QString &text);
    // The first `count` user-perceived characters of a text.
    static QString characterPrefix(const QString &text, qsizetype count);

    // JSON form: "id", "name", "revision", "values" and, when present, "monochromeValues".
    // Decoding is strict about keys and types and does not validate the values.
    QJsonObject toJson() const;
    static Result<CameraRecipe, RecipeError> fromJson(const QJsonObject &object);

    const QUuid &id() const { return m_id; }
    void setId(const QUuid &id) { m_id = id; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int64_t revision() const { return m_revision; }
    void setRevision(int64_t revision) { m_revision = revision; }
    const QStringList &values() const { return m_values; }
    const std::optional<QStringList> &monochromeValues() const { return m_monochromeValues; }
    void setMonochromeValues(const std::optional<QStringList> &values) { m_monochromeValues = values; }
    bool isMonochrome() const { return m_monochromeValues.has_value(); }

    bool operator==(const CameraRecipe &) const = default;

private:
    CameraRecipe(const QUuid &id, const QString &name, int64_t revision, const QStringList &values,
                 const std::optional<QStringList> &monochromeValues);

    QUuid m_id;
    QString m_name;
    int64_t m_revision = 1;
    QStringList m_values;
    std::optional<QStringList> m_monochromeValues;
};

// The error's case name ("invalidRecipe", ...), for tools and test output.
const char *recipeErrorName(CameraRecipe::RecipeError error);

} // namespace mirvak
