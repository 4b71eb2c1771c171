#pragma once

#include <QString>
#include <QStringList>

// The Windows Mail contacts import without its window: the contact files of
// a folder and the few elements read from them by scanning lines.

// The entries of a folder: every "*.contact" file (any letter case of the
// extension) in the order the file system lists them, except the file named
// exactly "Administrator.contact"; each shown with every ".contact" removed.
QStringList ListContactFiles(const QString &folder);

// A contact file's text: decoded as UTF-8, or in the encoding its XML
// declaration or byte order mark names, so every character arrives as
// itself. False with a German message when the file cannot be read.
bool ReadContactFileText(const QString &path, QString *text, QString *error);

// The value of an element: on the first line that holds both the opening
// and the closing tag, the text between the first of each; entities are
// decoded. An element written over two lines is not found (empty).
QString ContactElementValue(const QString &text, const QString &element);

struct WindowsContact
{
    QString name;
    QString mail;
};

// Name and e-mail of a contact text: "c:Address" as the address; the name is
// "c:GivenName", a blank and "c:FamilyName" (where Windows Live Mail wrote
// the file), else "c:FormattedName".
WindowsContact ReadWindowsContact(const QString &text, bool windowsLiveMail);
