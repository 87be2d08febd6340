/*
 * Looks drawings up by path in one table that fills on first use; size queries and rendering both
 * go through it and share the parsed renderer.
 */
#include "ui/SvgPictures.h"

#include <QHash>
#include <QSvgRenderer>

#include <memory>

namespace mirvak {
namespace {

int g_parses = 0;
int g_renders = 0;

} // namespace

QSvgRenderer *SvgPictures::renderer(const QString &path)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    // A new path gets an empty slot here, filled through the reference below.
    std::shared_ptr<QSvgRenderer> &slot = renderers[path];
    if (!slot) {
        ++g_parses;
        // A failed load is kept too, so a bad path is not read again.
        slot = std::make_shared<QSvgRenderer>(path);
    }
    return slot.get();
}

QSizeF SvgPictures::defaultSize(const QString &path)
{
    QSvgRenderer *drawing = renderer(path);
    return drawing->isValid() ? QSizeF(drawing->defaultSize()) : QSizeF();
}

void SvgPictures::render(const QString &path, QPainter &painter, const QRectF &target)
{
    QSvgRenderer *drawing = renderer(path);
    if (!drawing->isValid())
        return;
    // Counted after the validity check, so skipped drawings do not add to it.
    ++g_renders;
    drawing->render(&painter, target);
}

int SvgPictures::parseCount()
{
    return g_parses;
}

int SvgPictures::renderCount()
{
    return g_renders;
}

} // namespace mirvak
