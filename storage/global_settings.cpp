#include "storage/global_settings.h"

SharedText RS232_PortName{"COM1"};
std::atomic<int> RS232_Speed{19200};
std::atomic<bool> RTS_CTS_Active{true};
std::atomic<int> DialTimeOut{200};
std::atomic<int> DialMAXNum{10};
std::atomic<bool> ReadHourArchFlag{true};
std::atomic<bool> GlobalCurDataIfModemFlag{false};
std::atomic<int> GlobalMaxConnections{16};
std::atomic<bool> OnOneDevice{true};
std::atomic<bool> OnArchivator{true};
std::atomic<bool> OnDialList{true};
std::atomic<bool> OnCurrentDataList{true};
