/*
 * A simulated Hayes modem serving one line, a pseudo-terminal or TCP connections, on its own
 * thread. In command mode bytes build lines that run as AT commands; a successful ATD opens a
 * loopback connection to the port listed for the number, and data mode then passes bytes both ways
 * until a guarded "+++" escape. Tests on other threads ask for a hang-up, a dropped line or
 * far-end bytes through mutex-guarded fields that the serving loop takes once per slice. Every
 * visible change is counted under the same mutex and announced on changed_, which the Wait methods
 * block on with a limit.
 */
#include "sim/hayes_modem.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

// Each wait of the serving loop: short, so that the escape's closing guard time and the
// requests of other threads are seen promptly.
constexpr int kSliceMs = 10;
// Characters past this length are dropped, and the line still runs at its carriage return.
constexpr size_t kMaxCommandLength = 256;

// The unsigned char cast keeps toupper defined for bytes above 0x7F.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Silent maps to empty text, but Dial returns before answering in that case.
std::string ResultText(DialResult result) {
    switch (result) {
        case DialResult::Connect: return "CONNECT 9600";
        case DialResult::Busy: return "BUSY";
        case DialResult::NoCarrier: return "NO CARRIER";
        case DialResult::NoAnswer: return "NO ANSWER";
        case DialResult::NoDialtone: return "NO DIALTONE";
        case DialResult::Error: return "ERROR";
        case DialResult::Silent: return "";
    }
    return "";
}

// A blocking loopback connection to the device of a number; -1 when it cannot be had.
int ConnectLoopback(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    int on = 1;
    // No delay, so single bytes forwarded from OnDataByte leave at once instead of being gathered.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

}  // namespace

// Lives only inside Serve, so a new connection always starts in command mode with an empty line.
struct HayesModem::Connection {
    explicit Connection(FdStream stream) : program(stream) {}

    FdStream program;
    int far = -1;            // the call's connection to the dialled device
    bool online = false;     // a call is up (or held in command mode after an escape)
    bool dataMode = false;   // bytes pass through; otherwise they are commands
    std::string line;        // the command being received
    int pluses = 0;          // "+" bytes of an escape received so far
    // Time of the last data byte, the reference for both guard times of an escape.
    Clock::time_point lastByte = Clock::now();

    bool Send(const std::string& text) {
        return program.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
};

HayesModem::HayesModem(HayesOptions options) : options_(std::move(options)) {}

HayesModem::~HayesModem() { Stop(); }

void HayesModem::AddNumber(const std::string& number, uint16_t port) { numbers_[number] = port; }

// started_ is set before the line is opened, so a line that failed to open cannot be started again
// either.
bool HayesModem::CanStart() {
    if (started_) error_ = "a modem serves one line once";
    started_ = true;
    return error_.empty();
}

bool HayesModem::StartPty() {
    if (!CanStart() || !pty_.Open(error_)) return false;
    thread_ = std::thread(&HayesModem::ServePty, this);
    return true;
}

bool HayesModem::StartTcp(uint16_t port) {
    if (!CanStart() || !tcp_.Listen(port, error_)) return false;
    thread_ = std::thread(&HayesModem::ServeTcp, this);
    return true;
}

// Triggers first so that the serving thread's waits end, then joins. The destructor calls it as
// well.
void HayesModem::Stop() {
    stop_.Trigger();
    if (thread_.joinable()) thread_.join();
}

void HayesModem::ServePty() {
    // Serve is true only after a requested drop; only then is the master closed. After a stop it
    // stays open.
    if (!Serve(pty_.MasterFd(), false)) return;
    pty_.CloseMaster();
    NoteLineDropped();
}

void HayesModem::ServeTcp() {
    // Connections are served one at a time until Accept gives a negative value; a second caller
    // waits until the first is finished.
    for (int connection; (connection = tcp_.Accept(stop_)) >= 0;) {
        const bool dropped = Serve(connection, true);
        if (dropped) {
            // Closed at once with nothing lingering, the connection is reset.
            const linger reset{1, 0};
            setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        close(connection);
        if (dropped) NoteLineDropped();
    }
}

void HayesModem::NoteLineDropped() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        lineDropped_ = true;
    }
    changed_.notify_all();
}

