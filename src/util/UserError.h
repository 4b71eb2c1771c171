#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure that ends a command with a German message meant for the user;
// the command guard shows it. The subsystems derive their own kinds from it.
class UserError : public std::exception
{
public:
    explicit UserError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
