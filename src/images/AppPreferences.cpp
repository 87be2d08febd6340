#include "images/AppPreferences.h"

#include "platform/DefaultsStore.h"

#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>

namespace mirvak {
namespace {

// A stored number's value truncated toward zero (12.7 reads as 12). Booleans and texts are not
// numbers, even a text made of digits.
std::optional<qint64> integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return static_cast<qint64>(std::min<qulonglong>(value.toULongLong(), 1ULL << 62));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return std::nullopt;
        // Clamped before the conversion so that huge values cannot overflow it; every range we
        // apply afterwards is far inside these bounds.
        return static_cast<qint64>(std::trunc(std::clamp(number, -4.0e18, 4.0e18)));
    }
    default:
        return std::nullopt;
    }
}

// "mirvakShowRAW": a stored Boolean, where the numbers 0 and 1 count as false and true; anything
// else counts as absent.
bool readShowRAW(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (const std::optional<qint64> number = integerValue(value)) {
        const bool fractional = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
        const bool exact = !fractional || value.toDouble() == double(*number);
        if (exact && (*number == 0 || *number == 1))
            return *number == 1;
    }
    return true;
}

int readZoomStep(const QVariant &value)
{
    const std::optional<qint64> number = integerValue(value);
    if (!number || *number <= 0)
        return 25;
    return int(std::min<qint64>(*number, 100));
}

int readNavigationInterval(const QVariant &value)
{
    const std::optional<qint64> number = integerValue(value);
    if (!number || *number < 0)
        return 80;
    return int(std::min<qint64>(*number, 500));
}

int readNavigationJumpDistance(const QVariant &value)
{
    const std::optional<qint64> number = integerValue(value);
    if (!number)
        return 25;
    return int(std::clamp<qint64>(*number, 5, 250));
}

QString storedString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

ImageSortField readSortField(const QVariant &value)
{
    return storedString(value) == storedText(ImageSortField::modificationDate)
               ? ImageSortField::modificationDate
               : ImageSortField::name;
}

SortDirection readSortDirection(const QVariant &value)
{
    return storedString(value) == storedText(SortDirection::descending) ? SortDirection::descending
                                                                        : SortDirection::ascending;
}

ImageDynamicRange readDynamicRange(const QVariant &value)
{
    return imageDynamicRangeFromText(storedString(value)).value_or(ImageDynamicRange::constrainedHigh);
}

// The four plain Boolean settings: the default when nothing is stored, otherwise the store's own
// Boolean reading of whatever is there (QVariant::toBool: numbers are true when non-zero, texts
// unless empty, "0" or "false").
bool readFlag(const DefaultsStore &defaults, const char *key, bool fallback)
{
    const QString name = QString::fromLatin1(key);
    if (!defaults.contains(name))
        return fallback;
    return defaults.value(name).toBool();
}

QVariant stored(const DefaultsStore &defaults, const char *key)
{
    return defaults.value(QString::fromLatin1(key));
}

} // namespace

AppPreferences::AppPreferences(DefaultsStore *defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    m_showRAW = readShowRAW(stored(*m_defaults, showRAWKey));
    m_zoomStepPercent = readZoomStep(stored(*m_defaults, zoomStepKey));
    m_imageSortField = readSortField(stored(*m_defaults, imageSortFieldKey));
    m_imageSortDirection = readSortDirection(stored(*m_defaults, imageSortDirectionKey));
    m_imageDynamicRange = readDynamicRange(stored(*m_defaults, imageDynamicRangeKey));
    m_navigationIntervalMilliseconds = readNavigationInterval(stored(*m_defaults, navigationIntervalKey));
    m_navigationJumpDistance = readNavigationJumpDistance(stored(*m_defaults, navigationJumpDistanceKey));
    m_preloadAdjacentImages = readFlag(*m_defaults, preloadAdjacentImagesKey, true);
    m_stickyZoom = readFlag(*m_defaults, stickyZoomKey, false);
    m_quitOnLastWindowClosed = readFlag(*m_defaults, quitOnLastWindowClosedKey, false);
    m_hideTitleBar = readFlag(*m_defaults, hideTitleBarKey, false);

    // Only this store's writes: the connection names the sender.
    connect(m_defaults, &DefaultsStore::changed, this, &AppPreferences::defaultsDidChange);
}

template <class T, class Signal> void AppPreferences::publish(T &field, T value, Signal signal)
{
    if (field == value)
        return;
    emit objectWillChange();
    field = value;
    emit(this->*signal)(value);
}

void AppPreferences::reload()
{
    // Each value is published as soon as it is read, in this order; a subscriber may see some
    // settings already new and later ones still old.
    publish(m_stickyZoom, readFlag(*m_defaults, stickyZoomKey, false), &AppPreferences::stickyZoomChanged);
    publish(m_zoomStepPercent, readZoomStep(stored(*m_defaults, zoomStepKey)),
            &AppPreferences::zoomStepPercentChanged);
    publish(m_imageSortField, readSortField(stored(*m_defaults, imageSortFieldKey)),
            &AppPreferences::imageSortFieldChanged);
    publish(m_imageSortDirection, readSortDirection(stored(*m_defaults, imageSortDirectionKey)),
            &AppPreferences::imageSortDirectionChanged);
    publish(m_imageDynamicRange, readDynamicRange(stored(*m_defaults, imageDynamicRangeKey)),
            &AppPreferences::imageDynamicRangeChanged);
    publish(m_navigationIntervalMilliseconds,
            readNavigationInterval(stored(*m_defaults, navigationIntervalKey)),
            &AppPreferences::navigationIntervalMillisecondsChanged);
    publish(m_navigationJumpDistance,
            readNavigationJumpDistance(stored(*m_defaults, navigationJumpDistanceKey)),
            &AppPreferences::navigationJumpDistanceChanged);
    publish(m_preloadAdjacentImages, readFlag(*m_defaults, preloadAdjacentImagesKey, true),
            &AppPreferences::preloadAdjacentImagesChanged);
    publish(m_quitOnLastWindowClosed, readFlag(*m_defaults, quitOnLastWindowClosedKey, false),
            &AppPreferences::quitOnLastWindowClosedChanged);
    publish(m_hideTitleBar, readFlag(*m_defaults, hideTitleBarKey, false),
            &AppPreferences::hideTitleBarChanged);
}

void AppPreferences::defaultsDidChange()
{
    reload();
}

void AppPreferences::setImageDynamicRange(ImageDynamicRange range)
{
    m_defaults->setValue(QString::fromLatin1(imageDynamicRangeKey), storedText(range));
    reload();
}

void AppPreferences::setShowRAW(bool show)
{
    publish(m_showRAW, show, &AppPreferences::showRAWChanged);
    m_defaults->setValue(QString::fromLatin1(showRAWKey), show);
}

} // namespace mirvak
