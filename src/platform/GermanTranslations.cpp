/*
 * Loads Qt's German catalogue from the Qt installation's translations folder, trying qt_de and
 * then qtbase_de. An installed translator is owned by the application object; one that loads
 * nothing is deleted.
 */
#include "platform/GermanTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallGermanTranslations(QCoreApplication &app)
{
    // "qt_de" bundles qtbase_de and the other modules' texts where present.
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QStringLiteral("qt_de"), folder) ||
        translator->load(QStringLiteral("qtbase_de"), folder)) {
        app.installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}
