#include "support/LoopbackAccountServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtEndian>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace tarvelo::test {

namespace {

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Uses the bare JSON type, which the handler in the constructor looks for when compression is
// switched off.
void reply(httplib::Response &res, int status, const QJsonObject &body)
{
    res.status = status;
    res.set_content(jsonBytes(body).toStdString(), "application/json");
}

/// How much of `body` from `offset` one write of a content provider sends.
std::size_t pieceAt(const QByteArray &body, std::size_t offset)
{
    // For 200000 bytes the pieces are 65536 three times, then 3392, then 0, which the chunked
    // writer takes as its sign to finish. The offset must not pass the body's end, since the
    // subtraction is unsigned.
    return std::min<std::size_t>(64 * 1024, std::size_t(body.size()) - offset);
}

void fail(httplib::Response &res, int status, const QString &message)
{
    reply(res, status, { { QStringLiteral("success"), false }, { QStringLiteral("message"), message } });
}

// Splits each pair at its first equals sign, so a value may hold more of them: a=b=c gives a the
// value b=c. A part without a name or without the sign is skipped, and of two cookies with one
// name the later wins.
QMap<QByteArray, QByteArray> cookiesOf(const httplib::Request &req)
{
    QMap<QByteArray, QByteArray> cookies;
    const QByteArray header = QByteArray::fromStdString(req.get_header_value("Cookie"));
    for (const QByteArray &part : header.split(';')) {
        const QByteArray pair = part.trimmed();
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0)
            cookies.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return cookies;
}

/// A key and a certificate of its own for 127.0.0.1, signed by itself and good for a day.
struct SelfSigned {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key { EVP_EC_gen("P-256"), &EVP_PKEY_free };
    std::unique_ptr<X509, decltype(&X509_free)> certificate { X509_new(), &X509_free };

    SelfSigned()
    {
        X509 *cert = certificate.get();
        // The field counts from zero, so 2 means an X.509 v3 certificate, the version that may
        // carry the extensions added below.
        X509_set_version(cert, 2);
        // A name of its own: a process that trusts the certificates of several servers finds
        // each one's by its name.
        const quint32 serial = QRandomGenerator::system()->generate() & 0x7fffffff;
        ASN1_INTEGER_set(X509_get_serialNumber(cert), long(serial));
        // Valid from an hour ago, so a clock that is slightly behind does not find the certificate
        // not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key.get());
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1,
                                   -1, 0);
        // The serial in hexadecimal makes the name differ between servers: serial 255 gives
        // "Loopback ff".
        const QByteArray organisation = "Loopback " + QByteArray::number(serial, 16);
        X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>(organisation.constData()), -1, -1, 0);
        // The same name as issuer and subject is what marks the certificate as self-signed. The
        // name is copied, so both of its entries have to be in place by now.
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        // Clients check an IP address against the alternative name, and the CA flag lets the
        // certificate itself be added as a trusted root.
        for (const auto &[nid, value] : { std::pair(NID_subject_alt_name, "IP:127.0.0.1"),
                                          std::pair(NID_basic_constraints, "critical,CA:TRUE") }) {
            X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            // X509_add_ext stores a copy, so the extension made here still has to be freed.
            X509_add_ext(cert, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // Signing comes last because the signature covers every field set above; a later change
        // would make it invalid. It returns the signature's size, or 0 on failure.
        if (X509_sign(cert, key.get(), EVP_sha256()) == 0)
            qFatal("the loopback server's certificate could not be made");
    }

    [[nodiscard]] QByteArray pem() const
    {
        std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_X509(out.get(), certificate.get());
        char *data = nullptr;
        const long size = BIO_get_mem_data(out.get(), &data);
        // Copies the text out, because the memory belongs to the BIO, which is freed on return.
        return QByteArray(data, qsizetype(size));
    }
};

// A new household has version 0 and a null snapshot. Each accepted save raises the version by one,
// and a save must name the current version as its base.
struct Household {
    QString id;
    QString name;
    QString ownerUserId;
    QList<LoopbackAccountServer::Member> members;
    qint64 version = 0;
    QJsonValue snapshot = QJsonValue::Null;
};

// A pending member goes out with an empty user id. The invited e-mail is sent only when there is
// one, and it stays on a member who has since become active.
QJsonObject memberJson(const LoopbackAccountServer::Member &m)
{
    QJsonObject json { { QStringLiteral("id"), m.id },
                       { QStringLiteral("user_id"), m.userId },
                       { QStringLiteral("display_name"), m.displayName },
                       { QStringLiteral("role"), m.role },
                       { QStringLiteral("status"), m.status },
                       { QStringLiteral("can_add"), m.canAdd },
                       { QStringLiteral("can_edit"), m.canEdit },
                       { QStringLiteral("can_delete"), m.canDelete } };
    if (!m.invitedEmail.isEmpty())
        json.insert(QStringLiteral("invited_email"), m.invitedEmail);
    return json;
}

} // namespace

