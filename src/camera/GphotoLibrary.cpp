/*
 * Finds the connected cameras through libgphoto2 and returns them as Qt strings, and supplies the
 * shared driver lock and readable texts for the library's result codes.
 */
#include "camera/GphotoLibrary.h"

#include <gphoto2/gphoto2.h>

namespace mirvak {

// The static is created on the first call; C++ guarantees a single initialisation even when two
// threads arrive together.
std::mutex &gphotoDriverLock()
{
    static std::mutex lock;
    return lock;
}

QString gphotoErrorText(int result)
{
    return QString::fromUtf8(gp_result_as_string(result));
}

std::optional<QList<DetectedCamera>> autodetectCameras()
{
    GPContext *context = gp_context_new();
    CameraList *list = nullptr;
    if (gp_list_new(&list) < GP_OK) {
        gp_context_unref(context);
        return std::nullopt;
    }
    int count = 0;
    {
        const std::lock_guard<std::mutex> locked(gphotoDriverLock());
        count = gp_camera_autodetect(list, context);
    }
    // Stays without a value when detection returned an error; a search that found no camera yields
    // a value holding an empty list.
    std::optional<QList<DetectedCamera>> cameras;
    if (count >= GP_OK) {
        cameras.emplace();
        for (int index = 0; index < gp_list_count(list); ++index) {
            const char *model = nullptr;
            const char *port = nullptr;
            if (gp_list_get_name(list, index, &model) < GP_OK ||
                gp_list_get_value(list, index, &port) < GP_OK || !model || !port)
                continue;
            cameras->append({QString::fromUtf8(model), QString::fromUtf8(port)});
        }
    }
    gp_list_free(list);
    gp_context_unref(context);
    return cameras;
}

} // namespace mirvak
