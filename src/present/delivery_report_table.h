#pragma once
// A delivery report or read receipt as a small table of the document: the
// fields a person reads by their names in the language file, with their
// values said in words (the action, the status's class, the disposition)
// and without the address types ("rfc822;", "dns;") that only machines
// need.

#include <string>

#include "present/delivery_report.h"
#include "present/interface_strings.h"

namespace vellox {

std::string DeliveryReportTable(const DeliveryReport& report, const InterfaceStrings& strings);

}  // namespace vellox
