#pragma once
// A flat button drawn by itself on the match card: a text and an optional symbol on a filled
// rounded rectangle (or a capsule), with fixed padding. Used for the recipe-page link (white
// capsule), the other-matches menu's label (text at the left, symbol at the far right) and the
// round refresh button (symbol only). The text is drawn as it stands (never as rich text or with
// a mnemonic), so a downloaded title can be handed in. Disabled, it draws at 40 % opacity and
// takes no clicks. GUI thread only.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QMargins>

namespace mirvak {

class CardButton : public QAbstractButton
{
    Q_OBJECT
public:
    // A radius below 0 draws a capsule (half the height).
    static constexpr double kCapsule = -1;

    struct Look {
        QColor fill;
        double radius = kCapsule;
        QColor foreground;
        QFont font;
        QMargins padding;
        // Symbol after the text: its name ("" for none) and size in logical pixels.
        QString symbol;
        int symbolSize = 0;
        int spacing = 7;
        // True: the symbol sits at the right edge, the text at the left (a stretching label).
        bool symbolAtEnd = false;
        // When set, the button is exactly this size and its content centred.
        QSize fixedSize;
    };

    explicit CardButton(const QString &text, Look look, QWidget *parent = nullptr);

    const Look &look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int textWidth() const;

    Look m_look;
};

} // namespace mirvak
