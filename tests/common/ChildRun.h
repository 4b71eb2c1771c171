#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/types.h>

// This test program started again as a child with one environment variable
// set, so that a test can kill it hard in the middle of its work and look at
// what it leaves behind.
class ChildRun
{
public:
    ChildRun(const QString &variable, const QString &value)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(variable, value);
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        m_started = m_process.waitForStarted();
    }
    ~ChildRun() { kill(); }
    ChildRun(const ChildRun &) = delete;
    ChildRun &operator=(const ChildRun &) = delete;

    bool started() const { return m_started; }

    // Reads the child's output until it holds marker; false when it ended
    // or went quiet first.
    bool readUntil(const QByteArray &marker, int quietMs = 20000)
    {
        while (!m_seen.contains(marker) && m_process.waitForReadyRead(quietMs))
            m_seen += m_process.readAll();
        return m_seen.contains(marker);
    }

    // What the child printed so far, as read by readUntil.
    const QByteArray &output() const { return m_seen; }

    // Everything the child printed, once it has ended (after kill()).
    const QByteArray &drain()
    {
        m_seen += m_process.readAll();
        return m_seen;
    }

    // The child prints a running count, one number a line; reads until it
    // reaches at least n and gives the last count read.
    int readCountUntil(int n, int quietMs = 20000)
    {
        int count = 0;
        while (count < n && m_process.waitForReadyRead(quietMs))
            while (m_process.canReadLine())
                count = m_process.readLine().trimmed().toInt();
        return count;
    }

    // SIGKILL: no destructor, no flush, no rollback in the child.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QByteArray m_seen;
    bool m_started = false;
};
