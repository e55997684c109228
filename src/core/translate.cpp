/*
 * Keeps one process-wide translation catalogue behind a mutex. It is chosen from the default
 * locale on the first lookup, or replaced through LoadTranslations. Both Translate overloads look
 * texts up in the context "Kestrova" and return the given English text when the lookup comes back
 * empty. InstallQtTranslations reads the chosen catalogue's language and loads Qt's own qtbase
 * catalogue in that language.
 */
#include "translate.h"

#include "folders.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>
#include <mutex>

namespace kestrova {

namespace {

// chosen separates "not yet looked for" from "looked for, none found" (a null translator), so a
// missing catalogue is searched for once, not on every lookup.
struct Catalogue {
    std::mutex lock;
    bool chosen = false;
    std::unique_ptr<QTranslator> translator;
};

Catalogue& catalogue() {
    static Catalogue instance;
    return instance;
}

// Tries the data folders in order and keeps the first one that yields a kestrova_*.qm for the
// locale. It returns null when none does.
std::unique_ptr<QTranslator> catalogueFor(const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    for (const QString& folder : DataFolders()) {
        if (translator->load(locale, QStringLiteral("kestrova"), QStringLiteral("_"), folder, QStringLiteral(".qm"))) {
            return translator;
        }
    }
    return nullptr;
}

// The catalogue of the user's languages, chosen on first use; the lock is held.
QTranslator* chosen(Catalogue& current) {
    if (!current.chosen) {
        current.translator = catalogueFor(QLocale());
        current.chosen = true;
    }
    return current.translator.get();
}

QString lookUp(const char* text) {
    // Returning before chosen() leaves the catalogue unchosen, so a lookup made before the
    // application exists falls back to English without fixing that choice for later calls.
    if (QCoreApplication::instance() == nullptr) return QString();
    Catalogue& current = catalogue();
    const std::lock_guard<std::mutex> hold(current.lock);
    const QTranslator* translator = chosen(current);
    return translator ? translator->translate("Kestrova", text) : QString();
}

}  // namespace

// The int argument is ignored.
QString Translate(const QString& text, int) {
    const QString translated = lookUp(text.toUtf8().constData());
    return translated.isEmpty() ? text : translated;
}

QString Translate(const char* text) {
    const QString translated = lookUp(text);
    return translated.isEmpty() ? QString::fromUtf8(text) : translated;
}

bool LoadTranslations(const QLocale& locale) {
    // The files are loaded before taking the lock, so lookups on other threads are not held up
    // while reading them.
    std::unique_ptr<QTranslator> translator = catalogueFor(locale);
    const bool found = translator != nullptr;
    Catalogue& current = catalogue();
    const std::lock_guard<std::mutex> hold(current.lock);
    current.translator = std::move(translator);
    // Marked as chosen even when nothing was found, so later lookups stay English instead of
    // searching again.
    current.chosen = true;
    return found;
}

bool InstallQtTranslations() {
    QString language;
    {
        Catalogue& current = catalogue();
        const std::lock_guard<std::mutex> hold(current.lock);
        // Only the language is taken under the lock; Qt's translator calls below run without it.
        if (const QTranslator* translator = chosen(current)) language = translator->language();
    }
    // Owned by the application, which may end first.
    static QPointer<QTranslator> installed;
    // The previously installed translator is deleted on every call, even when ours is English and
    // nothing replaces it. QPointer reads as null if the application has already destroyed it.
    delete installed.data();
    if (language.isEmpty()) return false;
    // Parented to the application, which deletes it if this code never does.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(qt)) {
        delete qt;
        return false;
    }
    installed = qt;
    return true;
}

}  // namespace kestrova