// Each slice reads the program's bytes, handles them for the current mode, checks for an escape,
// forwards what the far end sent, then takes the tests' requests. It returns true only when a drop
// was asked; the call is then ended without a NO CARRIER.
bool HayesModem::Serve(int fd, bool socket) {
    Connection connection(FdStream(fd, socket, stop_));
    bool dropped = false;
    // Starts in a call with no far end: the program's bytes go nowhere, and only SendFromFarEnd
    // bytes reach it.
    if (options_.startOnline) {
        connection.online = connection.dataMode = true;
        std::lock_guard<std::mutex> guard(lock_);
        inCall_ = true;
    }
    while (!stop_.Triggered()) {
        uint8_t buffer[256];
        // In a call the far end's bytes wake the wait too: they are passed on as they come, not
        // a slice later, as a real modem passes them.
        const int farFd = connection.dataMode ? connection.far : -1;
        int n = connection.program.Read(buffer, sizeof buffer, kSliceMs, farFd);
        if (n < 0) break;
        for (int i = 0; i < n; ++i) {
            if (connection.dataMode) OnDataByte(connection, buffer[i]);
            else OnCommandByte(connection, buffer[i]);
        }
        if (connection.dataMode) CheckEscape(connection);
        if (connection.far >= 0 && connection.dataMode) {
            // Non-blocking, so only what is already there is taken. An end of file or a real error
            // ends the call and tells the program NO CARRIER.
            ssize_t got = recv(connection.far, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) connection.program.Write(buffer, static_cast<size_t>(got));
            else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) EndCall(connection, true);
        }
        if (!TakeRequests(connection)) {
            dropped = true;
            break;
        }
    }
    EndCall(connection, false);
    return dropped;
}

void HayesModem::OnCommandByte(Connection& connection, uint8_t byte) {
    // Every byte is echoed, the carriage return too, even ones dropped for length.
    if (options_.echo) connection.program.Write(&byte, 1);
    if (byte == '\r') {
        std::string command = connection.line;
        connection.line.clear();
        RunCommand(connection, command);
    } else if (byte != '\n' && connection.line.size() < kMaxCommandLength) {
        connection.line += static_cast<char>(byte);
    }
}

// Every byte goes to the far end, the "+" bytes of an escape too, as a real modem passes them.
void HayesModem::OnDataByte(Connection& connection, uint8_t byte) {
    const auto now = Clock::now();
    const bool quietBefore = now - connection.lastByte >= options_.guardTime;
    // With guardTime 1 s: a pause of 1 s, then "+" makes 1; two more "+" within the second make 3.
    // A fourth quick "+" fails the count test and resets to 0; a "+" after a pause restarts at 1;
    // any other byte resets to 0.
    if (byte == '+' && (connection.pluses == 0 ? quietBefore : connection.pluses < 3 && !quietBefore))
        ++connection.pluses;
    else
        connection.pluses = byte == '+' && quietBefore ? 1 : 0;
    connection.lastByte = now;
    if (connection.far >= 0) send(connection.far, &byte, 1, MSG_NOSIGNAL);
}

void HayesModem::CheckEscape(Connection& connection) {
    // The escape takes effect only once a guard time of silence follows the third "+", at the
    // latest one slice later. online and the far end are kept, so far-end bytes wait unread.
    if (connection.pluses < 3 || Clock::now() - connection.lastByte < options_.guardTime) return;
    connection.pluses = 0;
    connection.dataMode = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++escapes_;
    }
    changed_.notify_all();
    Answer(connection, "OK");
}

void HayesModem::RunCommand(Connection& connection, const std::string& command) {
    if (command.empty()) return;
    // Every non-empty line is recorded, non-AT ones too, in the case it came in.
    Record(command);
    const std::string upper = Upper(command);
    if (upper.rfind("AT", 0) != 0) {
        Answer(connection, "ERROR");
    } else if (upper.rfind("ATD", 0) == 0) {
        // "atdt123" is upper-cased to "ATDT123", so from is 4 and the number is "123", taken from
        // the original text.
        size_t from = upper.size() > 3 && (upper[3] == 'T' || upper[3] == 'P') ? 4 : 3;
        Dial(connection, command.substr(from));
    } else if (upper == "ATH" || upper == "ATH0") {
        EndCall(connection, false);
        Answer(connection, "OK");
    } else if (upper == "AT") {
        Answer(connection, "OK");
    } else if (options_.initAnswer == InitAnswer::LineEnd) {
        connection.Send("\r\n");
    } else if (options_.initAnswer != InitAnswer::Silent) {
        Answer(connection, options_.initAnswer == InitAnswer::Ok ? "OK" : "ERROR");
    }
}

