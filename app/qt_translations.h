#pragma once
// Qt's own texts (the buttons of message boxes and dialogs) in Russian, from the translations
// that come with Qt. False when they are not installed: Qt then speaks English.

bool InstallQtTranslations();
