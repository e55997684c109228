#pragma once

#include <QStringList>

namespace kestrova::cli {

// publish --source S --url rtmp://HOST/APP/KEY|srt://HOST:PORT [--audio] [--seconds N]
int RunPublishCommand(const QStringList& arguments);

}  // namespace kestrova::cli