void HayesModem::Dial(Connection& connection, const std::string& number) {
    // The serving thread blocks for the whole delay, so no bytes or requests are handled; a stop
    // during it leaves the dial unanswered.
    if (stop_.WaitFor(options_.dialDelay)) return;
    for (const std::string& line : options_.linesBeforeResult) Answer(connection, line);
    auto device = numbers_.find(number);
    // A number not in the table is always NO ANSWER, whatever dialResult says, so device is only
    // dereferenced for a known number.
    DialResult result = device == numbers_.end() ? DialResult::NoAnswer : options_.dialResult;
    if (result == DialResult::Connect) {
        connection.far = ConnectLoopback(device->second);
        if (connection.far < 0) result = DialResult::NoCarrier;
    }
    if (result == DialResult::Silent) return;
    Answer(connection, ResultText(result));
    if (result != DialResult::Connect) return;
    connection.online = connection.dataMode = true;
    connection.pluses = 0;
    connection.lastByte = Clock::now();
    {
        std::lock_guard<std::mutex> guard(lock_);
        inCall_ = true;
    }
    changed_.notify_all();
}

void HayesModem::EndCall(Connection& connection, bool tellProgram) {
    // Also runs with no call up; it still clears inCall_ and notifies.
    if (connection.far >= 0) close(connection.far);
    connection.far = -1;
    // online survives an escape, so a call ended from command mode still reports NO CARRIER when
    // asked.
    if (tellProgram && connection.online) TellCallEnded(connection);
    connection.online = connection.dataMode = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        inCall_ = false;
    }
    changed_.notify_all();
}

void HayesModem::TellCallEnded(Connection& connection) {
    const bool inPieces = options_.messagePause.count() > 0;
    // With a pause the result goes out in two pieces, so the program has to join split messages.
    if (inPieces) connection.Send("\r\nNO CA");
    else Answer(connection, "NO CARRIER");
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Counted after the first piece, so a test woken by WaitCallEndTold may see only that
        // piece; a stop during the pause leaves out the second.
        ++callEndsTold_;
    }
    changed_.notify_all();
    if (inPieces && !stop_.WaitFor(options_.messagePause)) connection.Send("RRIER\r\n");
}

// False when the line is to fail.
bool HayesModem::TakeRequests(Connection& connection) {
    bool hangUp = false;
    bool drop = false;
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Swapping takes and resets each flag under the lock, so each request is served once.
        std::swap(hangUp, hangUpAsked_);
        std::swap(drop, dropAsked_);
        bytes.swap(farEndBytes_);
    }
    // A drop wins, and far-end bytes taken with it are lost.
    if (drop) return false;
    // Far-end bytes that arrive outside data mode are taken and thrown away. They go out before
    // the hang-up, so they precede NO CARRIER.
    if (!bytes.empty() && connection.dataMode) connection.program.Write(bytes.data(), bytes.size());
    if (hangUp) EndCall(connection, true);
    return true;
}

void HayesModem::Answer(Connection& connection, const std::string& text) { connection.Send("\r\n" + text + "\r\n"); }

void HayesModem::Record(const std::string& command) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        commands_.push_back(command);
    }
    changed_.notify_all();
}

// This and the next two only set fields, without notifying; the serving thread acts on them at the
// end of its current slice.
void HayesModem::RemoteHangUp() {
    std::lock_guard<std::mutex> guard(lock_);
    hangUpAsked_ = true;
}

void HayesModem::DropLine() {
    std::lock_guard<std::mutex> guard(lock_);
    dropAsked_ = true;
}

void HayesModem::SendFromFarEnd(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    farEndBytes_.insert(farEndBytes_.end(), bytes.begin(), bytes.end());
}

std::vector<std::string> HayesModem::Commands() const {
    std::lock_guard<std::mutex> guard(lock_);
    return commands_;
}

int HayesModem::Escapes() const {
    std::lock_guard<std::mutex> guard(lock_);
    return escapes_;
}

bool HayesModem::InCall() const {
    std::lock_guard<std::mutex> guard(lock_);
    return inCall_;
}

// Matches against every command recorded since the start, case-sensitive as recorded, so an
// earlier match returns true at once.
bool HayesModem::WaitForCommand(const std::string& prefix, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] {
        return std::any_of(commands_.begin(), commands_.end(),
                           [&](const std::string& command) { return command.rfind(prefix, 0) == 0; });
    });
}

bool HayesModem::WaitEscapes(int count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return escapes_ >= count; });
}

bool HayesModem::WaitIdle(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return !inCall_; });
}

// The count is never reset, so after the first told end this returns true at once.
bool HayesModem::WaitCallEndTold(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return callEndsTold_ > 0; });
}

// Never reset: once a line was dropped, later waits succeed at once.
bool HayesModem::WaitLineDropped(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return lineDropped_; });
}

}  // namespace sim
