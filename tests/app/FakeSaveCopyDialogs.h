#pragma once
// Save a Copy's dialogs for tests: nothing is shown; every request is recorded, and the test answers
// the panel, clicks Cancel in the progress sheet, or reads the failure alerts.

#include "app/savecopy/SaveCopyDialogs.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace mirvak::test {

class FakeSaveCopyDialogs : public SaveCopyDialogs
{
public:
    struct Panel {
        QPointer<QWidget> window;
        QString fileName;
        std::function<void(std::optional<QString>)> chosen;
    };
    struct Progress {
        QPointer<QWidget> window;
        QString fileName;
        std::function<void()> ended;
        bool shown = true;
        int endedCalls = 0;
    };
    struct Failure {
        QPointer<QWidget> window;
        QString details;
    };

    QList<Panel> panels;
    // Shared, so that an end function handed out earlier still finds its sheet.
    QList<std::shared_ptr<Progress>> progressSheets;
    QList<Failure> failures;

    // Answers the latest panel; false when there is none or it was answered already.
    bool answerPanel(std::optional<QString> path)
    {
        if (panels.isEmpty() || !panels.last().chosen)
            return false;
        const auto chosen = std::move(panels.last().chosen);
        panels.last().chosen = nullptr;
        chosen(std::move(path));
        return true;
    }

    // Clicks Cancel in the latest progress sheet; false when none is shown.
    bool clickCancel()
    {
        if (progressSheets.isEmpty() || !progressSheets.last()->shown)
            return false;
        end(*progressSheets.last());
        return true;
    }

    bool isProgressShown() const { return !progressSheets.isEmpty() && progressSheets.last()->shown; }

    void askDestination(QWidget *window, const QString &fileName,
                        std::function<void(std::optional<QString>)> chosen) override
    {
        panels.append(Panel{window, fileName, std::move(chosen)});
    }

    std::function<void()> showProgress(QWidget *window, const QString &fileName,
                                       std::function<void()> ended) override
    {
        auto sheet = std::make_shared<Progress>();
        sheet->window = window;
        sheet->fileName = fileName;
        sheet->ended = std::move(ended);
        progressSheets.append(sheet);
        return [sheet] {
            if (sheet->shown)
                end(*sheet);
        };
    }

    void showFailure(QWidget *window, const QString &details) override
    {
        failures.append(Failure{window, details});
    }

private:
    static void end(Progress &sheet)
    {
        sheet.shown = false;
        ++sheet.endedCalls;
        if (sheet.ended)
            sheet.ended();
    }
};

} // namespace mirvak::test
