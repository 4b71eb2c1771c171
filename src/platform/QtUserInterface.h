#pragma once

#include "platform/UserInterface.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

// The real dialogs: QMessageBox with German buttons and the product title as
// window title, QFileDialog for the choosers, the application's override
// cursor for waiting.
class QtUserInterface : public UserInterface
{
public:
    explicit QtUserInterface(const QString &title = {});

    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    // The main window: the dialogs' parent when no other window of the
    // program is active or modal.
    void setDialogParent(QWidget *parent) { m_parent = parent; }
    // The window a dialog opens above: the modal window that is up, else the
    // active window, else the main window.
    QWidget *dialogParent() const;

    void information(const QString &text) override;
    bool confirm(const QString &text, Default defaultButton = Default::Yes) override;
    void error(const QString &text) override;
    void plainMessage(const QString &text) override;
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter,
                         const QString &defaultSuffix = {}) override;
    QString folder(const QString &caption, const QString &start) override;
    void beginWait() override;
    void endWait() override;

    // A filter in the pipe form ("Texte (*.txt)|*.txt;*.csv|Alle|*.*") as Qt
    // writes it ("Texte (*.txt *.csv);;Alle (*)"); Qt's own form passes.
    static QString qtFilter(const QString &filter);

private:
    enum class Buttons { Ok, YesNo, NoYes };
    bool showMessage(QMessageBox::Icon icon, const QString &text, Buttons buttons);

    QString m_title;
    QPointer<QWidget> m_parent;
    int m_waitDepth = 0;
};
