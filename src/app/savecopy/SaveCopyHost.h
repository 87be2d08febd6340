#pragma once
// What Save a Copy needs of the window it runs in, and nothing more: the shown image and its source
// when a copy may start, and the window's saving-copy state. The viewer window controller is the
// host; Save a Copy never sees the rest of it.
//
// GUI thread only.

#include "images/ImageReference.h"

#include <QPointer>

#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace mirvak {

class ImageSource;

class SaveCopyHost
{
public:
    struct Copyable {
        ImageReference reference;
        std::shared_ptr<ImageSource> source;
        QWidget *window = nullptr;
    };

    // The shown image, its source and the window, when a copy may start now (see SaveCopyFlow).
    virtual std::optional<Copyable> copyableImage() const = 0;
    virtual bool isSavingCopy() const = 0;
    virtual void setSavingCopy(bool saving) = 0;
    // The window closed: its work ends with it.
    virtual bool isClosed() const = 0;
    // The object whose lifetime the host shares, so that a late answer finds it gone.
    virtual QObject *lifetime() = 0;

protected:
    ~SaveCopyHost() = default;
};

} // namespace mirvak
