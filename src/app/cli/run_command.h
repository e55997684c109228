#pragma once

#include <QStringList>

namespace kestrova::cli {

// run FILE.vcp [--seconds N] [--source S]: the capture a parameters file describes, through the
// record, still, series and webshare commands.
int RunParametersCommand(const QStringList& arguments);

}  // namespace kestrova::cli
