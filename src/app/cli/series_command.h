#pragma once

#include <QStringList>

namespace kestrova::cli {

// series --source S --type 0..4 --out FILE [--trigger timer|motion] [--interval S] [--count N] [--fps N]
//        [--mask TEXT] [--insert FILE.iif] [--after SECONDS | --at "YYYY-MM-DD HH:MM:SS"]
int RunSeriesCommand(const QStringList& arguments);

}  // namespace kestrova::cli
