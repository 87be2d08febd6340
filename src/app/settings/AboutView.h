#pragma once
// The content of the About panel: the brand logo, the application's name, its version, the credit
// line and the copyright, stacked and centred. The texts are fixed when the view is built.
// Label object names ("appName", "version", "credit", "copyright", "logo") serve tests.

#include <QString>
#include <QWidget>

namespace mirvak {

class AboutView : public QWidget
{
    Q_OBJECT
public:
    AboutView(const QString &appName, const QString &version, const QString &copyright,
              QWidget *parent = nullptr);

    // The logo at `size` logical pixels for `devicePixelRatio`, clipped to a rounded square with
    // corners of a quarter of its size; a null pixmap when the picture cannot be read.
    static QPixmap logoPixmap(int size, qreal devicePixelRatio);
};

} // namespace mirvak
