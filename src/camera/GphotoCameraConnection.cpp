/*
 * open() loads the drivers, binds the camera to its model and port, initialises it and lists its
 * files with walk(); read() and pollEvents() then work on that handle until exit() frees it. A set
 * m_camera means an initialised camera, and the other calls test it first. Two driver limits are
 * learnt on first use and remembered for the life of the object: missing ranged reads send read()
 * to a whole-file copy, and missing events turn pollEvents() into a plain false. libgphoto2
 * results are negative on failure, which is what the comparisons with GP_OK rely on.
 */
#include "camera/GphotoCameraConnection.h"

#include "camera/CameraError.h"
#include "camera/GphotoLibrary.h"

#include <gphoto2/gphoto2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mirvak {

namespace {

ImageSourceError cameraFailure(int result)
{
    return {ImageSourceError::Kind::source, result, gphotoErrorText(result)};
}

// The names of one listing, as raw bytes.
QList<QByteArray> listNames(CameraList *list)
{
    QList<QByteArray> names;
    for (int index = 0; index < gp_list_count(list); ++index) {
        const char *name = nullptr;
        if (gp_list_get_name(list, index, &name) >= GP_OK && name && *name)
            names.append(QByteArray(name));
    }
    return names;
}

// Avoids a double slash below the root: "/" and "DCIM" give "/DCIM", while "/DCIM" and "100" give
// "/DCIM/100".
QByteArray childFolder(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

GphotoCameraConnection::GphotoCameraConnection(QByteArray model, QByteArray port)
    : m_model(std::move(model)), m_port(std::move(port)), m_context(gp_context_new())
{
}

GphotoCameraConnection::~GphotoCameraConnection()
{
    // The camera goes first, since gp_camera_exit() still needs the context that is released last.
    exit();
    if (m_abilities) {
        const std::lock_guard<std::mutex> locked(gphotoDriverLock());
        gp_abilities_list_free(m_abilities);
    }
    gp_context_unref(m_context);
}

QString GphotoCameraConnection::errorText(int result) const
{
    return gphotoErrorText(result);
}

GphotoCameraConnection::Files GphotoCameraConnection::open(const std::function<void(int)> &progress)
{
    // Already connected: the handle is kept and only the file list is read again.
    if (m_camera)
        return walk(progress);
    int result = GP_OK;
    {
        // Held while drivers are loaded and the camera is initialised, and released before the
        // walk, so a long listing on one camera does not block another one from opening.
        const std::lock_guard<std::mutex> locked(gphotoDriverLock());
        if (!m_abilities) {
            result = gp_abilities_list_new(&m_abilities);
            if (result >= GP_OK)
                result = gp_abilities_list_load(m_abilities, m_context);
            // A list that failed to load is not kept; the next open() starts with a new one. A
            // loaded list is reused by later opens.
            if (result < GP_OK && m_abilities) {
                gp_abilities_list_free(m_abilities);
                m_abilities = nullptr;
            }
        }
        Camera *camera = nullptr;
        if (result >= GP_OK)
            result = gp_camera_new(&camera);
        // From here on each step runs only while `result` is a success, so the first error falls
        // through to the clean-up and is the one reported.
        if (result >= GP_OK) {
            const int model = gp_abilities_list_lookup_model(m_abilities, m_model.constData());
            CameraAbilities abilities;
            // The lookup answers an index or a negative error code, so the same number serves as
            // the result; the port lookup below is handled the same way.
            result = model;
            if (result >= GP_OK)
                result = gp_abilities_list_get_abilities(m_abilities, model, &abilities);
            if (result >= GP_OK)
                result = gp_camera_set_abilities(camera, abilities);
        }
        if (result >= GP_OK) {
            GPPortInfoList *ports = nullptr;
            result = gp_port_info_list_new(&ports);
            if (result >= GP_OK)
                result = gp_port_info_list_load(ports);
            // Looking a "disk:" path up adds it to the list when it is not there yet.
            const int port =
                result >= GP_OK ? gp_port_info_list_lookup_path(ports, m_port.constData()) : result;
            GPPortInfo info;
            result = port;
            if (result >= GP_OK)
                result = gp_port_info_list_get_info(ports, port, &info);
            if (result >= GP_OK)
                result = gp_camera_set_port_info(camera, info);
            if (ports)
                gp_port_info_list_free(ports);
        }
        if (result >= GP_OK)
            result = gp_camera_init(camera, m_context);
        // Stored only after every step has succeeded. A camera that was created but not
        // initialised is just unreferenced, without gp_camera_exit().
        if (result >= GP_OK)
            m_camera = camera;
        else if (camera)
            gp_camera_unref(camera);
    }
    if (result < GP_OK)
        return fail(errorText(result));
    // Some drivers connect lazily: the open is only good once the file system could be listed.
    Files files = walk(progress);
    if (!files.ok())
        exit();
    return files;
}

void GphotoCameraConnection::exit()
{
    // Comes before the check for an open camera, so that no file copy outlives the session.
    dropWholeFile();
    if (!m_camera)
        return;
    Camera *camera = std::exchange(m_camera, nullptr);
    const std::lock_guard<std::mutex> locked(gphotoDriverLock());
    gp_camera_exit(camera, m_context);
    gp_camera_unref(camera);
}

GphotoCameraConnection::Files GphotoCameraConnection::walk(const std::function<void(int)> &progress)
{
    if (!m_camera)
        return fail(errorText(GP_ERROR_CAMERA_ERROR));
    CameraList *list = nullptr;
    // Reused for every listing of the walk and reset before each one; the loop leaves by break
    // rather than return so that it is freed in one place.
    if (const int result = gp_list_new(&list); result < GP_OK)
        return fail(errorText(result));

    // Depth first, in the camera's order: a folder's files, then each of its folders.
    struct Pending {
        QByteArray folder;
        int depth;
    };
    QList<Pending> stack{{QByteArray("/"), 0}};
    QList<CameraFileInfo> files;
    // The total is only known as folders are found, so the percentage can fall: a root with one
    // folder gives 1 of 2, 50; if that folder holds three more, the next report is 2 of 5, 40. The
    // cap at 99 keeps the end of the walk for the caller to announce.
    int foldersKnown = 1;
    int foldersDone = 0;
    int result = GP_OK;
    while (!stack.isEmpty()) {
        const Pending pending = stack.takeLast();
        gp_list_reset(list);
        result = gp_camera_folder_list_files(m_camera, pending.folder.constData(), list, m_context);
        // One folder that cannot be listed fails the whole walk, so a partial list is never passed
        // off as the full catalogue.
        if (result < GP_OK)
            break;
        const QList<QByteArray> names = listNames(list);
        for (const QByteArray &name : names) {
            CameraFileInfo file{pending.folder, name, -1, std::nullopt, std::nullopt};
            ::CameraFileInfo info;
            // A file whose details cannot be read is still listed, with size -1 and no date. The
            // fields are taken only where the driver marks them as filled in.
            if (gp_camera_file_get_info(m_camera, pending.folder.constData(), name.constData(), &info,
                                        m_context) >= GP_OK) {
                if (info.file.fields & GP_FILE_INFO_SIZE)
                    file.size = qint64(info.file.size);
                // A time of zero counts as no date rather than as 1 January 1970.
                if ((info.file.fields & GP_FILE_INFO_MTIME) && info.file.mtime > 0)
                    file.modificationDate = QDateTime::fromSecsSinceEpoch(qint64(info.file.mtime), Qt::UTC);
            }
            files.append(std::move(file));
        }
        // The root has depth 0; files in a folder at depth 16 are still listed, but its subfolders
        // are not entered.
        if (pending.depth < kMaximumFolderDepth) {
            gp_list_reset(list);
            result = gp_camera_folder_list_folders(m_camera, pending.folder.constData(), list, m_context);
            if (result < GP_OK)
                break;
            const QList<QByteArray> folders = listNames(list);
            // Pushed in reverse so that they are walked in the camera's order.
            for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder)
                stack.append({childFolder(pending.folder, *folder), pending.depth + 1});
            foldersKnown += int(folders.size());
        }
        ++foldersDone;
        if (progress)
            progress(std::min(99, foldersDone * 100 / foldersKnown));
    }
    gp_list_free(list);
    if (result < GP_OK)
        return fail(errorText(result));
    return files;
}

CameraDevice::ReadResult GphotoCameraConnection::read(const CameraFileInfo &file, qint64 offset,
                                                      qint64 length, char *destination)
{
    if (!m_camera)
        return fail(toImageSourceError(CameraError::disconnected));
    if (offset < 0 || length < 1 || !destination)
        return fail(toImageSourceError(CameraError::invalidData));
    if (m_rangedReadsUnsupported)
        return readFromWholeFile(file, offset, length, destination);

    // Goes in as the room in `destination` and comes back as the number of bytes written, which
    // may be fewer than asked for.
    uint64_t size = uint64_t(length);
    const int result =
        gp_camera_file_read(m_camera, file.folder.constData(), file.name.constData(), GP_FILE_TYPE_NORMAL,
                            uint64_t(offset), destination, &size, m_context);
    // The refusal is remembered, so later reads skip the attempt, and the current read is answered
    // from the whole file instead of failing.
    if (result == GP_ERROR_NOT_SUPPORTED) {
        m_rangedReadsUnsupported = true;
        return readFromWholeFile(file, offset, length, destination);
    }
    if (result < GP_OK)
        return fail(cameraFailure(result));
    // A count above the room given cannot be right, so the answer is refused rather than passed on
    // to a caller that would trust it as a length.
    if (size > uint64_t(length))
        return fail(toImageSourceError(CameraError::invalidData));
    return qint64(size);
}

CameraDevice::ReadResult GphotoCameraConnection::readFromWholeFile(const CameraFileInfo &file, qint64 offset,
                                                                   qint64 length, char *destination)
{
    const QByteArray key = file.key();
    // One copy is held at a time, known by folder and name. Reading ranges of two files in turn
    // fetches a whole file at each switch.
    if (!m_wholeFile || m_wholeFileKey != key) {
        dropWholeFile();
        CameraFile *whole = nullptr;
        int result = gp_file_new(&whole);
        if (result >= GP_OK)
            result = gp_camera_file_get(m_camera, file.folder.constData(), file.name.constData(),
                                        GP_FILE_TYPE_NORMAL, whole, m_context);
        // gp_file_new() may have succeeded before the fetch failed, so the new file is released
        // here; m_wholeFile is still null and the next read fetches again.
        if (result < GP_OK) {
            if (whole)
                gp_file_unref(whole);
            return fail(cameraFailure(result));
        }
        m_wholeFile = whole;
        m_wholeFileKey = key;
    }
    const char *data = nullptr;
    unsigned long size = 0;
    // A file listed with size -1 never matches and so cannot be read this way. Dropping the copy
    // on a mismatch makes the next read fetch it anew.
    if (gp_file_get_data_and_size(m_wholeFile, &data, &size) < GP_OK || !data || qint64(size) != file.size) {
        dropWholeFile();
        return fail(toImageSourceError(CameraError::invalidData));
    }
    const qint64 total = qint64(size);
    if (offset >= total) {
        dropWholeFile();
        return fail(toImageSourceError(CameraError::invalidData));
    }
    // Cut at the end of the file: for 1000 bytes, offset 900 and length 256 give 100. The offset
    // is already known to be below the total, so the count is at least 1.
    const qint64 count = std::min(length, total - offset);
    std::memcpy(destination, data + offset, size_t(count));
    // The last range has been served: the copy is not needed any more.
    if (offset + count == total)
        dropWholeFile();
    return count;
}

void GphotoCameraConnection::dropWholeFile()
{
    if (m_wholeFile)
        gp_file_unref(std::exchange(m_wholeFile, nullptr));
    m_wholeFileKey.clear();
}

bool GphotoCameraConnection::pollEvents()
{
    if (!m_camera || m_eventsUnsupported)
        return false;
    bool changed = false;
    // A bounded drain: a camera that keeps sending events must not starve the reads.
    for (int event = 0; event < 32; ++event) {
        CameraEventType type = GP_EVENT_UNKNOWN;
        void *data = nullptr;
        // Each call asks for a wait of 10 ms, so the 32 rounds ask for about 320 ms at most.
        const int result = gp_camera_wait_for_event(m_camera, 10, &type, &data, m_context);
        // The event's data is allocated for the caller, who has to free it; it is null for events
        // without any, which free() accepts.
        std::free(data);
        if (result == GP_ERROR_NOT_SUPPORTED) {
            m_eventsUnsupported = true;
            break;
        }
        // A timeout means nothing is pending. Another error also ends the drain but is not
        // remembered, so the next poll tries again, and changes seen before it are still reported.
        if (result < GP_OK || type == GP_EVENT_TIMEOUT)
            break;
        if (type == GP_EVENT_FILE_ADDED || type == GP_EVENT_FOLDER_ADDED || type == GP_EVENT_FILE_CHANGED)
            changed = true;
    }
    return changed;
}

} // namespace mirvak
