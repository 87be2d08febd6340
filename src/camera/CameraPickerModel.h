#pragma once
// What the camera picker holds open: at most one CameraImageSource, over the session of the camera
// chosen in the picker, so that the camera stays open while the user browses it.
//
// Main thread only. A source leaves the model only after its close() has run, and the old source
// closes before a new one is made.

#include "camera/CameraImageSource.h"

#include <QObject>

#include <memory>

namespace mirvak {

class AppPreferences;

class CameraPickerModel : public QObject
{
    Q_OBJECT
public:
    // `preferences` must outlive the model; the sources it makes read them.
    explicit CameraPickerModel(AppPreferences *preferences, QObject *parent = nullptr);
    ~CameraPickerModel() override;

    const std::shared_ptr<CameraImageSource> &source() const { return m_source; }

    // Holds `session` open (a new source), or nothing with null. The session already held changes
    // nothing; another one closes the current source first.
    void select(const std::shared_ptr<CameraSession> &session);

signals:
    void sourceChanged();

private:
    AppPreferences *m_preferences;
    std::shared_ptr<CameraImageSource> m_source;
};

} // namespace mirvak
