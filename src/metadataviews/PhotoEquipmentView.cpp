/*
 * Builds one photo's equipment page as a single column of sections. The exposure card and the
 * information rows are made once in the constructor, as the record behind them stays the same. The
 * equipment section and the location card can change later, so each has its own layout that is
 * emptied and filled again in place: rebuildEquipment() on a catalogue change, rebuildLocation()
 * after setLocation(). The position lives in the State object, which must be updated before
 * rebuildLocation() reads it. Editing is left to the sheet opened through the shared
 * PhotoLocationSheets; the new position comes back through setLocation().
 */
#include "metadataviews/PhotoEquipmentView.h"

#include "metadata/EquipmentBlueprints.h"
#include "metadata/EquipmentTexts.h"
#include "metadataviews/PhotoLocationSheets.h"
#include "metadataviews/TileMapView.h"
#include "platform/Localization.h"
#include "ui/AppPalette.h"
#include "ui/PlainTextLabel.h"
#include "ui/SymbolIcon.h"
#include "ui/TabularDigits.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirvak {
namespace {

constexpr int kSectionSpacing = 22;
constexpr int kCardPadding = 15;
// In logical pixels; catalogue pictures are scaled for twice this size, 200 by 152, to stay sharp
// on dense screens.
constexpr QSize kPictureFrame(100, 76);
constexpr int kMapHeight = 150;
constexpr double kMapSpan = 0.012;

// The alpha replaces the one the panel colour has; it is not multiplied with it.
QColor panelAt(double alpha)
{
    QColor color = AppPalette::panel();
    color.setAlphaF(float(alpha));
    return color;
}

QColor secondary()
{
    return panelAt(0.62);
}

QColor tertiary()
{
    return panelAt(0.35);
}

// Answers the label it was given, so that a call can wrap the making of the label in one
// expression.
QLabel *selectable(QLabel *label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// A text button drawn as a link, in the caption font.
QPushButton *linkButton(const QString &text)
{
    // Made without a parent: the layout it is added to hands it to that layout's widget, which
    // then owns it.
    auto *button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: #2f6fb5; }"
                       "QPushButton:hover { text-decoration: underline; }"));
    QFont font = button->font();
    font.setPixelSize(10);
    button->setFont(font);
    // Fixed in both directions, so the clickable and underlined area is no wider than the text
    // when the layout has room to spare.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// The cards' background: white at 40% in a rounded rectangle.
class CardSurface : public QWidget
{
public:
    // Without this the corners outside the rounded rectangle could be filled, and the white would
    // not blend with what lies behind the card.
    CardSurface() { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.4f));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// A symbol and a bold title kept to the left by the trailing stretch. The icon's object name
// carries the symbol, as in "symbol:camera", so it can be found among the children. The caller
// must add the result to a layout, which gives it an owner.
QWidget *sectionHeader(const QString &symbol, const QString &title)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel;
    icon->setPixmap(SymbolIcon::pixmap(symbol, AppPalette::panel(), 14));
    icon->setObjectName(QStringLiteral("symbol:") + symbol);
    row->addWidget(icon);
    row->addWidget(plainTextLabel(title, 13, AppPalette::panel(), QFont::DemiBold));
    row->addStretch(1);
    return header;
}

// Empties a layout but keeps the layout itself for refilling. Deleting a nested layout would leave
// its widgets alive, as they belong to the parent widget, hence the recursion. Widgets are deleted
// at once, not later, so pointers to them dangle afterwards, and this must not run inside a signal
// handler of a widget it would delete.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        // For a widget this is only the wrapper around it; for a nested layout the item is the
        // layout itself, by now empty; a stretch needs nothing more.
        delete item;
    }
}

} // namespace

// What the location card shows. The map pointer does not own: the map belongs to the card and is
// deleted when the card is rebuilt, so the pointer is valid only until then.
struct PhotoEquipmentView::State {
    std::optional<GeoCoordinate> location;
    TileMapView *map = nullptr;
};

