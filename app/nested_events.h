#pragma once
// Events let through inside a handler. A handler that processes pending events or opens a
// message box has callers below it on the stack: a job waiting for the handler to return, a
// window whose method is still running. Whatever a nested event asks for that must wait for
// those callers (the program's close, above all) is put off until the last such handler has
// returned, and then carried out from the event loop.

#include <functional>

class QObject;

namespace nested_events {

// Marks a handler busy for its whole run, the message boxes it opens and the events it lets
// through included. Only when the outermost one ends is what waits for it released.
class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

// A handler of one window that lets events through: counted for that window too, so that a
// close of the window arriving meanwhile waits for it instead of freeing the window under it.
class BusyGuard {
public:
    explicit BusyGuard(int& count) : count_(count) { ++count_; }
    ~BusyGuard() { --count_; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    int& count_;
    HandlerScope handler_;
};

// Processes the pending events, counted as a handler's nested loop.
void ProcessPending();
// Whether a handler is running just now (letting events through, or about to).
bool Running();
// Runs `then` from the event loop once no handler runs (at the next turn of the loop when
// none does); nothing when `context` is gone by then.
void AfterHandlers(QObject* context, std::function<void()> then);

}  // namespace nested_events
