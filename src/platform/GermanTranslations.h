#pragma once

class QCoreApplication;

// Installs Qt's own German texts (file dialogs, the context menu of text
// fields, standard buttons) whatever the system's locale is, so nothing
// English shows in the German interface. False when the translation file
// of the Qt installation cannot be loaded.
bool InstallGermanTranslations(QCoreApplication &app);