// Everything the server knows. Apart from handle, which takes the mutex itself, and the two static
// play functions, which use no members, the methods that touch shared data expect their caller to
// hold the mutex.
struct LoopbackAccountServer::State {
    // Declared before the server, so the key and certificate are destroyed after the server that
    // was built from them.
    std::optional<SelfSigned> tls;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    // Written once, before the listening thread starts.
    int port = 0;

    // Guards the accounts, households, id counter, scripts, log and chosen sign-in account.
    mutable std::mutex mutex;
    QMap<QString, Account> accounts;
    QList<Household> households;
    // One counter serves households and members alike: the first household made is h1 and its
    // owner's member id is 2.
    int nextId = 1;
    // A positive count of times is used up by matching requests; zero or less keeps the script
    // until the scripts are cleared.
    struct Script {
        QString method;
        QString path;
        ScriptedReply reply;
        int times;
    };
    // Searched from the front, so scripts for the same method and path play in the order they were
    // added, each one once those before it are used up.
    QList<Script> scripts;
    QList<LoggedRequest> log;
    QString signInUserId;
    // Atomic because the test may switch these two while server threads are reading them, without
    // taking the mutex.
    std::atomic<bool> compress { true };
    std::atomic<SyncOrder> syncOrder { SyncOrder::SnapshotFirst };

    QString newId() { return QString::number(nextId++); }

    // Joins the name and surname that are present and not empty; with neither, the e-mail stands
    // in.
    QString displayNameOf(const Account &a) const
    {
        QStringList parts;
        for (const auto &part : { a.name, a.surname })
            if (part && !part->isEmpty())
                parts << *part;
        return parts.isEmpty() ? a.email : parts.join(u' ');
    }

    /// The household where the user is an active member, made for them when there is none.
    Household &householdOf(const QString &userId)
    {
        // The first active membership in list order wins. The reference returned points into the
        // list, so it must not be used after a household has been added or removed.
        for (Household &h : households)
            for (const Member &m : h.members)
                if (m.userId == userId && m.status == u"active")
                    return h;
        // Even a plain read gets here for a user without a household, so asking for members or a
        // snapshot can create one.
        Household h;
        h.id = QStringLiteral("h") + newId();
        h.ownerUserId = userId;
        const Account account = accounts.value(userId);
        h.name = QStringLiteral("Семья ") + displayNameOf(account);
        h.members.append({ newId(), userId, displayNameOf(account), {}, QStringLiteral("owner"), QStringLiteral("active"),
                           true, true, true });
        households.append(h);
        return households.last();
    }

    /// A pending invitation for this account's e-mail moves it into the inviting household;
    /// a household it held alone goes away.
    void acceptInvitation(const QString &userId)
    {
        const Account account = accounts.value(userId);
        QString householdId;
        QString memberId;
        for (const Household &h : households)
            for (const Member &m : h.members)
                if (householdId.isEmpty() && m.status == u"pending"
                    && m.invitedEmail.compare(account.email, Qt::CaseInsensitive) == 0) {
                    // Ids are kept rather than references, because the removal below can move the
                    // households within their list. Only the first pending match is taken, and the
                    // e-mail's letter case does not count.
                    householdId = h.id;
                    memberId = m.id;
                }
        if (householdId.isEmpty())
            return;
        // Pending members count towards the size too, so a household where somebody else has been
        // invited is kept.
        households.removeIf([&](const Household &h) {
            return h.id != householdId && h.ownerUserId == userId && h.members.size() == 1;
        });
        for (Household &h : households)
            if (h.id == householdId)
                activate(h, memberId, userId, displayNameOf(account));
    }

    // Fills in who the member is and leaves the member id, role and rights as the invitation set
    // them.
    void activate(Household &h, const QString &memberId, const QString &userId, const QString &name)
    {
        for (Member &m : h.members)
            if (m.id == memberId) {
                m.userId = userId;
                m.displayName = name;
                m.status = QStringLiteral("active");
            }
    }

    // Returns a pointer into the member list, valid until that list changes, or null when the user
    // is absent or still pending.
    Member *memberIn(Household &h, const QString &userId)
    {
        for (Member &m : h.members)
            if (m.userId == userId && m.status == u"active")
                return &m;
        return nullptr;
    }

