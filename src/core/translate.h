#pragma once

#include <QLocale>
#include <QString>

namespace kestrova {

// The UI text lookup: every caption, message, status text and tooltip passes through here as its
// English text. Translations are Qt .qm files ("kestrova_<language>.qm" among the data files, all
// texts in the context "Kestrova"), chosen by the user's interface languages (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) and loaded on first use; without one the English text comes back unchanged.
QString Translate(const QString& text, int context = 0);
// The same for a fixed UTF-8 text. Literals passed here are collected into the catalogues; a literal
// that reaches Translate through a variable is marked with QT_TR_NOOP.
QString Translate(const char* text);

// Replaces the catalogue with the one for a locale's interface languages, or with none (English).
// True when one was found.
bool LoadTranslations(const QLocale& locale);

// Puts Qt's own catalogue ("qtbase": the standard buttons and dialogs) in the language of ours beside
// it, or takes it away while ours is English, so that no window is half translated. For the window
// program, on its main thread. True when one is installed.
bool InstallQtTranslations();

}  // namespace kestrova
