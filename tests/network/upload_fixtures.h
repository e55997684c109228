#pragma once
// Small files for the upload tests, and a fake nmcli that logs what it was asked.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace kestrova::test {

// A file of `size` bytes, no two alike in a row; the seed tells files apart.
inline QString WritePicture(const QString& path, int size, int seed = 0) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char(i * 7 + 3 + seed);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size) return {};
    return path;
}

inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// An executable `nmcli` in `folder` that appends its arguments to `log` and answers the list of
// active connections with `active` (UUID:TYPE lines).
inline bool WriteFakeNmcli(const QString& folder, const QString& log, const QString& active) {
    if (!QDir().mkpath(folder)) return false;
    QFile script(folder + QStringLiteral("/nmcli"));
    if (!script.open(QIODevice::WriteOnly)) return false;
    script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nif [ \"$1\" = -t ]; then printf '%2'; fi\nexit 0\n").arg(log, active).toUtf8());
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace kestrova::test