    void handle(const httplib::Request &req, httplib::Response &res)
    {
        // A unique_lock rather than a lock_guard, because it is released while a scripted reply
        // waits.
        std::unique_lock lock(mutex);
        LoggedRequest entry;
        entry.method = QString::fromStdString(req.method);
        entry.target = QByteArray::fromStdString(req.target);
        entry.path = QString::fromStdString(req.path);
        entry.clientPort = req.remote_port;
        for (const auto &[name, value] : req.headers)
            entry.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
        entry.body = QByteArray::fromStdString(req.body);
        // Logged before any reply is chosen, so the test can see a request whose reply is delayed,
        // dropped or endless.
        log.append(entry);

        for (qsizetype i = 0; i < scripts.size(); ++i) {
            Script &script = scripts[i];
            if (script.method != entry.method || script.path != entry.path)
                continue;
            // A copy, since the removal just below may destroy the script it comes from.
            const ScriptedReply scripted = script.reply;
            // With times at 2, the first match leaves 1 and the second reaches 0 and removes the
            // script. A script that starts at 0 fails the first test and stays.
            if (script.times > 0 && --script.times == 0)
                scripts.removeAt(i);
            // Released before any waiting, so a slow reply holds up neither other requests nor a
            // test that reads the log.
            lock.unlock();
            if (scripted.modelled) {
                if (scripted.delay.count() > 0)
                    std::this_thread::sleep_for(scripted.delay);
                // Taken again only after the delay, so route works on the data as it stands then,
                // including changes made during the wait.
                lock.lock();
                route(entry, cookiesOf(req), res);
                // The work stays done while its answer is lost: a dropped save has already raised
                // the version, so a client that repeats it with the old base gets a conflict.
                if (scripted.dropAfterHeaders) {
                    res.body.clear(); // the work's reply never leaves
                    play(scripted, res);
                }
                return;
            }
            play(scripted, res);
            return;
        }
        route(entry, cookiesOf(req), res);
    }

