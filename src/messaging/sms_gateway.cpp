/*
 * Sends each SMS gateway call as one GET to the configured gateway URL and hands the reply text to
 * a callback. get builds the query and counts the replies still outstanding. It emits busyChanged
 * only when that count moves between zero and non-zero. errorMessage turns the gateway's
 * error-code answers into user text.
 */
#include "sms_gateway.h"

#include "app_settings.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Long enough for a slow gateway, short enough that a dead one is reported.
constexpr int TimeoutMs = 30000;

} // namespace

SmsGateway::SmsGateway(QObject *parent)
    : QObject(parent)
{
}

void SmsGateway::balance(const QString &account, const QString &password, Answer answer)
{
    get(QStringLiteral("/webservice/public/remoney.asp"), {{"uid", account}, {"pwd", password}}, std::move(answer));
}

void SmsGateway::changePassword(const QString &account, const QString &oldPassword, const QString &newPassword,
                                Answer answer)
{
    get(QStringLiteral("/webservice/public/editpwd.asp"),
        {{"uid", account}, {"pwd", oldPassword}, {"newpwd", newPassword}}, std::move(answer));
}

void SmsGateway::send(const QString &account, const QString &password, const QString &numbers,
                      const QString &content, Answer answer)
{
    get(QStringLiteral("/sys_port/gateway/"),
        {{"id", account}, {"pwd", password}, {"to", numbers}, {"content", content}, {"time", QString()}},
        std::move(answer));
}

QString SmsGateway::errorMessage(const QString &code, const QString &unknownAccount, const QString &wrongPassword)
{
    if (code == QLatin1String("-01"))
        return QStringLiteral("当前账号余额不足！请充值");
    if (code == QLatin1String("-02"))
        return unknownAccount;
    if (code == QLatin1String("-03"))
        return wrongPassword;
    if (code == QLatin1String("-04"))
        return QStringLiteral("参数不够或参数内容的类型错误！");
    if (code == QLatin1String("-12"))
        return QStringLiteral("其它错误！");
    if (code.isEmpty())
        return QStringLiteral("网络连接失败或其它错误！");
    return {};
}

void SmsGateway::get(const QString &path, const QList<QPair<QString, QString>> &items, Answer answer)
{
    QByteArray query;
    for (const auto &[name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        // Names go in raw as Latin-1, and each value is percent-encoded. For example, uid=ab and
        // content "a b" give "uid=ab&content=a%20b".
        query += name.toLatin1() + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url(AppSettings::smsGatewayUrl() + path);
    // StrictMode takes the already percent-encoded text as it is.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setTransferTimeout(TimeoutMs);
    QNetworkReply *reply = m_network.get(request);
    // Two overlapping requests emit busyChanged(true) once, and busyChanged(false) only when the
    // second reply finishes.
    if (m_pending++ == 0)
        Q_EMIT busyChanged(true);
    // Because this is the context object, the handler is disconnected if the gateway is destroyed
    // before the reply arrives.
    connect(reply, &QNetworkReply::finished, this, [this, reply, answer = std::move(answer)] {
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError
                        && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        const QString text = ok ? QString::fromUtf8(reply->readAll()) : QString();
        // The count drops before the callback runs. A callback for the last reply therefore
        // already sees isBusy() as false and may start a new request.
        if (--m_pending == 0)
            Q_EMIT busyChanged(false);
        answer(text);
    });
}
