#pragma once
// One bounded GET of the equipment catalogue's service: the document or one preview picture.
//
// The request reloads past any cache, carries "Accept: application/json, image/webp" and gives up
// after a time without data. The answer must be HTTP status 200, its final URL (after redirects)
// must keep the endpoint's scheme and host exactly, a declared length above the limit is refused
// before the body is read, and the body is counted while it streams: the transfer is aborted as
// soon as it passes the limit. A body of exactly `limit` bytes passes.
//
// GUI thread; suspends only while waiting for the network. The access manager must outlive the
// download; abort() of the reply published through `current` ends it early (as a network failure).

#include "metadata/EquipmentFailure.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace mirvak {

class EquipmentDownload
{
public:
    EquipmentDownload() = delete;

    static constexpr int kDefaultTimeoutMs = 20'000;

    // `current` (may be null) points at the running reply while the download runs.
    static QCoro::Task<Result<QByteArray, EquipmentFailure>> get(QNetworkAccessManager *network, QUrl url,
                                                                 qint64 limit, QUrl endpoint, int timeoutMs,
                                                                 QPointer<QNetworkReply> *current);

    // Same scheme and host as the endpoint, compared as exact text (two absent values are equal).
    static bool sameOrigin(const QUrl &url, const QUrl &endpoint);
};

} // namespace mirvak
