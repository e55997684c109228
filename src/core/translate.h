#pragma once

#include <QString>

namespace kestrova {

// The UI text lookup: every caption, message, status text and tooltip passes through here as its
// English text. Translations are Qt .qm files ("kestrova_<language>.qm" in the data folder), loaded
// once on first use; without one the English text comes back unchanged.
QString Translate(const QString& text, int context = 0);
// The same for a fixed UTF-8 text. Literals passed here are collected into the catalogues; a literal
// that reaches Translate through a variable is marked with QT_TR_NOOP.
QString Translate(const char* text);

}  // namespace kestrova
