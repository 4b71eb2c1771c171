/*
 * A record editor dialog whose rows are rebuilt on every opening from the database's field
 * definition lines. ShowEditor sets the mode and has BuildFieldControls place one caption and one
 * control per line (text entry, editable combo or check box) at fixed positions in a widget inside
 * a scroll area; it then runs the dialog and destroys the rows. A user change goes to userChanged,
 * which puts the table into edit state. Check boxes are written at once, while text rows are only
 * marked and are written by writeChangedRows when saving. Every close, through done or closeEvent,
 * is refused unless CloseAllowed is set; only the save and cancel handlers set it, and reject
 * turns Escape and the window's close into a cancel.
 */
#include "view/EdForm.h"

#include "app/Workspace.h"
#include "catalogue/Companion.h"
#include "catalogue/FieldDefinitions.h"
#include "catalogue/MainDatabase.h"
#include "catalogue/Table.h"
#include "catalogue/TableError.h"
#include "platform/Shell.h"
#include "platform/UserInterface.h"
#include "util/ShellHelpers.h"
#include "util/TextCase.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Row r, counted from 1, sits at y = (r - 1) * 20, so the third row starts at 40.
constexpr int kRowHeight = 20;
constexpr int kControlLeft = 120; // at least; longer captions push the controls right
constexpr int kLabelLeft = 20;
constexpr int kLabelGap = 8;
// Both the control and its caption label get this width.
constexpr int kRowWidth = 250;
// The drop-down list shows up to this many entries before it scrolls.
constexpr int kVisibleComboEntries = 40;

// The type name on a definition line that makes the row a check box, unless the field also has a
// combo list.
const QString kBooleanType = QStringLiteral("ftBoolean");

// Key fields and the archive flag are kept out of the user's sight.
bool isHiddenField(const QString &name)
{
    // The test for "ID" is case-sensitive, so "KundenID" is hidden and "Id" is not. The archive
    // name is compared after AsciiUpper. Hidden fields still get their rows, built but invisible.
    return name.contains(QStringLiteral("ID")) || AsciiUpper(name) == QStringLiteral("ARCHIVE");
}

void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    // The palette is copied, one role is changed and the copy is set back, so the widget's other
    // colours stay as they were.
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

} // namespace

TEdForm::TEdForm(Workspace &workspace, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_database(workspace.database()),
      m_doUpdates(workspace.database())
{
    setObjectName(QStringLiteral("EdForm"));
    setWindowTitle(QStringLiteral("Editor"));
    // A tool window without border icons that stays above the main window.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setModal(true);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("TopPanel"));
    ESLabel1 = new QLabel(top);
    ESLabel1->setObjectName(QStringLiteral("ESLabel1"));
    QFont headingFont = ESLabel1->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 2);
    ESLabel1->setFont(headingFont);

    // Speed buttons never take the focus, so it stays on the field rows.
    OKSpeedButton = new QToolButton(top);
    OKSpeedButton->setObjectName(QStringLiteral("OKSpeedButton"));
    OKSpeedButton->setText(QStringLiteral("Speichern (F2)"));
    OKSpeedButton->setFocusPolicy(Qt::NoFocus);
    OKSpeedButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AbortSpeedButton = new QToolButton(top);
    AbortSpeedButton->setObjectName(QStringLiteral("AbortSpeedButton"));
    AbortSpeedButton->setText(QStringLiteral("Abbrechen (Esc)"));
    AbortSpeedButton->setFocusPolicy(Qt::NoFocus);
    AbortSpeedButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    HilfeBitBtn = new QPushButton(QStringLiteral("Hilfe"), top);
    HilfeBitBtn->setObjectName(QStringLiteral("HilfeBitBtn"));
    // Enter belongs to the key handler, never to a default button.
    HilfeBitBtn->setAutoDefault(false);
    HilfeBitBtn->setDefault(false);
    // The filter hands Enter, PageUp, PageDown, F2 and Escape on the help button to EditKeyDown,
    // as it does for the field controls.
    HilfeBitBtn->installEventFilter(this);

    auto *topLayout = new QHBoxLayout(top);
    topLayout->addWidget(ESLabel1, 1);
    topLayout->addWidget(OKSpeedButton);
    topLayout->addWidget(AbortSpeedButton);
    topLayout->addWidget(HilfeBitBtn);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    // The rows are placed by hand, so the field area keeps the size BuildFieldControls gives it,
    // and the scroll area scrolls instead of squeezing the rows.
    ScrollBox1->setWidgetResizable(false);
    m_fieldArea = new QWidget;
    m_fieldArea->setObjectName(QStringLiteral("FieldArea"));
    // Before any rows exist the area is 120 + 250 + 10 = 380 wide and 0 high.
    m_fieldArea->resize(kControlLeft + kRowWidth + 10, 0);
    ScrollBox1->setWidget(m_fieldArea);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(ScrollBox1, 1);

    RefreshTimer = new QTimer(this);
    RefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    // Together with the limit in RefreshTimerTimer, ten ticks of 100 ms give about one second of
    // repaints.
    RefreshTimer->setInterval(100);

    connect(OKSpeedButton, &QToolButton::clicked, this, &TEdForm::OKSpeedButtonClick);
    connect(AbortSpeedButton, &QToolButton::clicked, this, &TEdForm::AbortSpeedButtonClick);
    connect(HilfeBitBtn, &QPushButton::clicked, this, &TEdForm::HilfeBitBtnClick);
    connect(RefreshTimer, &QTimer::timeout, this, &TEdForm::RefreshTimerTimer);

    resize(440, 480);
}

