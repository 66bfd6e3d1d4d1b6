#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

// The outside SMS gateway: each request is one GET whose values are all
// percent-encoded as UTF-8. Requests run asynchronously with a time-out; every
// failure (no connection, time-out, status other than 200) arrives as the
// empty answer. The URLs carry the password, so they are never logged.
class SmsGateway : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<void(const QString &answer)>;

    explicit SmsGateway(QObject *parent = nullptr);

    void balance(const QString &account, const QString &password, Answer answer);
    void changePassword(const QString &account, const QString &oldPassword, const QString &newPassword,
                        Answer answer);
    void send(const QString &account, const QString &password, const QString &numbers, const QString &content,
              Answer answer);

    bool isBusy() const { return m_pending > 0; }

    // The message for an error code (the whole answer); empty for any other answer.
    static QString errorMessage(const QString &code, const QString &unknownAccount, const QString &wrongPassword);

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void get(const QString &path, const QList<QPair<QString, QString>> &items, Answer answer);

    QNetworkAccessManager m_network;
    int m_pending = 0;
};
