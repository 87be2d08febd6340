#pragma once
// The sister service's loading card: a light floating card with the brand word "TINVA" whose
// coloured letters bounce one after another above a short message (the viewer shows it as a
// banner while the equipment catalogue refreshes).
//
// The bounce counts from the moment the card is shown, fixed anew each time it is shown and kept
// while it stays on screen. While shown in an exposed, unminimised window and motion is allowed, a
// timer on the given clock repaints its row of letters at most 30 times a second (the rest of the
// card is drawn once and blitted); under reduce motion no timer runs and every letter rests. For
// assistive technology the card is one element named "TINVA，<label>"; the letters are painted, not
// read. No input.
//
// GUI thread only. The clock and the accessibility object must outlive the view (the latter may be
// null: motion on).

#include "platform/Clock.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

namespace mirvak {

class DesktopAccessibility;
class FrameGate;

class TinvaLoadingView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLetterCount = 5;
    static constexpr double kCyclePeriod = 1.5;  // seconds per bounce cycle of one letter
    static constexpr double kLetterDelay = 0.11; // seconds between one letter's start and the next
    static constexpr double kJumpFraction = 0.6; // the part of the cycle spent jumping
    static constexpr double kFrameInterval = 1.0 / 30.0;
    static constexpr double kShadowRadius = 18.0;
    static constexpr double kShadowOffsetY = 6.0;

    // The vertical offset (negative is up) of letter `letter` `seconds` after the card was shown:
    // a smooth jump of at most 8 once per 1.5 s cycle, letter i starting 0.11 * i s after the first;
    // 0 before a letter's first jump, while it rests and under reduce motion.
    static double bounceOffset(double seconds, int letter, bool reduceMotion);

    TinvaLoadingView(QString label, Clock &clock, DesktopAccessibility *accessibility,
                     QWidget *parent = nullptr);
    ~TinvaLoadingView() override;

    const QString &label() const { return m_label; }
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);

    // Seconds since the card was last shown (0 while hidden).
    double elapsedSeconds() const;
    // The five letters' offsets now.
    std::array<double, kLetterCount> letterOffsets() const;
    bool isFrameTimerRunning() const { return m_frameTimer != nullptr; }
    // The card's rounded rectangle inside the widget (the rest is room for the shadow).
    QRectF cardRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Paints the card as it looks `seconds` after it was shown into a painter whose device is at
    // least sizeHint() large (the tool that renders previews uses it too).
    void paintCard(QPainter &painter, double seconds) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QFont letterFont() const;
    QFont messageFont() const;
    QSizeF cardSize() const;
    void scheduleFrame();
    void updateTimer();
    const QImage &shadowImage(qreal devicePixelRatio) const;
    // The shadow, the card and the message: everything but the letters.
    const QPixmap &stillCard(qreal devicePixelRatio) const;
    QRect letterRowRect() const;

    QString m_label;
    Clock &m_clock;
    QPointer<DesktopAccessibility> m_accessibility;
    bool m_reduceMotion = false;
    bool m_shown = false;
    Clock::Duration m_startedAt{};
    std::unique_ptr<Clock::Timer> m_frameTimer;
    std::unique_ptr<FrameGate> m_gate;
    mutable QImage m_shadow;
    mutable QPixmap m_stillCard;
};

} // namespace mirvak