TEdForm::~TEdForm() = default;

Table *TEdForm::table() const
{
    return m_ws.table();
}

int TEdForm::ShowEditor(TEditorMode mode)
{
    m_mode = mode;
    // Every opening starts closed to a bare close; only save and cancel open it.
    CloseAllowed = false;
    // The result stays Rejected unless a save or delete sets Accepted.
    setResult(QDialog::Rejected);
    // Without a table the window is not shown at all.
    if (!m_ws.requireTable())
        return QDialog::Rejected;
    // Rows built before the failure are removed, and the window is never shown.
    if (!BuildFieldControls()) {
        FreeFieldControls();
        return QDialog::Rejected;
    }
    // The rows exist only while this call runs. Afterwards the timer is stopped and every row is
    // deleted, so nothing bound to this record outlives the opening.
    const int result = m_ws.execKeepingWheel(*this);
    RefreshTimer->stop();
    FreeFieldControls();
    return result;
}

bool TEdForm::BuildFieldControls()
{
    // Rows left over from an earlier opening are removed before new ones are placed.
    FreeFieldControls();
    Table *t = table();
    if (m_mode == emNew) {
        try {
            // The new record is appended before any field is read, so the controls show the new
            // record's values rather than the previous record's.
            t->append();
        } catch (const TableError &e) {
            // A pending edit that the store refused to post.
            m_ws.ui().error(e.message());
            return false;
        }
    }
    switch (m_mode) {
    case emNew:
        ESLabel1->setText(QStringLiteral("Neueingabe"));
        break;
    case emEdit:
        ESLabel1->setText(QStringLiteral("Bearbeiten"));
        break;
    case emDelete:
        ESLabel1->setText(QStringLiteral("Löschen"));
        break;
    }
    showModeColours();

    // Both loops below start at index 1, skipping the first line.
    const QStringList &definitions = m_database.fieldDefinitionLines();
    const QStringList &combos = m_database.comboLines();
    // The captions get the width of the longest one, so none runs into its box.
    const QFontMetrics captionMetrics(m_fieldArea->font());
    // The edge is reset on every build, so a shorter set of captions moves the controls back. For
    // example, a caption 150 px wide gives 20 + 8 + 150 = 178, which exceeds 120, so the controls
    // start at 178.
    m_controlLeft = kControlLeft;
    for (int i = 1; i < definitions.size(); ++i) {
        const FieldDefinitionLine line = FieldDefinitionLine::parse(definitions.at(i));
        if (!line.name.isEmpty() && !isHiddenField(line.name))
            m_controlLeft =
                std::max(m_controlLeft, kLabelLeft + kLabelGap +
                                            captionMetrics.horizontalAdvance(line.shownName()));
    }
    int r = 0;
    for (int i = 1; i < definitions.size(); ++i) {
        const FieldDefinitionLine line = FieldDefinitionLine::parse(definitions.at(i));
        if (line.name.isEmpty())
            continue; // a blank line defines no field
        // Hidden rows also advance r, so they keep their slot in the stack.
        ++r;
        const bool visible = !isHiddenField(line.name);
        const int top = (r - 1) * kRowHeight;
        // The field is invalid when the table has no field of this name.
        Field field = t->findField(line.name);

        FieldRow row;
        row.name = line.name;
        QWidget *control = nullptr;
        // A combo list wins over the boolean type, so such a field gets a combo, not a check box.
        if (HasComboList(combos, line.name)) {
            row.kind = RowKind::Combo;
            auto *combo = new QComboBox(m_fieldArea);
            combo->setObjectName(QStringLiteral("Combo_") + line.name);
            combo->setEditable(true);
            // Typed text is not added to the list; it only becomes the field's value.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMaxVisibleItems(kVisibleComboEntries);
            combo->addItems(ComboEntries(combos, line.name));
            if (m_mode == emNew)
                m_doUpdates.SetNewRecordDefaults(line.name);
            const QString value = field.isValid() ? field.asString() : QString();
            // findText returns -1 for a value not in the list, which leaves no entry selected. The
            // next line still shows the field's value as the edit text.
            combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly));
            combo->setEditText(value);
            control = combo;
        } else if (line.typeName != kBooleanType) {
            row.kind = RowKind::Edit;
            auto *edit = new QLineEdit(m_fieldArea);
            edit->setObjectName(QStringLiteral("Edit_") + line.name);
            if (m_mode == emNew)
                m_doUpdates.SetNewRecordDefaults(line.name);
            if (field.isValid()) {
                // For string fields, the entry cannot take more characters than the field holds.
                if (field.type() == FieldType::String)
                    edit->setMaxLength(field.size());
                // The store numbers these itself.
                edit->setReadOnly(field.type() == FieldType::AutoInc);
                edit->setText(field.asString());
            }
            control = edit;
        } else {
            row.kind = RowKind::Check;
            auto *check = new QCheckBox(m_fieldArea);
            check->setObjectName(QStringLiteral("Check_") + line.name);
            // Each check box carries its row number as a "tag" property.
            check->setProperty("tag", r);
            // The default is written only for new records and only when the field exists.
            if (m_mode == emNew && field.isValid()) {
                // A new address starts marked, every other flag off.
                try {
                    field.setAsBoolean(line.name == QStringLiteral("Selected"));
                } catch (const TableError &e) {
                    m_ws.ui().error(e.message());
                }
            }
            // A check box with no field behind it shows unchecked.
            check->setChecked(field.isValid() && field.asBoolean());
            control = check;
        }
        // A definition line without a field in the table has nothing to bind to.
        control->setEnabled(field.isValid());
        // Every control starts at the same left edge, so the boxes line up to the right of the
        // widest caption.
        control->setGeometry(m_controlLeft, top, kRowWidth, kRowHeight);
        control->setVisible(visible);
        // The filter gives the editor keys to the controls; see eventFilter.
        control->installEventFilter(this);
        row.control = control;

        auto *label = new QLabel(line.shownName(), m_fieldArea);
        label->setObjectName(QStringLiteral("Label_") + line.name);
        label->setTextFormat(Qt::PlainText); // the caption comes from the descriptor file
        // The label is set 2 px lower than its control.
        label->setGeometry(kLabelLeft, top + 2, kRowWidth, kRowHeight);
        label->setVisible(visible);
        // The caption runs under the control; clicks belong to the control.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The label spans x = 20 to 270, which passes the control's left edge of at least 120.
        // Lowering it keeps the control drawn on top.
        label->lower();
        row.label = label;
        m_rows.append(row);
    }

    // Binding: a change by the user enters the edit state and marks the row.
    for (int i = 0; i < m_rows.size(); ++i) {
        QWidget *control = m_rows.at(i).control;
        // The lambda captures the index rather than a reference, and the bounds check makes a call
        // do nothing once the rows have been cleared.
        const auto changed = [this, i] {
            if (i < m_rows.size())
                userChanged(m_rows[i]);
        };
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // textEdited and activated fire only on user actions, not on the setEditText used
            // while filling the rows, so building the rows never enters the edit state.
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, changed);
            connect(combo, &QComboBox::activated, this, changed);
            // Combo text becomes read-only when deleting. Check boxes stay clickable, but
            // userChanged ignores them in that mode.
            combo->lineEdit()->setReadOnly(m_mode == emDelete);
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            connect(edit, &QLineEdit::textEdited, this, changed);
            if (m_mode == emDelete)
                edit->setReadOnly(true);
        } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
            // clicked, unlike toggled, does not fire for the setChecked done while building the
            // rows.
            connect(check, &QCheckBox::clicked, this, changed);
        }
    }

    // The focus runs down the rows, then to the help button.
    QWidget *previous = nullptr;
    // The tab order follows the rows from top to bottom, including hidden rows.
    for (const FieldRow &row : std::as_const(m_rows)) {
        if (previous)
            QWidget::setTabOrder(previous, row.control);
        previous = row.control;
    }
    if (previous)
        QWidget::setTabOrder(previous, HilfeBitBtn);

    // The area's height is the row count times 20, plus 4. For example, 12 fields give 12 * 20 + 4
    // = 244.
    m_fieldArea->resize(m_controlLeft + kRowWidth + 10, r * kRowHeight + 4);
    ScrollBox1->verticalScrollBar()->setValue(0);
    // Wide enough for the rows (and their scroll bar), within the screen.
    const int wanted = m_fieldArea->width() + ScrollBox1->verticalScrollBar()->sizeHint().width() +
                       2 * ScrollBox1->frameWidth() + layout()->contentsMargins().left() +
                       layout()->contentsMargins().right();
    int widest = wanted;
    if (const QScreen *screen = this->screen())
        widest = std::min(wanted, screen->availableGeometry().width());
    // The window only grows to fit the rows. It is never narrowed, so a width the user chose is
    // kept.
    if (width() < widest)
        resize(widest, height());
    return true;
}

