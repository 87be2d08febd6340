/*
 * Builds the About panel's content during construction: a logo label and four text labels go into
 * one vertical layout, top to bottom. The text labels come from a shared helper, so they agree in
 * format and centring and differ in size, weight and object name. The logo is painted from the
 * bundled vector picture at the widget's pixel ratio as it stands at that moment; no code here
 * paints it again for another ratio.
 */
#include "app/settings/AboutView.h"

#include "platform/Localization.h"
#include "resources/BundledResources.h"
#include "ui/SvgPictures.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

namespace mirvak {
namespace {

constexpr int kLogoSize = 64;
constexpr int kLogoCornerRadius = 16;

QLabel *makeText(const QString &text, const char *name, int pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

} // namespace

QPixmap AboutView::logoPixmap(int size, qreal devicePixelRatio)
{
    const QString path = BundledResources::brandLogoPath();
    QSizeF drawn = SvgPictures::defaultSize(path);
    // An empty default size leaves nothing to scale from, and a size of zero or less gives no
    // bitmap to paint on.
    if (drawn.isEmpty() || size <= 0)
        return {};
    // Rounded up so the bitmap covers the whole logical square: 64 at ratio 1.5 gives 96 pixels,
    // 25 at 1.25 gives 31.25 and so 32.
    const int pixels = int(std::ceil(size * devicePixelRatio));
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is changed and returned.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The corner radius in bitmap pixels, in proportion to the reference logo: 96 pixels give
        // 96 * 16 / 64 = 24.
        const qreal radius = pixels * qreal(kLogoCornerRadius) / kLogoSize;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, pixels, pixels), radius, radius);
        painter.setClipPath(clip);
        // Scaled to fit, aspect ratio kept, centred.
        drawn.scale(pixels, pixels, Qt::KeepAspectRatio);
        SvgPictures::render(
            path, painter,
            QRectF(QPointF((pixels - drawn.width()) / 2, (pixels - drawn.height()) / 2), drawn));
    }
    // Set after painting, so the code above works in bitmap pixels; 128 pixels at ratio 2 then
    // show as 64 logical ones.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

AboutView::AboutView(const QString &appName, const QString &version, const QString &copyright,
                     QWidget *parent)
    : QWidget(parent)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(32, 12, 32, 24);
    stack->setSpacing(12);
    // Holds the view at the layout's size hint, so longer texts widen it.
    stack->setSizeConstraint(QLayout::SetFixedSize);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(kLogoSize, kLogoSize);
    logo->setPixmap(logoPixmap(kLogoSize, devicePixelRatioF()));
    stack->addWidget(logo, 0, Qt::AlignHCenter);
    stack->addSpacing(4);

    stack->addWidget(makeText(appName, "appName", 16, QFont::Bold, this));
    stack->addWidget(makeText(localizedFormat("版本 %@", {version}), "version", 12, QFont::DemiBold, this));

    QLabel *credit =
        makeText(localized("基於 Brisklet · TINVA.qx 配方資源"), "credit", 11, QFont::Normal, this);
    credit->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(credit);

    // An empty copyright still takes its line, as the panel's layout expects.
    QLabel *copyrightLabel = makeText(copyright, "copyright", 12, QFont::DemiBold, this);
    copyrightLabel->setMinimumHeight(copyrightLabel->fontMetrics().height());
    stack->addWidget(copyrightLabel);
}

} // namespace mirvak
