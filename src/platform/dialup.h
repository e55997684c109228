#pragma once
// Hanging up dial-up connections: the mobile, PPPoE and Bluetooth connections that NetworkManager
// has active, through its `nmcli`. Without nmcli (or NetworkManager) there is nothing to hang up.

#include <QString>
#include <QStringList>

namespace kestrova {

// The connections of `nmcli -t -f UUID,TYPE connection show --active` output that are dial-up kinds.
QStringList DialUpConnections(const QString& nmcliOutput);

// Takes every active dial-up connection down; blocks for at most a few seconds per nmcli call.
void HangUpDialUp();

}  // namespace kestrova