    // The branches are tried in order and the first that applies wins: dropped, slow or endless,
    // oversized, without a length, of a type never compressed, and last a plain body. A reply
    // marked both endless and oversized is therefore played as endless.
    static void play(const ScriptedReply &scripted, httplib::Response &res)
    {
        if (scripted.delay.count() > 0)
            std::this_thread::sleep_for(scripted.delay);
        res.status = scripted.status;
        for (const auto &[name, value] : scripted.headers)
            res.set_header(name.toStdString(), value.toStdString());
        if (scripted.dropAfterHeaders) {
            // At least 64 bytes are announced, so even a reply with no body promises something.
            // The provider then fails at once, and the client has the headers but never the body
            // they announce.
            const std::size_t length = std::max<std::size_t>(std::size_t(scripted.body.size()), 64);
            res.set_content_provider(length, scripted.contentType.toStdString(),
                                     [](std::size_t, std::size_t, httplib::DataSink &) { return false; });
            return;
        }
        if (scripted.neverEnds || scripted.drip.count() > 0) {
            playSlowOrEndless(scripted, res);
            return;
        }
        if (scripted.oversizedBytes > 0) {
            const auto total = std::size_t(scripted.oversizedBytes);
            // Filler comes from one shared 64 KiB block, so the size of the reply costs no memory.
            // A total of 100000 bytes goes out as 65536 and then 34464.
            auto writeFiller = [total](std::size_t offset, httplib::DataSink &sink) {
                static const std::string chunk(64 * 1024, ' ');
                const std::size_t n = std::min(chunk.size(), total - offset);
                if (n == 0) {
                    // Ends the chunked form, where nothing else tells httplib that the body is
                    // complete; with an announced length it stops asking by itself.
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), n);
            };
            // With a length the client can learn the size from the headers; without one it finds
            // out only by counting what arrives.
            if (scripted.announceLength)
                res.set_content_provider(total, scripted.contentType.toStdString(),
                                         [writeFiller](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                             return writeFiller(offset, sink);
                                         });
            else
                res.set_chunked_content_provider(scripted.contentType.toStdString(),
                                                 [writeFiller](std::size_t offset, httplib::DataSink &sink) {
                                                     return writeFiller(offset, sink);
                                                 });
            return;
        }
        if (!scripted.announceLength) {
            // The body is captured by value because the provider outlives this call. QByteArray
            // shares its data, so copying the lambda does not copy the bytes.
            auto writeBody = [body = scripted.body](std::size_t offset, httplib::DataSink &sink) {
                const std::size_t n = pieceAt(body, offset);
                if (n == 0) {
                    sink.done();
                    return true;
                }
                return sink.write(body.constData() + offset, n);
            };
            res.set_chunked_content_provider(scripted.contentType.toStdString(), writeBody);
            return;
        }
        // httplib compresses a body it holds when the type is one it knows; a type it never
        // compresses goes out from the shared bytes, not from two copies of tens of megabytes.
        if (scripted.contentType == "application/octet-stream") {
            res.set_content_provider(std::size_t(scripted.body.size()), scripted.contentType.toStdString(),
                                     [body = scripted.body](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                         return sink.write(body.constData() + offset, pieceAt(body, offset));
                                     });
            return;
        }
        res.set_content(scripted.body.toStdString(), scripted.contentType.toStdString());
    }

    // Plays a body that drips, filler that drips for ever, or filler at full speed. The delay
    // falls between writes, on the server thread that serves this connection.
    static void playSlowOrEndless(const ScriptedReply &scripted, httplib::Response &res)
    {
        const std::string body = scripted.body.toStdString();
        const bool never = scripted.neverEnds;
        const std::chrono::milliseconds every = scripted.drip;
        // At least one byte a time: a drip of zero bytes would never move the offset forward, and
        // a finite body would never end.
        const auto dripBytes = std::size_t(std::max<qint64>(scripted.dripBytes, 1));
        // Returns false once the client has gone, which ends the reply.
        auto provide = [body, never, every, dripBytes](std::size_t offset, httplib::DataSink &sink) {
            if (!never && offset >= body.size()) {
                sink.done();
                return true;
            }
            if (every.count() > 0) {
                // The wait comes before each write, the first included: a 100-byte body sent a
                // byte every 50 ms takes about 5 seconds.
                std::this_thread::sleep_for(every);
                if (never) {
                    const std::string filler(dripBytes, ' ');
                    return sink.write(filler.data(), filler.size());
                }
                return sink.write(body.data() + offset, std::min(dripBytes, body.size() - offset));
            }
            // Only an endless reply gets this far: play calls this function for a reply that never
            // ends or one that drips, and the drips have returned above.
            static const std::string chunk(64 * 1024, ' ');
            return sink.write(chunk.data(), chunk.size());
        };
        // Of a type the server never compresses: a compressor would hold the bytes back.
        const std::string type = "application/octet-stream";
        // An endless reply has no length to announce, so it is chunked whatever announceLength
        // says.
        if (never || !scripted.announceLength)
            res.set_chunked_content_provider(type, [provide](std::size_t offset, httplib::DataSink &sink) {
                return provide(offset, sink);
            });
        else
            res.set_content_provider(body.size(), type, [provide](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                return provide(offset, sink);
            });
    }

    // The object is put together by hand because QJsonObject sorts its keys, which would always
    // place the snapshot before the version.
    void syncReply(const Household &h, const LoggedRequest &req, httplib::Response &res) const
    {
        // Any JSON value, written as a document's only element.
        QByteArray snapshot = QJsonDocument(QJsonArray { h.snapshot }).toJson(QJsonDocument::Compact);
        // Takes off the array's brackets: [null] becomes null, and [{"a":1}] becomes {"a":1}.
        snapshot = snapshot.sliced(1, snapshot.size() - 2);
        const QByteArray head = R"("success":true,"version":)" + QByteArray::number(h.version);
        // For a household nobody has saved to, the default order gives
        // {"snapshot":null,"success":true,"version":0}.
        const QByteArray body = syncOrder == SyncOrder::VersionFirst
            ? "{" + head + R"(,"snapshot":)" + snapshot + "}"
            : R"({"snapshot":)" + snapshot + "," + head + "}";
        res.status = 200;
        // Here httplib holds the whole body and may pack it; the progress count below is kept only
        // when compression is off.
        if (compress) {
            res.set_content(body.toStdString(), "application/json");
            return;
        }
        res.set_content_provider(std::size_t(body.size()), "application/json",
                                 [body, sent = req.replySent](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                     const std::size_t n = pieceAt(body, offset);
                                     // Counted only once the sink has taken the piece, so a failed
                                     // write adds nothing and ends the reply.
                                     if (!sink.write(body.constData() + offset, n))
                                         return false;
                                     *sent += qint64(n);
                                     return true;
                                 });
    }

    /// The web sign-in page: the completion page, or a sign-in of the chosen account that sets
    /// its two cookies and redirects to the completion page.
    void signInPage(const LoggedRequest &req, httplib::Response &res) const
    {
        // The target still carries the query string, which the logged path does not.
        const QUrlQuery query(QUrl::fromEncoded(req.target).query(QUrl::FullyEncoded));
        const QString done = query.queryItemValue(QStringLiteral("done"));
        const auto page = [&res](const char *title) {
            res.status = 200;
            res.set_content(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                           "<body><h1>%1</h1></body></html>")
                                .arg(QString::fromUtf8(title))
                                .toStdString(),
                            "text/html; charset=utf-8");
        };
        if (done == u"1" || done == u"true") {
            page("Вход выполнен");
            return;
        }
        const auto account = accounts.constFind(signInUserId);
        // With no matching account the plain sign-in page is shown, and no cookie is set.
        if (account == accounts.cend()) {
            page("Вход в VeltID");
            return;
        }
        res.status = 302;
        // set_header adds a header rather than replacing one of the same name, so both cookies
        // reach the client.
        res.set_header("Set-Cookie", QStringLiteral("userid=%1; Path=/").arg(account->userId).toStdString());
        res.set_header("Set-Cookie", QStringLiteral("auth_token=%1; Path=/; HttpOnly").arg(account->token).toStdString());
        // Leads back to this same page with done=1, which the first branch answers with the
        // completion page.
        res.set_header("Location", QStringLiteral("http://127.0.0.1:%1/auth?done=1").arg(port).toStdString());
    }

    // Answers one request from the model, with the mutex held by handle. The household is looked
    // up afresh in each branch, as a reference into the list.
    void route(const LoggedRequest &req, const QMap<QByteArray, QByteArray> &cookies, httplib::Response &res)
    {
        // Comes before the cookie check, because this page is where a client gets its cookies.
        if (req.path == u"/auth") {
            signInPage(req, res);
            return;
        }
        const QString userId = QString::fromLatin1(cookies.value("userid"));
        const auto account = accounts.constFind(userId);
        // Both cookies have to fit the same account. The check precedes all the paths below, so
        // without a sign-in even an unknown address gets 401 rather than 404.
        if (account == accounts.cend() || account->token.toLatin1() != cookies.value("auth_token")) {
            fail(res, 401, QStringLiteral("Нужен вход"));
            return;
        }
        const QString &path = req.path;
        const QString &method = req.method;
        static const QRegularExpression userPath(QStringLiteral("^/quillfox/v1/users/(.+)$"));
        static const QRegularExpression memberPath(QStringLiteral("^/tarvelo/v1/household/members/(.+)$"));

        if (method == u"GET" && path == u"/quillfox/v1/auth/me") {
            // Needs no work of its own: only a request with valid cookies gets this far.
            reply(res, 200, { { QStringLiteral("success"), true } });
        } else if (const auto match = userPath.match(path); method == u"GET" && match.hasMatch()) {
            const auto found = accounts.constFind(match.captured(1));
            if (found == accounts.cend()) {
                fail(res, 404, QStringLiteral("Пользователь не найден"));
                return;
            }
            // The id is sent as a number, "42" as 42; an id that is not a number would go out as
            // 0.
            QJsonObject user { { QStringLiteral("id"), found->userId.toLongLong() },
                               { QStringLiteral("email"), found->email } };
            const std::pair<const char *, std::optional<QString>> optional[] = {
                { "name", found->name }, { "surname", found->surname }, { "nick", found->nick }, { "avatar", found->avatar }
            };
            // A field the account does not have is left out altogether, while one set to an empty
            // string is sent, so a client can meet both cases.
            for (const auto &[key, value] : optional)
                if (value)
                    user.insert(QLatin1String(key), *value);
            reply(res, 200, { { QStringLiteral("success"), true }, { QStringLiteral("user"), user } });
        } else if (method == u"GET" && path == u"/tarvelo/v1/household") {
            // Must run before householdOf, which would otherwise find or make the user's own
            // household and miss the inviting one. No other route takes up an invitation, so a
            // guest joins on first asking for the household.
            acceptInvitation(userId);
            const Household &h = householdOf(userId);
            QJsonArray members;
            for (const Member &m : h.members)
                members.append(memberJson(m));
            reply(res, 200,
                  { { QStringLiteral("success"), true },
                    { QStringLiteral("household"),
                      QJsonObject { { QStringLiteral("id"), h.id },
                                    { QStringLiteral("name"), h.name },
                                    { QStringLiteral("owner_user_id"), h.ownerUserId } } },
                    { QStringLiteral("members"), members },
                    { QStringLiteral("permissions"),
                      QJsonObject { { QStringLiteral("is_owner"), h.ownerUserId == userId } } },
                    { QStringLiteral("snapshotMeta"), QJsonObject { { QStringLiteral("version"), h.version } } } });
        } else if (method == u"POST" && path == u"/tarvelo/v1/household/invite") {
            Household &h = householdOf(userId);
            if (h.ownerUserId != userId) {
                fail(res, 403, QStringLiteral("Только владелец может приглашать"));
                return;
            }
            const QJsonObject body = req.jsonBody();
            const QString email = body.value(QStringLiteral("email")).toString().trimmed();
            if (email.isEmpty()) {
                fail(res, 400, QStringLiteral("Укажите email"));
                return;
            }
            // The guest has no user id yet and is shown by e-mail until the invitation is taken
            // up. A right missing from the request counts as not given.
            h.members.append({ newId(), {}, email, email, QStringLiteral("member"), QStringLiteral("pending"),
                               body.value(QStringLiteral("can_add")).toBool(),
                               body.value(QStringLiteral("can_edit")).toBool(),
                               body.value(QStringLiteral("can_delete")).toBool() });
            reply(res, 200, { { QStringLiteral("success"), true } });
        } else if (const auto match = memberPath.match(path); match.hasMatch() && (method == u"PATCH" || method == u"DELETE")) {
            Household &h = householdOf(userId);
            if (h.ownerUserId != userId) {
                fail(res, 403, QStringLiteral("Только владелец может менять участников"));
                return;
            }
            const QString memberId = match.captured(1);
            const auto found = std::find_if(h.members.begin(), h.members.end(),
                                            [&](const Member &m) { return m.id == memberId; });
            if (found == h.members.end()) {
                fail(res, 404, QStringLiteral("Участник не найден"));
                return;
            }
            // The owner's entry can be neither changed nor deleted here, so this route cannot
            // leave a household without its owner.
            if (found->role == u"owner") {
                fail(res, 400, QStringLiteral("Владельца нельзя изменить"));
                return;
            }
            if (method == u"DELETE") {
                h.members.erase(found);
            } else {
                const QJsonObject body = req.jsonBody();
                // All three rights are replaced together: a request that names only can_add clears
                // the other two.
                found->canAdd = body.value(QStringLiteral("can_add")).toBool();
                found->canEdit = body.value(QStringLiteral("can_edit")).toBool();
                found->canDelete = body.value(QStringLiteral("can_delete")).toBool();
            }
            reply(res, 200, { { QStringLiteral("success"), true } });
        } else if (method == u"POST" && path == u"/tarvelo/v1/household/leave") {
            // The id is copied out first, since householdOf may add a household and has to be
            // finished before the list is walked by index.
            const QString id = householdOf(userId).id;
            for (qsizetype i = 0; i < households.size(); ++i) {
                Household &h = households[i];
                if (h.id != id)
                    continue;
                // An owner who leaves takes the household away from all its members; anyone else
                // removes only their own entry. Whoever is then left without one is given a new
                // household by the next householdOf call.
                if (h.ownerUserId == userId)
                    households.removeAt(i);
                else
                    h.members.removeIf([&](const Member &m) { return m.userId == userId; });
                break;
            }
            reply(res, 200, { { QStringLiteral("success"), true } });
        } else if (method == u"GET" && path == u"/tarvelo/v1/sync") {
            syncReply(householdOf(userId), req, res);
        } else if (method == u"PUT" && path == u"/tarvelo/v1/sync") {
            Household &h = householdOf(userId);
            const Member *self = memberIn(h, userId);
            // The owner may always save; another member needs at least one of the three rights,
            // whichever it is.
            if (h.ownerUserId != userId && (!self || !(self->canAdd || self->canEdit || self->canDelete))) {
                fail(res, 403, QStringLiteral("Нет права сохранять семейные данные"));
                return;
            }
            const QJsonObject body = req.jsonBody();
            const QJsonValue base = body.value(QStringLiteral("base_version"));
            // The type is checked because a missing base_version would read as 0, which is the
            // version of a new household, and would pass as a match.
            if (!body.value(QStringLiteral("snapshot")).isObject() || !base.isDouble()) {
                fail(res, 400, QStringLiteral("Некорректный запрос"));
                return;
            }
            // Two clients that both loaded version 3 show the rule: the first save makes it 4, and
            // the second, still based on 3, is told of a conflict. The conflict comes with status
            // 200, so a client has to read the body to notice it.
            if (base.toInteger() != h.version) {
                reply(res, 200, { { QStringLiteral("success"), false }, { QStringLiteral("conflict"), true } });
                return;
            }
            h.version += 1;
            h.snapshot = body.value(QStringLiteral("snapshot"));
            reply(res, 200, { { QStringLiteral("success"), true }, { QStringLiteral("version"), h.version } });
        } else {
            fail(res, 404, QStringLiteral("Нет такого адреса"));
        }
    }
};

