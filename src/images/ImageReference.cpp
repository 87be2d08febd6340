/*
 * Builds, reads and compares values holding either a path string or a camera item. The factories
 * choose the variant's alternative, and the accessors, equality and hash all branch on it. A
 * default value holds an empty string, so it counts as a file.
 */
#include "images/ImageReference.h"

namespace mirvak {

ImageReference ImageReference::file(const QString &absolutePath)
{
    ImageReference reference;
    reference.m_value = absolutePath;
    return reference;
}

ImageReference ImageReference::file(const QUrl &fileUrl)
{
    return file(fileUrl.adjusted(QUrl::StripTrailingSlash).toLocalFile());
}

ImageReference ImageReference::camera(CameraItem item)
{
    ImageReference reference;
    reference.m_value = std::move(item);
    return reference;
}

QString ImageReference::filePath() const
{
    const QString *path = std::get_if<QString>(&m_value);
    return path ? *path : QString();
}

QUrl ImageReference::url() const
{
    const QString *path = std::get_if<QString>(&m_value);
    return path && !path->isEmpty() ? QUrl::fromLocalFile(*path) : QUrl();
}

QString ImageReference::displayName() const
{
    if (const CameraItem *item = cameraItem())
        return item->name;
    const QString &path = std::get<QString>(m_value);
    // "/a/b.jpg" has its last slash at 2, so the name starts at 3; without a slash, -1 + 1 keeps
    // the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ImageReference::pathText() const
{
    if (const CameraItem *item = cameraItem())
        return item->path;
    return std::get<QString>(m_value);
}

bool operator==(const ImageReference &left, const ImageReference &right)
{
    // Once the alternatives match, the std::get calls below cannot throw for either side.
    if (left.m_value.index() != right.m_value.index())
        return false;
    if (left.isFile())
        return std::get<QString>(left.m_value) == std::get<QString>(right.m_value);
    const auto &a = std::get<ImageReference::CameraItem>(left.m_value);
    const auto &b = std::get<ImageReference::CameraItem>(right.m_value);
    return a.session == b.session && a.item == b.item;
}

size_t qHash(const ImageReference &reference, size_t seed)
{
    // Hashes only what equality compares; the leading 1 or 0 separates the kinds.
    if (const ImageReference::CameraItem *item = reference.cameraItem())
        return qHashMulti(seed, 1, item->session, item->item);
    return qHashMulti(seed, 0, reference.filePath());
}

} // namespace mirvak
