// recipe_read [--json] FILE...
//
// With --json: one line per file, the file name, a tab, and either the record's compact JSON form or
// the name of the reader's failure ("notJPEG", "missingRecipe", "invalidMetadata"); a file that
// cannot be read prints "unreadable: " and the system's reason, and the exit status is 1. A record
// is followed by a tab and its settings fingerprint, or "no fingerprint".
// Without it: times the read result (file read, reader, settings copy) over all files, repeated for
// at least a second, and prints the files read per second.
#include "recipe/OMRecipeJPEG.h"
#include "recipe/RecipeReadResult.h"
#include "recipe/SettingsFingerprint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>

#include <cstdio>
#include <span>

using mirvak::OMRecipeJPEG;
using mirvak::RecipeReadResult;

namespace {

int printJson(const QStringList &files)
{
    int status = 0;
    for (const QString &name : files) {
        QFile file(name);
        QByteArray line = name.toLocal8Bit() + '\t';
        if (!file.open(QIODevice::ReadOnly)) {
            line += "unreadable: " + file.errorString().toLocal8Bit();
            status = 1;
        } else {
            // One byte past the reader's bound is enough for it to refuse a larger file.
            const QByteArray bytes = file.read(OMRecipeJPEG::kMaximumDataSize + 1);
            const auto result = OMRecipeJPEG::fromData(
                std::span(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())));
            if (result.ok()) {
                const auto digest =
                    mirvak::fingerprintDigest(mirvak::ColorRecipeSettings::fromRecipe(result.value()));
                line += QJsonDocument(result.value().toJson()).toJson(QJsonDocument::Compact) + '\t' +
                        (digest ? digest->toLatin1() : QByteArray("no fingerprint"));
            } else {
                line += mirvak::failureName(result.error());
            }
        }
        std::printf("%s\n", line.constData());
    }
    return status;
}

int printRate(const QStringList &files)
{
    QList<QUrl> urls;
    for (const QString &name : files)
        urls.append(QUrl::fromLocalFile(name));
    qint64 reads = 0;
    qint64 withSettings = 0;
    QElapsedTimer timer;
    timer.start();
    do {
        for (const QUrl &url : urls) {
            const RecipeReadResult result = RecipeReadResult::fromFile(url);
            withSettings += result.settings ? 1 : 0;
            ++reads;
        }
    } while (timer.nsecsElapsed() < 1'000'000'000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("recipe_read: %lld files, %lld reads (%lld with settings) in %.3f s: %.0f files/s\n",
                static_cast<long long>(urls.size()), static_cast<long long>(reads),
                static_cast<long long>(withSettings), seconds, double(reads) / seconds);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool json = !arguments.isEmpty() && arguments.first() == QLatin1String("--json");
    if (json)
        arguments.removeFirst();
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: recipe_read [--json] FILE...\n");
        return 2;
    }
    return json ? printJson(arguments) : printRate(arguments);
}