void TEdForm::FreeFieldControls()
{
    for (const FieldRow &row : std::as_const(m_rows)) {
        // A QPointer is null once its widget is gone, and deleting null does nothing.
        delete row.control.data();
        delete row.label.data();
    }
    m_rows.clear();
    // The height drops to zero, while the width is kept at the last caption edge.
    m_fieldArea->resize(m_controlLeft + kRowWidth + 10, 0);
}

void TEdForm::userChanged(FieldRow &row)
{
    // Deletion only shows the record; nothing typed there is kept.
    if (m_mode == emDelete)
        return;
    Table *t = table();
    if (!t)
        return;
    try {
        // The first change moves a browsed record into edit state. A record being inserted is
        // already in insert state and stays there.
        if (t->state() == Table::State::Browse)
            t->edit();
        if (row.kind == RowKind::Check) {
            auto *check = qobject_cast<QCheckBox *>(row.control.data());
            // A check box goes straight into the record, so nothing is left pending for this row.
            t->fieldByName(row.name).setAsBoolean(check && check->isChecked());
            row.modified = false;
        } else {
            // Text is written when saving: a date or number may be half typed.
            row.modified = true;
        }
    } catch (const TableError &e) {
        // After an error, the control keeps what the user entered, and the table stays in whatever
        // state it reached.
        m_ws.ui().error(e.message());
    }
}

