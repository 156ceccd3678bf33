#pragma once

#include <QString>

// The device a port name stands for. A link such as /dev/serial/by-id/usb-…-if00 names its
// board for as long as it is plugged in, but the tools that list boards name the device the
// link points at (/dev/ttyACM0): the link is resolved to that device. A name that is no link,
// or a link whose target is not there, is kept as it is, so its own error comes where it would.
namespace port_device {

QString of(const QString& port);

} // namespace port_device
