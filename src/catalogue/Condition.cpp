/*
 * Compiles a user's filter or SQL condition into an SQLite expression with "?" placeholders and
 * their values. The Lexer splits the text into tokens, and the Compiler parses them by recursive
 * descent: OR binds loosest, then AND, then NOT and parentheses, and then single comparisons. Each
 * comparison tests one field against one constant, typed by the field's type. Errors are thrown as
 * TableError with a 1-based position shifted by positionOffset. The Filter dialect adds "*" prefix
 * matching, and only the Sql dialect accepts IS [NOT] NULL and [NOT] LIKE.
 */
#include "Condition.h"

#include "Sqlite.h"
#include "TableError.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace {

enum class Tok { End, Ident, String, Number, LParen, RParen, Op, And, Or, Not, Null, Like, Is };

struct Token
{
    Tok kind = Tok::End;
    QString text;
    // Already includes the caller's offset, so messages point into the enclosing text.
    int pos = 0; // 1-based
};

QString positionError(ConditionDialect dialect, int pos, const QString &detail)
{
    const QString what = dialect == ConditionDialect::Filter
                             ? QStringLiteral("Fehler im Filterausdruck")
                             : QStringLiteral("Fehler in der SQL-Anweisung");
    return QStringLiteral("%1 an Position %2: %3").arg(what).arg(pos).arg(detail);
}

} // namespace

// start is the index of the opening quote and *end is set just past the closing one. A doubled
// quote stands for one quote, so 'O''Neil' gives O'Neil. A missing closing quote is reported at
// the opening quote's position.
QString ScanQuotedConstant(const QString &text, qsizetype start, qsizetype *end,
                           ConditionDialect dialect, int positionOffset)
{
    QString value;
    qsizetype i = start + 1;
    for (;;) {
        if (i >= text.size())
            throw TableError(positionError(dialect, int(start) + 1 + positionOffset,
                                           QStringLiteral("schließendes Hochkomma fehlt")));
        if (text.at(i) == u'\'') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\'') {
                value.append(u'\'');
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        value.append(text.at(i++));
    }
    *end = i;
    return value;
}

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

class Lexer
{
public:
    Lexer(const QString &text, ConditionDialect dialect, int offset)
        : m_text(text), m_dialect(dialect), m_offset(offset)
    {
    }

