#pragma once
// The About panel: built on the first show() and kept for the rest of the run; closing it only
// hides it, and the next show() brings the same panel back with the texts read when it was built.
//
// The application's name, version and copyright come from a BundleInfo read at that first show:
// by default the application object's name, display name and version, and its "copyright"
// property when that is a text. Main thread only.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace mirvak {

class AboutWindowController : public QObject
{
    Q_OBJECT
public:
    // The application's identity; each value is absent when not given or empty.
    struct BundleInfo {
        std::optional<QString> displayName;
        std::optional<QString> name;
        std::optional<QString> shortVersion;
        std::optional<QString> copyright;

        static BundleInfo fromApplication();
    };
    using BundleInfoSource = std::function<BundleInfo()>;

    explicit AboutWindowController(BundleInfoSource source = &BundleInfo::fromApplication,
                                   QObject *parent = nullptr);
    ~AboutWindowController() override;

    // The display name, else the name, else "Brisklet".
    static QString applicationName(const BundleInfo &info);
    // The short version, else the localized "Unknown".
    static QString version(const BundleInfo &info);

    // Shows the panel in front, building it the first time.
    void show();

    // The panel, once it was shown.
    QDialog *window() const { return m_window; }

private:
    BundleInfoSource m_source;
    QPointer<QDialog> m_window;
};

} // namespace mirvak
