#pragma once
// What the Save a Copy tests share: three photo files with known bytes and modification dates in a
// folder of their own, controllers whose folder sources copy for real (CopyingImageSource) and
// whose dialogs are fakes, and a record of isSavingCopy at each documentStateChanged call.

#include "ControllerFixture.h"
#include "CopyingImageSource.h"
#include "FakeSaveCopyDialogs.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>

namespace mirvak::test {

class SaveCopyFixture
{
public:
    ControllerFixture base;
    QTemporaryDir photos;
    QTemporaryDir destinations;
    std::shared_ptr<FakeSaveCopyDialogs> dialogs = std::make_shared<FakeSaveCopyDialogs>();
    // What new controllers show: the fakes unless a test says otherwise.
    std::shared_ptr<SaveCopyDialogs> dialogsInUse = dialogs;
    std::vector<std::shared_ptr<CopyingImageSource>> sources;

    // isSavingCopy as the owner saw it at each documentStateChanged call.
    struct Heard {
        QList<bool> savingCopy;
    };
    std::vector<std::unique_ptr<Heard>> heard;

    SaveCopyFixture()
    {
        for (int number = 1; number <= 3; ++number) {
            QFile file(path(number));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes(number)) != bytes(number).size())
                ADD_FAILURE() << "cannot write " << path(number).toStdString();
            file.close();
            if (!file.open(QIODevice::ReadWrite) ||
                !file.setFileTime(modified(number), QFileDevice::FileModificationTime))
                ADD_FAILURE() << "cannot date " << path(number).toStdString();
        }
    }

    QString path(int number) const { return photos.filePath(QStringLiteral("P101000%1.JPG").arg(number)); }

    // Bytes no decoder would take for an image: the copy must not look inside.
    static QByteArray bytes(int number)
    {
        QByteArray data("\xff\xd8\xff\xe1 photo ", 11);
        for (int i = 0; i < 70000; ++i)
            data.append(char((i * 31 + number * 7) & 0xff));
        data.append('\0');
        return data;
    }

    static QDateTime modified(int number)
    {
        return QDateTime(QDate(2021, 3, number), QTime(5, 6, 7), QTimeZone::utc());
    }

    std::shared_ptr<CopyingImageSource> makeSource()
    {
        auto source = std::make_shared<CopyingImageSource>();
        const QList<QColor> colors{Qt::red, Qt::green, Qt::blue};
        for (int number = 1; number <= 3; ++number) {
            source->listing.append(ImageEntry{ImageReference::file(path(number)), modified(number), 70012});
            source->images.insert(path(number), pictureOf(colors[number - 1], 640, 480));
        }
        sources.push_back(source);
        return source;
    }

    std::unique_ptr<ViewerWindowController> make(Heard **record = nullptr)
    {
        ViewerWindowController::Dependencies dependencies;
        dependencies.preferences = &base.preferences;
        dependencies.makeFolderSource = [this] { return makeSource(); };
        dependencies.clock = base.clock;
        dependencies.saveCopyDialogs = dialogsInUse;
        auto controller = std::make_unique<ViewerWindowController>(std::move(dependencies));
        heard.push_back(std::make_unique<Heard>());
        Heard *log = heard.back().get();
        ViewerWindowController *raw = controller.get();
        QObject::connect(raw, &ViewerWindowController::documentStateChanged,
                         [log, raw] { log->savingCopy << raw->isSavingCopy(); });
        if (record)
            *record = log;
        controller->window()->show();
        flush();
        return controller;
    }

    static CopyingImageSource &sourceOf(const ViewerWindowController &controller)
    {
        return static_cast<CopyingImageSource &>(*controller.navigator()->source());
    }

    // Opens one of the photos and waits until it is shown and listed.
    void show(ViewerWindowController &controller, int number)
    {
        controller.open(QUrl::fromLocalFile(path(number)));
        finishOpen(controller);
        ASSERT_TRUE(waitForListing(controller, 3));
        flush();
        ASSERT_FALSE(controller.imageDocument()->isLoading());
    }
};

// Waits on the event loop until the window's Save a Copy has ended.
inline ::testing::AssertionResult waitForCopyToEnd(ViewerWindowController &controller)
{
    if (QTest::qWaitFor([&] { return !controller.isSavingCopy(); }, 10000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Save a Copy is still running";
}

} // namespace mirvak::test