// A body that is not a JSON object gives an empty one, so its fields read as absent and the
// route's own checks decide.
QJsonObject LoopbackAccountServer::LoggedRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body).object();
}

LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::json(int status, const QJsonObject &body)
{
    ScriptedReply r;
    r.status = status;
    r.body = jsonBytes(body);
    return r;
}

LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::raw(int status, const QByteArray &body)
{
    ScriptedReply r;
    r.status = status;
    r.body = body;
    return r;
}

// The target is written percent-encoded, as a header needs it.
LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::redirect(const QUrl &target, int status)
{
    ScriptedReply r;
    r.status = status;
    r.headers.append({ QByteArrayLiteral("Location"), target.toEncoded() });
    return r;
}

LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::dropped()
{
    ScriptedReply r;
    r.dropAfterHeaders = true;
    return r;
}

// Only the size is stored; play makes the filler while sending, so a huge reply takes no memory
// here.
LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::oversized(qint64 bytes, bool announceLength)
{
    ScriptedReply r;
    r.oversizedBytes = bytes;
    r.announceLength = announceLength;
    return r;
}

// Filler as fast as the client takes it; chained with dripping, it comes slowly instead.
LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::endless()
{
    ScriptedReply r;
    r.neverEnds = true;
    return r;
}

// The body must already be packed in the named encoding; it is sent as it stands, and the header
// tells the client how to unpack it.
LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::encoded(const QByteArray &body,
                                                                                  const QByteArray &encoding)
{
    ScriptedReply r = raw(200, body);
    // A type the server never packs again.
    r.contentType = QByteArrayLiteral("application/octet-stream");
    r.headers.append({ QByteArrayLiteral("Content-Encoding"), encoding });
    return r;
}

