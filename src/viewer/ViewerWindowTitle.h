#pragma once
// How a viewer window's title is composed from its document, its zoom and its listing. A pure
// function over the facts it needs, so that every rule can be checked without a window.
//
// The zoom figure is "%.1f%%" in the C locale whatever the interface language: one decimal, a full
// stop, then a percent sign ("25.0%"). Any thread.

#include <QString>

#include <optional>

namespace mirvak {

class ViewerWindowTitle
{
public:
    ViewerWindowTitle() = delete;

    struct Facts {
        bool isLoading = false;
        bool isShowingLoadingIndicator = false;
        bool isResolvingImage = false;
        bool hasReference = false;
        bool hasDecodeError = false;
        // The zoom in percent as the image view last reported it.
        std::optional<double> zoomPercentage;
        // The 0-based place of the shown image in the visible listing, when it is listed.
        std::optional<qsizetype> position;
        qsizetype listingCount = 0;
        QString displayName;
    };

    // The title for these facts, or nothing while a load runs whose indicator is not showing yet
    // (the window keeps the title it has, so a quick open shows no intermediate title).
    static std::optional<QString> compose(const Facts &facts);

    // "25.0%" for 25.
    static QString zoomText(double percent);

    static QString productName() { return QStringLiteral("MIRVAK.qx"); }
};

} // namespace mirvak
