/*
 * Keeps one camera source at most, replacing it when a different session is selected and
 * signalling only then.
 */
#include "camera/CameraPickerModel.h"

namespace mirvak {

CameraPickerModel::CameraPickerModel(AppPreferences *preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
}

CameraPickerModel::~CameraPickerModel()
{
    if (m_source)
        m_source->close();
}

void CameraPickerModel::select(const std::shared_ptr<CameraSession> &session)
{
    if (m_source && session && m_source->session() == session)
        return;
    if (!m_source && !session)
        return;
    // source() hands out the shared pointer, so dropping it here might not destroy the source.
    if (m_source)
        m_source->close();
    m_source = session ? std::make_shared<CameraImageSource>(session, m_preferences) : nullptr;
    emit sourceChanged();
}

} // namespace mirvak
