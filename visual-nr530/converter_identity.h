#pragma once
// The converter's identity as the pages name it: its name, firmware version,
// serial number and firmware build, for the information page's list and the
// authorization page's report of a successful authorization.

#include <QList>
#include <QString>
#include <QStringList>

#include "interfaces/nr530_device.h"

namespace varkell::nr530_visual {

// "NR530"; the converter's name where its device type is known.
QString converterName();
// Caption and value of each identity field; none for another device type.
QList<QStringList> converterIdentity(const ConverterConnectBlock& converter);

}  // namespace varkell::nr530_visual
