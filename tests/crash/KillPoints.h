#pragma once

#include "ChildRun.h"
#include "catalogue/Sqlite.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <cstdio>

// Kill points for a child that runs one long operation and reports on
// stdout, and what the parent looks at after the kill.
//
// The child prints "begun" just before the operation, "P k" after the k-th
// progress report (the k-th record posted, file copied, step done) and
// "returned" once the operation returned. A child told to stop at line k
// sleeps right after printing it, so the kill lands exactly there; timed
// kill points land at a fraction of the operation's duration, measured by a
// full run, after "begun". The fractions come from a seeded generator: the
// same seed kills at the same fractions.
namespace KillPoints {

inline constexpr const char *kVariable = "LORVANE_CRASH_CHILD";

// LORVANE_CRASH_SEED when set, else a fixed seed.
inline quint32 seed()
{
    bool ok = false;
    const quint32 fromEnv = qEnvironmentVariable("LORVANE_CRASH_SEED").toUInt(&ok);
    return ok ? fromEnv : 20240917u;
}

// Rows of a _data function: linePoints kills after progress lines spread
// evenly over 1..lineCount (the first and the last included), then
// timedPoints kills at seeded fractions of the duration. The generator is
// seeded per operation, so adding rows to one test keeps the others.
inline void addRows(const char *operation, int lineCount, int linePoints, int timedPoints)
{
    QTest::addColumn<int>("line");
    QTest::addColumn<double>("fraction");
    QList<int> lines;
    for (int i = 0; i < linePoints; ++i) {
        const int k = linePoints == 1 ? 1 : 1 + int(qint64(lineCount - 1) * i / (linePoints - 1));
        if (!lines.contains(k))
            lines << k;
    }
    for (int k : lines)
        QTest::addRow("after line %d", k) << k << 0.0;
    QRandomGenerator random(seed() ^ qHash(QByteArray(operation)));
    for (int i = 0; i < timedPoints; ++i) {
        const double f = random.generateDouble();
        QTest::addRow("at %.3f", f) << 0 << f;
    }
}

// What the child printed before it was killed.
struct Outcome
{
    QByteArray output;
    int lastLine = 0; // the last "P k" printed
    bool returned = false;
};

inline Outcome outcomeOf(const QByteArray &output)
{
    Outcome o;
    o.output = output;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("P "))
            o.lastLine = line.mid(2).toInt();
        else if (line == "returned")
            o.returned = true;
    }
    return o;
}

// Runs the job to its end; the duration from "begun" to "returned" in
// microseconds. Gives an empty outcome when the child did not return.
inline Outcome runToEnd(const QString &job, qint64 *durationUs)
{
    ChildRun child(QString::fromLatin1(kVariable), job + QStringLiteral("|0"));
    if (!child.started() || !child.readUntil("begun\n"))
        return {};
    QElapsedTimer clock;
    clock.start();
    const bool returned = child.readUntil("returned\n", 60000);
    *durationUs = clock.nsecsElapsed() / 1000;
    if (!returned)
        return {};
    return outcomeOf(child.drain());
}

// Runs the job and kills it at the point; duration as measured by runToEnd.
inline Outcome runAndKill(const QString &job, int line, double fraction, qint64 durationUs)
{
    ChildRun child(QString::fromLatin1(kVariable), job + QLatin1Char('|') + QString::number(line));
    if (!child.started() || !child.readUntil("begun\n"))
        return {};
    if (line > 0) {
        child.readUntil("\nP " + QByteArray::number(line) + '\n');
    } else {
        QElapsedTimer clock;
        clock.start();
        const qint64 at = qint64(fraction * double(durationUs)) * 1000;
        while (clock.nsecsElapsed() < at)
            QThread::usleep(std::min<qint64>(200, (at - clock.nsecsElapsed()) / 1000 + 1));
    }
    child.kill();
    return outcomeOf(child.drain());
}

// The child's side: the job's parts and the lines it prints.
class Report
{
public:
    // job: "<operation>|<arguments...>|<stop line>".
    explicit Report(const QString &job) : m_parts(job.split(QLatin1Char('|')))
    {
        m_stopAt = m_parts.takeLast().toInt();
    }
    QString operation() const { return m_parts.value(0); }
    QString argument(int i) const { return m_parts.value(i + 1); }

    void begun() { line("begun"); }
    void progress()
    {
        ++m_count;
        line("P " + QByteArray::number(m_count));
        if (m_count == m_stopAt)
            QThread::sleep(120); // killed here
    }
    void returned() { line("returned"); }

private:
    static void line(const QByteArray &text)
    {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    QStringList m_parts;
    int m_stopAt = 0;
    int m_count = 0;
};

// "ok" when SQLite finds the file sound, else what it reports.
inline QString integrityOf(const QString &path)
{
    try {
        SqliteConnection db;
        db.open(path, false);
        SqliteStatement st = db.prepare(QStringLiteral("PRAGMA integrity_check"));
        QStringList rows;
        while (st.step())
            rows << st.textAt(0);
        return rows.join(QLatin1Char('\n'));
    } catch (const TableError &e) {
        return e.message();
    }
}

inline bool isTableFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// Every record of a table file, each as its field texts joined by "|", in
// key order, read through the store; an empty list and *error when the
// file does not open or is not sound.
inline QStringList recordsOf(const QString &path, QString *error)
{
    const QString integrity = integrityOf(path);
    if (integrity != QLatin1String("ok")) {
        *error = QStringLiteral("%1: %2").arg(path, integrity);
        return {};
    }
    QStringList out;
    try {
        Table t;
        t.setTableName(path);
        t.open();
        for (int i = 0; i < t.recordCount(); ++i) {
            QStringList values;
            for (int f = 0; f < t.fieldCount(); ++f)
                values << t.textAt(i, f);
            out << values.join(QLatin1Char('|'));
        }
    } catch (const TableError &e) {
        *error = QStringLiteral("%1: %2").arg(path, e.message());
        return {};
    }
    return out;
}

// One text per file of a folder that a user would see: each table file by
// its records (so it must open), other files by their bytes. Hidden files,
// journals and the lock file are left out.
inline QHash<QString, QByteArray> folderState(const QString &folder, QString *error)
{
    QHash<QString, QByteArray> state;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")) ||
            name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String(".lck")))
            continue;
        const QString path = dir.filePath(name);
        if (isTableFile(path)) {
            const QStringList records = recordsOf(path, error);
            if (!error->isEmpty())
                return {};
            state.insert(name, records.join(QLatin1Char('\n')).toUtf8());
        } else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            state.insert(name, f.readAll());
        }
    }
    return state;
}

// Names of the files in which two folder states differ.
inline QStringList differences(const QHash<QString, QByteArray> &a,
                               const QHash<QString, QByteArray> &b)
{
    QStringList out;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (b.value(it.key(), QByteArray("\x01missing")) != it.value())
            out << it.key();
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            out << it.key();
    out.sort();
    return out;
}

} // namespace KillPoints