bool TEdForm::writeChangedRows()
{
    Table *t = table();
    // A table that is not being edited or inserted has nothing to receive values, so this counts
    // as success.
    if (!t || (t->state() != Table::State::Edit && t->state() != Table::State::Insert))
        return true;
    for (FieldRow &row : m_rows) {
        // Rows the user did not touch, and rows whose control is gone, are skipped.
        if (!row.modified || !row.control)
            continue;
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(row.control.data()))
            text = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(row.control.data()))
            text = edit->text();
        try {
            // Writing stops at the first refused value. Rows before it are written and unmarked,
            // and later rows stay marked for the next save.
            t->fieldByName(row.name).setAsString(text);
            row.modified = false;
        } catch (const TableError &e) {
            m_ws.ui().error(e.message());
            // A hidden row's control cannot take the focus, so only the error is shown.
            if (row.control->isVisible())
                row.control->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void TEdForm::OKSpeedButtonClick()
{
    Table *t = table();
    if (m_mode == emEdit || m_mode == emNew) {
        // When writing fails, the method returns with the window open and CloseAllowed unchanged.
        if (t && !writeChangedRows())
            return;
        // Posting happens only when the record is being edited or inserted and ValidateRecord
        // agrees. If validation fails, the record stays in edit state and the window stays open.
        if (t && (t->state() == Table::State::Edit || t->state() == Table::State::Insert) &&
            m_doUpdates.ValidateRecord()) {
            try {
                t->post();
            } catch (const TableError &e) {
                // The record stays in edit or insert state for the user to correct.
                m_ws.ui().error(e.message());
                CloseAllowed = false;
                return;
            }
            try {
                // The position is taken after posting, and the table is reopened and returned to
                // the posted record.
                const Bookmark saved = t->bookmark();
                t->close();
                t->open();
                t->gotoBookmark(saved);
            } catch (const TableError &e) {
                m_ws.ui().error(e.message());
            }
        }
        // A failed reopen leaves nothing to edit; only a record in hand keeps the window.
        CloseAllowed =
            !t || (t->state() != Table::State::Edit && t->state() != Table::State::Insert);
    } else {
        // The question defaults to No. It is asked even without a table, and the answer then
        // changes nothing.
        if (m_ws.ui().confirm(QStringLiteral("Datensatz wirklich löschen?"),
                              UserInterface::Default::No) &&
            t) {
            try {
                t->deleteRecord();
            } catch (const TableError &e) {
                m_ws.ui().error(e.message());
            }
        }
        // The window closes after the question whatever the answer, and also when the deletion
        // fails.
        CloseAllowed = true;
    }
    // The result is set to Accepted even when the window stays open. A later cancel replaces it
    // through done.
    setResult(QDialog::Accepted);
    if (CloseAllowed)
        done(QDialog::Accepted);
}

void TEdForm::AbortSpeedButtonClick()
{
    if (Table *t = table()) {
        if (t->state() == Table::State::Edit || t->state() == Table::State::Insert)
            t->cancel(); // an appended record goes with it
    }
    // No row is left marked, so no typed text can be written after a cancel.
    for (FieldRow &row : m_rows)
        row.modified = false;
    CloseAllowed = true;
    done(QDialog::Rejected);
}

void TEdForm::HilfeBitBtnClick()
{
    ShowHelpPage(m_ws.platform(), m_ws.helpPagePath());
}

void TEdForm::done(int result)
{
    // Every close made through done is refused unless a save or cancel handler has set
    // CloseAllowed.
    if (!FormCloseQuery())
        return;
    QDialog::done(result);
}

void TEdForm::reject()
{
    // Escape wherever the focus is, and the window's own close, cancel.
    AbortSpeedButtonClick();
}

void TEdForm::closeEvent(QCloseEvent *event)
{
    // A close requested by the window system follows the same rule as done.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TEdForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The button text and colours are set before FormShow chooses where the focus goes.
    FormActivate();
    FormShow();
}

void TEdForm::FormActivate()
{
    // The same button and F2 key delete in delete mode and save in the other modes.
    OKSpeedButton->setText(m_mode == emDelete ? QStringLiteral("Löschen (F2)")
                                              : QStringLiteral("Speichern (F2)"));
    showModeColours();
}

void TEdForm::FormShow()
{
    // The window is centred on the available area of its own screen.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Typing starts in the first text of the address the user can change,
    // not on the mark box; where nothing can be typed (deleting), on the first row.
    QWidget *first = nullptr;
    QWidget *firstText = nullptr;
    for (const FieldRow &row : std::as_const(m_rows)) {
        // Hidden rows, disabled rows and rows whose control is gone cannot take the focus.
        if (!row.control || row.control->isHidden() || !row.control->isEnabled())
            continue;
        if (!first)
            first = row.control;
        // The date of the last mail is the program's to keep, not where a
        // new address begins.
        if (row.name.compare(QLatin1String("LetztesMail"), Qt::CaseInsensitive) == 0)
            continue;
        const auto *edit = qobject_cast<QLineEdit *>(row.control.data());
        const auto *combo = qobject_cast<QComboBox *>(row.control.data());
        // Check boxes never count as text, and read-only entries (auto-increment fields, or any
        // row while deleting) are passed over.
        if ((edit && !edit->isReadOnly()) ||
            (combo && combo->lineEdit() && !combo->lineEdit()->isReadOnly())) {
            firstText = row.control;
            break;
        }
    }
    // When no row qualifies, the focus is left where it was.
    if (QWidget *target = firstText ? firstText : first)
        target->setFocus(Qt::OtherFocusReason);
    // Some window managers leave the freshly placed rows unpainted; repaint
    // the field area for the first second.
    m_refreshCount = 0;
    RefreshTimer->start();
}

void TEdForm::RefreshTimerTimer()
{
    ScrollBox1->viewport()->update();
    ++m_refreshCount;
    // The timer stops after the tenth tick, about one second at 100 ms.
    if (m_refreshCount > 9)
        RefreshTimer->stop();
}

void TEdForm::showModeColours()
{
    // Red marks delete mode on both the heading and the delete button.
    const QColor colour = m_mode == emDelete ? QColor(Qt::red) : QColor(Qt::black);
    setTextColour(ESLabel1, QPalette::WindowText, colour);
    setTextColour(OKSpeedButton, QPalette::ButtonText, colour);
}

bool TEdForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only the field controls and the help button get the editor keys. Every other object's
        // keys take the normal route.
        const bool ours = watched == HilfeBitBtn ||
                          std::any_of(m_rows.cbegin(), m_rows.cend(), [watched](const FieldRow &r) {
                              return r.control == watched;
                          });
        // Returning true consumes the key, so the control never sees Enter, PageUp, PageDown, F2
        // or Escape.
        if (ours && EditKeyDown(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TEdForm::keyPressEvent(QKeyEvent *event)
{
    // F2 saves from anywhere in the window; Escape reaches reject().
    if (event->key() == Qt::Key_F2) {
        OKSpeedButtonClick();
        return;
    }
    // QDialog handles Escape by calling reject, which cancels through AbortSpeedButtonClick.
    QDialog::keyPressEvent(event);
}

bool TEdForm::EditKeyDown(int key)
{
    switch (key) {
    // Enter moves to the next field rather than pressing a button, the same as PageDown.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        focusNeighbour(true);
        return true;
    case Qt::Key_PageUp:
        focusNeighbour(false);
        return true;
    case Qt::Key_F2:
        OKSpeedButtonClick();
        return true;
    case Qt::Key_Escape:
        AbortSpeedButtonClick();
        return true;
    default:
        return false; // arrow keys and the rest stay with the control
    }
}

void TEdForm::focusNeighbour(bool next)
{
    // The move follows the tab order set in BuildFieldControls, from row to row and then to the
    // help button.
    focusNextPrevChild(next);
    QWidget *focused = QApplication::focusWidget();
    // The help button lies outside the field area, so focusing it does not scroll.
    if (focused && m_fieldArea->isAncestorOf(focused))
        ScrollBox1->ensureWidgetVisible(focused);
}
