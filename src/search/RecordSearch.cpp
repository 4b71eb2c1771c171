/*
 * Finds records in a table by exact substring or by edit distance. Both LevenshteinPercent and
 * FuzzyMatcher compute the Levenshtein distance with one rolling row. FuzzyMatcher reuses its row
 * buffer between words and stops as soon as a match is out of reach. walk() moves the table's
 * cursor record by record and tests each field, first on its stored UTF-8 through a fast matcher
 * and otherwise on its text form. SearchExact and SearchFuzzy only supply these matchers.
 * m_searchContinues is set by a hit and makes the next walk step one record away before it tests
 * anything.
 */
#include "RecordSearch.h"

#include "catalogue/Table.h"
#include "platform/UserInterface.h"
#include "util/TextCase.h"
#include "util/Words.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>

int LevenshteinPercent(const QString &s, const QString &w)
{
    if (s.isEmpty() && w.isEmpty())
        return 0;
    if (s.isEmpty() || w.isEmpty())
        return 100;
    const qsizetype m = w.size();
    // After processing i characters of s, row[j] is the distance between those i characters and
    // the first j characters of w; diagonal carries the previous row's value at j-1.
    QVarLengthArray<int, 64> row(m + 1);
    for (qsizetype j = 0; j <= m; ++j)
        row[j] = int(j);
    for (qsizetype i = 0; i < s.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i + 1);
        const QChar c = s.at(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const int above = row[j];
            row[j] = std::min({diagonal + (c == w.at(j - 1) ? 0 : 1), above + 1, row[j - 1] + 1});
            diagonal = above;
        }
    }
    // The distance is divided by w's length, which is nonzero here. For example, "KAT" against
    // "KATZE" has distance 2, giving 2 * 100 / 5 = 40. The 64-bit product keeps distance * 100
    // from overflowing.
    return int(qint64(row[m]) * 100 / m);
}

QStringList SplitBySeparator(const QString &text, const QString &separator)
{
    QStringList pieces;
    if (separator.isEmpty())
        return {text};
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            break;
        pieces.append(text.mid(from, at - from));
        // Searching resumes past the whole separator, so overlapping occurrences are not cut
        // twice: "aaa" split by "aa" gives "" and "a".
        from = at + separator.size();
    }
    // The text after the last separator is always appended, so "a;;b" split by ";" gives "a", "",
    // "b", and an empty text gives one empty piece.
    pieces.append(text.mid(from));
    return pieces;
}

FuzzyMatcher::FuzzyMatcher(const QString &searchText)
{
    setSearchText(searchText);
}

void FuzzyMatcher::setSearchText(const QString &searchText)
{
    m_search = AsciiUpper(searchText);
    // The buffer is only reserved here; matchesUnits resizes it per word and keeps the capacity
    // for the next word.
    m_row.reserve(64);
}

bool FuzzyMatcher::matches(QStringView word)
{
    return matchesUnits(word.utf16(), word.size());
}

bool FuzzyMatcher::matchesAscii(QByteArrayView word)
{
    // Bytes are read as unsigned so that values from 0x80 up do not turn negative when widened to
    // UTF-16 units.
    return matchesUnits(reinterpret_cast<const unsigned char *>(word.data()), word.size());
}

template <typename Unit> bool FuzzyMatcher::matchesUnits(const Unit *word, qsizetype m)
{
    const qsizetype n = m_search.size();
    if (n == 0 || m == 0)
        return n == m;
    // 4 x D < m, so D may be at most (m - 1) / 4; the distance is never
    // smaller than the difference of the lengths.
    const qsizetype allowed = (m - 1) / 4;
    if (std::abs(n - m) > allowed)
        return false;
    // With no edits allowed, the length test has already forced n == m, so m_search.at(j) stays in
    // range and a plain comparison decides.
    if (allowed == 0) {
        for (qsizetype j = 0; j < m; ++j)
            if (AsciiUpperChar(QChar(char16_t(word[j]))) != m_search.at(j).unicode())
                return false;
        return true;
    }
    m_row.resize(size_t(m) + 1);
    int *row = m_row.data();
    for (qsizetype j = 0; j <= m; ++j)
        row[j] = int(j);
    for (qsizetype i = 0; i < n; ++i) {
        int diagonal = row[0];
        row[0] = int(i + 1);
        // Column 0 of row i+1 is i+1 deletions and counts toward the row minimum.
        int smallest = row[0];
        const char16_t c = m_search.at(i).unicode();
        for (qsizetype j = 1; j <= m; ++j) {
            const int above = row[j];
            row[j] =
                std::min({diagonal + (c == AsciiUpperChar(QChar(char16_t(word[j - 1]))) ? 0 : 1),
                          above + 1, row[j - 1] + 1});
            diagonal = above;
            smallest = std::min(smallest, row[j]);
        }
        // No row's smallest counter ever drops again.
        if (smallest > allowed)
            return false;
    }
    // The last cell is the full distance between the search text and the word.
    return row[m] <= allowed;
}

void RecordSearch::MoveToStart(Table &table, bool reverse)
{
    if (reverse)
        table.last();
    else
        table.first();
}

void RecordSearch::Reset(Table &table, bool reverse)
{
    m_searchContinues = false;
    MoveToStart(table, reverse);
}