// Builds the sections from top to bottom. The blueprints and the sheets are kept as references, so
// both must outlive the view.
PhotoEquipmentView::PhotoEquipmentView(PhotoEquipment equipment, QString photoPath, bool isLocalJPEG,
                                       std::optional<GeoCoordinate> location, EquipmentBlueprints &blueprints,
                                       PhotoLocationSheets &sheets, QWidget *parent)
    : QWidget(parent), m_equipment(std::move(equipment)), m_photoPath(std::move(photoPath)),
      m_blueprints(blueprints), m_sheets(sheets), m_state(std::make_unique<State>()),
      m_isLocalJPEG(isLocalJPEG)
{
    m_state->location = location;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionSpacing);

    // A layout of its own inside the column: rebuildEquipment() can empty it alone, and the
    // section keeps its place above the others.
    m_equipmentBox = new QVBoxLayout;
    m_equipmentBox->setSpacing(12);
    column->addLayout(m_equipmentBox);
    rebuildEquipment();

    if (EquipmentTexts::hasExposureCard(m_equipment)) {
        auto *card = new CardSurface;
        card->setObjectName(QStringLiteral("exposureCard"));
        auto *box = new QVBoxLayout(card);
        box->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
        box->setSpacing(12);
        box->addWidget(sectionHeader(QStringLiteral("camera.aperture"), localized("曝光設定")));
        auto *cells = new QHBoxLayout;
        cells->setSpacing(8);
        // Each cell gets the same stretch, so the values present share the card's width evenly:
        // with no ISO, three cells take about a third each.
        const auto addCell = [cells](const QString &label, const QString &value) {
            auto *cell = new QVBoxLayout;
            cell->setSpacing(5);
            cell->addWidget(plainTextLabel(label, 10, secondary()));
            auto *valueLabel = plainTextLabel(value, 12, AppPalette::panel(), QFont::DemiBold);
            valueLabel->setObjectName(QStringLiteral("exposureValue"));
            valueLabel->setFont(TabularDigits::font(valueLabel->font()));
            cell->addWidget(valueLabel);
            cell->addStretch(1);
            cells->addLayout(cell, 1);
        };
        if (m_equipment.aperture)
            addCell(localized("光圈"), EquipmentTexts::apertureText(*m_equipment.aperture));
        if (m_equipment.exposure) {
            // An exposure time alone does not make a cell: shutterText() may have no text for it.
            if (const std::optional<QString> shutter = EquipmentTexts::shutterText(*m_equipment.exposure))
                addCell(localized("快門"), *shutter);
        }
        if (m_equipment.iso)
            addCell(QStringLiteral("ISO"), EquipmentTexts::isoText(*m_equipment.iso));
        if (m_equipment.focalLength)
            addCell(localized("焦距"), EquipmentTexts::focalLengthText(*m_equipment.focalLength));
        box->addLayout(cells);
        column->addWidget(card);
    }

    auto *info = new QVBoxLayout;
    info->setSpacing(12);
    info->addWidget(sectionHeader(QStringLiteral("info.circle"), localized("相片資訊")));
    const auto addRow = [info](const QString &label, const QString &value) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(plainTextLabel(label, 12, secondary()), 0, Qt::AlignBaseline);
        row->addStretch(1);
        auto *valueLabel = selectable(plainTextLabel(value, 12, AppPalette::panel()));
        valueLabel->setObjectName(QStringLiteral("informationValue"));
        valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(valueLabel, 0, Qt::AlignBaseline);
        info->addLayout(row);
    };
    if (m_equipment.captureDate)
        addRow(localized("拍攝時間"), EquipmentTexts::captureDateText(*m_equipment.captureDate));
    // Both sides are needed: a record with a width but no height gets no row.
    if (m_equipment.width && m_equipment.height)
        addRow(localized("像素尺寸"), EquipmentTexts::pixelSizeText(*m_equipment.width, *m_equipment.height));
    if (m_equipment.exposureBias)
        addRow(localized("曝光補償"), EquipmentTexts::exposureBiasText(*m_equipment.exposureBias));
    // This test has to agree with the three conditions above: a new kind of row must be counted
    // there too, or this note would stand beneath it.
    if (!EquipmentTexts::hasInformationRows(m_equipment))
        info->addWidget(plainTextLabel(localized("相片未提供其他 EXIF 資料。 "), 10, secondary()));
    column->addLayout(info);

    auto *locationCard = new CardSurface;
    locationCard->setObjectName(QStringLiteral("locationCard"));
    // The card stays for the life of the view; rebuildLocation() replaces only what is inside this
    // layout.
    m_locationBox = new QVBoxLayout(locationCard);
    m_locationBox->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    m_locationBox->setSpacing(12);
    column->addWidget(locationCard);
    column->addStretch(1);
    rebuildLocation();

    // A new catalogue can add a picture or a link to a model that had none, so the entries are
    // looked up again. With this view as the receiver, the connection ends when the view is
    // destroyed.
    connect(&m_blueprints, &EquipmentBlueprints::catalogueChanged, this,
            &PhotoEquipmentView::rebuildEquipment);
}

