#include "images/ImageFileTypes.h"

#include <QHash>
#include <QImageReader>
#include <QMimeDatabase>
#include <QSet>

#include <algorithm>
#include <array>

namespace mirvak {
namespace {

const QString rawParentType = QStringLiteral("image/x-dcraw");

struct Readable {
    QSet<QString> names;    // canonical names and their aliases
    QList<QMimeType> types; // the same, as types, for the inheritance test
};

const Readable &readableTypes()
{
    static const Readable readable = [] {
        Readable built;
        const QMimeDatabase database;
        const auto add = [&](const QMimeType &type) {
            if (!type.isValid() || built.names.contains(type.name()))
                return;
            built.names.insert(type.name());
            for (const QString &alias : type.aliases())
                built.names.insert(alias);
            built.types.append(type);
        };
        for (const QByteArray &name : QImageReader::supportedMimeTypes())
            add(database.mimeTypeForName(QString::fromLatin1(name)));
        for (const QMimeType &type : database.allMimeTypes()) {
            if (type.inherits(rawParentType))
                add(type);
        }
        return built;
    }();
    return readable;
}

struct Classification {
    bool readable = false;
};

Classification classify(QStringView extension)
{
    if (extension.isEmpty())
        return {};
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("name.") + extension.toString(),
                                                    QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};

    Classification result;
    const Readable &readable = readableTypes();
    if (readable.names.contains(type.name())) {
        result.readable = true;
    } else if (type.name().startsWith(QLatin1String("image/"))) {
        // A readable type that is a kind of this image type makes it readable. Only image types
        // count as parents: SVG is a kind of XML and of plain text here, and neither text/plain,
        // application/xml nor application/octet-stream is an image.
        for (const QMimeType &candidate : readable.types) {
            if (candidate.inherits(type.name())) {
                result.readable = true;
                break;
            }
        }
    }
    return result;
}

// Whether the extension names a RAW type, from its MIME type alone: the RAW question alone (asked
// of the launch photo while it decodes) needs neither the image plugins' list nor the whole MIME
// database that readableTypes() reads.
bool classifyRaw(QStringView extension)
{
    if (extension.isEmpty())
        return false;
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("name.") + extension.toString(),
                                                    QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() && type.inherits(rawParentType);
}

// Listings ask about thousands of names with a handful of extensions, often in turn (a camera's
// JPEG and RAW pairs); each thread remembers its answers so that the MIME database is asked once
// per extension. The last few answers are checked first, without allocating: only an extension
// not among them is looked up in the table. One cache per question.
template <class Answer, Answer (*classifyExtension)(QStringView)> Answer classifyCached(QStringView extension)
{
    struct Recent {
        QString extension;
        Answer result;
    };
    constexpr size_t recentCount = 8;
    thread_local std::array<Recent, recentCount> recent;
    thread_local size_t recentUsed = 0;
    thread_local size_t nextSlot = 0;
    thread_local QHash<QString, Answer> cache;
    for (size_t i = 0; i < recentUsed; ++i) {
        if (recent[i].extension == extension)
            return recent[i].result;
    }
    const QString key = extension.toString();
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        if (cache.size() >= 4096) // a folder of made-up extensions must not grow it without bound
            cache.clear();
        found = cache.insert(key, classifyExtension(extension));
    }
    const Answer result = *found;
    recent[nextSlot] = {key, result};
    nextSlot = (nextSlot + 1) % recentCount;
    recentUsed = std::min(recentUsed + 1, recentCount);
    return result;
}

} // namespace

QStringView pathExtension(QStringView fileName)
{
    const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= nameStart)
        return {};
    return fileName.mid(dot + 1);
}

bool isSupportedImageFile(QStringView fileName)
{
    return classifyCached<Classification, classify>(pathExtension(fileName)).readable;
}

bool isRawImageFile(QStringView fileName)
{
    return classifyCached<bool, classifyRaw>(pathExtension(fileName));
}

} // namespace mirvak
