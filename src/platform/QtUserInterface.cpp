/*
 * Shows message boxes, file and folder dialogs and a wait cursor with Qt widgets. Every dialog is
 * parented to the active modal or active window and stays on top when that parent does. While a
 * wait is running it shows the arrow cursor until it closes. The four message kinds share
 * showMessage with fixed German button texts. qtFilter turns filters of the form
 * "description|patterns|..." into Qt's ";;" form. beginWait and endWait nest through a counter.
 */
#include "platform/QtUserInterface.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>

namespace {

// A dialog during a long walk gets the normal cursor back while it is up.
class NormalCursor
{
public:
    // The arrow cursor is pushed on top of the wait cursor and popped in the destructor, so the
    // wait cursor is back as soon as the dialog returns.
    explicit NormalCursor(bool waiting) : m_active(waiting)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;

private:
    bool m_active;
};

} // namespace

// An empty title falls back to the application's display name.
QtUserInterface::QtUserInterface(const QString &title)
    : m_title(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title)
{
}

QWidget *QtUserInterface::dialogParent() const
{
    // A box parented to the main window would open below a tool window that
    // stays on top, and the program would look frozen.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // With no modal and no active window, m_parent is used, which may be null.
    return m_parent;
}

namespace {

// Over a window that stays on top, the dialog has to stay on top as well.
void stayAbove(QWidget &dialog, const QWidget *parent)
{
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace

bool QtUserInterface::showMessage(QMessageBox::Icon icon, const QString &text, Buttons buttons)
{
    NormalCursor cursor(m_waitDepth > 0);
    // Message texts break lines with a lone carriage return, which Qt
    // does not show as a break.
    QString shown = text;
    // "\r\n" is replaced first so the pair becomes one break, not two.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QWidget *parent = dialogParent();
    QMessageBox box(icon, m_title, shown, QMessageBox::NoButton, parent);
    // Plain text keeps text that looks like markup shown literally.
    box.setTextFormat(Qt::PlainText);
    stayAbove(box, parent);
    // A short text makes a narrow box whose title the window manager cuts;
    // keep room for the title and the title bar's buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(box.fontMetrics().horizontalAdvance(m_title) + 120, 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    if (buttons == Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        // Button texts are set here, whatever translation is installed.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.exec();
        return true;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    // NoYes makes No the default and YesNo makes Yes the default, so Enter gives the choice the
    // caller asked for.
    box.setDefaultButton(buttons == Buttons::NoYes ? QMessageBox::No : QMessageBox::Yes);
    // Escape counts as No, so the method returns false.
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    // True only when Yes was clicked.
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

void QtUserInterface::information(const QString &text)
{
    showMessage(QMessageBox::Information, text, Buttons::Ok);
}

bool QtUserInterface::confirm(const QString &text, Default defaultButton)
{
    return showMessage(QMessageBox::Question, text,
                       defaultButton == Default::No ? Buttons::NoYes : Buttons::YesNo);
}

void QtUserInterface::error(const QString &text)
{
    showMessage(QMessageBox::Critical, text, Buttons::Ok);
}

void QtUserInterface::plainMessage(const QString &text)
{
    showMessage(QMessageBox::NoIcon, text, Buttons::Ok);
}

QString QtUserInterface::openFileName(const QString &caption, const QString &folder,
                                      const QString &filter)
{
    NormalCursor cursor(m_waitDepth > 0);
    QWidget *parent = dialogParent();
    QFileDialog dialog(parent, caption, folder, qtFilter(filter));
    stayAbove(dialog, parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Cancel gives an empty string, and so does an accepted dialog without a selection, through
    // value(0).
    return dialog.selectedFiles().value(0);
}

QString QtUserInterface::saveFileName(const QString &caption, const QString &folder,
                                      const QString &filter, const QString &defaultSuffix)
{
    NormalCursor cursor(m_waitDepth > 0);
    QWidget *parent = dialogParent();
    QFileDialog dialog(parent, caption, folder, qtFilter(filter));
    stayAbove(dialog, parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString suffix = defaultSuffix;
    // A leading dot is stripped: ".txt" becomes "txt".
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // A name typed without extension takes the one of the chosen file type.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &chosen) {
                         // Example: choosing "Text (*.txt *.csv)" sets "txt", from the first
                         // match. A filter without a "*.x" pattern leaves the suffix unchanged.
                         static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
                         const QRegularExpressionMatch m = pattern.match(chosen);
                         if (m.hasMatch())
                             dialog.setDefaultSuffix(m.captured(1));
                     });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString QtUserInterface::folder(const QString &caption, const QString &start)
{
    NormalCursor cursor(m_waitDepth > 0);
    QWidget *parent = dialogParent();
    QFileDialog dialog(parent, caption, start);
    stayAbove(dialog, parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void QtUserInterface::beginWait()
{
    // Only the outermost beginWait sets the cursor; nested calls just count.
    if (m_waitDepth++ == 0)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUserInterface::endWait()
{
    // An endWait without a matching beginWait is ignored, so the counter never goes below zero.
    if (m_waitDepth == 0)
        return;
    if (--m_waitDepth == 0)
        QGuiApplication::restoreOverrideCursor();
}

QString QtUserInterface::qtFilter(const QString &filter)
{
    // A filter without '|', or one already in Qt's ";;" form, is returned unchanged.
    if (!filter.contains(QLatin1Char('|')) || filter.contains(QLatin1String(";;")))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Parts are read in description and pattern pairs. A trailing description without patterns
    // gets "*". Example: "Textdateien (*.txt)|*.txt;*.csv|Alle Dateien|*.*" gives "Textdateien
    // (*.txt *.csv);;Alle Dateien (*)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        const QString patternText = i + 1 < parts.size() ? parts[i + 1] : QStringLiteral("*");
        for (QString pattern : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            // "*.*" means every file, also those without a dot.
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // A description that shows its patterns already gets Qt's list instead.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // Only a final parenthesis that contains a '*' is removed, so "Bilder (neu)" keeps its
        // parentheses.
        if (description.endsWith(QLatin1Char(')')) && open >= 0 &&
            description.indexOf(QLatin1Char('*'), open) >= 0)
            description = description.left(open).trimmed();
        result << description + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return result.join(QLatin1String(";;"));
}
