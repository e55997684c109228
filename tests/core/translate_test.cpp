// The German catalogue: what Translate gives once it is loaded, which locales choose it, and that it
// holds every text of the program, finished and fit to stand in for the English.

#include "core/translate.h"

#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

using namespace kestrova;

namespace {

const QString Catalogue = QStringLiteral(KESTROVA_SOURCE_DIR "/translations/kestrova_de.ts");

class TranslateTest : public testing::Test {
protected:
    void TearDown() override {
        LoadTranslations(QLocale::c());
        InstallQtTranslations();
    }
};

struct Message {
    QString source;
    QString translation;
    QString type;  // "unfinished", "vanished", "obsolete" or empty for a finished one
};

std::vector<Message> CatalogueMessages() {
    QFile file(Catalogue);
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<Message> messages;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"source") {
            messages.push_back({xml.readElementText(), QString(), QString()});
        } else if (xml.name() == u"translation" && !messages.empty()) {
            messages.back().type = xml.attributes().value(QStringLiteral("type")).toString();
            messages.back().translation = xml.readElementText();
        }
    }
    return messages;
}

QStringList Matches(const QRegularExpression& pattern, const QString& text) {
    QStringList found;
    for (const auto& match : pattern.globalMatch(text)) found << match.captured();
    found.sort();
    return found;
}

// What a translation must keep of its English text: the placeholders the code fills in, a file
// dialog's patterns ("(*.bmp)": they filter and give a bare name its extension), an accelerator
// where the English has one, the spaces the code joins texts with, and a trailing colon or "..."
// (a caption before a value, an item that opens a window).
QStringList ShapeFaults(const Message& message) {
    const QString& english = message.source;
    const QString& german = message.translation;
    QStringList faults;
    static const QRegularExpression placeholder(QStringLiteral("%[0-9A-Za-z]+"));
    static const QRegularExpression patterns(QStringLiteral("\\(\\*[^)]*\\)"));
    if (Matches(placeholder, english) != Matches(placeholder, german)) faults << QStringLiteral("placeholders");
    if (Matches(patterns, english) != Matches(patterns, german)) faults << QStringLiteral("file patterns");
    if (english.count(u'&') != german.count(u'&')) faults << QStringLiteral("accelerator");
    const QRegularExpression start(QStringLiteral("^\\s*")), end(QStringLiteral("\\s*$"));
    if (start.match(english).captured() != start.match(german).captured() ||
        end.match(english).captured() != end.match(german).captured()) {
        faults << QStringLiteral("spaces at the ends");
    }
    for (const QString& ending : {QStringLiteral(":"), QStringLiteral("...")}) {
        if (english.trimmed().endsWith(ending) != german.trimmed().endsWith(ending)) faults << ending;
    }
    return faults;
}

}  // namespace

TEST_F(TranslateTest, GermanCatalogueTranslatesCaptionsMessagesAndTableTexts) {
    ASSERT_TRUE(LoadTranslations(QLocale(QLocale::German, QLocale::Germany)));
    const struct {
        const char* english;
        const char* german;
    } cases[] = {
        {"&File", "&Datei"},                // a menu caption
        {"Cancel", "Abbrechen"},            // a button
        {QT_TR_NOOP("January"), "Januar"},  // a table's entry, translated where it is shown
        {"Choose video capture device...", "Videoaufnahmegerät wählen..."},
        {"a text the program does not have", "a text the program does not have"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Translate(c.english), QString::fromUtf8(c.german)) << c.english;
        EXPECT_EQ(Translate(QString::fromUtf8(c.english)), QString::fromUtf8(c.german)) << c.english;
    }
    EXPECT_EQ(Translate("Limit: %1%").arg(40), QStringLiteral("Grenze: 40%"));
    EXPECT_EQ(Translate("There is no serial port %1: the system lists %2.").arg(3).arg(2),
              QStringLiteral("Es gibt keine serielle Schnittstelle 3: Das System kennt 2."));
}

TEST_F(TranslateTest, TheInterfaceLanguagesChooseTheCatalogue) {
    const struct {
        const char* locale;
        bool german;
    } cases[] = {{"de_DE", true},  {"de_AT", true},  {"de_CH", true}, {"en_US", false},
                 {"en_GB", false}, {"fr_FR", false}, {"C", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(LoadTranslations(QLocale(QString::fromLatin1(c.locale))), c.german) << c.locale;
        EXPECT_EQ(Translate("&File"), c.german ? QStringLiteral("&Datei") : QStringLiteral("&File")) << c.locale;
    }
}

// Qt's own texts follow ours, so that no window is half German: a message box's standard buttons
// with the German catalogue, and English again without it.
TEST_F(TranslateTest, QtsStandardButtonsSpeakTheLanguageOfOurCatalogue) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm"))) {
        GTEST_SKIP() << "Qt's German catalogue is not installed (qt6-translations-l10n)";
    }
    auto buttons = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                           box.button(QMessageBox::Cancel)->text()};
    };
    ASSERT_TRUE(LoadTranslations(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_TRUE(InstallQtTranslations());
    EXPECT_EQ(buttons(), (QStringList{"&Ja", "&Nein", "Abbrechen"}));
    LoadTranslations(QLocale::c());
    EXPECT_FALSE(InstallQtTranslations());
    EXPECT_EQ(buttons(), (QStringList{"&Yes", "&No", "Cancel"}));
}

TEST(TranslationCatalogueTest, EveryTextIsTranslatedKeepingPlaceholdersAcceleratorsAndEnds) {
    const std::vector<Message> messages = CatalogueMessages();
    ASSERT_FALSE(messages.empty()) << Catalogue.toStdString();
    QStringList faults;
    for (const Message& message : messages) {
        if (!message.type.isEmpty() || message.translation.isEmpty()) {
            faults << message.source + QStringLiteral(": not translated (") + message.type + u')';
            continue;
        }
        const QStringList shape = ShapeFaults(message);
        if (!shape.isEmpty()) faults << message.source + QStringLiteral(": ") + shape.join(QStringLiteral(", "));
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST(TranslationCatalogueTest, HoldsEveryTextOfTheCodeAndNoOther) {
    QProcess update;
    update.setProcessChannelMode(QProcess::MergedChannels);
    update.start(QStringLiteral("python3"),
                 {QStringLiteral(KESTROVA_SOURCE_DIR "/scripts/update-translations"), QStringLiteral("--check")});
    ASSERT_TRUE(update.waitForFinished(60000));
    EXPECT_EQ(update.exitCode(), 0) << update.readAll().toStdString();
}