// Defined here, where State is complete: the unique_ptr could not delete it from the header, which
// only declares it.
PhotoEquipmentView::~PhotoEquipmentView() = default;

std::optional<GeoCoordinate> PhotoEquipmentView::location() const
{
    return m_state->location;
}

// Does nothing for a photo that is not a local JPEG. The sheet's parent is the window and not this
// view, so replacing the view does not destroy an open sheet.
void PhotoEquipmentView::showLocationSheet()
{
    if (m_isLocalJPEG)
        m_sheets.open(m_photoPath, window());
}

// Fills the section anew with a camera row and a lens row, also when the record names neither:
// such a row says that the photo does not provide it.
void PhotoEquipmentView::rebuildEquipment()
{
    clearLayout(m_equipmentBox);
    m_equipmentBox->addWidget(sectionHeader(QStringLiteral("camera"), localized("拍攝器材")));
    const auto addRow = [this](bool camera) {
        const std::optional<QString> &model = camera ? m_equipment.camera : m_equipment.lens;
        const std::optional<EquipmentBlueprints::Entry> entry = m_blueprints.entry(model, camera);
        auto *row = new QHBoxLayout;
        row->setSpacing(14);
        auto *picture = new QLabel;
        picture->setFixedSize(kPictureFrame);
        picture->setAlignment(Qt::AlignCenter);
        // No entry and an entry without a usable picture both end in a null image and so in the
        // symbol; in the second case the row can still have its link.
        const QImage image = entry ? m_blueprints.image(*entry, camera) : QImage();
        if (!image.isNull()) {
            const qreal ratio = 2;
            // The picture is fitted into 200 by 152 pixels with its proportions kept: one of 600
            // by 300 becomes 200 by 100 and, at ratio 2, shows as 100 by 50 in the middle of the
            // frame.
            QPixmap pixmap = QPixmap::fromImage(
                image.scaled(kPictureFrame * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            pixmap.setDevicePixelRatio(ratio);
            picture->setPixmap(pixmap);
            picture->setObjectName(QStringLiteral("catalogPicture"));
        } else {
            const QString symbol =
                camera ? QStringLiteral("camera") : QStringLiteral("camera.metering.center.weighted");
            picture->setPixmap(SymbolIcon::pixmap(symbol, tertiary(), 25));
            picture->setObjectName(QStringLiteral("symbol:") + symbol);
        }
        row->addWidget(picture);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(5);
        texts->addWidget(plainTextLabel(camera ? localized("相機") : localized("鏡頭"), 10, secondary()));
        auto *modelLabel =
            selectable(plainTextLabel(model ? *model : localized("相片未提供"), 11, AppPalette::panel()));
        modelLabel->setObjectName(camera ? QStringLiteral("cameraModel") : QStringLiteral("lensModel"));
        modelLabel->setWordWrap(true);
        texts->addWidget(modelLabel);
        if (entry) {
            if (const std::optional<QUrl> link = EquipmentTexts::sourceLink(entry->sourceUrl)) {
                auto *button = linkButton(localized("器材資料"));
                button->setObjectName(QStringLiteral("equipmentLink"));
                button->setProperty("url",
                                    *link); // no tool tip: a catalogue's text is never shown as rich text
                // A copy for the handler, which runs long after the optional has gone out of
                // scope.
                const QUrl url = *link;
                connect(button, &QPushButton::clicked, this, [url] { QDesktopServices::openUrl(url); });
                texts->addWidget(button);
            }
        }
        row->addLayout(texts, 1);
        m_equipmentBox->addLayout(row);
    };
    addRow(true);
    addRow(false);
}

// Replaces the card's content from the State and m_isLocalJPEG. Without a position the card ends
// after the explaining text; with one it gets the map, the coordinates and, where there is one,
// the link to a map page.
void PhotoEquipmentView::rebuildLocation()
{
    clearLayout(m_locationBox);
    // clearLayout() has just deleted the old map, and the path without a position makes no new
    // one.
    m_state->map = nullptr;
    auto *header = new QHBoxLayout;
    header->addWidget(sectionHeader(QStringLiteral("mappin.and.ellipse"), localized("拍攝位置")), 1);
    if (m_isLocalJPEG) {
        auto *button = new QPushButton(m_state->location ? localized("編輯") : localized("新增位置"));
        button->setObjectName(QStringLiteral("locationButton"));
        QFont font = button->font();
        font.setPixelSize(11);
        button->setFont(font);
        connect(button, &QPushButton::clicked, this, &PhotoEquipmentView::showLocationSheet);
        header->addWidget(button);
    }
    m_locationBox->addLayout(header);
    if (!m_state->location) {
        m_locationBox->addWidget(plainTextLabel(localized("相片未提供 GPS 位置。"), 10, secondary()));
        if (!m_isLocalJPEG)
            m_locationBox->addWidget(
                plainTextLabel(localized("目前僅支援為本機 JPEG 新增位置。 "), 10, secondary()));
        return;
    }
    const GeoCoordinate position = *m_state->location;
    auto *map = new TileMapView(m_sheets.tiles());
    map->setObjectName(QStringLiteral("locationMap"));
    map->setAccessibleName(localized("拍攝位置地圖"));
    // A still preview: the position is changed in the sheet, not by dragging here.
    map->setInteractive(false);
    map->setFixedHeight(kMapHeight);
    map->setCornerRadius(8);
    map->setPin(position, localized("拍攝位置"));
    map->setRegion(position, kMapSpan, kMapSpan);
    m_state->map = map;
    m_locationBox->addWidget(map);
    auto *text =
        selectable(plainTextLabel(EquipmentTexts::coordinateText(position), 12, AppPalette::panel()));
    text->setObjectName(QStringLiteral("positionText"));
    text->setFont([&] {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(12);
        return font;
    }());
    m_locationBox->addWidget(text);
    const QUrl page = EquipmentTexts::mapPageUrl(position);
    // No button without a usable page address.
    if (page.isValid()) {
        auto *link = linkButton(localized("在地圖中查看"));
        link->setObjectName(QStringLiteral("mapPageLink"));
        link->setProperty("url", page);
        connect(link, &QPushButton::clicked, this, [page] { QDesktopServices::openUrl(page); });
        m_locationBox->addWidget(link);
    }
}

// Both values are stored before the card is rebuilt from them, and the signal comes last, so a
// listener that asks location() gets the new position. The other sections are left alone.
void PhotoEquipmentView::setLocation(bool isLocalJPEG, std::optional<GeoCoordinate> location)
{
    m_isLocalJPEG = isLocalJPEG;
    m_state->location = location;
    rebuildLocation();
    emit locationChanged();
}

} // namespace mirvak