    Token next()
    {
        // Every character up to U+0020 counts as space, control characters included.
        while (m_i < m_text.size() && m_text.at(m_i).unicode() <= 32)
            ++m_i;
        Token t;
        t.pos = int(m_i) + 1 + m_offset;
        if (m_i >= m_text.size())
            return t;
        const QChar c = m_text.at(m_i);
        if (c == u'\'') {
            t.kind = Tok::String;
            t.text = ScanQuotedConstant(m_text, m_i, &m_i, m_dialect, m_offset);
            return t;
        }
        // A name in double quotes or brackets is taken verbatim with no escapes, so [Vor Name]
        // names the field "Vor Name".
        if (c == u'"' || c == u'[') {
            const QChar close = c == u'"' ? u'"' : u']';
            const qsizetype end = m_text.indexOf(close, m_i + 1);
            if (end < 0)
                throw TableError(positionError(m_dialect, t.pos,
                                               QStringLiteral("Feldname nicht abgeschlossen")));
            t.kind = Tok::Ident;
            t.text = m_text.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
            return t;
        }
        if (c == u'(' || c == u')') {
            t.kind = c == u'(' ? Tok::LParen : Tok::RParen;
            t.text = c;
            ++m_i;
            return t;
        }
        if (c == u'=' || c == u'<' || c == u'>') {
            t.kind = Tok::Op;
            t.text = c;
            ++m_i;
            if (m_i < m_text.size()) {
                const QChar d = m_text.at(m_i);
                if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=')) {
                    t.text.append(d);
                    ++m_i;
                }
            }
            return t;
        }
        // "!=" is turned into "<>"; a "!" on its own reaches the error below.
        if (c == u'!' && m_i + 1 < m_text.size() && m_text.at(m_i + 1) == u'=') {
            t.kind = Tok::Op;
            t.text = QStringLiteral("<>");
            m_i += 2;
            return t;
        }
        // A sign starts a number only when a digit follows it, so "-5" is a Number while "-x" is
        // an unexpected character.
        if (c.isDigit() ||
            ((c == u'-' || c == u'+') && m_i + 1 < m_text.size() && m_text.at(m_i + 1).isDigit())) {
            qsizetype j = m_i + 1;
            while (j < m_text.size() && (m_text.at(j).isDigit() || m_text.at(j) == u'.'))
                ++j;
            // Digits followed by a letter or "_" make one name, e.g. "2Zeile" is an Ident, while
            // "12.5" stays a Number.
            if (j < m_text.size() && isIdentChar(m_text.at(j))) {
                // A name that starts with a digit.
                while (j < m_text.size() && isIdentChar(m_text.at(j)))
                    ++j;
                t.kind = Tok::Ident;
            } else {
                t.kind = Tok::Number;
            }
            t.text = m_text.mid(m_i, j - m_i);
            m_i = j;
            return t;
        }
        if (isIdentChar(c)) {
            qsizetype j = m_i;
            while (j < m_text.size() && isIdentChar(m_text.at(j)))
                ++j;
            t.text = m_text.mid(m_i, j - m_i);
            m_i = j;
            // Keywords are matched case-insensitively, so a field called "Not" or "Is" has to be
            // written in quotes or brackets.
            const QString up = t.text.toUpper();
            if (up == QLatin1String("AND"))
                t.kind = Tok::And;
            else if (up == QLatin1String("OR"))
                t.kind = Tok::Or;
            else if (up == QLatin1String("NOT"))
                t.kind = Tok::Not;
            else if (up == QLatin1String("NULL"))
                t.kind = Tok::Null;
            else if (up == QLatin1String("LIKE"))
                t.kind = Tok::Like;
            else if (up == QLatin1String("IS"))
                t.kind = Tok::Is;
            else
                t.kind = Tok::Ident;
            return t;
        }
        // A character beyond U+FFFF is shown whole, not its first half.
        const qsizetype width =
            c.isHighSurrogate() && m_i + 1 < m_text.size() && m_text.at(m_i + 1).isLowSurrogate()
                ? 2
                : 1;
        throw TableError(
            positionError(m_dialect, t.pos,
                          QStringLiteral("unerwartetes Zeichen „%1“").arg(m_text.mid(m_i, width))));
    }

private:
    const QString &m_text;
    ConditionDialect m_dialect;
    int m_offset;
    qsizetype m_i = 0;
};