// Builds a small gzip stream that unpacks to the given number of MiB of spaces. The count must be
// at least 1, because the first MiB is packed in any case.
LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::compressed(qint64 unpackedMiB,
                                                                                     bool announceLength)
{
    // Each MiB of spaces packed after a full flush packs to the same bytes, so one is packed and
    // repeated: a GiB costs a few ms to make, not seconds.
    const QByteArray spaces(1 << 20, ' ');
    z_stream z {};
    // Adding 16 to the window bits asks zlib for a gzip header instead of its own.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const auto pack = [&z, &spaces] {
        // The bound plus 64 bytes leaves room for the flush marker, so a single deflate call takes
        // in the whole MiB.
        QByteArray out(qsizetype(deflateBound(&z, uLong(spaces.size()))) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(spaces.constData()));
        z.avail_in = uInt(spaces.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        // A full flush ends on a whole byte and forgets the earlier data, so the next piece refers
        // to nothing before it and can be repeated.
        deflate(&z, Z_FULL_FLUSH);
        out.resize(out.size() - qsizetype(z.avail_out));
        return out;
    };
    QByteArray body = pack(); // the gzip header and the first MiB
    // The second call continues the same stream and so has no header, which makes it the piece to
    // repeat: 3 MiB is the first piece and then this one twice.
    if (unpackedMiB > 1)
        body += pack().repeated(unpackedMiB - 1);
    // The stream is released without being finished, so its last block and trailer are written by
    // hand below.
    deflateEnd(&z);
    // An empty last block, then the gzip trailer: the CRC and the length (mod 2^32), little-endian.
    const uLong mibCrc = crc32(0, reinterpret_cast<const Bytef *>(spaces.constData()), uInt(spaces.size()));
    uLong crc = 0;
    // Joins the checksum of one MiB to itself once for each MiB, 1024 rounds for a GiB, without
    // reading the unpacked data again.
    for (qint64 i = 0; i < unpackedMiB; ++i)
        crc = crc32_combine(crc, mibCrc, spaces.size());
    // 1024 MiB gives a length of 1073741824, while 4096 MiB is exactly 2^32 and wraps to 0, as the
    // gzip format has it.
    const quint32 trailer[] = { qToLittleEndian(quint32(crc)), qToLittleEndian(quint32(quint64(unpackedMiB) << 20)) };
    // The length 2 is given explicitly because the second byte is zero, where a C string would
    // end.
    body += QByteArray("\x03\x00", 2) + QByteArray(reinterpret_cast<const char *>(trailer), sizeof trailer);
    ScriptedReply r = encoded(body, QByteArrayLiteral("gzip"));
    r.announceLength = announceLength;
    return r;
}

