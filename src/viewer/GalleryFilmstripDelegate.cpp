#include "viewer/GalleryFilmstripDelegate.h"

#include "images/ImageEntry.h"
#include "ui/AppPalette.h"
#include "viewer/GalleryFilmstrip.h"
#include "viewer/ImageEntryListModel.h"
#include "viewer/PhotoThumbnail.h"
#include "viewer/ThumbnailCells.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QImage>

namespace mirvak {
namespace {

constexpr int kCellPadding = 5;
constexpr int kNameGap = 6;
// Every item gets half the spacing on each side from the view; the ends need the rest of the
// padding.
constexpr int kEndExtra = GalleryFilmstrip::horizontalPadding - GalleryFilmstrip::cellSpacing / 2;

QFont nameFont(bool selected)
{
    QFont font;
    font.setPixelSize(10);
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    return font;
}

// The name line's height. Cell rectangles are asked for several times per loading cell on every
// frame of the loading animation, and each cell painted needs its name's rectangle, so each weight's
// line is measured once per application font rather than through a font lookup each time. GUI
// thread only.
int nameLineHeight(bool selected)
{
    struct Measured {
        QFont *font = nullptr; // kept to the end of the process, past the application object
        int height = 0;
    };
    static Measured measured[2];
    Measured &line = measured[selected ? 1 : 0];
    const QFont font = nameFont(selected);
    if (!line.font || *line.font != font) {
        delete line.font;
        line.font = new QFont(font);
        line.height = QFontMetrics(*line.font).height();
    }
    return line.height;
}

int cellHeight()
{
    return 2 * kCellPadding + GalleryFilmstrip::thumbnailHeight + kNameGap + nameLineHeight(true);
}

// The shown image's cell background: a rounded rectangle in the accent, drawn once per cell size and
// pixel ratio. Stroking and filling the rounded path for every paint of the strip (each step, and
// each frame of the loading marks while the cell is on screen) cost a third of the strip's paint
// time. An image rather than a pixmap: it outlives the application object. GUI thread only.
const QImage &selectionBackground(QSize size, qreal ratio)
{
    static QImage picture;
    if (picture.isNull() || picture.deviceIndependentSize().toSize() != size ||
        picture.devicePixelRatio() != ratio) {
        picture = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QColor fill = AppPalette::mist();
        fill.setAlphaF(0.22);
        painter.setPen(QPen(AppPalette::mist(), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
    return picture;
}

} // namespace

GalleryFilmstripDelegate::GalleryFilmstripDelegate(GalleryFilmstrip *strip, ThumbnailCells *cells)
    : QStyledItemDelegate(strip), m_strip(strip), m_cells(cells)
{
}

QSize GalleryFilmstripDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int rows = index.model() ? index.model()->rowCount() : 0;
    int width = GalleryFilmstrip::cellWidth;
    if (index.row() == 0)
        width += kEndExtra;
    if (index.row() == rows - 1)
        width += kEndExtra;
    return QSize(width, cellHeight());
}

QRect GalleryFilmstripDelegate::cellRect(const QRect &item, int row, int rowCount)
{
    Q_UNUSED(rowCount);
    const int left = item.x() + (row == 0 ? kEndExtra : 0);
    const int height = cellHeight();
    return QRect(left, item.y() + (item.height() - height) / 2, GalleryFilmstrip::cellWidth, height);
}

QRect GalleryFilmstripDelegate::thumbnailRect(const QRect &item, int row, int rowCount)
{
    const QRect cell = cellRect(item, row, rowCount);
    return QRect(cell.x() + kCellPadding, cell.y() + kCellPadding, GalleryFilmstrip::thumbnailWidth,
                 GalleryFilmstrip::thumbnailHeight);
}

void GalleryFilmstripDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const ImageEntry entry = index.data(ImageEntryListModel::EntryRole).value<ImageEntry>();
    const bool selected = index.data(ImageEntryListModel::SelectedRole).toBool();
    const int rows = index.model()->rowCount();
    const QRect cell = cellRect(option.rect, index.row(), rows);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (selected) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawImage(cell.topLeft(), selectionBackground(cell.size(), ratio));
    }

    // The picture and the name are left out when the paint does not reach them (a frame of the
    // loading marks).
    const QRect picture = thumbnailRect(option.rect, index.row(), rows);
    const PhotoThumbnail &thumbnail = m_cells->cell(index.row(), entry.image);
    if (m_strip->isExposed(picture)) {
        painter->save();
        // Only a picture reaches the rounded corners; the loading mark and the failure badge lie
        // well inside them, and a clip path is dear to set for every cell of every frame.
        if (thumbnail.display() == PhotoThumbnail::Display::loaded) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(picture), 3, 3);
            painter->setClipPath(clip);
        }
        thumbnail.paint(*painter, picture, QColor(255, 255, 255, 140), m_strip->loadingTurn());
        painter->restore();
    }

    const QRect name(picture.x(), picture.bottom() + 1 + kNameGap, GalleryFilmstrip::thumbnailWidth,
                     nameLineHeight(selected));
    if (m_strip->isExposed(name)) {
        const QFont font = nameFont(selected);
        painter->setFont(font);
        painter->setPen(QColor(255, 255, 255, 217));
        painter->drawText(
            name, Qt::AlignHCenter | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(entry.image.displayName(), Qt::ElideRight, name.width()));
    }
    painter->restore();
}

} // namespace mirvak
