#include "platform/network/BoundedReply.h"

#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tarvelo {

std::chrono::milliseconds TransferDeadline::forBytes(qint64 bytes) const
{
    constexpr qint64 mib = qint64(1) << 20;
    const qint64 more = (perMiB.count() * std::max<qint64>(bytes, 0) + mib - 1) / mib;
    return base + std::chrono::milliseconds(more);
}

void BoundedReply::receive(QNetworkReply *reply, qint64 cap, std::chrono::milliseconds deadline, Done done,
                           Observer observe)
{
    auto receipt = std::make_shared<Receipt>();
    // Qt stops reading from the connection while this much waits to be taken.
    reply->setReadBufferSize(std::min(cap + 1, chunkBytes));
    auto stop = [reply, receipt](Stop why) {
        if (receipt->stop != Stop::None)
            return;
        // Set first: aborting finishes the reply at once.
        receipt->stop = why;
        reply->abort();
    };
    // True when the body is refused: past the cap, it is not read any further.
    auto beyondCap = [receipt, cap, stop](qint64 size) {
        if (size > cap)
            stop(Stop::TooLarge);
        return receipt->stop != Stop::None;
    };
    // Moves what has arrived into the body: the one copy of it, made here.
    auto take = [reply, receipt, observe = std::move(observe)] {
        const qint64 available = reply->bytesAvailable();
        if (available <= 0)
            return;
        if (observe)
            observe(available);
        QByteArray &bytes = receipt->body;
        const qsizetype before = bytes.size();
        bytes.resize(before + available);
        bytes.resize(before + std::max<qint64>(reply->read(bytes.data() + before, available), 0));
    };

    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [stop] { stop(Stop::PastDeadline); });
    timer->start(deadline);

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, receipt, beyondCap, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && !beyondCap(length.toLongLong()) && receipt->body.isEmpty())
            receipt->body.reserve(qsizetype(std::min(length.toLongLong(), cap)));
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [beyondCap](qint64 received, qint64) { beyondCap(received); });
    // A chunked body may be all there before its progress is told: what is buffered counts too.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, receipt, beyondCap, take] {
        if (!beyondCap(receipt->body.size() + reply->bytesAvailable()))
            take();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, receipt, take, cap, timer, done = std::move(done)] {
        timer->stop();
        if (receipt->stop == Stop::None && receipt->body.size() + reply->bytesAvailable() > cap)
            receipt->stop = Stop::TooLarge;
        if (receipt->stop == Stop::None)
            take();
        else
            receipt->body.clear();
        done(*reply, *receipt);
    });
}

QString BoundedReply::stopText(Stop stop)
{
    switch (stop) {
    case Stop::TooLarge:
        return QStringLiteral("Ответ сервера слишком большой.");
    case Stop::PastDeadline:
        return errorText(QNetworkReply::TimeoutError);
    case Stop::None:
        break;
    }
    return {};
}

QString BoundedReply::errorText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Не удалось подключиться к серверу.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Сетевое соединение было потеряно.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Не удалось найти сервер с указанным именем узла.");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Время ожидания запроса истекло.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Произошла ошибка SSL, безопасное подключение к серверу невозможно.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("Похоже, нет подключения к интернету.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Сервер перенаправил запрос на другой адрес.");
    default:
        return QStringLiteral("Ошибка сети (%1).").arg(int(error));
    }
}

} // namespace tarvelo