// The model answers as usual; chained with after, this gives a real reply that comes late.
LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::asModelled()
{
    ScriptedReply r;
    r.modelled = true;
    return r;
}

// The model does the work and the connection then breaks, unlike dropped, where the request
// changes nothing.
LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::doneThenDropped()
{
    ScriptedReply r = dropped();
    r.modelled = true;
    return r;
}

// Returns a changed copy, so calls can be chained and the original used again.
LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::after(std::chrono::milliseconds wait) const
{
    ScriptedReply r = *this;
    r.delay = wait;
    return r;
}

// The pace is one write of this many bytes after each wait; play sends such a reply through
// playSlowOrEndless.
LoopbackAccountServer::ScriptedReply LoopbackAccountServer::ScriptedReply::dripping(std::chrono::milliseconds every,
                                                                                   qint64 bytes) const
{
    ScriptedReply r = *this;
    r.drip = every;
    r.dripBytes = bytes;
    return r;
}

LoopbackAccountServer::LoopbackAccountServer() : LoopbackAccountServer(Transport {}) {}

LoopbackAccountServer::LoopbackAccountServer(Transport transport) : d(std::make_unique<State>())
{
    if (transport.tls) {
        // Made first, because the SSL server is built from pointers to this certificate and key.
        d->tls.emplace();
        d->server = std::make_unique<httplib::SSLServer>(d->tls->certificate.get(), d->tls->key.get());
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    httplib::Server &server = *d->server;
    const auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        d->handle(req, res);
        // httplib compresses only the JSON it knows by its bare type.
        if (!d->compress && res.get_header_value("Content-Type") == "application/json") {
            // Erased first, since set_header would otherwise add a second Content-Type beside the
            // old one.
            res.headers.erase("Content-Type");
            res.set_header("Content-Type", "application/json; charset=utf-8");
        }
    };
    // One handler takes every path for these five methods, so unknown addresses are logged and can
    // be scripted too; their 404 comes from route.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    if (transport.keepAlive) {
        // Lets a client send up to 1000 requests over one connection, which may stay idle for 60
        // seconds.
        server.set_keep_alive_max_count(1000);
        server.set_keep_alive_timeout(60);
    } else {
        // One request per connection, so stopping never waits for an idle keep-alive.
        server.set_keep_alive_max_count(1);
    }
    // The system picks a free port, so several servers can run side by side. Binding before the
    // thread starts means the port is known as soon as the constructor returns.
    d->port = server.bind_to_any_port("127.0.0.1");
    // The captured reference names the server object that State owns, not a local, so it holds
    // after the constructor returns.
    d->thread = std::thread([&server] { server.listen_after_bind(); });
    // Waits until the server is listening: if the destructor called stop before that, the join
    // after it could wait for good.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackAccountServer::~LoopbackAccountServer()
{
    // Stops first, so that listening ends and the join can return; the thread must be joined
    // before State goes away, as it uses the server and the handlers use the data.
    d->server->stop();
    d->thread.join();
}

