/*
 * Defines the process-wide settings with the values they hold before the settings file is loaded;
 * the numeric defaults are taken from numeric_settings rather than written here.
 */
#include "storage/global_settings.h"

#include "storage/numeric_settings.h"

SharedText RS232_PortName{"COM1"};
std::atomic<int> RS232_Speed{numeric_settings::kSpeed.defaultValue};
std::atomic<bool> RTS_CTS_Active{true};
std::atomic<int> DialTimeOut{numeric_settings::kDialTimeOut.defaultValue};
std::atomic<int> DialMAXNum{numeric_settings::kDialMAXNum.defaultValue};
std::atomic<bool> ReadHourArchFlag{true};
std::atomic<bool> GlobalCurDataIfModemFlag{false};
std::atomic<int> GlobalMaxConnections{numeric_settings::kMaxConnections.defaultValue};
std::atomic<bool> OnOneDevice{true};
std::atomic<bool> OnArchivator{true};
std::atomic<bool> OnDialList{true};
std::atomic<bool> OnCurrentDataList{true};
