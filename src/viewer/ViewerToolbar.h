#pragma once
// The 54-high header bar at the top of every viewer window. Left to right: the breadcrumb (folder
// and file name, only while the bar is wider than 1,100), a flexible gap, the position counter
// ("7 / 120"), a divider, the browse-mode switch (grid, list, gallery), the sort menu, the RAW
// checkbox, Open, reveal in the file manager, previous and next, set location, a divider and the
// inspector toggle. With the window's own buttons (a window without the desktop's title bar) the
// row starts 102 from the left, clear of them; otherwise 18.
//
// The bar writes the browse mode into the presentation and the sort and RAW choices into the
// preferences (a sort choice is written into the defaults store, then the preferences reload, so
// every window re-sorts; RAW goes through setShowRAW). Everything that reaches beyond the window
// leaves as a signal that the window's owner connects: Open, reveal, previous and next (run on
// the active window), and the location sheet. Empty parts of the bar move the window; a
// double-click there maximises or restores it. A control, even a disabled one, and the space inside
// a control group's row are not empty.
//
// Set location is enabled only for a local JPEG, which takes a file read to know: the window
// content asks in the background and hands the answer in (setLocalJPEGAnswer); until the answer
// for the shown file arrives the button stays disabled.
//
// GUI thread only. The models belong to the window controller; the bar refers to them without
// owning and shows the empty state for one that is gone.

#include "images/ImageNavigationCommand.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class QActionGroup;

namespace mirvak {

class AppPreferences;
class ImageDocument;
class ViewerWindowPresentation;
class WindowButtons;

class ViewerToolbar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 54;
    static constexpr int kBreadcrumbThreshold = 1100; // shown only when strictly wider
    static constexpr int kBreadcrumbMaxWidth = 280;
    static constexpr int kLeadingInsetWithButtons = 102;
    static constexpr int kLeadingInsetNative = 18;
    static constexpr int kTrailingInset = 18;
    static constexpr int kSpacing = 10;

    static bool showsBreadcrumb(double barWidth) { return barWidth > kBreadcrumbThreshold; }

    ViewerToolbar(ImageDocument *document, ViewerWindowPresentation *presentation,
                  AppPreferences *preferences, QWidget *parent = nullptr);
    ~ViewerToolbar() override;

    // The window's own close, minimise and maximise buttons, and the 102 inset for them.
    void setWindowButtonsShown(bool shown);
    bool windowButtonsShown() const;
    WindowButtons *windowButtons() const { return m_windowButtons; }

    void setShowsInspector(bool shows);
    // The answer of the local-JPEG test for `url`; the button follows it while `url` is shown.
    void setLocalJPEGAnswer(const QUrl &url, bool isLocalJPEG);

    // Brings every item up to date now (the bar also does it once per turn after a change).
    void refresh();

    // For tests and the accessibility tree: the items as built.
    QLabel *breadcrumbFolder() const { return m_folderLabel; }
    QLabel *breadcrumbFile() const { return m_fileLabel; }
    QWidget *breadcrumb() const { return m_breadcrumb; }
    QLabel *counter() const { return m_counter; }
    QToolButton *browseButton(int mode) const;
    QToolButton *sortButton() const { return m_sortButton; }
    QMenu *sortMenu() const { return m_sortMenu; }
    QCheckBox *rawCheckBox() const { return m_raw; }
    QToolButton *openButton() const { return m_open; }
    QToolButton *revealButton() const { return m_reveal; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *locationButton() const { return m_location; }
    QToolButton *inspectorButton() const { return m_inspector; }
    int leadingInset() const;
    // Whether a press at `position` (bar coordinates) is on empty header space, which moves the
    // window: not on a control (enabled or disabled) nor inside a control group's own row.
    bool isEmptySpaceAt(const QPoint &position) const;

    QSize sizeHint() const override;

signals:
    void openRequested();
    void revealRequested(const QUrl &fileUrl);
    // Previous or next, to be run on the active window.
    void navigationRequested(mirvak::ImageNavigationCommand command);
    void locationRequested(const QUrl &fileUrl);
    void inspectorToggleRequested();
    // A press on empty header space handed the window to the desktop to move.
    void windowMoveStarted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // build() lays the row out left to right, one step per item or group.
    void build();
    void startRow();
    void addBreadcrumb();
    void addFlexibleGap();
    void addCounter();
    QFrame *addDivider();
    void addBrowseModeSwitch();
    QToolButton *makeBrowseModeButton(int mode);
    void addSortButton();
    void buildSortMenu();
    void addRawCheckBox();
    void addOpenButton();
    void addRevealButton();
    void addStepButtons();
    void addLocationButton();
    void addInspectorToggle();
    void scheduleRefresh();
    void updateBreadcrumbVisibility();
    void layoutBreadcrumb();
    void updateIcons();
    QToolButton *makeButton(const QString &symbol, int symbolSize, QSize frame, const QString &help);
    void chooseSortField(const QString &stored);
    void chooseSortDirection(const QString &stored);

    QPointer<ImageDocument> m_document;
    QPointer<ViewerWindowPresentation> m_presentation;
    AppPreferences *m_preferences;

    QHBoxLayout *m_row = nullptr;
    WindowButtons *m_windowButtons = nullptr;
    QWidget *m_breadcrumb = nullptr;
    QLabel *m_folderIcon = nullptr;
    QLabel *m_folderLabel = nullptr;
    QLabel *m_chevron = nullptr;
    QLabel *m_fileLabel = nullptr;
    QLabel *m_counter = nullptr;
    QFrame *m_divider1 = nullptr;
    QFrame *m_divider2 = nullptr;
    QWidget *m_browseGroup = nullptr;
    QToolButton *m_browse[3] = {};
    QToolButton *m_sortButton = nullptr;
    QMenu *m_sortMenu = nullptr;
    QActionGroup *m_sortFields = nullptr;
    QActionGroup *m_sortDirections = nullptr;
    QCheckBox *m_raw = nullptr;
    QToolButton *m_open = nullptr;
    QToolButton *m_reveal = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_location = nullptr;
    QToolButton *m_inspector = nullptr;

    bool m_showsInspector = true;
    std::optional<QUrl> m_localJPEGUrl; // the URL of the last positive answer
    bool m_refreshScheduled = false;
    bool m_updatingChoices = false;
};

} // namespace mirvak