QUrl LoopbackAccountServer::origin() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(d->tls ? u"https" : u"http").arg(d->port));
}

// Empty for a server without TLS.
QByteArray LoopbackAccountServer::certificate() const
{
    return d->tls ? d->tls->pem() : QByteArray();
}

// Adds to the default configuration of the whole process, so the certificates of several servers
// pile up and nothing here takes one out again.
void LoopbackAccountServer::trust(const QByteArray &certificate)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromData(certificate, QSsl::Pem));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

LoopbackAccountServer::Handshakes LoopbackAccountServer::handshakes() const
{
    if (!d->tls)
        return {};
    // The cast holds because the constructor makes an SSLServer exactly when tls is set. The two
    // counts are the handshakes completed and, among them, the sessions resumed.
    SSL_CTX *context = static_cast<const httplib::SSLServer &>(*d->server).ssl_context();
    return { SSL_CTX_sess_accept_good(context), SSL_CTX_sess_hits(context) };
}

// Tells connections apart by the client's port: three requests over one connection count once.
// Only logged requests are seen, so clearLog starts the count again.
qsizetype LoopbackAccountServer::connectionCount() const
{
    std::lock_guard lock(d->mutex);
    QSet<int> ports;
    for (const LoggedRequest &request : d->log)
        ports.insert(request.clientPort);
    return ports.size();
}

void LoopbackAccountServer::addAccount(const Account &account)
{
    std::lock_guard lock(d->mutex);
    // An account with the same user id is replaced.
    d->accounts.insert(account.userId, account);
}

void LoopbackAccountServer::setCompression(bool compress)
{
    d->compress = compress;
}

void LoopbackAccountServer::setSyncOrder(SyncOrder order)
{
    d->syncOrder = order;
}

// The id is looked up when the page is opened, so the account may be added after this call.
void LoopbackAccountServer::signInAs(const QString &userId)
{
    std::lock_guard lock(d->mutex);
    d->signInUserId = userId;
}

void LoopbackAccountServer::script(const QString &method, const QString &path, const ScriptedReply &reply, int times)
{
    std::lock_guard lock(d->mutex);
    // Goes to the end of the list, behind earlier scripts for the same address, which are played
    // first.
    d->scripts.append({ method, path, reply, times });
}

void LoopbackAccountServer::clearScripts()
{
    std::lock_guard lock(d->mutex);
    d->scripts.clear();
}

// Returns a copy, which the test can read while the server goes on logging.
QList<LoopbackAccountServer::LoggedRequest> LoopbackAccountServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

qsizetype LoopbackAccountServer::requestCount() const
{
    std::lock_guard lock(d->mutex);
    return d->log.size();
}

void LoopbackAccountServer::clearLog()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

// Not const, because householdOf makes a household for a user who has none; the same goes for
// reading the version and the snapshot.
QList<LoopbackAccountServer::Member> LoopbackAccountServer::members(const QString &userId)
{
    std::lock_guard lock(d->mutex);
    return d->householdOf(userId).members;
}

// Adds the member as active at once, with no invitation to take up.
void LoopbackAccountServer::addMember(const QString &ownerUserId, const QString &memberUserId, bool canAdd,
                                      bool canEdit, bool canDelete)
{
    std::lock_guard lock(d->mutex);
    const QString name = d->displayNameOf(d->accounts.value(memberUserId));
    // A household the member holds alone goes away, as when an invitation is taken.
    d->households.removeIf([&](const Household &h) {
        // The last condition keeps the household being joined. The removal comes before
        // householdOf, whose reference it could otherwise leave pointing at the wrong place.
        return h.ownerUserId == memberUserId && h.members.size() == 1 && h.ownerUserId != ownerUserId;
    });
    d->householdOf(ownerUserId)
        .members.append({ d->newId(), memberUserId, name, {}, QStringLiteral("member"), QStringLiteral("active"), canAdd,
                          canEdit, canDelete });
}

qint64 LoopbackAccountServer::snapshotVersion(const QString &userId)
{
    std::lock_guard lock(d->mutex);
    return d->householdOf(userId).version;
}

QJsonValue LoopbackAccountServer::snapshot(const QString &userId)
{
    std::lock_guard lock(d->mutex);
    return d->householdOf(userId).snapshot;
}

// Sets the version without comparing it, as if another client had saved: after a jump from 3 to 5,
// a save based on 3 meets a conflict.
void LoopbackAccountServer::setSnapshot(const QString &userId, qint64 version, const QJsonValue &snapshot)
{
    std::lock_guard lock(d->mutex);
    Household &h = d->householdOf(userId);
    h.version = version;
    h.snapshot = snapshot;
}

} // namespace tarvelo::test
