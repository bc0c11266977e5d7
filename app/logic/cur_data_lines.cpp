/*
 * Forwards each request to GlobalPortManager, checking it on every call. Without a manager,
 * requests for a line answer null, a release does nothing and the pool does not count as empty.
 */
#include "app/logic/cur_data_lines.h"

#include "ports/port_manager.h"

Port* PortManagerLines::GetSerialPort(const std::string& portName, int baud, bool hwFlow) {
    return GlobalPortManager ? GlobalPortManager->GetSerialPort(portName, baud, hwFlow) : nullptr;
}

Port* PortManagerLines::GetSocket(const std::string& address) {
    return GlobalPortManager ? GlobalPortManager->GetSocket(address) : nullptr;
}

Port* PortManagerLines::GetModem(const std::string& phone, const std::string& op) {
    return GlobalPortManager ? GlobalPortManager->GetModem(phone, op) : nullptr;
}

void PortManagerLines::ReleasePort(Port* line) {
    if (GlobalPortManager) GlobalPortManager->ReleasePort(line);
}

// With no manager this is false, so the cycle asks for a modem, gets null and retries on the next
// tick instead of pausing.
bool PortManagerLines::ModemPoolIsEmpty() { return GlobalPortManager && GlobalPortManager->ModemPoolIsEmpty(); }
