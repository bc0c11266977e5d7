#pragma once
// The frames of the reading window's connection picture.

#include <QIcon>

// One frame: a dish with a turning arc, blue while connecting over TCP/IP or dialling, green once
// a modem is connected (frame 43 on).
QIcon ConnectionPicture(int frame);
