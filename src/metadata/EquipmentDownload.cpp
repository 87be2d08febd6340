#include "metadata/EquipmentDownload.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace mirvak {
namespace {

// Bounds what Qt buffers ahead of us, so the limit bounds memory too.
constexpr qint64 kReadBufferBytes = 256 * 1024;

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

struct StreamState {
    QByteArray body;
    std::optional<EquipmentFailure> failure;
};

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

bool EquipmentDownload::sameOrigin(const QUrl &url, const QUrl &endpoint)
{
    return url.scheme() == endpoint.scheme() && url.host() == endpoint.host();
}

QCoro::Task<Result<QByteArray, EquipmentFailure>> EquipmentDownload::get(QNetworkAccessManager *network,
                                                                         QUrl url, qint64 limit,
                                                                         QUrl endpoint, int timeoutMs,
                                                                         QPointer<QNetworkReply> *current)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Accept", "application/json, image/webp");
    // Redirects are followed, never to a less safe scheme; where they end is checked below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(network->get(request));
    reply->setReadBufferSize(kReadBufferBytes);
    if (current)
        *current = reply.get();

    QNetworkReply *const raw = reply.get();
    const auto state = std::make_shared<StreamState>();
    const auto abandon = [raw, state](EquipmentFailure failure) {
        if (state->failure)
            return;
        state->failure = failure;
        state->body.clear();
        raw->abort();
    };
    // The head of the final response: status, origin and declared length, before any body byte.
    // While the transfer runs, the head of a redirect passes (Qt follows it and reports the next
    // head; it announces the redirect's head before it sets the redirection target, so the Location
    // header is what tells); once the reply has finished, only a 200 does.
    const auto isRedirectHead = [raw] {
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() && isRedirectStatus(status.toInt()) && raw->hasRawHeader("Location");
    };
    const auto checkHead = [raw, endpoint, limit, abandon, state, isRedirectHead](bool finished) -> bool {
        if (state->failure)
            return false;
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return true; // no head yet
        const int code = status.toInt();
        if (!finished && isRedirectHead())
            return true;
        if (code != 200 || !sameOrigin(raw->url(), endpoint)) {
            abandon(EquipmentFailure::badServerResponse);
            return false;
        }
        const QVariant declared = raw->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > limit) {
            abandon(EquipmentFailure::badServerResponse);
            return false;
        }
        return true;
    };
    const auto drain = [raw, state, limit, abandon, checkHead, isRedirectHead](bool finished) {
        if (!checkHead(finished))
            return;
        if (!finished && isRedirectHead())
            return; // a redirect's own body is not the answer
        const QByteArray chunk = raw->readAll();
        if (state->body.size() + chunk.size() > limit) {
            abandon(EquipmentFailure::dataLengthExceedsMaximum);
            return;
        }
        state->body.append(chunk);
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [checkHead] { checkHead(false); });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [drain] { drain(false); });

    co_await raw;
    if (!state->failure && raw->error() == QNetworkReply::NoError)
        drain(true);
    if (state->failure)
        co_return fail(*state->failure);
    if (raw->error() == QNetworkReply::OperationCanceledError)
        co_return fail(EquipmentFailure::cancelled);
    if (raw->error() != QNetworkReply::NoError) {
        // A status other than 200 also ends as an error reply; the status decides its kind.
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200)
            co_return fail(EquipmentFailure::badServerResponse);
        co_return fail(EquipmentFailure::network);
    }
    if (!checkHead(true) || !raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        co_return fail(state->failure.value_or(EquipmentFailure::badServerResponse));
    co_return std::move(state->body);
}

} // namespace mirvak
