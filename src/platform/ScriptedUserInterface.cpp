/*
 * Stands in for the dialogs in tests by recording every call as an Entry, tagged with the wait
 * depth at that moment, and answering questions and choosers from four first-in-first-out queues
 * that the test fills beforehand. When a queue is empty, the answer is "Nein" or an empty path and
 * the ran-dry flag is raised. The test then reads the recorded calls back through entries() or
 * texts(), and clear() starts a new round.
 */
#include "platform/ScriptedUserInterface.h"

void ScriptedUserInterface::record(Kind kind, const QString &text, const QStringList &details,
                                   const QString &answer)
{
    // The current wait depth is stored with each entry, so a test can check whether a dialog came
    // while the wait cursor was up.
    m_entries.append({kind, text, details, answer, m_waitDepth});
}

QString ScriptedUserInterface::take(QQueue<QString> &queue)
{
    // An empty queue gives the empty path, the same answer a cancelled chooser gives.
    if (queue.isEmpty()) {
        m_ranDry = true;
        return {};
    }
    return queue.dequeue();
}

void ScriptedUserInterface::information(const QString &text)
{
    record(Kind::Information, text);
}

bool ScriptedUserInterface::confirm(const QString &text, Default defaultButton)
{
    bool yes = false;
    // The bool queue cannot go through take(), which works on QString queues, so this repeats its
    // rule: no answer means false and ran dry.
    if (m_confirms.isEmpty())
        m_ranDry = true;
    else
        yes = m_confirms.dequeue();
    record(Kind::Confirm, text, {}, yes ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    // record() has just appended this call's entry, so last() is it; record() takes no
    // default-button argument.
    m_entries.last().defaultNo = defaultButton == Default::No;
    return yes;
}

void ScriptedUserInterface::error(const QString &text)
{
    record(Kind::Error, text);
}

void ScriptedUserInterface::plainMessage(const QString &text)
{
    record(Kind::Plain, text);
}

QString ScriptedUserInterface::openFileName(const QString &caption, const QString &folder,
                                            const QString &filter)
{
    const QString path = take(m_openFileNames);
    record(Kind::OpenFile, caption, {folder, filter}, path);
    return path;
}

QString ScriptedUserInterface::saveFileName(const QString &caption, const QString &folder,
                                            const QString &filter, const QString &defaultSuffix)
{
    const QString path = take(m_saveFileNames);
    record(Kind::SaveFile, caption, {folder, filter, defaultSuffix}, path);
    return path;
}

QString ScriptedUserInterface::folder(const QString &caption, const QString &start)
{
    const QString path = take(m_folders);
    record(Kind::Folder, caption, {start}, path);
    return path;
}

void ScriptedUserInterface::endWait()
{
    // The guard keeps the depth at zero when endWait() has no matching beginWait().
    if (m_waitDepth > 0)
        --m_waitDepth;
}

QStringList ScriptedUserInterface::texts() const
{
    QStringList result;
    for (const Entry &e : m_entries)
        result << e.text;
    return result;
}

QStringList ScriptedUserInterface::texts(Kind kind) const
{
    QStringList result;
    for (const Entry &e : m_entries) {
        if (e.kind == kind)
            result << e.text;
    }
    return result;
}

qsizetype ScriptedUserInterface::pendingAnswers() const
{
    // Only confirmations and choosers consume answers; messages never reduce this count.
    return m_confirms.size() + m_openFileNames.size() + m_saveFileNames.size() + m_folders.size();
}

void ScriptedUserInterface::clear()
{
    m_entries.clear();
    m_confirms.clear();
    m_openFileNames.clear();
    m_saveFileNames.clear();
    m_folders.clear();
    m_ranDry = false;
}
