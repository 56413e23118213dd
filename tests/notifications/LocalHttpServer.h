/*
 * Answers over the event loop of the thread that made it: a new connection goes to serve(), which
 * buffers what arrives until the blank line that ends the head, stores the buffer for requests()
 * and writes the reply held at that moment. So setReply() has to come before the request it is
 * meant for, and the caller must let the event loop run. One reply is written per connection, then
 * it is closed.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace tarvelo::test {

/// A small HTTP/1.1 server on 127.0.0.1 that answers every request with the reply it was
/// given and keeps the raw requests.
class LocalHttpServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool silent = false; ///< accept the request and never answer
    };

    LocalHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system pick a free port; url() reads back the one chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    [[nodiscard]] QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void setReply(Reply reply) { m_reply = std::move(reply); }
    /// Head and body of every request received, in order.
    [[nodiscard]] const QList<QByteArray> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            // Until the empty line arrives the head is incomplete, so the bytes wait here for the
            // next readyRead.
            if (!buffer.contains("\r\n\r\n"))
                return;
            m_requests << buffer;
            buffer.clear();
            if (m_reply.silent)
                return;
            QByteArray response = "HTTP/1.1 " + QByteArray::number(m_reply.status) + " X\r\n";
            // A 304 response carries no body, so the headers describing one are left out too.
            if (m_reply.status != 304)
                response += "Content-Type: " + m_reply.contentType + "\r\nContent-Length: "
                    + QByteArray::number(m_reply.body.size()) + "\r\n";
            response += "Connection: close\r\n\r\n";
            if (m_reply.status != 304)
                response += m_reply.body;
            socket->write(response);
            // disconnectFromHost() lets the written bytes go out before it closes.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    Reply m_reply;
    QList<QByteArray> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace tarvelo::test