template <typename Match, typename MatchUtf8>
RecordSearch::Result RecordSearch::walk(Table &table, bool backwards, bool fromFirst, Match match,
                                        MatchUtf8 matchUtf8)
{
    WaitCursor wait(m_ui);
    // Both guards last for the whole walk and are released on every return path.
    SuspendedControls suspended(table);

    // A continuing search whose first move fails stands on the record of
    // the previous hit again; finding it there is no new hit.
    bool repeated = false;
    // Four starts are possible. A continuing search steps one record in its direction. A fresh
    // backward search starts on the last record. A fresh forward search starts on the first record
    // only when fromFirst is set, so SearchFuzzy starts on the current record.
    if (backwards) {
        if (m_searchContinues) {
            table.prior();
            repeated = table.bof();
        } else {
            table.last();
        }
    } else if (m_searchContinues) {
        table.next();
        repeated = table.eof();
    } else if (fromFirst) {
        table.first();
    }

    const int fields = table.fieldCount();
    while (table.position() >= 0) {
        const int position = table.position();
        // Fields are tested in order, and the first matching field of a record is the one
        // reported.
        for (int f = 0; f < fields; ++f) {
            // Stored text is tested as it is; only a hit is converted.
            QByteArrayView utf8;
            if (table.utf8At(position, f, &utf8)) {
                // 1 takes the hit without building text, 0 skips the field, and -1 falls back to
                // the text form.
                const int decided = matchUtf8(utf8);
                if (decided == 0)
                    continue;
                if (decided < 0 && !match(table.textAt(position, f)))
                    continue;
            } else if (!match(table.textAt(position, f))) {
                continue;
            }
            const QString text = table.textAt(position, f);
            Result result;
            result.field = f;
            // A hit on the repeated record leaves the cursor there and keeps m_searchContinues
            // set, but returns no ID, name or text.
            if (repeated) {
                result.outcome = Outcome::NoFurtherHit;
            } else {
                result.outcome = Outcome::Hit;
                result.id = table.fieldByName(QStringLiteral("ID")).asString();
                result.name = table.fieldByName(QStringLiteral("Name")).asString();
                result.fieldText = text;
            }
            m_searchContinues = true;
            return result;
        }
        if (backwards)
            table.prior();
        else
            table.next();
        // The walk stops on the table's end marker without moving back, so the next continuing
        // step fails at once and reports NoFurtherHit again.
        if (table.eof() || table.bof())
            break;
        // Only the starting record can be the one already reported; every later record is new.
        repeated = false;
    }
    Result result;
    // m_searchContinues is left as it was, so after an earlier hit the miss reads as "no further"
    // rather than "none".
    result.outcome = m_searchContinues ? Outcome::NoFurtherHit : Outcome::NoHit;
    return result;
}

RecordSearch::Result RecordSearch::SearchExact(Table &table, bool backwards)
{
    const QString trimmed = TrimControl(m_searchText);
    if (m_caseSensitive) {
        // A byte search for valid UTF-8 inside valid UTF-8 can only match on character boundaries,
        // so it agrees with the QString search. Invalid stored bytes return -1 and are tested as
        // text.
        const QByteArray wanted = trimmed.toUtf8();
        return walk(
            table, backwards, true,
            [&](const QString &text) { return !trimmed.isEmpty() && text.contains(trimmed); },
            [&](QByteArrayView text) {
                if (!IsValidUtf8(text))
                    return -1;
                // An empty needle is a miss on both paths, matching the text-form lambda.
                return !wanted.isEmpty() && text.contains(wanted) ? 1 : 0;
            });
    }
    // The needle is upper-cased once; the helpers compare the field's a-z against it upper-cased.
    const QString needle = AsciiUpper(trimmed);
    const QByteArray wanted = needle.toUtf8();
    return walk(
        table, backwards, true,
        [&](const QString &text) { return ContainsAsciiUpper(text, needle); },
        [&](QByteArrayView text) {
            if (!IsValidUtf8(text))
                return -1;
            return ContainsAsciiUpperUtf8(text, wanted) ? 1 : 0;
        });
}

RecordSearch::Result RecordSearch::SearchFuzzy(Table &table, bool backwards)
{
    // The matcher gets the untrimmed search text, so blanks typed around it count as edits.
    FuzzyMatcher matcher(m_searchText);
    // ASCII text is matched on its bytes, word by word; other text as QString.
    const auto asciiWords = [&](QByteArrayView text) {
        // A byte of 0x80 or above means non-ASCII text, which is handed to the QString path.
        for (const char c : text)
            if (static_cast<unsigned char>(c) >= 0x80)
                return -1;
        qsizetype from = 0;
        for (;;) {
            const qsizetype blank = text.indexOf(' ', from);
            // Each blank ends a word, so "ab  cd" yields "ab", "", "cd". An empty word matches
            // only an empty search text.
            if (matcher.matchesAscii(text.sliced(from, (blank < 0 ? text.size() : blank) - from)))
                return 1;
            if (blank < 0)
                return 0;
            from = blank + 1;
        }
    };
    return walk(
        table, backwards, false,
        [&](const QString &text) {
            const QStringView view(text);
            qsizetype from = 0;
            for (;;) {
                const qsizetype blank = view.indexOf(u' ', from);
                // The same word splitting is used on the text form, so both paths see identical
                // words for ASCII text.
                if (matcher.matches(view.mid(from, blank < 0 ? view.size() - from : blank - from)))
                    return true;
                if (blank < 0)
                    return false;
                from = blank + 1;
            }
        },
        asciiWords);
}
