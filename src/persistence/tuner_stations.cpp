/*
 * Keeps a list of tuner stations keyed by "S" plus a channel number, with unique, non-empty keys.
 * The list moves to and from a UTF-8 file of key TAB name lines ended by CR LF. ReadStationsFile
 * feeds ParseStations, which adds through AddStation, so duplicate and empty keys drop out.
 * WriteStationsFile writes what FormatStations produces. NextScanTick steps a value within bounds
 * for a channel scan.
 */
#include "tuner_stations.h"

#include "core/number_forms.h"
#include "core/text_files.h"
#include "core/translate.h"

#include <QFile>

#include <algorithm>

namespace kestrova {

namespace {

// Far beyond any list of stations; a larger file is not ours.
constexpr qint64 MaxStationsFile = 1 << 20;

auto findKey(Stations& stations, const QString& key) {
    return std::find_if(stations.begin(), stations.end(), [&](const Station& each) { return each.key == key; });
}

}  // namespace

QString StationKey(int channel) { return QStringLiteral("S") + QString::number(channel); }

// Every "S" is removed and the rest goes to ValInt, so StationKey(12), which is "S12", comes back
// as 12.
int StationChannel(const QString& key) { return ValInt(QString(key).remove(u'S')); }

bool AddStation(Stations& stations, const Station& station) {
    // Refuses empty keys and keys already present, keeping the earlier station, so in a parsed
    // file the first of two duplicate lines wins.
    if (station.key.isEmpty() || findKey(stations, station.key) != stations.end()) return false;
    stations.push_back(station);
    return true;
}

bool RemoveStation(Stations& stations, const QString& key) {
    const auto found = findKey(stations, key);
    if (found == stations.end()) return false;
    stations.erase(found);
    return true;
}

QString StationName(const QString& entered, int channel) {
    // A tab or a line break would split the station's line in the file.
    QString name = entered;
    // Tabs and line breaks become spaces. An empty result falls back to the translated "Channel"
    // plus the number, e.g. "Channel 7".
    for (QChar& c : name) {
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    }
    if (!name.isEmpty()) return name;
    return Translate("Channel") + QStringLiteral(" ") + QString::number(channel);
}

// Every "+" is dropped before ValInt, so "+44" and "44" give the same code.
int CountryCode(const QString& answer) { return ValInt(QString(answer).remove(u'+')); }

Stations ParseStations(const QString& text) {
    Stations stations;
    // Lines are split only on CR LF. A line without a tab is skipped, and fields past the second
    // are ignored.
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        const QStringList parts = line.split(u'\t');
        if (parts.size() < 2) continue;
        AddStation(stations, {parts[0], parts[1]});
    }
    return stations;
}

QByteArray FormatStations(const Stations& stations) {
    QString text;
    for (const Station& station : stations) text += station.key + u'\t' + station.text + QStringLiteral("\r\n");
    return text.toUtf8();
}

Stations ReadStationsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // At most MaxStationsFile bytes are read, and anything past them is not parsed. A file that
    // cannot be opened gives an empty list.
    QByteArray bytes = file.read(MaxStationsFile);
    // These three bytes are dropped before DecodeText so they do not end up in the first key.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return ParseStations(DecodeText(bytes));
}

bool WriteStationsFile(const QString& path, const Stations& stations, QString* why) {
    return WriteFileAtomically(path, FormatStations(stations), false, why);
}

ScanTick NextScanTick(int value, const QString& stepTag, int low, int high) {
    // The sum is taken as long long so that a step near the int limits cannot overflow. For
    // example, value 95 with a step tag read as 10 and high 100 gives 105, which is out of range,
    // so the result is {95, true}. A zero step also returns the value unchanged with true.
    const long long next = static_cast<long long>(value) + ValInt(stepTag);
    if (next < low || next > high || next == value) return {value, true};
    return {static_cast<int>(next), false};
}

}  // namespace kestrova