// The backslash matches the ESCAPE '\' clause that compareText adds to its prefix pattern.
QString escapeLike(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    for (QChar c : s) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

class Compiler
{
public:
    Compiler(const QString &text, ConditionDialect dialect, const QList<FieldDef> &fields,
             int offset)
        : m_lexer(text, dialect, offset), m_dialect(dialect), m_fields(fields)
    {
        // Reading the first token here keeps m_tok always holding the next token that has not been
        // parsed yet.
        advance();
    }

    CompiledCondition run()
    {
        CompiledCondition c;
        // Empty text compiles to "1", which matches every row.
        if (m_tok.kind == Tok::End) {
            c.sql = QStringLiteral("1");
            return c;
        }
        c.sql = orExpr();
        // A token left over means the parse stopped early; a stray ")" gets its own message.
        if (m_tok.kind != Tok::End)
            error(m_tok.kind == Tok::RParen ? QStringLiteral("„)“ ohne „(“")
                                            : QStringLiteral("AND oder OR erwartet"));
        c.params = m_params;
        return c;
    }

private:
    void advance() { m_tok = m_lexer.next(); }

    [[noreturn]] void error(const QString &detail, int pos = 0)
    {
        throw TableError(positionError(m_dialect, pos ? pos : m_tok.pos, detail));
    }

    QString orExpr()
    {
        QString s = andExpr();
        while (m_tok.kind == Tok::Or) {
            advance();
            // Left-associative: "a OR b OR c" becomes "((a OR b) OR c)", each step in parentheses,
            // so the operators' precedence in SQLite does not matter.
            s = QStringLiteral("(%1 OR %2)").arg(s, andExpr());
        }
        return s;
    }

    QString andExpr()
    {
        QString s = notExpr();
        while (m_tok.kind == Tok::And) {
            advance();
            s = QStringLiteral("(%1 AND %2)").arg(s, notExpr());
        }
        return s;
    }

    QString notExpr()
    {
        // m_depth counts the NOT and "(" levels that are open; each branch below lowers it again
        // on return, and the 11th nested level fails.
        if (m_tok.kind == Tok::Not || m_tok.kind == Tok::LParen) {
            // SQLite's parser refuses the statement well before the
            // recursion here runs out of stack.
            if (++m_depth > kMaxNesting)
                error(QStringLiteral("Ausdruck zu tief verschachtelt"));
        }
        if (m_tok.kind == Tok::Not) {
            advance();
            // IFNULL makes an unknown inner result count as false, so NOT of a comparison with an
            // empty field is true.
            const QString s = QStringLiteral("(NOT IFNULL(%1,0))").arg(notExpr());
            --m_depth;
            return s;
        }
        if (m_tok.kind == Tok::LParen) {
            advance();
            QString s = orExpr();
            if (m_tok.kind != Tok::RParen)
                error(QStringLiteral("„)“ erwartet"));
            advance();
            --m_depth;
            return s;
        }
        return comparison();
    }

    struct Operand
    {
        Tok kind = Tok::End;
        QString text;
        int pos = 0;
        int field = -1;
    };

    Operand operand()
    {
        Operand o{m_tok.kind, m_tok.text, m_tok.pos, -1};
        switch (m_tok.kind) {
        case Tok::Ident:
            o.field = fieldIndex(m_tok.text);
            if (o.field < 0)
                error(QStringLiteral("unbekanntes Feld „%1“").arg(m_tok.text));
            break;
        case Tok::String:
        case Tok::Number:
        case Tok::Null:
            break;
        case Tok::End:
            // error never returns, so there is no fall-through into default.
            error(QStringLiteral("Ausdruck unvollständig"));
        default:
            error(QStringLiteral("Feldname oder Wert erwartet"));
        }
        advance();
        return o;
    }

    int fieldIndex(const QString &name) const
    {
        // Searching from the end makes the last of two fields with the same name win; names
        // compare case-insensitively.
        for (int i = int(m_fields.size()) - 1; i >= 0; --i)
            if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    QString comparison()
    {
        Operand left = operand();
        const int opPos = m_tok.pos;
        QString op;
        bool negate = false;
        if (m_tok.kind == Tok::Op) {
            op = m_tok.text;
            advance();
        } else if (m_tok.kind == Tok::Is && m_dialect == ConditionDialect::Sql) {
            advance();
            if (m_tok.kind == Tok::Not) {
                negate = true;
                advance();
            }
            if (m_tok.kind != Tok::Null)
                error(QStringLiteral("NULL erwartet"));
            advance();
            if (left.field < 0)
                error(QStringLiteral("Feldname erwartet"), left.pos);
            return QStringLiteral("(%1 IS %2NULL)")
                .arg(column(left.field), negate ? QStringLiteral("NOT ") : QString());
        } else if (m_dialect == ConditionDialect::Sql &&
                   (m_tok.kind == Tok::Like || m_tok.kind == Tok::Not)) {
            if (m_tok.kind == Tok::Not) {
                negate = true;
                advance();
                if (m_tok.kind != Tok::Like)
                    error(QStringLiteral("LIKE erwartet"));
            }
            op = QStringLiteral("LIKE");
            advance();
        } else {
            error(QStringLiteral("Vergleichsoperator erwartet"));
        }
        Operand right = operand();
        // A constant on the left is swapped to the right and the comparison is mirrored: "5 <
        // Alter" becomes "Alter > 5"; "=", "<>" and LIKE stay as they are.
        if (left.field < 0 && right.field >= 0) {
            std::swap(left, right);
            if (op == u'<')
                op = u'>';
            else if (op == u'>')
                op = u'<';
            else if (op == QLatin1String("<="))
                op = QStringLiteral(">=");
            else if (op == QLatin1String(">="))
                op = QStringLiteral("<=");
        }
        if (left.field < 0)
            error(QStringLiteral("Feldname erwartet"), left.pos);
        if (right.field >= 0)
            error(QStringLiteral("Vergleich zweier Felder wird nicht unterstützt"), right.pos);
        // A LIKE pattern has to be a quoted string, so a number after LIKE is refused.
        if (op == QLatin1String("LIKE") && right.kind != Tok::String)
            error(QStringLiteral("Muster in Hochkommas erwartet"), right.pos);
        const QString s = compare(left.field, op, right, opPos);
        return negate ? QStringLiteral("(NOT IFNULL(%1,0))").arg(s) : s;
    }

    QString column(int field) const { return QuoteIdentifier(m_fields.at(field).name); }

    QString param(const QVariant &v)
    {
        m_params.append(v);
        return QStringLiteral("?");
    }

    QString compare(int field, const QString &op, const Operand &value, int opPos)
    {
        const FieldDef &f = m_fields.at(field);
        const QString col = column(field);
        // A NULL constant allows only "=" and "<>": "Feld = NULL" becomes IS NULL and "Feld <>
        // NULL" becomes IS NOT NULL.
        if (value.kind == Tok::Null) {
            if (op == u'=')
                return QStringLiteral("(%1 IS NULL)").arg(col);
            if (op == QLatin1String("<>"))
                return QStringLiteral("(%1 IS NOT NULL)").arg(col);
            error(QStringLiteral("NULL kann nur mit = oder <> verglichen werden"), opPos);
        }
        QString text = value.text;
        bool prefix = false;
        // In a filter a trailing "*" asks for a prefix match: 'Mü*' looks for values starting with
        // "Mü".
        if (m_dialect == ConditionDialect::Filter && value.kind == Tok::String &&
            text.endsWith(u'*')) {
            prefix = true;
            text.chop(1);
        }
        bool likeOp = op == QLatin1String("LIKE");
        // In the Sql dialect prefix is always false, so the "=" comparison built from the
        // recursion is an ordinary typed equality, e.g. Name LIKE 'Meier' acts as Name = 'Meier'.
        if (likeOp && !text.contains(u'%') && !text.contains(u'_')) {
            // LIKE without wildcards is an equality test, typed like '='.
            likeOp = false;
            return compare(field, QStringLiteral("="), Operand{Tok::String, text, value.pos, -1},
                           opPos);
        }

        switch (f.type) {
        case FieldType::String:
        case FieldType::Memo:
            return compareText(col, op, text, prefix, likeOp);
        case FieldType::Boolean: {
            bool b = false;
            if (prefix || likeOp || !ParseBooleanText(text, &b))
                error(QStringLiteral("„%1“ ist kein Wahrheitswert für das Feld %2")
                          .arg(value.text, f.name),
                      value.pos);
            if (op != u'=' && op != QLatin1String("<>"))
                error(QStringLiteral("Wahrheitswerte können nur mit = oder <> verglichen werden"),
                      opPos);
            // An empty Boolean field counts as false, and the value is passed as 1 or 0.
            return QStringLiteral("(IFNULL(%1,0) %2 %3)").arg(col, op, param(b ? 1 : 0));
        }
        case FieldType::Date:
        case FieldType::Time: {
            // Prefix and LIKE tests on dates and times compare the column's text form instead of a
            // parsed value.
            if (prefix || likeOp)
                return compareAsText(col, op, text, prefix, likeOp);
            QString iso;
            if (f.type == FieldType::Date) {
                QDate d;
                if (!ParseDateText(text, &d))
                    error(QStringLiteral("„%1“ ist kein Datum").arg(text), value.pos);
                // The parsed date is compared as ISO text "yyyy-MM-dd", and a time as "HH:mm:ss".
                iso = d.toString(Qt::ISODate);
            } else {
                QTime t;
                if (!ParseTimeText(text, &t))
                    error(QStringLiteral("„%1“ ist keine Uhrzeit").arg(text), value.pos);
                iso = t.toString(QStringLiteral("HH:mm:ss"));
            }
            return typed(col, op, iso);
        }
        default: {
            if (prefix || likeOp)
                return compareAsText(col, op, text, prefix, likeOp);
            double d = 0;
            if (!ParseNumberText(text, &d))
                error(QStringLiteral("„%1“ ist keine Zahl").arg(text), value.pos);
            // Whole numbers beyond 64 bits compare as floating point, as
            // SQLite compares an integer column with a real.
            const auto fits = [](double v) { return v >= -0x1p63 && v < 0x1p63; };
            // Currency is compared in units of 1/10000: "12.34" becomes the integer 123400, and
            // only a value too large for 64 bits is passed as a real.
            if (f.type == FieldType::Currency)
                return fits(d * 10000.0) ? typed(col, op, qint64(std::llround(d * 10000.0)))
                                         : typed(col, op, d * 10000.0);
            if (f.type == FieldType::Float)
                return typed(col, op, d);
            // 3.0 is passed as the integer 3, while 2.5 or a whole number beyond 64 bits is passed
            // as a real.
            if (d != std::floor(d) || !fits(d))
                return typed(col, op, d);
            return typed(col, op, qint64(d));
        }
        }
    }

    QString typed(const QString &col, const QString &op, const QVariant &v)
    {
        // "<>" also matches empty fields, so a NULL value counts as different from every constant.
        if (op == QLatin1String("<>"))
            return QStringLiteral("(%1 IS NULL OR %1 <> %2)").arg(col, param(v));
        return QStringLiteral("(%1 %2 %3)").arg(col, op, param(v));
    }

    QString compareAsText(const QString &col, const QString &op, const QString &text, bool prefix,
                          bool likeOp)
    {
        // nullCol stays the bare column, so the IS NULL tests look at the field itself and not at
        // its cast.
        return compareText(QStringLiteral("CAST(%1 AS TEXT)").arg(col), op, text, prefix, likeOp,
                           col);
    }

    QString compareText(const QString &expr, const QString &op, const QString &text, bool prefix,
                        bool likeOp, QString nullCol = {})
    {
        if (nullCol.isEmpty())
            nullCol = expr;
        // Both sides are case-folded, the constant here and the column through lv_fold, so
        // matching ignores case.
        const QString folded = FoldCase(text);
        const QString f = QStringLiteral("lv_fold(%1)").arg(expr);
        if (likeOp)
            return QStringLiteral("(%1 LIKE %2)").arg(f, param(folded));
        if (prefix) {
            if (op != u'=' && op != QLatin1String("<>"))
                return QStringLiteral("(IFNULL(%1,'') %2 %3)").arg(f, op, param(folded));
            // A lone "*" gives an empty prefix: "=" then matches every row and "<>" matches none,
            // including empty fields.
            if (folded.isEmpty())
                return op == u'=' ? QStringLiteral("1") : QStringLiteral("0");
            const QString like = QStringLiteral("%1 LIKE %2 ESCAPE '\\'")
                                     .arg(f, param(escapeLike(folded) + QLatin1Char('%')));
            // "<>" with a prefix also matches empty fields, as the typed "<>" does.
            return op == u'=' ? QStringLiteral("(%1)").arg(like)
                              : QStringLiteral("(%1 IS NULL OR NOT (%2))").arg(nullCol, like);
        }
        // Comparing with empty text tests for an empty (NULL) field instead of sending a
        // parameter.
        if (op == u'=')
            return text.isEmpty() ? QStringLiteral("(%1 IS NULL)").arg(nullCol)
                                  : QStringLiteral("(%1 = %2)").arg(f, param(folded));
        if (op == QLatin1String("<>"))
            return text.isEmpty()
                       ? QStringLiteral("(%1 IS NOT NULL)").arg(nullCol)
                       : QStringLiteral("(%1 IS NULL OR %2 <> %3)").arg(nullCol, f, param(folded));
        // Empty fields compare as empty text.
        return QStringLiteral("(IFNULL(%1,'') %2 %3)").arg(f, op, param(folded));
    }

    // Counts NOT and "(" levels together, so ten levels are accepted and the eleventh is refused.
    static constexpr int kMaxNesting = 10; // NOT and parentheses inside each other

    Lexer m_lexer;
    ConditionDialect m_dialect;
    // A reference: the field list has to outlive the compiler, which CompileCondition ensures by
    // compiling within one call.
    const QList<FieldDef> &m_fields;
    Token m_tok;
    QVariantList m_params;
    int m_depth = 0;
};

} // namespace

CompiledCondition CompileCondition(const QString &text, ConditionDialect dialect,
                                   const QList<FieldDef> &fields, int positionOffset)
{
    return Compiler(text, dialect, fields, positionOffset).run();
}

bool ParseBooleanText(const QString &text, bool *value)
{
    // Words are matched after trimming and lowering, so " JA " counts as true; any other text is
    // refused and *value is left unchanged.
    const QString t = text.trimmed().toLower();
    static const QStringList yes = {QStringLiteral("true"), QStringLiteral("wahr"),
                                    QStringLiteral("t"),    QStringLiteral("1"),
                                    QStringLiteral("ja"),   QStringLiteral("yes")};
    static const QStringList no = {QStringLiteral("false"), QStringLiteral("falsch"),
                                   QStringLiteral("f"),     QStringLiteral("0"),
                                   QStringLiteral("nein"),  QStringLiteral("no")};
    if (yes.contains(t)) {
        *value = true;
        return true;
    }
    if (no.contains(t)) {
        *value = false;
        return true;
    }
    return false;
}

// Tried in order: C locale ("1234.5"), the system locale, and then German form with the dots
// removed and the comma as decimal point ("1.234,5" gives 1234.5). Infinite and NaN results are
// refused and leave *value unchanged.
bool ParseNumberText(const QString &text, double *value)
{
    const QString t = text.trimmed();
    bool ok = false;
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok)
        d = QLocale().toDouble(t, &ok);
    if (!ok) {
        QString german = t;
        german.remove(u'.').replace(u',', u'.');
        d = QLocale::c().toDouble(german, &ok);
    }
    if (ok && std::isfinite(d)) {
        *value = d;
        return true;
    }
    return false;
}

// The first format that yields a valid date wins: ISO, the locale's short and long forms, then
// "d.M.yyyy" and "M/d/yyyy", so "1.2.2024" is 1 February when the locale forms fail.
bool ParseDateText(const QString &text, QDate *value)
{
    const QString t = text.trimmed();
    const QLocale loc;
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = loc.toDate(t, QLocale::ShortFormat);
    if (!d.isValid())
        d = loc.toDate(t, QLocale::LongFormat);
    for (const char *fmt : {"d.M.yyyy", "M/d/yyyy"}) {
        if (d.isValid())
            break;
        d = QDate::fromString(t, QString::fromLatin1(fmt));
    }
    if (!d.isValid())
        return false;
    *value = d;
    return true;
}

// ISO is tried first, then the locale's short form, then "H:mm" for inputs like "9:05".
bool ParseTimeText(const QString &text, QTime *value)
{
    const QString t = text.trimmed();
    QTime r = QTime::fromString(t, Qt::ISODate);
    if (!r.isValid())
        r = QLocale().toTime(t, QLocale::ShortFormat);
    if (!r.isValid())
        r = QTime::fromString(t, QStringLiteral("H:mm"));
    if (!r.isValid())
        return false;
    *value = r;
    return true;
}
